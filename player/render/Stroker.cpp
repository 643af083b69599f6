#include "player/render/Stroker.h"

#include <cmath>

namespace render {
namespace {

constexpr double kPi = 3.14159265358979323846;
// How far an arc's chords may fall inside the true circle, in pixels.
constexpr double kArcTolerance = 0.1;

class PolygonSink {
public:
    PolygonSink(Rasterizer& raster, int fill) : raster_(raster), fill_(fill) {}

    // Adds the closed polygon, reversed if needed so every piece winds alike.
    void add(const std::vector<Point>& poly) {
        double area = 0;
        for (std::size_t i = 0, n = poly.size(); i < n; ++i) {
            const Point &a = poly[i], &b = poly[(i + 1) % n];
            area += a.x * b.y - b.x * a.y;
        }
        if (area == 0) return;
        for (std::size_t i = 0, n = poly.size(); i < n; ++i) {
            const Point &a = poly[i], &b = poly[(i + 1) % n];
            if (area < 0)
                raster_.addLine(fill_, a, b);
            else
                raster_.addLine(fill_, b, a);
        }
    }

private:
    Rasterizer& raster_;
    int fill_;
};

Point add(Point p, Point v, double k) { return {p.x + v.x * k, p.y + v.y * k}; }

int arcSteps(double angle, double radius) {
    double step = radius > kArcTolerance ? 2 * std::acos(1 - kArcTolerance / radius) : kPi / 2;
    return std::clamp(int(std::ceil(std::abs(angle) / step)), 1, 128);
}

// Points of the arc around c from direction `from` turning by `angle`.
void appendArc(std::vector<Point>& out, Point c, Point from, double angle, double r) {
    int n = arcSteps(angle, r);
    double a0 = std::atan2(from.y, from.x);
    for (int i = 0; i <= n; ++i) {
        double a = a0 + angle * i / n;
        out.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
    }
}

void addCap(PolygonSink& sink, Point p, Point dir, Cap cap, double r) {
    Point n{-dir.y, dir.x};
    if (cap == Cap::Round) {
        std::vector<Point> poly;
        appendArc(poly, p, n, kPi, r);  // from one side round the back to the other
        sink.add(poly);
    } else if (cap == Cap::Square) {
        Point back = add(p, dir, -r);
        sink.add({add(p, n, r), add(back, n, r), add(back, n, -r), add(p, n, -r)});
    }
}

void addJoin(PolygonSink& sink, Point p, Point d1, Point d2, const StrokeShape& s) {
    double cross = d1.x * d2.y - d1.y * d2.x, dot = d1.x * d2.x + d1.y * d2.y;
    if (std::abs(cross) < 1e-9 && dot > 0) return;  // straight on
    const double r = s.halfWidth;
    // The outer side of the turn is where the two offset edges part.
    double side = cross > 0 ? -1 : 1;
    Point n1{-d1.y * side, d1.x * side}, n2{-d2.y * side, d2.x * side};
    Point a = add(p, n1, r), b = add(p, n2, r);
    if (s.join == Join::Round) {
        double angle = std::atan2(n1.x * n2.y - n1.y * n2.x, n1.x * n2.x + n1.y * n2.y);
        std::vector<Point> poly{p};
        appendArc(poly, p, n1, angle, r);
        sink.add(poly);
        return;
    }
    if (s.join == Join::Miter) {
        Point m{n1.x + n2.x, n1.y + n2.y};
        double mm = m.x * m.x + m.y * m.y;  // (2 cos(φ/2))², φ the angle between the normals
        // Miter length over width is 1 / cos(φ/2).
        if (mm > 1e-12 && 4 / mm <= s.miterLimit * s.miterLimit) {
            sink.add({p, a, add(p, m, 2 * r / mm), b});
            return;
        }
    }
    sink.add({p, a, b});
}

}  // namespace

void strokePolyline(Rasterizer& raster, int fill, const std::vector<Point>& input, bool closed,
                    const StrokeShape& shape) {
    PolygonSink sink(raster, fill);
    const double r = shape.halfWidth;
    // Repeated points have no direction.
    std::vector<Point> pts;
    for (const Point& p : input)
        if (pts.empty() || std::hypot(p.x - pts.back().x, p.y - pts.back().y) > 1e-6) pts.push_back(p);
    if (closed && pts.size() > 2 && std::hypot(pts.front().x - pts.back().x, pts.front().y - pts.back().y) <= 1e-6)
        pts.pop_back();
    if (pts.empty()) return;
    if (pts.size() == 1) {
        // A path of no length still shows its caps: a dot.
        Point p = pts[0];
        if (shape.startCap == Cap::Round) {
            std::vector<Point> poly;
            appendArc(poly, p, {1, 0}, 2 * kPi, r);
            sink.add(poly);
        } else if (shape.startCap == Cap::Square) {
            sink.add({{p.x - r, p.y - r}, {p.x + r, p.y - r}, {p.x + r, p.y + r}, {p.x - r, p.y + r}});
        }
        return;
    }
    if (pts.size() < 3) closed = false;
    const std::size_t n = pts.size();
    const std::size_t pieces = closed ? n : n - 1;
    std::vector<Point> dirs(pieces);
    for (std::size_t i = 0; i < pieces; ++i) {
        Point a = pts[i], b = pts[(i + 1) % n];
        double len = std::hypot(b.x - a.x, b.y - a.y);
        dirs[i] = {(b.x - a.x) / len, (b.y - a.y) / len};
        Point nrm{-dirs[i].y, dirs[i].x};
        sink.add({add(a, nrm, r), add(b, nrm, r), add(b, nrm, -r), add(a, nrm, -r)});
    }
    for (std::size_t i = 1; i < pieces; ++i) addJoin(sink, pts[i], dirs[i - 1], dirs[i], shape);
    if (closed) {
        addJoin(sink, pts[0], dirs[pieces - 1], dirs[0], shape);
    } else {
        addCap(sink, pts[0], dirs[0], shape.startCap, r);
        Point back{-dirs[pieces - 1].x, -dirs[pieces - 1].y};
        addCap(sink, pts[n - 1], back, shape.endCap, r);
    }
}

}  // namespace render
