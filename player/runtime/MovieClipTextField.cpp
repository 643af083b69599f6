// MovieClip.createTextField: a new edit text in the clip, sized in whole pixels.

#include "player/Units.h"
#include "player/display/TextField.h"
#include "player/runtime/Depths.h"
#include "player/runtime/MovieClipParts.h"
#include "player/runtime/Natives.h"
#include "player/runtime/Runtime.h"
#include "player/runtime/StageScripts.h"

#include <cmath>

namespace player::script::stage {

namespace {

Value createTextField(Machine& m, const Value& self, Arguments args) {
    display::MovieClip* clip = movieClipOf(self);
    if (!clip || args.size() < 6) return {};
    const std::string name = m.toString(args[0]);
    const double depth = m.toNumber(args[1]);
    if (!std::isfinite(depth)) return {};
    // Whole pixels: the reference player drops the fractions; a negative size
    // counts as its magnitude.
    const auto pixelsAt = [&](std::size_t n) { return units::pixelsToTwips(double(m.toInt32(args[n]))); };
    display::TextField& field =
        display::addTextField(*clip, runtime::toDisplayDepth(clampedInt(depth)), name, pixelsAt(2), pixelsAt(3),
                              std::abs(pixelsAt(4)), std::abs(pixelsAt(5)));
    // The new field is the answer from version 8 on; before, there is none.
    if (m.version() < 8) return {};
    return Value(static_cast<Object*>(StageScripts::of(m).runtime().objectFor(field)));
}

}  // namespace

void installMovieClipTextField(Machine& m) {
    Object* prototype = m.builtins().movieClipPrototype;
    if (!prototype) return;
    m.defineMethod(prototype, "createTextField", createTextField);
}

}  // namespace player::script::stage
