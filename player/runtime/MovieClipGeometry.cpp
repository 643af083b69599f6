// MovieClip's geometry: getBounds and getRect in any clip's space, hitTest
// by point (box or shape) and against another clip, localToGlobal and
// globalToLocal. Results are pixels of whole twips.

#include "player/Units.h"
#include "player/display/Geometry.h"
#include "player/display/Painter.h"
#include "player/runtime/Runtime.h"
#include "player/runtime/Natives.h"
#include "player/runtime/MovieClipParts.h"

namespace player::script::stage {

namespace {

// What getBounds gives for a clip that shows nothing: the largest twips
// value, in pixels, on every side.
constexpr double kNoBounds = units::twipsToPixels(0x7FFFFFF);

// The clip a value names (a clip, or a target path from base).
display::DisplayObject* targetOf(Machine& m, const Value& value, Object* base) {
    if (display::DisplayObject* object = displayOf(value)) return object;
    if (!value.isString()) return nullptr;
    runtime::DisplayClip* clip = runtime::clipOf(m, value, base);
    return clip ? clip->displayObject() : nullptr;
}

Value bounds(Machine& m, const Value& self, Arguments args) {
    display::DisplayObject* object = displayOf(self);
    if (!object) return {};
    display::DisplayObject* space = object;
    if (!args.empty() && !args[0].isUndefined()) {
        space = targetOf(m, args[0], self.asObject());
        if (!space) return {};
    }
    const auto box = display::boundsIn(*object, *space);
    Object* out = m.newObject();
    m.set(out, "xMin", Value(box ? units::twipsRoundedToPixels(box->xMin) : kNoBounds));
    m.set(out, "xMax", Value(box ? units::twipsRoundedToPixels(box->xMax) : kNoBounds));
    m.set(out, "yMin", Value(box ? units::twipsRoundedToPixels(box->yMin) : kNoBounds));
    m.set(out, "yMax", Value(box ? units::twipsRoundedToPixels(box->yMax) : kNoBounds));
    return Value(out);
}

Value hitTest(Machine& m, const Value& self, Arguments args) {
    display::DisplayObject* object = displayOf(self);
    if (!object || args.empty()) return Value(false);
    if (args.size() >= 2) {
        const double x = m.toNumber(args[0]), y = m.toNumber(args[1]);
        if (!std::isfinite(x) || !std::isfinite(y)) return Value(false);
        const bool shape = m.toBoolean(argument(args, 2));
        const display::LibraryHitTest leaves(StageScripts::of(m).runtime().player().library());
        // The point is in the root's coordinates: a moved or turned root
        // carries it along.
        const display::DisplayObject* root = object;
        while (root->parent) root = root->parent;
        const render::Point stage = root->matrix.apply({units::pixelsToTwipsRounded(x), units::pixelsToTwipsRounded(y)});
        return Value(display::hitTestPoint(*object, stage, shape, leaves));
    }
    display::DisplayObject* other = targetOf(m, args[0], self.asObject());
    return Value(other && display::hitTestObjects(*object, *other));
}

// The point's own x and y, when both are numbers.
std::optional<render::Point> pointOf(Machine& m, Object* point) {
    const Property* x = point->properties().find(m.key("x"));
    const Property* y = point->properties().find(m.key("y"));
    if (!x || !y || !x->value.isNumber() || !y->value.isNumber()) return std::nullopt;
    return render::Point{units::pixelsToTwipsRounded(x->value.number()), units::pixelsToTwipsRounded(y->value.number())};
}

template <render::Point (*Convert)(const display::DisplayObject&, render::Point)>
Value convert(Machine& m, const Value& self, Arguments args) {
    display::DisplayObject* object = displayOf(self);
    Object* point = argument(args, 0).asObject();
    if (!object || !point) return {};
    const auto given = pointOf(m, point);
    if (!given) return {};
    const render::Point result = Convert(*object, *given);
    m.set(point, "x", Value(units::twipsRoundedToPixels(result.x)));
    m.set(point, "y", Value(units::twipsRoundedToPixels(result.y)));
    return {};
}

}  // namespace

void installMovieClipGeometry(Machine& m) {
    Object* prototype = m.builtins().movieClipPrototype;
    if (!prototype) return;
    m.defineMethod(prototype, "getBounds", bounds);
    m.defineMethod(prototype, "getRect", bounds);
    m.defineMethod(prototype, "hitTest", hitTest);
    m.defineMethod(prototype, "localToGlobal", convert<display::localToGlobal>);
    m.defineMethod(prototype, "globalToLocal", convert<display::globalToLocal>);
}

}  // namespace player::script::stage
