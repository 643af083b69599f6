// flash.geom as scripts use it. Point, Rectangle and Matrix compute as the
// language would with whatever their fields hold; ColorTransform keeps
// numbers. Expected texts are what trace shows.

#include "ScriptClassFixture.h"

#include <cmath>

namespace script_classes {
namespace {

class Geom : public ClassTest {
protected:
    Value point(std::initializer_list<Value> args) { return make("flash.geom.Point", args); }
    Value matrix(std::initializer_list<Value> args) { return make("flash.geom.Matrix", args); }
    Value rectangle(std::initializer_list<Value> args) { return make("flash.geom.Rectangle", args); }
    Value colors(std::initializer_list<Value> args) { return make("flash.geom.ColorTransform", args); }
    // Returns the Point constructor itself, whose static methods interpolate, polar and distance
    // the cases call.
    Value pointClass() { return get(get(get(machine.global(), "flash"), "geom"), "Point"); }
};

// Constructors store what they get, so a lone 1 leaves y undefined. Arithmetic follows the
// language: "a" plus 3 joins to "a3", and adding undefined gives NaN. interpolate with f = -1
// gives x = 100 + (-1)·(-100 - 100) = 300, and f = 0.5 gives the midpoint 0. polar(5, atan 0.75)
// gives (5·0.8, 5·0.6) = (4, 3), and distance to a plain object is undefined.
TEST_F(Geom, PointsKeepWhatTheyAreGivenAndComputeAsTheLanguage) {
    const double nan = std::nan("");
    struct Case {
        Value result;
        const char* shown;
    } cases[] = {
        {point({}), "(x=0, y=0)"},
        {point({1}), "(x=1, y=undefined)"},
        {point({Value(machine.newObject()), 2}), "(x=[object Object], y=2)"},
        {call(point({1, 2}), "add", {point({3, 4})}), "(x=4, y=6)"},
        {call(point({"a", 2}), "add", {point({3, 4})}), "(x=a3, y=6)"},
        {call(point({}), "add", {Value()}), "(x=NaN, y=NaN)"},
        {call(point({}), "subtract", {point({1, 2})}), "(x=-1, y=-2)"},
        {call(point({1, 2}), "clone"), "(x=1, y=2)"},
        {call(pointClass(), "interpolate", {point({-100, -200}), point({100, 200}), 0.5}), "(x=0, y=0)"},
        {call(pointClass(), "interpolate", {point({-100, -200}), point({100, 200}), -1}), "(x=300, y=600)"},
        {call(pointClass(), "polar", {5, std::atan(0.75)}), "(x=4, y=3)"},
        {call(pointClass(), "distance", {point({-100, 200}), point({100, 200})}), "200"},
        {call(pointClass(), "distance", {Value(machine.newObject()), point({})}), "undefined"},
        {get(point({0, -200}), "length"), "200"},
        {get(point({nan, 1}), "length"), "NaN"},
    };
    for (const Case& c : cases) EXPECT_EQ(text(c.result), c.shown);
}

// normalize(10) scales (100, 200), whose length is √50000 ≈ 223.6, to about (4.472, 8.944).
// Without a length it gives NaN, a zero point stays zero, and a point holding undefined or null is
// left as it was. offset with only dx gives -900 + 500 = -400 for x and -1800 + undefined = NaN
// for y.
TEST_F(Geom, PointsChangeInPlace) {
    struct Case {
        Value start;
        const char* method;
        std::vector<Value> args;
        const char* shown;
    } cases[] = {
        {point({100, 200}), "normalize", {10}, "(x=4.47213595499958, y=8.94427190999916)"},
        {point({-200, 100}), "normalize", {}, "(x=NaN, y=NaN)"},
        {point({}), "normalize", {10}, "(x=0, y=0)"},
        {point({Value(), 100}), "normalize", {3}, "(x=undefined, y=100)"},
        {point({100, Value::null()}), "normalize", {1}, "(x=100, y=null)"},
        {point({-900, -1800}), "offset", {500}, "(x=-400, y=NaN)"},
    };
    for (const Case& c : cases) {
        machine.callMethod(c.start, c.method, c.args);
        EXPECT_EQ(text(c.start), c.shown) << c.method;
    }
    Value p = point({1, 2});
    EXPECT_EQ(text(call(p, "equals", {p})), "true");
    EXPECT_EQ(text(call(p, "equals", {call(p, "clone")})), "true");
    Value lookalike(machine.newObject());
    set(lookalike, "x", 1);
    set(lookalike, "y", 2);
    // equals needs another Point, so a plain object with the same x and y compares false.
    EXPECT_EQ(text(call(p, "equals", {lookalike})), "false");
}

TEST_F(Geom, MatricesComposeScaleRotateAndInvert) {
    auto after = [&](Value m, const char* method, std::vector<Value> args) {
        machine.callMethod(m, method, args);
        return text(m);
    };
    EXPECT_EQ(text(matrix({})), "(a=1, b=0, c=0, d=1, tx=0, ty=0)");
    EXPECT_EQ(text(matrix({1, 2})), "(a=1, b=2, c=undefined, d=undefined, tx=undefined, ty=undefined)");
    // concat applies the argument after the receiver: a = 11·3 = 33, b = 13·5 = 65, tx = 23·3 + 7
    // = 76 and ty = 29·5 + 9 = 154.
    EXPECT_EQ(after(matrix({11, 13, 17, 19, 23, 29}), "concat", {matrix({3, 0, 0, 5, 7, 9})}),
              "(a=33, b=65, c=51, d=95, tx=76, ty=154)");
    // scale multiplies the translation too (100·7 = 700), while translate only adds to tx and ty.
    EXPECT_EQ(after(matrix({2, 0, 0, 2, 100, 100}), "scale", {7, 11}), "(a=14, b=0, c=0, d=22, tx=700, ty=1100)");
    EXPECT_EQ(after(matrix({2, 0, 0, 2, 100, 100}), "translate", {7, 11}),
              "(a=2, b=0, c=0, d=2, tx=107, ty=111)");
    EXPECT_EQ(after(matrix({1, 2, 3, 4, 5, 6}), "rotate", {0}), "(a=1, b=2, c=3, d=4, tx=5, ty=6)");
    // A quarter turn: the platform's cosine of it differs in its last bits, the rest is exact.
    Value turned = matrix({});
    machine.callMethod(turned, "rotate", std::vector<Value>{std::acos(-1.0) / 2});
    for (const char* field : {"a", "d"}) EXPECT_NEAR(machine.toNumber(machine.get(turned, field)), 0, 1e-15) << field;
    EXPECT_EQ(machine.toNumber(machine.get(turned, "b")), 1);
    EXPECT_EQ(machine.toNumber(machine.get(turned, "c")), -1);
    // The determinant is 2·7 - 3·5 = -1, so a = 7/-1 = -7 and tx = (5·11 - 7·9)/-1 = 8.
    EXPECT_EQ(after(matrix({2, 3, 5, 7, 9, 11}), "invert", {}), "(a=-7, b=3, c=5, d=-2, tx=8, ty=-5)");
    // Without a rotation every term of a, b, c and d is NaN, while tx and ty come out 0.
    EXPECT_EQ(after(matrix({}), "createBox", {2, 3}), "(a=NaN, b=NaN, c=NaN, d=NaN, tx=0, ty=0)");
    EXPECT_EQ(after(matrix({}), "createBox", {2, 3, 0, 4, 5}), "(a=2, b=0, c=0, d=3, tx=4, ty=5)");
    // tx and ty land at half the width and height, 100 and 150. d is a scaled by 300/200:
    // 0.1220703125 × 1.5 = 0.18310546875.
    EXPECT_EQ(after(matrix({}), "createGradientBox", {200, 300}),
              "(a=0.1220703125, b=0, c=0, d=0.18310546875, tx=100, ty=150)");
    Value m = matrix({2, 3, 5, 7, 11, 13});
    // transformPoint of (1, 1) gives a + c + tx = 18 and b + d + ty = 23. deltaTransformPoint
    // leaves out tx and ty and gives 7 and 10, and with no point the result is NaN.
    EXPECT_EQ(text(call(m, "transformPoint", {point({1, 1})})), "(x=18, y=23)");
    EXPECT_EQ(text(call(m, "deltaTransformPoint", {point({1, 1})})), "(x=7, y=10)");
    EXPECT_EQ(text(call(m, "transformPoint")), "(x=NaN, y=NaN)");
    Value odd = matrix({1, 2, Value(machine.newObject()), 4, 5, 6});
    EXPECT_EQ(text(call(odd, "clone")), "(a=1, b=2, c=[object Object], d=4, tx=5, ty=6)");
}

// right is x + w = 40 and bottom is y + h = 60. contains takes the left and top edges but not the
// right and bottom ones. Rectangles that only touch do not intersect, and disjoint ones intersect
// in an all-zero rectangle.
TEST_F(Geom, RectanglesMeasureAndCombine) {
    Value r = rectangle({10, 20, 30, 40});
    EXPECT_EQ(text(r), "(x=10, y=20, w=30, h=40)");
    EXPECT_EQ(text(get(r, "right")), "40");
    EXPECT_EQ(text(get(r, "bottomRight")), "(x=40, y=60)");
    EXPECT_EQ(text(call(r, "contains", {39, 59})), "true");
    EXPECT_EQ(text(call(r, "contains", {40, 20})), "false");
    EXPECT_EQ(text(call(r, "union", {rectangle({0, 0, 5, 5})})), "(x=0, y=0, w=40, h=60)");
    // The overlap of 10..40 × 20..60 with 30..130 × 50..150 is 30..40 × 50..60.
    EXPECT_EQ(text(call(r, "intersection", {rectangle({30, 50, 100, 100})})), "(x=30, y=50, w=10, h=10)");
    EXPECT_EQ(text(call(r, "intersection", {rectangle({100, 0, 1, 1})})), "(x=0, y=0, w=0, h=0)");
    EXPECT_EQ(text(call(r, "intersects", {rectangle({40, 20, 1, 1})})), "false");
    set(r, "left", 0);  // the right edge stays
    EXPECT_EQ(text(r), "(x=0, y=20, w=40, h=40)");
    // inflate moves x and y out by 1 and 2 and grows width and height by twice that, to 42 and 44.
    call(r, "inflate", {1, 2});
    EXPECT_EQ(text(r), "(x=-1, y=18, w=42, h=44)");
    EXPECT_EQ(text(call(r, "isEmpty")), "false");
    call(r, "setEmpty");
    EXPECT_EQ(text(call(r, "isEmpty")), "true");
    EXPECT_EQ(text(rectangle({})), "(x=0, y=0, w=0, h=0)");
}

TEST_F(Geom, ColorTransformsHoldNumbersAndCombine) {
    Value ct = colors({1, 1, 1, 1, 255, 25, 0, 0});
    // rgb joins the three offsets: 255·65536 + 25·256 + 0 = 16718080.
    EXPECT_EQ(text(get(ct, "rgb")), "16718080");
    set(ct, "rgb", 0x203040);
    EXPECT_EQ(text(ct), "(redMultiplier=0, greenMultiplier=0, blueMultiplier=0, alphaMultiplier=1, "
                        "redOffset=32, greenOffset=48, blueOffset=64, alphaOffset=0)");
    set(ct, "rgb", 3.6893488147419103e+19);  // 2^65: no low bits
    EXPECT_EQ(text(get(ct, "rgb")), "0");
    set(ct, "redMultiplier", "Test123");
    EXPECT_EQ(text(get(ct, "redMultiplier")), "NaN");

    Value first = colors({0.5, 0.5, 0.5, 0.5, 10, 20, 30, 40});
    // concat multiplies the multipliers, 0.5·0.5 = 0.25. It adds the argument's offsets scaled by
    // the receiver's multipliers: 10 + 0.5·50 = 35 and 40 + 0.5·80 = 80.
    call(first, "concat", {colors({0.5, 0.5, 0.5, 0.5, 50, 60, 70, 80})});
    EXPECT_EQ(text(first), "(redMultiplier=0.25, greenMultiplier=0.25, blueMultiplier=0.25, alphaMultiplier=0.25, "
                           "redOffset=35, greenOffset=50, blueOffset=65, alphaOffset=80)");
    call(first, "concat", {Value(machine.newObject())});  // not a ColorTransform: no change
    EXPECT_EQ(text(get(first, "redOffset")), "35");
    EXPECT_EQ(text(colors({})), "(redMultiplier=1, greenMultiplier=1, blueMultiplier=1, alphaMultiplier=1, "
                                "redOffset=0, greenOffset=0, blueOffset=0, alphaOffset=0)");
}

// A machine for a version 7 movie, in which no global flash is visible.
class GeomBeforeVersion8 : public ClassTest {
protected:
    GeomBeforeVersion8() : ClassTest(7) {}
};

TEST_F(GeomBeforeVersion8, IsHidden) { EXPECT_TRUE(get(Value(machine.global()), "flash").isUndefined()); }

}  // namespace
}  // namespace script_classes
