/*
 * Helpers for installing built-ins: accessor properties backed by native functions, methods whose
 * flags are rewritten after Machine::defineMethod adds them, package objects nested under the
 * global object, the language's addition, and moving a `new`-made object's state onto a native
 * instance.
 */
#include "player/script/builtins/ClassSupport.h"

#include <string>

namespace player::script {

void defineAccessor(Machine& machine, Object* object, std::string_view name, NativeFunction::Code get,
                    NativeFunction::Code set, std::uint16_t flags) {
    // The value stays empty because the getter and setter carry the property; a null set leaves no
    // setter.
    Property& property = object->properties().add(machine.key(name), name);
    property.value = Value();
    property.getter = machine.newNative(get);
    property.setter = set ? machine.newNative(set) : nullptr;
    property.flags = flags;
}

void defineVisibleMethod(Machine& machine, Object* object, std::string_view name, NativeFunction::Code code) {
    machine.defineMethod(object, name, code);
    // Flags of 0 replace whatever defineMethod set.
    if (Property* property = object->properties().find(machine.key(name))) property->flags = 0;
}

void defineMethod(Machine& machine, Object* object, std::string_view name, NativeFunction::Code code,
                  std::uint16_t flags) {
    machine.defineMethod(object, name, code);
    if (Property* property = object->properties().find(machine.key(name))) property->flags = flags;
}

Object* package(Machine& machine, std::string_view dottedPath) {
    Object* at = machine.global();
    bool top = true;
    while (!dottedPath.empty()) {
        std::size_t dot = dottedPath.find('.');
        std::string_view part = dottedPath.substr(0, dot);
        // At the last part dot is npos and the path empties, so "flash.geom" walks "flash", then
        // "geom".
        dottedPath = dot == std::string_view::npos ? std::string_view() : dottedPath.substr(dot + 1);
        Property* existing = at->properties().find(machine.key(part));
        // A property holding no object counts as missing, and a fresh package is defined in its
        // place.
        Object* next = existing ? existing->value.asObject() : nullptr;
        if (!next) {
            next = machine.newObject();
            machine.define(at, part, Value(next),
                           top ? property_flag::DontEnum | property_flag::OnlyVersion8 : property_flag::DontEnum);
        }
        at = next;
        top = false;
    }
    return at;
}

Value plus(Machine& machine, const Value& a, const Value& b) {
    Value left = machine.toPrimitive(a), right = machine.toPrimitive(b);
    // So 1 + "2" gives "12", while true + 1 gives 2.
    if (left.isString() || right.isString()) return Value(machine.toString(left) + machine.toString(right));
    return Value(machine.toNumber(left) + machine.toNumber(right));
}

void adoptInstance(Machine& machine, Object* made, Object* native) {
    if (!made) return;
    // Without a made object, native is left untouched.
    native->setPrototype(made->prototype());
    made->properties().forEach(
        [&](const Property& property) { native->properties().add(machine.key(property.name), property.name) = property; });
}

}  // namespace player::script
