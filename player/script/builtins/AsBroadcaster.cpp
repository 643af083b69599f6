// AsBroadcaster: gives an object a list of listeners and the methods that
// keep it and call them (Key, Mouse and Stage are such objects; so is any
// object a script initializes).

#include "player/script/Machine.h"
#include "player/script/builtins/ArrayObject.h"

#include <vector>

namespace player::script {

namespace {

Object* listenersOf(Machine& m, const Value& self) {
    Object* o = self.asObject();
    return o ? m.get(o, "_listeners").asObject() : nullptr;
}

std::vector<Value> listItems(Machine& m, Object* list) {
    std::vector<Value> out;
    double n = m.toNumber(m.get(list, "length"));
    for (std::uint32_t i = 0; i < n && i < 1u << 20; ++i) out.push_back(m.get(list, std::to_string(i)));
    return out;
}

bool sameListener(const Value& a, const Value& b) { return Machine::strictEquals(a, b); }

Value removeListener(Machine& m, const Value& self, Arguments args) {
    Object* list = listenersOf(m, self);
    if (!list) return Value(false);
    Value listener = argument(args, 0);
    std::vector<Value> items = listItems(m, list);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!sameListener(items[i], listener)) continue;
        Value spliceArgs[] = {Value(static_cast<double>(i)), Value(1)};
        m.callMethod(list, "splice", spliceArgs);
        return Value(true);
    }
    return Value(false);
}

// A listener is listed once: adding it again moves it to the end.
Value addListener(Machine& m, const Value& self, Arguments args) {
    Object* list = listenersOf(m, self);
    if (!list) return Value(true);
    removeListener(m, self, args);
    Value pushArgs[] = {argument(args, 0)};
    m.callMethod(list, "push", pushArgs);
    return Value(true);
}

// Calls the named method of each listener, on a copy of the list (a listener
// may add or remove listeners). True when there was a listener to tell.
Value broadcastMessage(Machine& m, const Value& self, Arguments args) {
    Object* list = listenersOf(m, self);
    if (!list || args.empty()) return {};
    std::string name = m.toString(args[0]);
    std::vector<Value> items = listItems(m, list);
    for (const auto& listener : items) {
        if (listener.isNullish()) continue;
        Value method = m.get(listener, name);
        if (method.isObject() && method.object()->asFunction()) m.call(method, listener, args.subspan(1));
    }
    return items.empty() ? Value() : Value(true);
}

Value initialize(Machine& m, const Value& self, Arguments args) {
    Object* target = argument(args, 0).asObject();
    Object* broadcaster = self.asObject();
    if (!target) return {};
    // Hidden from version 5 movies and not deletable; each target gets a
    // broadcastMessage of its own, the listener methods are the shared ones.
    constexpr std::uint16_t flags = property_flag::DontEnum | property_flag::DontDelete | property_flag::OnlyVersion6;
    m.define(target, "_listeners", Value(m.newArray()), flags);
    for (const char* name : {"addListener", "removeListener"})
        m.define(target, name, broadcaster ? m.get(broadcaster, name) : Value(), flags);
    m.define(target, "broadcastMessage", Value(static_cast<Object*>(m.newNative(broadcastMessage))), flags);
    return {};
}

}  // namespace

// A listener list of its own, with the broadcaster's methods, for the
// built-in objects that speak to listeners (Key, Mouse, Stage).
void initializeBroadcaster(Machine& m, Object* target) {
    Value broadcaster = m.get(m.global(), "AsBroadcaster");
    Value args[] = {Value(target)};
    initialize(m, broadcaster, args);
}

void installAsBroadcaster(Machine& m) {
    Object* broadcaster = m.newObject();
    m.defineMethod(broadcaster, "initialize", initialize);
    m.defineMethod(broadcaster, "addListener", addListener);
    m.defineMethod(broadcaster, "removeListener", removeListener);
    m.defineMethod(broadcaster, "broadcastMessage", broadcastMessage);
    m.define(m.global(), "AsBroadcaster", broadcaster);
}

}  // namespace player::script
