#pragma once
// Quadratic curves as straight pieces: no point of the polyline strays further
// than the tolerance from the curve.

#include <algorithm>
#include <cmath>

#include "player/render/Matrix.h"

namespace render {

// Number of equal steps in t: a quadratic's chord error over a step of 1/n is
// |p0 − 2c + p1| / (4 n²).
inline int quadSteps(Point p0, Point c, Point p1, double tolerance) {
    double dx = p0.x - 2 * c.x + p1.x, dy = p0.y - 2 * c.y + p1.y;
    double dd = std::sqrt(dx * dx + dy * dy);
    int n = int(std::ceil(std::sqrt(dd / (4 * tolerance))));
    return std::clamp(n, 1, 256);
}

// Calls lineTo(point) for every piece after p0, ending exactly at p1.
template <typename LineTo>
void flattenQuad(Point p0, Point c, Point p1, double tolerance, LineTo&& lineTo) {
    int n = quadSteps(p0, c, p1, tolerance);
    for (int i = 1; i < n; ++i) {
        double t = double(i) / n, u = 1 - t;
        lineTo(Point{u * u * p0.x + 2 * u * t * c.x + t * t * p1.x, u * u * p0.y + 2 * u * t * c.y + t * t * p1.y});
    }
    lineTo(p1);
}

}  // namespace render
