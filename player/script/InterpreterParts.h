#pragma once
// What the interpreter's own files share (Interpreter, InterpreterLoop,
// InterpreterCalls, InterpreterNames): its limits, super's object, and the
// stack's push and pop, inlined into the loop.

#include "player/script/Interpreter.h"

namespace player::script {

// Values the stack holds at most: room for deep expressions and long
// initialisers, bounded so damaged code cannot exhaust memory. The stack's
// storage never moves (arguments are passed as spans into it).
inline constexpr std::size_t kStackLimit = 1 << 16;
// Script function calls in progress, as the reference player allows.
// with and try blocks nested in one another (each is a C++ frame).
inline constexpr int kNestingLimit = 64;
// A jump, a return or damaged code: the block ends.
inline constexpr std::size_t kStop = static_cast<std::size_t>(-1);

struct Counter {
    int& value;
    explicit Counter(int& v) : value(v) { ++value; }
    ~Counter() { --value; }
};

// `super` inside a method: lookups start above the prototype the method
// runs for, and calling it calls that prototype's constructor.
class SuperObject : public Object {
public:
    SuperObject(Object* base, Value self) : Object(base ? base->prototype() : nullptr), base(base), self(self) {}
    // super stands for the superclass's prototype, so its __proto__ is that
    // prototype's own (undefined above Object.prototype).
    bool getSpecial(Machine&, std::string_view name, Value& out) override {
        if (name != "__proto__") return false;
        Object* above = prototype() ? prototype()->prototype() : nullptr;
        out = above ? Value(above) : Value();
        return true;
    }
    void markReferences(Marker& marker) override {
        marker.mark(base);
        marker.mark(self);
    }
    Object* base;
    Value self;
};

inline ClipObject* asClip(Object* object) { return dynamic_cast<ClipObject*>(object); }

// A clip or object that may be missing (no parent, an empty level): undefined then.
inline Value orUndefined(Object* object) { return object ? Value(object) : Value(); }

// Machine::toNumber, without a call for what is a number already.
[[gnu::always_inline]] inline double Interpreter::number(const Value& value) {
    return value.isNumber() ? value.number() : m_.toNumber(value);
}

[[gnu::always_inline]] inline void Interpreter::push(Value value) {
    if (stack_.size() >= kStackLimit) throw ScriptAbort{"stack overflow"};
    stack_.push_back(std::move(value));
}

[[gnu::always_inline]] inline Value Interpreter::pop(Activation& act) {
    // Below the block's own values there is nothing: undefined, as the
    // reference player gives.
    if (stack_.size() <= act.stackBase) return {};
    Value v = std::move(stack_.back());
    stack_.pop_back();
    return v;
}

}  // namespace player::script
