/*
 * Converts between a placed instance's matrix and colour transform and the values scripts use.
 * decompose reads each axis's length and angle from the matrix, and compose rebuilds a..d from
 * them, so each scale or rotation setter changes one quantity and keeps the rest. Position maps
 * straight to tx and ty in twips. Every matrix setter marks the object scriptTransformed; setAlpha
 * does not.
 */
#include "player/display/Properties.h"

#include "player/Units.h"

#include <cmath>
#include <numbers>

namespace player::display {

namespace {

constexpr double kDegrees = 180 / std::numbers::pi;

// The matrix as scales along its two axes and the angle of each axis.
struct Decomposed {
    // Angles are in radians. yAngle is measured so that on an unskewed matrix it equals xAngle. A
    // rotation θ gives a=cos θ, b=sin θ, c=-sin θ, d=cos θ, and atan2(-c, d) gives θ again.
    double xScale, yScale, xAngle, yAngle;
};

// Example: a=0, b=2, c=-1, d=0 gives xScale 2, yScale 1 and both angles π/2. Scales are never
// negative, so a mirror (a=-1, d=1) reads as xScale 1 with xAngle π.
Decomposed decompose(const Matrix& m) {
    return {std::hypot(m.a, m.b), std::hypot(m.c, m.d), std::atan2(m.b, m.a), std::atan2(-m.c, m.d)};
}

void compose(DisplayObject& object, const Decomposed& d) {
    Matrix& m = object.matrix;
    m.a = d.xScale * std::cos(d.xAngle);
    m.b = d.xScale * std::sin(d.xAngle);
    m.c = -d.yScale * std::sin(d.yAngle);
    m.d = d.yScale * std::cos(d.yAngle);
    object.scriptTransformed = true;
}

}  // namespace

double xOf(const DisplayObject& object) { return units::twipsToPixels(object.matrix.tx); }
double yOf(const DisplayObject& object) { return units::twipsToPixels(object.matrix.ty); }
double xScaleOf(const DisplayObject& object) { return decompose(object.matrix).xScale * 100; }
double yScaleOf(const DisplayObject& object) { return decompose(object.matrix).yScale * 100; }
// Rotation is the x axis's angle; atan2 keeps it within -180..180 degrees.
double rotationOf(const DisplayObject& object) { return decompose(object.matrix).xAngle * kDegrees; }
// aMul is fixed point with 256 meaning unchanged opacity: 256 reads as 100 and 128 as 50.
double alphaOf(const DisplayObject& object) { return object.colour.aMul * 100.0 / 256; }

void setX(DisplayObject& object, double pixels) {
    object.matrix.tx = units::pixelsToTwips(pixels);
    object.scriptTransformed = true;
}

void setY(DisplayObject& object, double pixels) {
    object.matrix.ty = units::pixelsToTwips(pixels);
    object.scriptTransformed = true;
}

void setXScale(DisplayObject& object, double percent) {
    Decomposed d = decompose(object.matrix);
    d.xScale = percent / 100;
    compose(object, d);
}

void setYScale(DisplayObject& object, double percent) {
    Decomposed d = decompose(object.matrix);
    d.yScale = percent / 100;
    compose(object, d);
}

void setRotation(DisplayObject& object, double degrees) {
    Decomposed d = decompose(object.matrix);
    // Both axes turn by the same amount, so both scales and any skew between the axes are kept.
    // For example, from 30° to 90° both angles turn by 60°, in radians.
    const double turn = degrees / kDegrees - d.xAngle;
    d.xAngle += turn;
    d.yAngle += turn;
    compose(object, d);
}

void setAlpha(DisplayObject& object, double percent) {
    // Rounded to the nearest step of 1/256: 50 percent stores 128.
    object.colour.aMul = static_cast<std::int32_t>(std::lround(percent * 256 / 100));
}

}  // namespace player::display
