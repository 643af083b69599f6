#pragma once
// Functions: those a script defines (DefineFunction, DefineFunction2: see
// Interpreter) and the built-ins, written in C++ as NativeFunction.

#include "player/script/Object.h"

#include <cstdint>
#include <span>

namespace player::script {

using Arguments = std::span<const Value>;

class Function : public Object {
public:
    using Object::Object;
    std::string_view typeOf() const override { return "function"; }
    Function* asFunction() override { return this; }

    virtual Value call(Machine& machine, const Value& self, Arguments args) = 0;
    // new F(args): by default an object whose prototype is F.prototype, on
    // which F is called; what F returns replaces it when it is an object.
    virtual Value construct(Machine& machine, Arguments args);
};

class NativeFunction : public Function {
public:
    using Code = Value (*)(Machine& machine, const Value& self, Arguments args);
    // construct: what `new` does; null for the default (above).
    NativeFunction(Object* functionPrototype, Code call, Code construct = nullptr)
        : Function(functionPrototype), call_(call), construct_(construct) {}

    Value call(Machine& machine, const Value& self, Arguments args) override { return call_(machine, self, args); }
    Value construct(Machine& machine, Arguments args) override;
    // `new` gives what construct answers, undefined included: for classes
    // whose instances can fail to be made, where the reference player's new
    // expression gives undefined.
    void answerNewWithResult() { newGivesResult_ = true; }
    Code code() const { return call_; }

    // The built-in's number in the reference player's table of natives
    // (ASnative(table, index) as table << 16 | index + 1); 0 when it has none.
    // Two functions with the same number are the same built-in and compare
    // equal (before version 6).
    std::uint32_t nativeId = 0;

private:
    Code call_;
    Code construct_;
    bool newGivesResult_ = false;
};

// The n-th argument, or undefined.
inline Value argument(Arguments args, std::size_t n) { return n < args.size() ? args[n] : Value(); }

}  // namespace player::script
