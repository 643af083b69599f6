/*
 * Makes the object form of a primitive: the prototype follows the primitive's type, with
 * Object.prototype for anything else (undefined, say), and a boxed string gets its length stored
 * once as an own property.
 */
#include "player/script/Machine.h"
#include "player/script/builtins/BoxedObject.h"
#include "player/script/builtins/StringChars.h"

namespace player::script {

BoxedObject* box(Machine& machine, const Value& primitive) {
    Builtins& b = machine.builtins();
    Object* prototype = primitive.isString()    ? b.stringPrototype
                        : primitive.isNumber()  ? b.numberPrototype
                        : primitive.isBoolean() ? b.booleanPrototype
                                                : b.objectPrototype;
    auto* boxed = machine.heap().make<BoxedObject>(prototype, primitive);
    // Set once here with no read-only flag, so a script may overwrite it.
    if (primitive.isString())
        machine.define(boxed, "length", Value(static_cast<double>(stringLength(machine, primitive.string()))),
                       property_flag::DontEnum | property_flag::DontDelete);
    return boxed;
}

}  // namespace player::script
