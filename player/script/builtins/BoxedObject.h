#pragma once
// A primitive wrapped in an object: new Number(5), new String("a"),
// new Boolean(true), and what Machine::toObject makes of a primitive when a
// method is called on it. Its prototype is the primitive type's prototype.
// A boxed string has its length as an own property (not enumerable, not
// deletable, but writable, as the reference player has it): in UTF-16 units
// from version 6 on, in bytes before.

#include "player/script/Object.h"

namespace player::script {

class BoxedObject : public Object {
public:
    BoxedObject(Object* prototype, Value value) : Object(prototype), value_(std::move(value)) {}

    Value primitive() const override { return value_; }
    void setPrimitive(Value value) { value_ = std::move(value); }

private:
    Value value_;
};

// A boolean, number or string boxed with its type's prototype (what
// Machine::toObject does for those types).
BoxedObject* box(Machine& machine, const Value& primitive);

}  // namespace player::script
