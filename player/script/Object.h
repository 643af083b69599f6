#pragma once
// A script object: its own properties in the order they were made, and the
// prototype it inherits from (__proto__). Built-in kinds (functions, arrays,
// boxed primitives, movie clips, text fields...) derive from it and may hold
// properties that live elsewhere (a clip's _x) through getSpecial/setSpecial.
//
// Objects are made by the heap (Heap.h) and live until a collection finds them
// unreachable; collections run only between frames, when no script runs, so
// C++ code may hold Object* freely while a script runs.

#include "player/script/Value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace player::script {

class Machine;
class Function;
class Marker;

namespace property_flag {
// As ASSetPropFlags numbers them.
inline constexpr std::uint16_t DontEnum = 1, DontDelete = 2, ReadOnly = 4;
// Hidden from movies of a version below 6, 7, 8...: the built-ins of later
// versions are there but invisible to older movies. (NotVersion6 hides from
// version 6 movies alone, as the reference player reads that bit.)
inline constexpr std::uint16_t OnlyVersion6 = 0x80, NotVersion6 = 0x100, OnlyVersion7 = 0x400,
                               OnlyVersion8 = 0x1000, OnlyVersion9 = 0x2000, OnlyVersion10 = 0x4000;
}  // namespace property_flag

struct Property {
    std::string name;  // as first made (its case is kept for enumeration)
    Value value;
    // A property made by addProperty reads and writes through these (value
    // then keeps what was last written, which the getter need not return).
    Object* getter = nullptr;
    Object* setter = nullptr;
    std::uint16_t flags = 0;
};

// The own properties of an object, in the order they were made. Names compare
// by the machine's rule: case-insensitively before version 7 (Machine::key).
class PropertyMap {
public:
    // nullptr when there is none. key is the name as Machine::key gives it.
    Property* find(std::string_view key);
    const Property* find(std::string_view key) const;
    // Adds at the end (or returns the existing one).
    Property& add(std::string_view key, std::string_view name);
    bool remove(std::string_view key);
    // In the order they were made; removed entries are gone.
    template <class F>
    void forEach(F&& f) const {
        for (const auto& entry : entries_)
            if (entry.alive) f(entry.property);
    }
    std::size_t size() const { return live_; }

private:
    struct Entry {
        std::string key;
        Property property;
        bool alive = true;
    };
    Entry* findEntry(std::string_view key);
    void compact();
    void buildIndex();

    // Most objects have a few properties (a function's locals, a small
    // record): those are found by comparing keys in turn, which is quicker
    // than hashing the name; larger ones through an index by key.
    static constexpr std::size_t kScanned = 8;
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> index_;  // only past kScanned entries
    std::size_t live_ = 0;
    std::size_t dead_ = 0;
};

// Object.watch: a callback that sees (and may change) each new value.
struct Watcher {
    std::string key;  // Machine::key of the name
    Object* callback = nullptr;
    Value userData;
};

class Object {
public:
    explicit Object(Object* prototype) : prototype_(prototype) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Object* prototype() const { return prototype_; }
    void setPrototype(Object* prototype) { prototype_ = prototype; }
    PropertyMap& properties() { return properties_; }
    const PropertyMap& properties() const { return properties_; }

    // Properties that live outside the map (a clip's _x, its children by
    // name, an array's length): true when the name is one of them.
    virtual bool getSpecial(Machine&, std::string_view /*name*/, Value& /*out*/) { return false; }
    virtual bool setSpecial(Machine&, std::string_view /*name*/, const Value& /*value*/) { return false; }
    // Names of such properties that for..in lists (a clip's named children).
    virtual void specialNames(Machine&, std::vector<std::string>& /*out*/) {}
    // Whether hasOwnProperty counts such properties as the object's own.
    virtual bool specialsAreOwn() const { return true; }

    // What typeof says of it: "object", "function" or "movieclip".
    virtual std::string_view typeOf() const { return "object"; }
    virtual Function* asFunction() { return nullptr; }
    // The primitive inside a Boolean, Number or String object; undefined otherwise.
    virtual Value primitive() const { return {}; }
    // The object of a display object whose instance has left the display list.
    virtual bool detached() const { return false; }

    // For the collector: mark every object this one refers to beyond its
    // properties and prototype (which the heap marks itself).
    virtual void markReferences(Marker&) {}

    // Set by the heap's collector.
    bool marked = false;
    // Object.watch's callbacks; null until the first watch.
    std::unique_ptr<std::vector<Watcher>> watchers;

private:
    Object* prototype_;
    PropertyMap properties_;
};

}  // namespace player::script
