// flash.geom.ColorTransform: eight numbers held by a native object and read
// and written through accessors on the prototype, which for..in lists (the
// reference player shows them so). Values are stored as numbers, unclamped.

#include "player/script/builtins/ClassSupport.h"
#include "player/script/builtins/ColorTransform.h"
#include "player/script/builtins/Install.h"

#include <string>

namespace player::script {

namespace {

// Indexed as the ColorTransformObject enum, so Names[i], Getters[i], Setters[i] and values[i] all
// name the same field, and toString prints the fields in this order.
constexpr const char* Names[8] = {"redMultiplier", "greenMultiplier", "blueMultiplier", "alphaMultiplier",
                                  "redOffset",     "greenOffset",     "blueOffset",     "alphaOffset"};

// Null when the value is not an object or is an object of another class, so each method below does
// nothing or answers undefined when its this is not a ColorTransform.
ColorTransformObject* transformOf(const Value& value) {
    return dynamic_cast<ColorTransformObject*>(value.asObject());
}

// Answers a freshly made native object rather than filling self. Arguments fill the fields in enum
// order, missing ones keep the defaults 1, 1, 1, 1, 0, 0, 0, 0, and any past the eighth are
// ignored.
Value construct(Machine& machine, const Value& self, Arguments args) {
    auto* transform = machine.heap().make<ColorTransformObject>(machine.builtins().colorTransformPrototype);
    adoptInstance(machine, self.asObject(), transform);
    for (std::size_t i = 0; i < 8 && i < args.size(); ++i) transform->values[i] = machine.toNumber(args[i]);
    return Value(static_cast<Object*>(transform));
}

// One instance per field index, so each accessor knows its slot without data of its own.
template <int I>
Value getField(Machine&, const Value& self, Arguments) {
    auto* transform = transformOf(self);
    return transform ? Value(transform->values[I]) : Value();
}

template <int I>
Value setField(Machine& machine, const Value& self, Arguments args) {
    if (auto* transform = transformOf(self)) transform->values[I] = machine.toNumber(argument(args, 0));
    return {};
}

// Packs the red, green and blue offsets, each made a 32-bit integer, into one number: offsets 255,
// 128 and 0 give 0xFF8000, that is 16744448. The alpha offset is left out.
Value getRgb(Machine& machine, const Value& self, Arguments) {
    auto* transform = transformOf(self);
    if (!transform) return {};
    auto channel = [&](int i) { return static_cast<std::uint32_t>(machine.toInt32(Value(transform->values[i]))); };
    return Value(static_cast<double>((channel(ColorTransformObject::RedOffset) << 16) |
                                     (channel(ColorTransformObject::GreenOffset) << 8) |
                                     channel(ColorTransformObject::BlueOffset)));
}

// A colour as offsets; the multipliers of red, green and blue drop to 0.
Value setRgb(Machine& machine, const Value& self, Arguments args) {
    auto* transform = transformOf(self);
    if (!transform) return {};
    auto rgb = static_cast<std::uint32_t>(machine.toInt32(argument(args, 0)));
    // i is 0, 1, 2 for red, green and blue, and the shift of 16, 8 or 0 picks that channel's byte,
    // so 0x336699 gives offsets 51, 102 and 153. Alpha's multiplier and offset keep their values.
    for (int i = 0; i < 3; ++i) {
        transform->values[i] = 0;
        transform->values[ColorTransformObject::RedOffset + i] = (rgb >> (16 - 8 * i)) & 0xFF;
    }
    return {};
}

// This transform, then the other: the other's offsets scale by this one's multipliers.
Value concat(Machine&, const Value& self, Arguments args) {
    auto* transform = transformOf(self);
    auto* second = transformOf(argument(args, 0));
    if (!transform || !second) return {};
    // Runs over all four channels, alpha included. The offset is updated first because it needs
    // this transform's multiplier before that multiplier changes: multiplier 2 and offset 10, with
    // the other's 0.5 and 4, give offset 18 and multiplier 1.
    for (int i = 0; i < 4; ++i) {
        double& offset = transform->values[ColorTransformObject::RedOffset + i];
        offset += transform->values[i] * second->values[ColorTransformObject::RedOffset + i];
        transform->values[i] *= second->values[i];
    }
    return {};
}

Value toString(Machine&, const Value& self, Arguments) {
    auto* transform = transformOf(self);
    if (!transform) return {};
    std::string out = "(";
    for (int i = 0; i < 8; ++i) {
        if (i) out += ", ";
        out += Names[i];
        out += '=';
        out += Machine::numberToString(transform->values[i]);
    }
    return Value(out + ")");
}

using Accessor = NativeFunction::Code;
// Kept in the same index order as Names, so the install loop can pair a name with its getter and
// setter by one index.
constexpr Accessor Getters[8] = {getField<0>, getField<1>, getField<2>, getField<3>,
                                 getField<4>, getField<5>, getField<6>, getField<7>};
constexpr Accessor Setters[8] = {setField<0>, setField<1>, setField<2>, setField<3>,
                                 setField<4>, setField<5>, setField<6>, setField<7>};

}  // namespace

// Builds the object without running construct, using the prototype that installColorTransform
// stores, so installColorTransform must have run first.
Object* newColorTransform(Machine& machine, const std::array<double, 8>& values) {
    auto* transform = machine.heap().make<ColorTransformObject>(machine.builtins().colorTransformPrototype);
    transform->values = values;
    return transform;
}

const ColorTransformObject* asColorTransform(const Value& value) { return transformOf(value); }

void installColorTransform(Machine& machine) {
    // Stored in builtins before anything else so that construct and newColorTransform can find it.
    Object* proto = machine.newObject();
    machine.builtins().colorTransformPrototype = proto;
    // Calling ColorTransform as a plain function answers undefined; only new runs construct.
    NativeFunction* colorTransform = machine.newClass(proto, [](Machine&, const Value&, Arguments) { return Value(); },
                                                      construct);
    // Made in the order that lists them as the reference player does.
    constexpr int Order[8] = {3, 0, 1, 2, 7, 4, 5, 6};
    // Order holds enum indices: alphaMultiplier, then the red, green and blue multipliers, then
    // the offsets in the same pattern.
    for (int i : Order) defineAccessor(machine, proto, Names[i], Getters[i], Setters[i], 0);
    defineAccessor(machine, proto, "rgb", getRgb, setRgb, 0);
    defineVisibleMethod(machine, proto, "concat", concat);
    defineVisibleMethod(machine, proto, "toString", toString);
    machine.define(package(machine, "flash.geom"), "ColorTransform", Value(static_cast<Object*>(colorTransform)));
}

}  // namespace player::script
