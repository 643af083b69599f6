// Sound: every method is there and accepts its arguments, and nothing plays.
// Volume, pan and the channel transform keep what was set, so a script that
// reads them back sees its own values.

#include "player/runtime/Natives.h"
#include "player/runtime/StageScripts.h"

#include <climits>
#include <cmath>

namespace player::script::stage {

namespace {

constexpr char kVolume[] = "__volume", kPan[] = "__pan", kTransform[] = "__transform";

// A whole number as the reference player's integer conversion gives it: NaN
// and what lies outside the 32-bit range become the smallest integer.
double wholeNumber(double v) {
    if (!(v >= INT_MIN && v < 2147483648.0)) return INT_MIN;
    return std::trunc(v);
}

Value nothing(Machine&, const Value&, Arguments) { return {}; }
Value zero(Machine&, const Value&, Arguments) { return Value(0); }

Value stored(Machine& m, const Value& self, const char* slot, double otherwise) {
    Object* o = self.asObject();
    if (!o || !m.has(o, slot)) return Value(otherwise);
    return m.get(o, slot);
}

Value getVolume(Machine& m, const Value& self, Arguments) { return stored(m, self, kVolume, 100); }
Value getPan(Machine& m, const Value& self, Arguments) { return stored(m, self, kPan, 0); }

Value setVolume(Machine& m, const Value& self, Arguments args) {
    if (Object* o = self.asObject()) m.define(o, kVolume, Value(wholeNumber(m.toNumber(argument(args, 0)))));
    return {};
}

Value setPan(Machine& m, const Value& self, Arguments args) {
    if (Object* o = self.asObject()) m.define(o, kPan, Value(wholeNumber(m.toNumber(argument(args, 0)))));
    return {};
}

Value getTransform(Machine& m, const Value& self, Arguments) {
    Object* t = m.newObject();
    Object* o = self.asObject();
    Object* given = o ? m.get(o, kTransform).asObject() : nullptr;
    const std::pair<const char*, int> defaults[] = {{"ll", 100}, {"lr", 0}, {"rl", 0}, {"rr", 100}};
    for (const auto& [name, otherwise] : defaults)
        m.set(t, name, given && m.has(given, name) ? m.get(given, name) : Value(otherwise));
    return Value(t);
}

Value setTransform(Machine& m, const Value& self, Arguments args) {
    Object* o = self.asObject();
    Object* given = argument(args, 0).asObject();
    if (!o || !given) return {};
    Object* kept = m.newObject();
    for (const char* name : {"ll", "lr", "rl", "rr"})
        if (m.has(given, name)) m.set(kept, name, Value(wholeNumber(m.toNumber(m.get(given, name)))));
    m.define(o, kTransform, Value(kept));
    return {};
}

}  // namespace

void installSound(Machine& m) {
    Object* prototype = m.newObject();
    NativeFunction* constructor = m.newClass(prototype, nothing, nullptr);
    for (const char* name : {"attachSound", "start", "stop", "loadSound"}) m.defineMethod(prototype, name, nothing);
    for (const char* name : {"getBytesLoaded", "getBytesTotal", "getPosition"}) m.defineMethod(prototype, name, zero);
    m.defineMethod(prototype, "getDuration", nothing);
    m.defineMethod(prototype, "getVolume", getVolume);
    m.defineMethod(prototype, "setVolume", setVolume);
    m.defineMethod(prototype, "getPan", getPan);
    m.defineMethod(prototype, "setPan", setPan);
    m.defineMethod(prototype, "getTransform", getTransform);
    m.defineMethod(prototype, "setTransform", setTransform);
    m.define(m.global(), "Sound", Value(static_cast<Object*>(constructor)));
}

}  // namespace player::script::stage
