// flash.geom.Rectangle: a plain object with x, y, width and height, and the
// edges and corners derived from them.

#include "player/script/builtins/ClassSupport.h"
#include "player/script/builtins/Geometry.h"
#include "player/script/builtins/Install.h"

#include <algorithm>

namespace player::script {

namespace {

// A numeric view of a rectangle's fields, used for the edge arithmetic and comparisons.
struct Box {
    double x, y, width, height;
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    // Written as a negated test, so a NaN, zero or negative width or height makes the box empty.
    bool empty() const { return !(width > 0 && height > 0); }
};

// Each field is converted with numberField, so a missing argument or a non-rectangle still gives
// four doubles.
Box boxOf(Machine& machine, const Value& object) {
    return {numberField(machine, object, "x"), numberField(machine, object, "y"), numberField(machine, object, "width"),
            numberField(machine, object, "height")};
}

// This overload writes the values as given, so construct and clone can keep non-numbers.
void store(Machine& machine, Object* rectangle, const Value& x, const Value& y, const Value& width,
           const Value& height) {
    machine.set(rectangle, "x", x);
    machine.set(rectangle, "y", y);
    machine.set(rectangle, "width", width);
    machine.set(rectangle, "height", height);
}

// This overload writes computed numbers.
void store(Machine& machine, Object* rectangle, const Box& box) {
    store(machine, rectangle, Value(box.x), Value(box.y), Value(box.width), Value(box.height));
}

Object* newRectangle(Machine& machine, const Box& box) {
    Object* rectangle = machine.newObject();
    // The prototype is set before the fields are stored, so the result is a Rectangle for
    // isRectangle and equals.
    rectangle->setPrototype(machine.builtins().rectanglePrototype);
    store(machine, rectangle, box);
    return rectangle;
}

bool isRectangle(Machine& machine, const Value& value) {
    // True when rectanglePrototype is the value itself or anywhere on its chain.
    for (Object* o = value.asObject(); o; o = o->prototype())
        if (o == machine.builtins().rectanglePrototype) return true;
    return false;
}

Value construct(Machine& machine, const Value& self, Arguments args) {
    Object* rectangle = self.asObject();
    if (!rectangle) return {};
    // No arguments give zeros; otherwise the raw arguments are stored, and missing ones become
    // undefined through argument.
    if (args.empty()) store(machine, rectangle, Box{0, 0, 0, 0});
    else store(machine, rectangle, args[0], argument(args, 1), argument(args, 2), argument(args, 3));
    return {};
}

Value toString(Machine& machine, const Value& self, Arguments) {
    // The labels w and h stand for width and height in the text.
    return Value(describeFields(machine, self, {{"x", "x"}, {"y", "y"}, {"w", "width"}, {"h", "height"}}));
}

// ---------------------------------------------------------------- edges and corners

Value getLeft(Machine& machine, const Value& self, Arguments) { return field(machine, self, "x"); }
// left and top return the raw fields, while right and bottom are numeric sums from boxOf.
Value getTop(Machine& machine, const Value& self, Arguments) { return field(machine, self, "y"); }
Value getRight(Machine& machine, const Value& self, Arguments) { return Value(boxOf(machine, self).right()); }
Value getBottom(Machine& machine, const Value& self, Arguments) { return Value(boxOf(machine, self).bottom()); }

// Moving the left or top edge keeps the opposite edge where it was.
Value setLeft(Machine& machine, const Value& self, Arguments args) {
    if (Object* rectangle = self.asObject()) {
        Box box = boxOf(machine, self);
        double left = machine.toNumber(argument(args, 0));
        // The width comes from the right edge read before x changes. Example: x=10 and width=20
        // (right 30) with left=5 give width 25 and x 5, so right stays 30.
        machine.set(rectangle, "width", Value(box.right() - left));
        machine.set(rectangle, "x", Value(left));
    }
    return {};
}

Value setTop(Machine& machine, const Value& self, Arguments args) {
    if (Object* rectangle = self.asObject()) {
        Box box = boxOf(machine, self);
        double top = machine.toNumber(argument(args, 0));
        // Same as setLeft on the vertical axis: bottom stays where it was.
        machine.set(rectangle, "height", Value(box.bottom() - top));
        machine.set(rectangle, "y", Value(top));
    }
    return {};
}

Value setRight(Machine& machine, const Value& self, Arguments args) {
    if (Object* rectangle = self.asObject())
        machine.set(rectangle, "width", Value(machine.toNumber(argument(args, 0)) - boxOf(machine, self).x));
    return {};
}

Value setBottom(Machine& machine, const Value& self, Arguments args) {
    if (Object* rectangle = self.asObject())
        machine.set(rectangle, "height", Value(machine.toNumber(argument(args, 0)) - boxOf(machine, self).y));
    return {};
}

Value getTopLeft(Machine& machine, const Value& self, Arguments) {
    // The corner holds the raw x and y, while bottomRight holds computed numbers.
    return Value(newPoint(machine, field(machine, self, "x"), field(machine, self, "y")));
}

Value getBottomRight(Machine& machine, const Value& self, Arguments) {
    Box box = boxOf(machine, self);
    return Value(newPoint(machine, Value(box.right()), Value(box.bottom())));
}

Value getSize(Machine& machine, const Value& self, Arguments) {
    return Value(newPoint(machine, field(machine, self, "width"), field(machine, self, "height")));
}

Value setTopLeft(Machine& machine, const Value& self, Arguments args) {
    Value point = argument(args, 0);
    Value x = field(machine, point, "x"), y = field(machine, point, "y");
    // setLeft then setTop, so the bottom-right corner stays fixed; the result is setTop's
    // undefined.
    setLeft(machine, self, Arguments(&x, 1));
    return setTop(machine, self, Arguments(&y, 1));
}

Value setBottomRight(Machine& machine, const Value& self, Arguments args) {
    Value point = argument(args, 0);
    Value x = field(machine, point, "x"), y = field(machine, point, "y");
    // setRight then setBottom, so the top-left corner stays fixed.
    setRight(machine, self, Arguments(&x, 1));
    return setBottom(machine, self, Arguments(&y, 1));
}

Value setSize(Machine& machine, const Value& self, Arguments args) {
    if (Object* rectangle = self.asObject()) {
        Value point = argument(args, 0);
        // The point's raw x and y become width and height; x and y of the rectangle are untouched.
        machine.set(rectangle, "width", field(machine, point, "x"));
        machine.set(rectangle, "height", field(machine, point, "y"));
    }
    return {};
}

// ---------------------------------------------------------------- methods

Value clone(Machine& machine, const Value& self, Arguments) {
    Object* copy = machine.newObject();
    copy->setPrototype(machine.builtins().rectanglePrototype);
    // The copy always gets the Rectangle prototype and takes the raw field values.
    store(machine, copy, field(machine, self, "x"), field(machine, self, "y"), field(machine, self, "width"),
          field(machine, self, "height"));
    return Value(copy);
}

bool containsPoint(const Box& box, double x, double y) {
    // Half-open: the left and top edges are inside, the right and bottom edges are not. Example:
    // with x=0 and width=10, x=0 is inside and x=10 is outside. Any NaN gives false.
    return x >= box.x && x < box.right() && y >= box.y && y < box.bottom();
}

Value contains(Machine& machine, const Value& self, Arguments args) {
    return Value(containsPoint(boxOf(machine, self), machine.toNumber(argument(args, 0)),
                               machine.toNumber(argument(args, 1))));
}

Value containsPointMethod(Machine& machine, const Value& self, Arguments args) {
    Value point = argument(args, 0);
    // Exposed to scripts as containsPoint; it reads the point's x and y as numbers.
    return Value(
        containsPoint(boxOf(machine, self), numberField(machine, point, "x"), numberField(machine, point, "y")));
}

Value containsRectangle(Machine& machine, const Value& self, Arguments args) {
    Box outer = boxOf(machine, self), inner = boxOf(machine, argument(args, 0));
    // All four edges are inclusive here, unlike containsPoint, and an empty inner box inside the
    // bounds counts as contained.
    return Value(inner.x >= outer.x && inner.y >= outer.y && inner.right() <= outer.right() &&
                 inner.bottom() <= outer.bottom());
}

Value equals(Machine& machine, const Value& self, Arguments args) {
    Value other = argument(args, 0);
    // Only other must be a Rectangle, and the fields are compared as numbers, so NaN never
    // matches.
    if (!isRectangle(machine, other)) return Value(false);
    Box a = boxOf(machine, self), b = boxOf(machine, other);
    return Value(a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height);
}

void grow(Machine& machine, const Value& self, double dx, double dy) {
    Object* rectangle = self.asObject();
    if (!rectangle) return;
    Box box = boxOf(machine, self);
    // Each side moves out by dx or dy, so width grows by 2*dx. Example: (10,10,20,20) with
    // inflate(5,0) becomes (5,10,30,20). Negative amounts shrink the box.
    store(machine, rectangle, Box{box.x - dx, box.y - dy, box.width + 2 * dx, box.height + 2 * dy});
}

Value inflate(Machine& machine, const Value& self, Arguments args) {
    grow(machine, self, machine.toNumber(argument(args, 0)), machine.toNumber(argument(args, 1)));
    return {};
}

Value inflatePoint(Machine& machine, const Value& self, Arguments args) {
    Value point = argument(args, 0);
    grow(machine, self, numberField(machine, point, "x"), numberField(machine, point, "y"));
    return {};
}

void move(Machine& machine, const Value& self, double dx, double dy) {
    Object* rectangle = self.asObject();
    if (!rectangle) return;
    // x and y are converted to numbers, and width and height are left as they are.
    machine.set(rectangle, "x", Value(numberField(machine, self, "x") + dx));
    machine.set(rectangle, "y", Value(numberField(machine, self, "y") + dy));
}

Value offset(Machine& machine, const Value& self, Arguments args) {
    move(machine, self, machine.toNumber(argument(args, 0)), machine.toNumber(argument(args, 1)));
    return {};
}

Value offsetPoint(Machine& machine, const Value& self, Arguments args) {
    Value point = argument(args, 0);
    move(machine, self, numberField(machine, point, "x"), numberField(machine, point, "y"));
    return {};
}

bool overlap(const Box& a, const Box& b, Box& out) {
    out.x = std::max(a.x, b.x);
    out.y = std::max(a.y, b.y);
    out.width = std::min(a.right(), b.right()) - out.x;
    // out is filled even when there is no overlap. Example: (0,0,10,10) and (5,5,10,10) give
    // (5,5,5,5). Boxes that only touch, such as (0,0,10,10) and (10,0,5,5), give width 0 and so
    // count as no overlap.
    out.height = std::min(a.bottom(), b.bottom()) - out.y;
    return !out.empty();
}

Value intersection(Machine& machine, const Value& self, Arguments args) {
    Box both;
    // With no overlap the result is a new zero rectangle, not the negative box overlap computed.
    if (!overlap(boxOf(machine, self), boxOf(machine, argument(args, 0)), both)) both = Box{0, 0, 0, 0};
    return Value(newRectangle(machine, both));
}

Value intersects(Machine& machine, const Value& self, Arguments args) {
    Box both;
    // Only the yes or no is kept; the overlap box is thrown away.
    return Value(overlap(boxOf(machine, self), boxOf(machine, argument(args, 0)), both));
}

Value unite(Machine& machine, const Value& self, Arguments args) {
    Box a = boxOf(machine, self), b = boxOf(machine, argument(args, 0));
    // An empty box is ignored, so two empty boxes give a copy of the argument. Example:
    // (0,0,10,10) and (5,5,10,10) give (0,0,15,15).
    if (a.empty()) return Value(newRectangle(machine, b));
    if (b.empty()) return Value(newRectangle(machine, a));
    double x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return Value(newRectangle(
        machine, Box{x, y, std::max(a.right(), b.right()) - x, std::max(a.bottom(), b.bottom()) - y}));
}

Value isEmpty(Machine& machine, const Value& self, Arguments) { return Value(boxOf(machine, self).empty()); }

Value setEmpty(Machine& machine, const Value& self, Arguments) {
    // Writes numeric zeros, so isEmpty is true afterwards.
    if (Object* rectangle = self.asObject()) store(machine, rectangle, Box{0, 0, 0, 0});
    return {};
}

}  // namespace

void installRectangle(Machine& machine) {
    Object* proto = machine.newObject();
    // Set before any method runs, since newRectangle, clone and isRectangle read
    // builtins().rectanglePrototype.
    machine.builtins().rectanglePrototype = proto;
    NativeFunction* rectangle = machine.newClass(proto, construct);
    defineAccessor(machine, proto, "left", getLeft, setLeft);
    defineAccessor(machine, proto, "top", getTop, setTop);
    defineAccessor(machine, proto, "right", getRight, setRight);
    defineAccessor(machine, proto, "bottom", getBottom, setBottom);
    defineAccessor(machine, proto, "topLeft", getTopLeft, setTopLeft);
    defineAccessor(machine, proto, "bottomRight", getBottomRight, setBottomRight);
    defineAccessor(machine, proto, "size", getSize, setSize);
    defineVisibleMethod(machine, proto, "clone", clone);
    defineVisibleMethod(machine, proto, "contains", contains);
    defineVisibleMethod(machine, proto, "containsPoint", containsPointMethod);
    defineVisibleMethod(machine, proto, "containsRectangle", containsRectangle);
    defineVisibleMethod(machine, proto, "equals", equals);
    defineVisibleMethod(machine, proto, "inflate", inflate);
    defineVisibleMethod(machine, proto, "inflatePoint", inflatePoint);
    defineVisibleMethod(machine, proto, "intersection", intersection);
    defineVisibleMethod(machine, proto, "intersects", intersects);
    defineVisibleMethod(machine, proto, "isEmpty", isEmpty);
    defineVisibleMethod(machine, proto, "offset", offset);
    defineVisibleMethod(machine, proto, "offsetPoint", offsetPoint);
    defineVisibleMethod(machine, proto, "setEmpty", setEmpty);
    // The method is exposed to scripts under the name union.
    defineVisibleMethod(machine, proto, "union", unite);
    defineVisibleMethod(machine, proto, "toString", toString);
    machine.define(package(machine, "flash.geom"), "Rectangle", Value(static_cast<Object*>(rectangle)));
}

}  // namespace player::script
