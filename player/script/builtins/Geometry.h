#pragma once
// What the flash.geom classes share. Point, Rectangle and Matrix are plain
// objects whose fields are ordinary properties holding whatever a script put
// there (the reference player shows `new Point({}, 2)` as x=[object Object]);
// their methods read the fields through the machine and compute as the
// language would.

#include "player/script/Machine.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace player::script {

// A field of an object (or of undefined: undefined) as a number.
double numberField(Machine& machine, const Value& object, std::string_view name);
Value field(Machine& machine, const Value& object, std::string_view name);

// A new flash.geom.Point with these fields, without running its constructor.
Object* newPoint(Machine& machine, const Value& x, const Value& y);

struct Labelled {
    std::string_view label, name;
};
// "(x=1, y=2)": the fields, as the classes' toString writes them.
std::string describeFields(Machine& machine, const Value& object, std::initializer_list<Labelled> fields);

}  // namespace player::script
