#pragma once
// What the built-in classes of later versions (XML, flash.geom, TextFormat)
// share: properties read and written through C++ accessors, the package
// objects they live in, and ActionScript's own `+` for the classes whose
// arithmetic follows the language's rules rather than plain numbers.

#include "player/script/Machine.h"

#include <cstdint>
#include <string_view>

namespace player::script {

// A property that reads and writes through native functions, as addProperty
// makes them; set null for a read-only one.
void defineAccessor(Machine& machine, Object* object, std::string_view name, NativeFunction::Code get,
                    NativeFunction::Code set, std::uint16_t flags = property_flag::DontEnum);

// A method that for..in lists, as the prototypes of flash.geom show theirs.
void defineVisibleMethod(Machine& machine, Object* object, std::string_view name, NativeFunction::Code code);

// A native method with the given flags (the built-ins of the later
// versions hide theirs from older movies and keep them from delete).
void defineMethod(Machine& machine, Object* object, std::string_view name, NativeFunction::Code code,
                  std::uint16_t flags);

// AsBroadcaster.initialize: a list of listeners and the methods that use it.
void initializeBroadcaster(Machine& machine, Object* target);

// _global.flash.geom and the like, made when missing. The top package is
// hidden from movies older than version 8, as the reference player does.
Object* package(Machine& machine, std::string_view dottedPath);

// a + b as the language adds: strings join, everything else adds as numbers.
Value plus(Machine& machine, const Value& a, const Value& b);

// `new` made a plain object before the class's native code ran; a class
// whose instances are C++ objects of their own takes its prototype and the
// properties `new` gave it (__constructor__...).
void adoptInstance(Machine& machine, Object* made, Object* native);

}  // namespace player::script
