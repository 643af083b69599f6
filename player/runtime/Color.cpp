// Color: a clip's colour transform read and written by a script, through the
// clip it was made for (a clip or a target path, found again at each call).

#include "player/runtime/Runtime.h"
#include "player/runtime/Natives.h"
#include "player/runtime/StageScripts.h"

#include <cmath>

namespace player::script::stage {

namespace {

// Property on the Color object holding its constructor's first argument.
constexpr char kTarget[] = "__target";

// The stored target is used directly when it is already a display object; otherwise it is resolved
// as a clip or path from the root at every call, so a path follows whatever clip lives there now.
// A target that resolves to nothing makes every method do nothing.
display::DisplayObject* targetOf(Machine& m, const Value& self) {
    Object* color = self.asObject();
    if (!color) return nullptr;
    const Value target = m.get(color, kTarget);
    if (display::DisplayObject* object = displayOf(target)) return object;
    runtime::DisplayClip* clip = runtime::clipOf(m, target, StageScripts::of(m).runtime().root());
    return clip ? clip->displayObject() : nullptr;
}

Value construct(Machine& m, const Value& self, Arguments args) {
    // The argument is stored as given, not resolved, so the clip is looked up only when a method
    // runs.
    if (Object* color = self.asObject()) m.define(color, kTarget, argument(args, 0));
    return {};
}

// Offsets are held to −255..255 and cut towards zero: 300 gives 255, −12.7 gives −12.
std::int32_t clampedAdd(double v) { return std::int32_t(std::clamp(v, -255.0, 255.0)); }

Value setRGB(Machine& m, const Value& self, Arguments args) {
    display::DisplayObject* object = targetOf(m, self);
    if (!object || args.empty()) return {};
    const auto rgb = static_cast<std::uint32_t>(m.toInt32(args[0]));
    display::ColorTransform& c = object->colour;
    // Zero multipliers drop the clip's own colours, so each channel shows just its offset; alpha
    // keeps its terms. Example: 0xFF8000 sets offsets 255, 128 and 0.
    c.rMul = c.gMul = c.bMul = 0;
    c.rAdd = (rgb >> 16) & 0xFF;
    c.gAdd = (rgb >> 8) & 0xFF;
    c.bAdd = rgb & 0xFF;
    return {};
}

Value getRGB(Machine& m, const Value& self, Arguments) {
    display::DisplayObject* object = targetOf(m, self);
    if (!object) return {};
    const display::ColorTransform& c = object->colour;
    // Packs the three offsets back into one number, undoing setRGB for offsets in 0..255.
    return Value(double((c.rAdd << 16) | (c.gAdd << 8) | c.bAdd));
}

// Multipliers as percentages (256 in the record is 100), offsets as given.
double percent(std::int32_t multiplier) { return multiplier * 100.0 / 256; }
// The inverse of percent, rounded: 50 gives 128, 33 gives 84.48 and so 84. No limit is applied.
std::int32_t multiplier(double percent) { return std::int32_t(std::lround(percent * 256 / 100)); }

Value getTransform(Machine& m, const Value& self, Arguments) {
    display::DisplayObject* object = targetOf(m, self);
    if (!object) return {};
    const display::ColorTransform& c = object->colour;
    // A fresh object each call: changing it alters nothing until it is passed to setTransform.
    Object* t = m.newObject();
    m.set(t, "ra", Value(percent(c.rMul)));
    m.set(t, "rb", Value(double(c.rAdd)));
    m.set(t, "ga", Value(percent(c.gMul)));
    m.set(t, "gb", Value(double(c.gAdd)));
    m.set(t, "ba", Value(percent(c.bMul)));
    m.set(t, "bb", Value(double(c.bAdd)));
    m.set(t, "aa", Value(percent(c.aMul)));
    m.set(t, "ab", Value(double(c.aAdd)));
    return Value(t);
}

// Only the terms the object has change.
Value setTransform(Machine& m, const Value& self, Arguments args) {
    display::DisplayObject* object = targetOf(m, self);
    Object* t = argument(args, 0).asObject();
    if (!object || !t) return {};
    display::ColorTransform& c = object->colour;
    const auto term = [&](const char* name, std::int32_t& into, bool isMultiplier) {
        if (!m.has(t, name)) return;
        const double v = m.toNumber(m.get(t, name));
        // A term that is not a number (NaN) keeps the current value, as an absent term does.
        // Example: {ra: 50} changes only rMul, to 128.
        if (!std::isfinite(v)) return;
        into = isMultiplier ? multiplier(v) : clampedAdd(v);
    };
    term("ra", c.rMul, true);
    term("rb", c.rAdd, false);
    term("ga", c.gMul, true);
    term("gb", c.gAdd, false);
    term("ba", c.bMul, true);
    term("bb", c.bAdd, false);
    term("aa", c.aMul, true);
    term("ab", c.aAdd, false);
    return {};
}

}  // namespace

void installColor(Machine& m) {
    Object* prototype = m.newObject();
    // The four methods live on the prototype, shared by every Color; the constructor only records
    // the target.
    NativeFunction* constructor = m.newClass(prototype, construct, nullptr);
    m.defineMethod(prototype, "setRGB", setRGB);
    m.defineMethod(prototype, "getRGB", getRGB);
    m.defineMethod(prototype, "setTransform", setTransform);
    m.defineMethod(prototype, "getTransform", getTransform);
    m.define(m.global(), "Color", Value(static_cast<Object*>(constructor)));
}

}  // namespace player::script::stage
