#pragma once
// An affine map of the plane: x' = a·x + c·y + tx, y' = b·x + d·y + ty. From a
// MATRIX record: a = ScaleX, b = RotateSkew0, c = RotateSkew1, d = ScaleY, tx/ty
// the translation in twips.

#include <cmath>

namespace render {

struct Point {
    double x = 0, y = 0;
};

struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Matrix translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Matrix scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Matrix scale(double s) { return scale(s, s); }

    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Only the linear part: for directions and lengths.
    Point applyVector(Point v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }

    double determinant() const { return a * d - b * c; }
    bool invertible() const { return std::abs(determinant()) > 1e-12; }
    // The inverse when there is one; a degenerate map gives the identity's
    // translation-free zero map, which callers treat as "draws nothing".
    Matrix inverse() const {
        double det = determinant();
        if (std::abs(det) <= 1e-12) return {0, 0, 0, 0, 0, 0};
        double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    // How much the map stretches lengths on average: for stroke widths.
    double meanScale() const { return std::sqrt(std::abs(determinant())); }
    double scaleX() const { return std::hypot(a, b); }
    double scaleY() const { return std::hypot(c, d); }
};

// outer ∘ inner: first inner, then outer (parent ∘ child).
inline Matrix operator*(const Matrix& outer, const Matrix& inner) {
    return {outer.a * inner.a + outer.c * inner.b,
            outer.b * inner.a + outer.d * inner.b,
            outer.a * inner.c + outer.c * inner.d,
            outer.b * inner.c + outer.d * inner.d,
            outer.a * inner.tx + outer.c * inner.ty + outer.tx,
            outer.b * inner.tx + outer.d * inner.ty + outer.ty};
}

}  // namespace render
