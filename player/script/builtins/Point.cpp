// flash.geom.Point: a plain object with x and y. Its methods compute as the
// language does (`+` joins strings, a missing argument is undefined), so odd
// fields give the reference player's odd results rather than errors.

#include "player/script/builtins/ClassSupport.h"
#include "player/script/builtins/Geometry.h"
#include "player/script/builtins/Install.h"

#include <cmath>

namespace player::script {

namespace {

Value construct(Machine& machine, const Value& self, Arguments args) {
    Object* point = self.asObject();
    if (!point) return {};
    bool none = args.empty();
    // No arguments give (0,0). With one argument, y comes from argument and so is undefined, and
    // values are stored without conversion.
    machine.set(point, "x", none ? Value(0) : args[0]);
    machine.set(point, "y", none ? Value(0) : argument(args, 1));
    return {};
}

Value toString(Machine& machine, const Value& self, Arguments) {
    return Value(describeFields(machine, self, {{"x", "x"}, {"y", "y"}}));
}

double length(Machine& machine, const Value& point) {
    // Each field is converted to a number: (3,4) gives sqrt(9+16)=5.
    return std::sqrt(numberField(machine, point, "x") * numberField(machine, point, "x") + numberField(machine, point, "y") * numberField(machine, point, "y"));
}

Value getLength(Machine& machine, const Value& self, Arguments) { return Value(length(machine, self)); }

Value add(Machine& machine, const Value& self, Arguments args) {
    Value other = argument(args, 0);
    // plus follows the script's `+`, so an x of "1" added to 2 gives "12", not 3.
    return Value(newPoint(machine, plus(machine, field(machine, self, "x"), field(machine, other, "x")),
                          plus(machine, field(machine, self, "y"), field(machine, other, "y"))));
}

Value subtract(Machine& machine, const Value& self, Arguments args) {
    Value other = argument(args, 0);
    // Unlike add, each field is converted to a number first, so string fields are subtracted
    // numerically.
    return Value(newPoint(machine, Value(numberField(machine, self, "x") - numberField(machine, other, "x")),
                          Value(numberField(machine, self, "y") - numberField(machine, other, "y"))));
}

bool isPoint(Machine& machine, const Value& value) {
    // True when pointPrototype is the value itself or anywhere on its prototype chain.
    for (Object* o = value.asObject(); o; o = o->prototype())
        if (o == machine.builtins().pointPrototype) return true;
    return false;
}

Value equals(Machine& machine, const Value& self, Arguments args) {
    Value other = argument(args, 0);
    // Only other must be a Point. Fields are compared as numbers, so a NaN field is never equal.
    return Value(isPoint(machine, other) && numberField(machine, self, "x") == numberField(machine, other, "x") &&
                 numberField(machine, self, "y") == numberField(machine, other, "y"));
}

Value clone(Machine& machine, const Value& self, Arguments) {
    // The copy takes the raw field values, not converted numbers.
    return Value(newPoint(machine, field(machine, self, "x"), field(machine, self, "y")));
}

Value offset(Machine& machine, const Value& self, Arguments args) {
    if (Object* point = self.asObject()) {
        // Uses plus, so a missing dy leaves y as plus gives it for undefined, and string fields
        // are joined.
        machine.set(point, "x", plus(machine, field(machine, self, "x"), argument(args, 0)));
        machine.set(point, "y", plus(machine, field(machine, self, "y"), argument(args, 1)));
    }
    return {};
}

// Only a point whose fields are both numbers and which has a length moves.
Value normalize(Machine& machine, const Value& self, Arguments args) {
    Object* point = self.asObject();
    if (!point) return {};
    Value x = field(machine, self, "x"), y = field(machine, self, "y");
    if (!x.isNumber() || !y.isNumber()) return {};
    double current = std::sqrt(x.number() * x.number() + y.number() * y.number());
    // The negated test also rejects a NaN length. Example: (3,4).normalize(10) gives current 5 and
    // factor 2, so the point becomes (6,8).
    if (!(current > 0)) return {};
    double factor = machine.toNumber(argument(args, 0)) / current;
    machine.set(point, "x", Value(x.number() * factor));
    machine.set(point, "y", Value(y.number() * factor));
    return {};
}

// Point.distance(a, b) is a.subtract(b).length: an `a` without the method
// gives undefined.
Value distance(Machine& machine, const Value&, Arguments args) {
    Value from = argument(args, 0);
    // subtract is looked up on the argument at run time, so an overriding subtract is called.
    // length is read with field, so its accessor runs on the result.
    Value method = field(machine, from, "subtract");
    if (!method.asObject() || !method.object()->asFunction()) return {};
    Value to = argument(args, 1);
    return field(machine, machine.call(method, from, Arguments(&to, 1)), "length");
}

// The point at fraction f of the way from b to a.
Value interpolate(Machine& machine, const Value&, Arguments args) {
    Value a = argument(args, 0), b = argument(args, 1);
    double f = machine.toNumber(argument(args, 2));
    auto along = [&](std::string_view name) {
        double start = numberField(machine, b, name);
        // f=0 gives b and f=1 gives a. Example: a=(10,0), b=(0,0) and f=0.25 give x=0+10*0.25=2.5.
        // b's raw field goes through plus, so a string field in b is joined with the offset.
        return plus(machine, field(machine, b, name), Value((numberField(machine, a, name) - start) * f));
    };
    return Value(newPoint(machine, along("x"), along("y")));
}

Value polar(Machine& machine, const Value&, Arguments args) {
    double length = machine.toNumber(argument(args, 0)), angle = machine.toNumber(argument(args, 1));
    // The angle is in radians: polar(2, 0) gives (2,0).
    return Value(newPoint(machine, Value(length * std::cos(angle)), Value(length * std::sin(angle))));
}

}  // namespace

void installPoint(Machine& machine) {
    Object* proto = machine.newObject();
    machine.builtins().pointPrototype = proto;
    NativeFunction* point = machine.newClass(proto, construct);
    // No setter, so length is read-only.
    defineAccessor(machine, proto, "length", getLength, nullptr);
    defineVisibleMethod(machine, proto, "add", add);
    defineVisibleMethod(machine, proto, "subtract", subtract);
    defineVisibleMethod(machine, proto, "equals", equals);
    defineVisibleMethod(machine, proto, "clone", clone);
    defineVisibleMethod(machine, proto, "offset", offset);
    defineVisibleMethod(machine, proto, "normalize", normalize);
    defineVisibleMethod(machine, proto, "toString", toString);
    // distance, interpolate and polar sit on the constructor, not the prototype, so they are
    // called as Point.distance and so on.
    defineVisibleMethod(machine, point, "distance", distance);
    defineVisibleMethod(machine, point, "interpolate", interpolate);
    defineVisibleMethod(machine, point, "polar", polar);
    machine.define(package(machine, "flash.geom"), "Point", Value(static_cast<Object*>(point)));
}

}  // namespace player::script
