#include "player/render/Rasterizer.h"

#include "player/render/Flatten.h"

namespace render {

// Curves are flattened to this many pixels: below what the eye tells apart.
constexpr double kFlatness = 0.15;

void Rasterizer::reset(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    segments_.clear();
    slots_.clear();
    // A sweep leaves every cell it touched at zero again, so only a change of
    // width needs them cleared.
    if (cellsWidth_ != width_) {
        cells_.clear();
        cellsWidth_ = width_;
    }
}

void Rasterizer::addQuad(int fill, Point a, Point control, Point b) {
    Point last = a;
    flattenQuad(a, control, b, kFlatness, [&](Point p) {
        addLine(fill, last, p);
        last = p;
    });
}

void Rasterizer::addLine(int fill, Point a, Point b) {
    if (a.y == b.y) return;  // sweeps no area
    if ((a.y <= 0 && b.y <= 0) || (a.y >= height_ && b.y >= height_)) return;
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return;
    // Only the rows of the canvas matter.
    auto xAt = [&](double y) { return a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y); };
    Point p = a, q = b;
    if (p.y > q.y) std::swap(p, q);
    if (p.y < 0) p = {xAt(0), 0};
    if (q.y > height_) q = {xAt(height_), double(height_)};
    if (a.y > b.y) std::swap(p, q);  // keep the direction
    addClippedX(fill, p, q);
}

// Left of the canvas a line still covers every pixel to its right: it counts
// as a vertical line on the left border. Right of it, it covers nothing
// visible. So both parts are projected onto the borders.
void Rasterizer::addClippedX(int fill, Point a, Point b) {
    const double w = width_;
    double cuts[4] = {0, 0, 0, 1};
    int n = 1;
    if ((a.x < 0) != (b.x < 0)) cuts[n++] = (0 - a.x) / (b.x - a.x);
    if ((a.x < w) != (b.x < w)) cuts[n++] = (w - a.x) / (b.x - a.x);
    if (n == 3 && cuts[1] > cuts[2]) std::swap(cuts[1], cuts[2]);
    cuts[n] = 1;
    Point last = a;
    for (int i = 1; i <= n; ++i) {
        double t = cuts[i];
        Point p = i == n ? b : Point{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
        pushSegment(fill, {std::clamp(last.x, 0.0, w), last.y}, {std::clamp(p.x, 0.0, w), p.y});
        last = p;
    }
}

void Rasterizer::pushSegment(int fill, Point a, Point b) {
    if (a.y == b.y) return;
    if (a.y < b.y)
        segments_.push_back({float(a.x), float(a.y), float(b.x), float(b.y), 1.0f, fill});
    else
        segments_.push_back({float(b.x), float(b.y), float(a.x), float(a.y), -1.0f, fill});
}

int Rasterizer::slotFor(int fill) {
    int& slot = slotOfFill_[fill];
    if (slot >= 0) return slot;
    slot = int(slots_.size());
    slots_.push_back({fill, width_ + 2, -1});
    const std::size_t need = slots_.size() * std::size_t(width_ + 2);
    if (cells_.size() < need) cells_.resize(need, 0.0f);
    return slot;
}

void Rasterizer::accumulate(float* cells, float xa, float xb, float d, Slot& slot) {
    float x0 = std::min(xa, xb), x1 = std::max(xa, xb);
    int x0i = int(x0);
    float x0floor = float(x0i);
    float x1ceil = std::ceil(x1);
    int x1i = int(x1ceil);
    if (x1i <= x0i + 1) {
        // Within one pixel: the pixel gets the part right of the line's middle.
        float xmf = 0.5f * (xa + xb) - x0floor;
        cells[x0i] += d - d * xmf;
        cells[x0i + 1] += d * xmf;
        slot.minCell = std::min(slot.minCell, x0i);
        slot.maxCell = std::max(slot.maxCell, x0i + 1);
        return;
    }
    // Across pixels: a triangle in the first, trapezoids between, a triangle
    // cut off the last; dy per unit of x is s.
    float s = 1.0f / (x1 - x0);
    float x0f = x0 - x0floor;
    float a0 = 0.5f * s * (1 - x0f) * (1 - x0f);
    float x1f = x1 - x1ceil + 1;
    float am = 0.5f * s * x1f * x1f;
    cells[x0i] += d * a0;
    if (x1i == x0i + 2) {
        cells[x0i + 1] += d * (1 - a0 - am);
    } else {
        float a1 = s * (1.5f - x0f);
        cells[x0i + 1] += d * (a1 - a0);
        for (int x = x0i + 2; x < x1i - 1; ++x) cells[x] += d * s;
        float a2 = a1 + float(x1i - x0i - 3) * s;
        cells[x1i - 1] += d * (1 - a2 - am);
    }
    cells[x1i] += d * am;
    slot.minCell = std::min(slot.minCell, x0i);
    slot.maxCell = std::max(slot.maxCell, x1i);
}

}  // namespace render
