// Function: call and apply, which every function inherits.

#include "player/script/Machine.h"
#include "player/script/builtins/Install.h"

#include <cmath>

namespace player::script {

namespace {

// Without an object to run on (undefined or null), a function runs on _global.
Value receiver(Machine& m, const Value& thisArg) { return thisArg.isNullish() ? Value(m.global()) : thisArg; }

// The first argument is the receiver and the rest are passed on. With no arguments the rest is
// empty and the function runs on _global.
Value functionCall(Machine& m, const Value& self, Arguments args) {
    Value thisArg = argument(args, 0);
    Arguments rest = args.empty() ? args : args.subspan(1);
    return m.call(self, receiver(m, thisArg), rest);
}

// A second argument that is not an object means no arguments. Otherwise "length" is read and
// elements "0" upward are copied, at most 65536 of them: a length of 2.5 copies elements 0 and 1.
Value functionApply(Machine& m, const Value& self, Arguments args) {
    Value thisArg = argument(args, 0);
    std::vector<Value> list;
    if (Object* array = argument(args, 1).asObject()) {
        double length = m.toNumber(m.get(array, "length"));
        std::size_t n = std::isfinite(length) && length > 0 ? static_cast<std::size_t>(std::min(length, 65536.0)) : 0;
        list.reserve(n);
        for (std::size_t i = 0; i < n; ++i) list.push_back(m.get(array, std::to_string(i)));
    }
    return m.call(self, receiver(m, thisArg), list);
}

// Function used as a constructor answers a plain new object.
Value functionConstructor(Machine& m, const Value&, Arguments) { return Value(m.newObject()); }

}  // namespace

void installFunction(Machine& m) {
    Object* prototype = m.builtins().functionPrototype;
    NativeFunction* constructor = m.newClass(prototype, functionConstructor);
    m.builtins().functionConstructor = constructor;
    m.defineMethod(prototype, "call", functionCall);
    m.defineMethod(prototype, "apply", functionApply);
    // OnlyVersion6 hides Function from version 5 movies.
    m.define(m.global(), "Function", Value(static_cast<Object*>(constructor)),
             property_flag::DontEnum | property_flag::OnlyVersion6);
}

}  // namespace player::script
