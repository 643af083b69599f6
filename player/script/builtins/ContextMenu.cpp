// ContextMenu and ContextMenuItem as a script sees them: the fields their
// constructors set, copy, and hiding the built-in items. The menu a person
// opens is made from these fields elsewhere; nothing here shows one.
//
// Their methods came with version 6: older movies can make the objects and
// read their fields, but see no methods.

#include "player/script/builtins/ClassSupport.h"
#include "player/script/builtins/Install.h"

#include <string>
#include <vector>

namespace player::script {

namespace {

constexpr std::uint16_t kMethodFlags =
    property_flag::DontEnum | property_flag::DontDelete | property_flag::OnlyVersion6;

// The items of the player's own part of the menu, as builtInItems names them.
constexpr const char* kBuiltInItems[] = {"forward_back", "loop", "play", "print", "quality", "rewind", "save", "zoom"};

Value construct(Machine& m, const Value& self, Arguments args) {
    Object* menu = self.asObject();
    if (!menu) return {};
    m.set(menu, "onSelect", argument(args, 0));
    m.set(menu, "customItems", Value(m.newArray()));
    Object* builtIn = m.newObject();
    for (const char* name : kBuiltInItems) m.set(builtIn, name, Value(true));
    m.set(menu, "builtInItems", Value(builtIn));
    return {};
}

Value hideBuiltInItems(Machine& m, const Value& self, Arguments) {
    Object* menu = self.asObject();
    Object* builtIn = menu ? m.get(menu, "builtInItems").asObject() : nullptr;
    if (builtIn)
        for (const char* name : kBuiltInItems) m.set(builtIn, name, Value(false));
    return {};
}

// A new menu with the same handler and copies of the custom items; the
// built-in items' object is the same one, so a change to either shows in both.
Value copyMenu(Machine& m, const Value& self, Arguments) {
    Object* menu = self.asObject();
    if (!menu) return {};
    Value made = m.construct(m.get(m.global(), "ContextMenu"), {});
    Object* copy = made.asObject();
    if (!copy) return made;
    m.set(copy, "onSelect", m.get(menu, "onSelect"));
    m.set(copy, "builtInItems", m.get(menu, "builtInItems"));
    std::vector<Value> items;
    if (Object* custom = m.get(menu, "customItems").asObject()) {
        const int count = clampedInt(m.toNumber(m.get(custom, "length")));
        for (int i = 0; i < count; ++i) {
            Value item = m.get(custom, std::to_string(i));
            items.push_back(item.isObject() ? m.callMethod(item, "copy", {}) : item);
        }
    }
    m.set(copy, "customItems", Value(m.newArray(std::move(items))));
    return made;
}

// caption and onSelect as given; the three flags default (to false, true,
// true) only when left out or undefined, and keep any other value as it is.
Value constructItem(Machine& m, const Value& self, Arguments args) {
    Object* item = self.asObject();
    if (!item) return {};
    const auto given = [&](std::size_t n, bool otherwise) {
        Value v = argument(args, n);
        return v.isUndefined() ? Value(otherwise) : v;
    };
    m.set(item, "caption", argument(args, 0));
    m.set(item, "onSelect", argument(args, 1));
    m.set(item, "separatorBefore", given(2, false));
    m.set(item, "enabled", given(3, true));
    m.set(item, "visible", given(4, true));
    return {};
}

Value copyItem(Machine& m, const Value& self, Arguments) {
    Object* item = self.asObject();
    if (!item) return {};
    std::vector<Value> fields;
    for (const char* name : {"caption", "onSelect", "separatorBefore", "enabled", "visible"})
        fields.push_back(m.get(item, name));
    return m.construct(m.get(m.global(), "ContextMenuItem"), fields);
}

}  // namespace

void installContextMenu(Machine& m) {
    Object* menuPrototype = m.newObject();
    NativeFunction* menu = m.newClass(menuPrototype, construct);
    defineMethod(m, menuPrototype, "copy", copyMenu, kMethodFlags);
    defineMethod(m, menuPrototype, "hideBuiltInItems", hideBuiltInItems, kMethodFlags);
    m.define(m.global(), "ContextMenu", Value(static_cast<Object*>(menu)));

    Object* itemPrototype = m.newObject();
    NativeFunction* item = m.newClass(itemPrototype, constructItem);
    defineMethod(m, itemPrototype, "copy", copyItem, kMethodFlags);
    m.define(m.global(), "ContextMenuItem", Value(static_cast<Object*>(item)));
}

}  // namespace player::script
