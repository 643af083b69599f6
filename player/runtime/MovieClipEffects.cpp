// What a clip is drawn through, as scripts set it: a mask (setMask), its
// scroll rectangle (a flash.geom.Rectangle in its own pixels) and its opaque
// background (a colour number, or null for none).

#include "player/Units.h"
#include "player/script/builtins/Geometry.h"
#include "player/runtime/Runtime.h"
#include "player/runtime/Natives.h"
#include "player/runtime/MovieClipParts.h"

namespace player::script::stage {

namespace {

Value getScrollRect(Machine& m, const Value& self, Arguments) {
    display::DisplayObject* object = displayOf(self);
    if (!object || !object->scrollRect) return {};
    const render::Rect& r = *object->scrollRect;
    Object* rectangle = m.newObject();
    rectangle->setPrototype(m.builtins().rectanglePrototype);
    m.set(rectangle, "x", Value(units::twipsToPixels(r.xMin)));
    m.set(rectangle, "y", Value(units::twipsToPixels(r.yMin)));
    m.set(rectangle, "width", Value(units::twipsToPixels(r.xMax - r.xMin)));
    m.set(rectangle, "height", Value(units::twipsToPixels(r.yMax - r.yMin)));
    return Value(rectangle);
}

// Anything but an object clears it; an object's fields are read as numbers.
Value setScrollRect(Machine& m, const Value& self, Arguments args) {
    display::DisplayObject* object = displayOf(self);
    if (!object) return {};
    const Value given = argument(args, 0);
    if (!given.asObject()) {
        object->scrollRect.reset();
        return {};
    }
    const double x = units::pixelsToTwipsRounded(numberField(m, given, "x")), y = units::pixelsToTwipsRounded(numberField(m, given, "y"));
    const double w = units::pixelsToTwipsRounded(numberField(m, given, "width")), h = units::pixelsToTwipsRounded(numberField(m, given, "height"));
    object->scrollRect = render::Rect{x, y, x + std::max(w, 0.0), y + std::max(h, 0.0)};
    return {};
}

Value getOpaqueBackground(Machine&, const Value& self, Arguments) {
    display::DisplayObject* object = displayOf(self);
    if (!object || !object->opaqueBackground) return Value::null();
    const format::Rgba c = *object->opaqueBackground;
    return Value(double(c.red << 16 | c.green << 8 | c.blue));
}

Value setOpaqueBackground(Machine& m, const Value& self, Arguments args) {
    display::DisplayObject* object = displayOf(self);
    if (!object) return {};
    const Value given = argument(args, 0);
    if (given.isNullish()) {
        object->opaqueBackground.reset();
        return {};
    }
    const auto rgb = static_cast<std::uint32_t>(m.toInt32(given));
    object->opaqueBackground = format::Rgba{std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb), 255};
    return {};
}

// setMask(clip or target path): the clip shows only through the other;
// null or undefined takes the mask away.
Value setMask(Machine& m, const Value& self, Arguments args) {
    display::DisplayObject* object = displayOf(self);
    if (!object) return Value(false);
    const Value given = argument(args, 0);
    display::DisplayObject* mask = displayOf(given);
    if (!mask && given.isString())
        if (runtime::DisplayClip* clip = runtime::clipOf(m, given, self.asObject())) mask = clip->displayObject();
    object->setScriptMask(mask);
    return Value(true);
}

}  // namespace

void installMovieClipEffects(Machine& m) {
    Object* prototype = m.builtins().movieClipPrototype;
    if (!prototype) return;
    m.defineMethod(prototype, "setMask", setMask);
    if (m.version() < 8) return;
    defineAccessor(m, prototype, "scrollRect", getScrollRect, setScrollRect);
    defineAccessor(m, prototype, "opaqueBackground", getOpaqueBackground, setOpaqueBackground);
}

}  // namespace player::script::stage
