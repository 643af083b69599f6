// The movie clip methods that came with later players: older movies do not
// see them, as the player they were made for had none (a version 5 movie
// that calls createEmptyMovieClip gets no clip, and its getDepth reads as
// undefined). getSWFVersion answers in every version.

#include "player/runtime/MovieClipParts.h"
#include "player/script/Machine.h"

namespace player::script::runtime {

namespace {

struct Since {
    const char* name;
    std::uint16_t flag;
};

constexpr std::uint16_t v6 = property_flag::OnlyVersion6, v8 = property_flag::OnlyVersion8;

constexpr Since kClipMethods[] = {
    {"createEmptyMovieClip", v6}, {"createTextField", v6},     {"getDepth", v6},    {"setMask", v6},
    {"lineStyle", v6},            {"beginFill", v6},           {"beginGradientFill", v6},
    {"moveTo", v6},               {"lineTo", v6},              {"curveTo", v6},     {"endFill", v6},
    {"clear", v6},                {"attachAudio", v6},
    // Documented with version 7 players; version 6 movies keep them here.
    {"getNextHighestDepth", v6},  {"getInstanceAtDepth", v6},  {"getTextSnapshot", v6},
    {"attachBitmap", v8},         {"beginBitmapFill", v8},     {"getRect", v8},
    {"lineGradientStyle", v8},
};

}  // namespace

void hideLaterClipMethods(Machine& machine) {
    Object* prototype = machine.builtins().movieClipPrototype;
    if (!prototype) return;
    for (const Since& method : kClipMethods)
        if (Property* found = prototype->properties().find(machine.key(method.name))) found->flags |= method.flag;
}

}  // namespace player::script::runtime
