/*
 * Carries out `new` for functions scripts define and for native ones. newInstance builds the
 * object and links it to the constructor, then the function runs with that object as this.
 * Whatever the function returns decides what `new` gives.
 */
#include "player/script/Function.h"

#include "player/script/Machine.h"

namespace player::script {

namespace {
// A fresh object for `new F`: F.prototype as its __proto__, F as its
// __constructor__ (and, before version 7, its constructor).
Object* newInstance(Machine& machine, Function& constructor) {
    Object* instance = machine.newObject();
    Value prototype = machine.get(&constructor, "prototype");
    instance->setPrototype(prototype.asObject());
    machine.define(instance, "__constructor__", Value(static_cast<Object*>(&constructor)));
    if (machine.version() <= 6) machine.define(instance, "constructor", Value(static_cast<Object*>(&constructor)));
    return instance;
}
}  // namespace

Value Function::construct(Machine& machine, Arguments args) {
    Object* instance = newInstance(machine, *this);
    Value result = call(machine, Value(instance), args);
    // A non-object return value is dropped, and the new instance is given instead.
    return result.isObject() ? result : Value(instance);
}

Value NativeFunction::construct(Machine& machine, Arguments args) {
    Object* instance = newInstance(machine, *this);
    // A native's own construct code takes precedence; without it, the plain call code runs on the
    // instance.
    Value result = construct_ ? construct_(machine, Value(instance), args) : call_(machine, Value(instance), args);
    // After answerNewWithResult, even an undefined result replaces the instance.
    return result.isObject() || newGivesResult_ ? result : Value(instance);
}

}  // namespace player::script
