// Object: the constructor and the methods every object inherits.

#include "player/script/Machine.h"
#include "player/script/builtins/Install.h"

namespace player::script {

namespace {

Value objectCall(Machine& m, const Value&, Arguments args) {
    Value v = argument(args, 0);
    // Object(v) returns toObject's result when it yields an object, which boxes primitives, and a
    // new empty object otherwise.
    if (Object* o = m.toObject(v)) return Value(o);
    return Value(m.newObject());
}

Value objectConstruct(Machine& m, const Value& self, Arguments args) {
    Value v = argument(args, 0);
    // With new, an object argument is returned as it is, a primitive that is neither null nor
    // undefined is boxed, and anything else gives self.
    if (v.isObject()) return v;
    if (!v.isNullish())
        if (Object* boxed = m.toObject(v)) return Value(boxed);
    return self;
}

Value hasOwnProperty(Machine& m, const Value& self, Arguments args) {
    Object* o = self.asObject();
    if (!o || args.empty()) return Value(false);
    std::string name = m.toString(args[0]);
    // An empty name is never reported as an own property, even if such a key is stored.
    if (name.empty()) return Value(false);
    // Every object's link to its prototype is a property of its own.
    if (o->prototype() && m.key(name) == m.key("__proto__")) return Value(true);
    Value ignored;
    // Special properties count only for objects whose specialsAreOwn is set; the value getSpecial
    // reads is thrown away.
    if (o->specialsAreOwn() && o->getSpecial(m, name, ignored)) return Value(true);
    return Value(o->properties().find(m.key(name)) != nullptr);
}

Value isPropertyEnumerable(Machine& m, const Value& self, Arguments args) {
    Object* o = self.asObject();
    if (!o || args.empty()) return Value(false);
    // Only the object's own table is searched, so special, inherited and __proto__ names give
    // false, and a found property must also pass m.visible.
    const Property* p = o->properties().find(m.key(m.toString(args[0])));
    return Value(p && !(p->flags & property_flag::DontEnum) && m.visible(*p));
}

Value isPrototypeOf(Machine&, const Value& self, Arguments args) {
    Object* o = self.asObject();
    Object* v = argument(args, 0).asObject();
    if (!o || !v) return Value(false);
    int depth = 0;
    // The walk starts at v's prototype, so o.isPrototypeOf(o) is false unless a cycle leads back.
    // It stops after 256 links, which ends a cyclic chain with false.
    for (Object* p = v->prototype(); p && depth < 256; p = p->prototype(), ++depth)
        if (p == o) return Value(true);
    return Value(false);
}

bool isFunction(const Value& v) { return v.isObject() && v.object()->asFunction(); }

Value addProperty(Machine& m, const Value& self, Arguments args) {
    Object* o = self.asObject();
    if (!o || args.size() < 3) return Value(false);
    std::string name = m.toString(args[0]);
    Value getter = args[1];
    Value setter = args[2];
    // A read-only property says so with a null setter; a missing one is refused.
    if (name.empty() || !isFunction(getter) || (!setter.isNull() && !isFunction(setter))) return Value(false);
    // A plain value already there stays as the value the pair keeps.
    Property& p = o->properties().add(m.key(name), name);
    p.getter = getter.object();
    p.setter = isFunction(setter) ? setter.object() : nullptr;
    return Value(true);
}

Value watch(Machine& m, const Value& self, Arguments args) {
    Object* o = self.asObject();
    if (!o || args.size() < 2 || !isFunction(args[1])) return Value(false);
    // Watchers are keyed by the m.key form of the name, and the list is only allocated on the
    // first watch.
    std::string key = m.key(m.toString(args[0]));
    if (!o->watchers) o->watchers = std::make_unique<std::vector<Watcher>>();
    // Each key has one watcher: watching again replaces the callback and user data in place and
    // keeps the entry's position.
    for (auto& w : *o->watchers)
        if (w.key == key) {
            w.callback = args[1].object();
            w.userData = argument(args, 2);
            return Value(true);
        }
    o->watchers->push_back({key, args[1].object(), argument(args, 2)});
    return Value(true);
}

Value unwatch(Machine& m, const Value& self, Arguments args) {
    Object* o = self.asObject();
    if (!o || !o->watchers || args.empty()) return Value(false);
    std::string key = m.key(m.toString(args[0]));
    auto& list = *o->watchers;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->key == key) {
            // Only the matching entry is removed; the list stays allocated even when it becomes
            // empty.
            list.erase(it);
            return Value(true);
        }
    return Value(false);
}

Value objectToString(Machine&, const Value& self, Arguments) {
    Object* o = self.asObject();
    // Functions report "[type Function]"; every other object, and any non-object self, gives
    // "[object Object]".
    if (o && o->asFunction()) return Value("[type Function]");
    return Value("[object Object]");
}

Value valueOf(Machine&, const Value& self, Arguments) { return self; }

Value registerClass(Machine& m, const Value&, Arguments args) {
    if (args.size() < 2) return Value(false);
    std::string name = m.toString(args[0]);
    Object* constructor = args[1].asObject();
    // A second argument that is not an object, null included, passes on as a null constructor;
    // only an object that is not a function is refused.
    if (constructor && !constructor->asFunction()) return Value(false);
    m.registerClass(name, constructor);
    return Value(true);
}

}  // namespace

void installObject(Machine& m) {
    // objectPrototype must already exist in builtins; this only gives it a constructor and
    // methods.
    Object* prototype = m.builtins().objectPrototype;
    NativeFunction* constructor = m.newClass(prototype, objectCall, objectConstruct);
    m.builtins().objectConstructor = constructor;
    // Their numbers in the reference player's table of natives (101).
    m.numberNative(m.defineMethod(prototype, "hasOwnProperty", hasOwnProperty), 101, 5);
    m.numberNative(m.defineMethod(prototype, "isPropertyEnumerable", isPropertyEnumerable), 101, 7);
    m.numberNative(m.defineMethod(prototype, "isPrototypeOf", isPrototypeOf), 101, 6);
    m.numberNative(m.defineMethod(prototype, "addProperty", addProperty), 101, 2);
    m.numberNative(m.defineMethod(prototype, "watch", watch), 101, 0);
    m.numberNative(m.defineMethod(prototype, "unwatch", unwatch), 101, 1);
    m.numberNative(m.defineMethod(prototype, "toString", objectToString), 101, 4);
    // toLocaleString shares objectToString but gets no native number.
    m.defineMethod(prototype, "toLocaleString", objectToString);
    m.numberNative(m.defineMethod(prototype, "valueOf", valueOf), 101, 3);
    // Defined on the constructor, not the prototype, so instances do not inherit registerClass.
    m.numberNative(m.defineMethod(constructor, "registerClass", registerClass), 101, 8);
    m.define(m.global(), "Object", Value(static_cast<Object*>(constructor)));
}

}  // namespace player::script
