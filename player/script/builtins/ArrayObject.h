#pragma once
// An array as scripts see it: an ordinary object whose elements are the
// properties "0", "1", ... and whose length follows them both ways. Setting
// an index at or past the end lengthens it; setting length shorter deletes
// the elements beyond. Machine::newArray makes these; new Array() too.

#include "player/script/Object.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace player::script {

class ArrayObject : public Object {
public:
    using Object::Object;

    std::uint32_t length() const { return length_; }
    // Deletes the elements at and beyond a shorter length.
    void setLength(Machine& machine, std::uint32_t length);
    // Stores an element directly (no setters or watchers), lengthening as need be.
    void put(Machine& machine, std::uint32_t index, const Value& value);

    bool getSpecial(Machine& machine, std::string_view name, Value& out) override;
    // length is stored here; an index only moves the length and is then
    // stored in the map by the caller like any other property.
    bool setSpecial(Machine& machine, std::string_view name, const Value& value) override;

private:
    bool lengthIsAccessor(Machine& machine, std::string_view name) const;
    std::uint32_t length_ = 0;
};

// The array index a property name spells ("0", "17"; not "01" or "-1").
std::optional<std::uint32_t> arrayIndex(std::string_view name);

// An ArrayObject on the heap with Array.prototype and these elements (what
// Machine::newArray does).
ArrayObject* makeArray(Machine& machine, std::vector<Value> items = {});

}  // namespace player::script
