// flash.geom.Matrix: a plain object with a, b, c, d, tx and ty. A point
// (x, y) maps to (a*x + c*y + tx, b*x + d*y + ty); concat applies this
// matrix first and the other after it.

#include "player/script/builtins/ClassSupport.h"
#include "player/script/builtins/Geometry.h"
#include "player/script/builtins/Install.h"

#include <cmath>

namespace player::script {

namespace {

// Order matches the members of Affine, so index i in affineOf and in store names the same field.
constexpr const char* Fields[6] = {"a", "b", "c", "d", "tx", "ty"};

// Holds the six fields as doubles, so composition works without touching the script object until
// store writes the result back.
struct Affine {
    double a, b, c, d, tx, ty;

    // this, then next.
    Affine then(const Affine& n) const {
        // Each output runs this matrix's field through n's linear part; n's translation is added
        // only to tx and ty. Example: a translation by 10 ({1,0,0,1,10,0}) then a scale by 2
        // ({2,0,0,2,0,0}) gives a=2, d=2 and tx=10*2=20, so the point (0,0) lands at (20,0).
        return {a * n.a + b * n.c,        a * n.b + b * n.d,         c * n.a + d * n.c,
                c * n.b + d * n.d,        tx * n.a + ty * n.c + n.tx, tx * n.b + ty * n.d + n.ty};
    }
};

Affine affineOf(Machine& machine, const Value& object) {
    double v[6];
    // Every field goes through numberField, so any value, including a missing argument, still
    // yields six doubles.
    for (int i = 0; i < 6; ++i) v[i] = numberField(machine, object, Fields[i]);
    return {v[0], v[1], v[2], v[3], v[4], v[5]};
}

void store(Machine& machine, const Value& self, const Affine& m) {
    Object* matrix = self.asObject();
    // A self that is not an object drops the result, so each mutating method still reads and
    // computes but changes nothing.
    if (!matrix) return;
    const double v[6] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
    for (int i = 0; i < 6; ++i) machine.set(matrix, Fields[i], Value(v[i]));
}

constexpr Affine Identity{1, 0, 0, 1, 0, 0};

// No arguments: the identity; otherwise the six fields as given, missing ones undefined.
Value construct(Machine& machine, const Value& self, Arguments args) {
    Object* matrix = self.asObject();
    if (!matrix) return {};
    // The identity is written as numbers, while given arguments are stored as raw values without
    // conversion.
    if (args.empty()) store(machine, self, Identity);
    else
        for (std::size_t i = 0; i < 6; ++i) machine.set(matrix, Fields[i], argument(args, i));
    return {};
}

Value toString(Machine& machine, const Value& self, Arguments) {
    return Value(describeFields(machine, self,
                                {{"a", "a"}, {"b", "b"}, {"c", "c"}, {"d", "d"}, {"tx", "tx"}, {"ty", "ty"}}));
}

Value identity(Machine& machine, const Value& self, Arguments) {
    store(machine, self, Identity);
    return {};
}

Value clone(Machine& machine, const Value& self, Arguments) {
    // The copy always gets the Matrix prototype, whatever self's prototype is, and each field is
    // copied as its raw value.
    Object* copy = machine.newObject();
    copy->setPrototype(machine.builtins().matrixPrototype);
    for (const char* name : Fields) machine.set(copy, name, field(machine, self, name));
    return Value(copy);
}

Value concat(Machine& machine, const Value& self, Arguments args) {
    // The argument is read through affineOf like any value, so a missing or non-matrix argument
    // still composes from whatever numberField gives.
    store(machine, self, affineOf(machine, self).then(affineOf(machine, argument(args, 0))));
    return {};
}

Value invert(Machine& machine, const Value& self, Arguments) {
    Affine m = affineOf(machine, self);
    // The new tx and ty are the old translation run backwards through the inverted linear part.
    // Example: {2,0,0,2,10,0} has det 4, giving a=0.5, d=0.5 and tx=(0-20)/4=-5, so (10,0) maps
    // back to (0,0). A zero determinant makes the stored fields infinite or NaN.
    double det = m.a * m.d - m.b * m.c;
    store(machine, self,
          {m.d / det, -m.b / det, -m.c / det, m.a / det, (m.c * m.ty - m.d * m.tx) / det,
           (m.b * m.tx - m.a * m.ty) / det});
    return {};
}

Value rotate(Machine& machine, const Value& self, Arguments args) {
    // The angle is in radians, and the rotation is composed after the current matrix, so it also
    // turns the existing translation. Example: an angle of pi/2 gives cos 0 and sin 1, so the
    // point (1,0) goes to (0,1).
    double angle = machine.toNumber(argument(args, 0)), cos = std::cos(angle), sin = std::sin(angle);
    store(machine, self, affineOf(machine, self).then({cos, sin, -sin, cos, 0, 0}));
    return {};
}

Value scale(Machine& machine, const Value& self, Arguments args) {
    double sx = machine.toNumber(argument(args, 0)), sy = machine.toNumber(argument(args, 1));
    // Composed after the current matrix, so tx and ty are scaled too: tx=10 with sx=2 becomes 20.
    store(machine, self, affineOf(machine, self).then({sx, 0, 0, sy, 0, 0}));
    return {};
}

Value translate(Machine& machine, const Value& self, Arguments args) {
    Affine m = affineOf(machine, self);
    // Only tx and ty change, which equals composing with {1,0,0,1,dx,dy} afterwards.
    m.tx += machine.toNumber(argument(args, 0));
    m.ty += machine.toNumber(argument(args, 1));
    store(machine, self, m);
    return {};
}

// Translations left out count as 0; a rotation left out does not.
double orZero(Machine& machine, Arguments args, std::size_t n) {
    // A missing index gives 0 without calling toNumber; an argument that is present, even
    // undefined, still goes through toNumber.
    return n < args.size() ? machine.toNumber(args[n]) : 0.0;
}

Value createBox(Machine& machine, const Value& self, Arguments args) {
    double sx = machine.toNumber(argument(args, 0)), sy = machine.toNumber(argument(args, 1));
    // createBox replaces the whole matrix rather than composing with it, and its angle is read
    // with argument, not orZero.
    double angle = machine.toNumber(argument(args, 2)), cos = std::cos(angle), sin = std::sin(angle);
    store(machine, self, {cos * sx, sin * sy, -sin * sx, cos * sy, orZero(machine, args, 3), orZero(machine, args, 4)});
    return {};
}

// A gradient's square is 1638.4 twips across, centred on its origin.
Value createGradientBox(Machine& machine, const Value& self, Arguments args) {
    constexpr double GradientSquare = 1638.4;
    double width = machine.toNumber(argument(args, 0)), height = machine.toNumber(argument(args, 1));
    double angle = orZero(machine, args, 2), cos = std::cos(angle), sin = std::sin(angle);
    // Example: width 100 and height 50, with no rotation or offsets, give a=100/1638.4 (about
    // 0.061), d about 0.0305, tx=50 and ty=25, so the square's centre lands on the box's centre.
    double sx = width / GradientSquare, sy = height / GradientSquare;
    store(machine, self,
          {cos * sx, sin * sy, -sin * sx, cos * sy, orZero(machine, args, 3) + width / 2,
           orZero(machine, args, 4) + height / 2});
    return {};
}

Value mapPoint(Machine& machine, const Value& self, Arguments args, bool translated) {
    Affine m = affineOf(machine, self);
    Value point = argument(args, 0);
    double x = numberField(machine, point, "x"), y = numberField(machine, point, "y");
    double outX = m.a * x + m.c * y, outY = m.b * x + m.d * y;
    // deltaTransformPoint leaves tx and ty out: with tx=5 and an identity linear part, (1,2) stays
    // (1,2) there but becomes (6,2) in transformPoint.
    if (translated) outX += m.tx, outY += m.ty;
    // The result is always a new Point; the argument is not changed.
    return Value(newPoint(machine, Value(outX), Value(outY)));
}

Value transformPoint(Machine& machine, const Value& self, Arguments args) {
    return mapPoint(machine, self, args, true);
}

Value deltaTransformPoint(Machine& machine, const Value& self, Arguments args) {
    return mapPoint(machine, self, args, false);
}

}  // namespace

void installMatrix(Machine& machine) {
    Object* proto = machine.newObject();
    // Set before any method runs, since clone reads builtins().matrixPrototype.
    machine.builtins().matrixPrototype = proto;
    NativeFunction* matrix = machine.newClass(proto, construct);
    defineVisibleMethod(machine, proto, "identity", identity);
    defineVisibleMethod(machine, proto, "clone", clone);
    defineVisibleMethod(machine, proto, "concat", concat);
    defineVisibleMethod(machine, proto, "invert", invert);
    defineVisibleMethod(machine, proto, "rotate", rotate);
    defineVisibleMethod(machine, proto, "scale", scale);
    defineVisibleMethod(machine, proto, "translate", translate);
    defineVisibleMethod(machine, proto, "createBox", createBox);
    defineVisibleMethod(machine, proto, "createGradientBox", createGradientBox);
    defineVisibleMethod(machine, proto, "transformPoint", transformPoint);
    defineVisibleMethod(machine, proto, "deltaTransformPoint", deltaTransformPoint);
    defineVisibleMethod(machine, proto, "toString", toString);
    machine.define(package(machine, "flash.geom"), "Matrix", Value(static_cast<Object*>(matrix)));
}

}  // namespace player::script
