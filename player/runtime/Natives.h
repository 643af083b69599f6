#pragma once
// What the natives of this part share: the display object behind a script
// value, arguments read with their defaults, and properties whose value
// lives in C++ (a getter and a setter as addProperty makes them).

#include "player/display/DisplayObject.h"
#include "player/display/MovieClip.h"
#include "player/script/Machine.h"

#include <cmath>
#include <string_view>

namespace player::script::stage {

inline display::DisplayObject* displayOf(const Value& value) {
    auto* clip = dynamic_cast<ClipObject*>(value.asObject());
    return clip ? clip->displayObject() : nullptr;
}

inline display::MovieClip* movieClipOf(const Value& value) {
    display::DisplayObject* object = displayOf(value);
    return object && object->kind() == display::CharacterKind::Sprite ? static_cast<display::MovieClip*>(object)
                                                                      : nullptr;
}

// The argument as a number, or the default when it is missing or undefined.
inline double numberArgument(Machine& m, Arguments args, std::size_t n, double otherwise) {
    return n < args.size() && !args[n].isUndefined() ? m.toNumber(args[n]) : otherwise;
}

// A property read and written through natives, on a prototype: every object
// that inherits it reads its own value through the getter.
inline void defineAccessor(Machine& m, Object* object, std::string_view name, NativeFunction::Code get,
                           NativeFunction::Code set, std::uint16_t flags = property_flag::DontEnum) {
    Property& property = object->properties().add(m.key(name), name);
    property.value = Value();
    property.getter = m.newNative(get);
    property.setter = set ? m.newNative(set) : nullptr;
    property.flags = flags;
}

}  // namespace player::script::stage
