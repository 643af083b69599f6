#pragma once
// The interpreter's inside: scopes, the functions scripts define, the state
// of one running block. Only the machine's own files include this.

#include "player/script/Machine.h"
#include "player/script/Program.h"

#include <array>
#include <chrono>
#include <deque>
#include <random>
#include <unordered_map>
#include <memory>
#include <span>
#include <vector>

namespace player::script {

// One link of a scope chain: with blocks and function activations before
// the timeline they run on. Closures keep the chain they were made in.
struct Scope {
    Object* object = nullptr;
    std::shared_ptr<const Scope> next;
    bool timeline = false;  // the clip a block or function runs on: setTarget replaces it
    bool with = false;      // a with block's object
};
using ScopeChain = std::shared_ptr<const Scope>;

// The code a block or function runs: decoded records over bytes of its own.
// A function body outlives the block that defined it, so it shares them.
using CodeRef = std::shared_ptr<Program>;

// DefineFunction2's flags, as stored.
namespace preload {
inline constexpr std::uint16_t This = 0x0001, SuppressThis = 0x0002, Arguments = 0x0004,
                               SuppressArguments = 0x0008, Super = 0x0010, SuppressSuper = 0x0020,
                               Root = 0x0040, Parent = 0x0080, Global = 0x0100;
}

class ScriptFunction : public Function {
public:
    struct Parameter {
        std::string name;
        std::uint8_t reg = 0;  // 0: a local variable, not a register
    };
    ScriptFunction(Object* functionPrototype) : Function(functionPrototype) {}

    Value call(Machine& machine, const Value& self, Arguments args) override;
    void markReferences(Marker& marker) override;

    std::string name;
    std::vector<Parameter> parameters;
    CodeRef body;
    ScopeChain scope;
    ConstantPool pool;
    Object* target = nullptr;  // the timeline it was defined on
    bool version2 = false;
    std::uint8_t registerCount = 0;
    std::uint16_t flags = 0;
};

// The state of one running block or function call.
struct Activation {
    CodeRef code;
    ScopeChain scope;
    ConstantPool pool;
    Object* target = nullptr;    // timeline actions and unqualified variables when no scope holds them
    Object* original = nullptr;  // the block's own clip: setTarget("") returns to it
    bool originalLive = false;   // the block's own clip was on the display list when it began
    Value self;                  // this
    Object* locals = nullptr;    // a function's activation object; null at a block's top level
    ScriptFunction* callee = nullptr;
    Arguments args;
    Object* arguments = nullptr;  // made when first named
    Object* super = nullptr;      // made when first named
    Object* superBase = nullptr;
    std::vector<Value>* registers = nullptr;
    std::size_t stackBase = 0;
    Value result;
    bool returned = false;
};

class Interpreter {
public:
    explicit Interpreter(Machine& machine);

    void runBlock(std::span<const std::uint8_t> code, ClipObject* clip);
    void clearStack();
    Value callScript(ScriptFunction& function, const Value& self, Arguments args);

    // Variables by the scope rules (with, locals, closures, the timeline, _global).
    Value getVariable(Activation& act, std::string_view name);
    void setVariable(Activation& act, std::string_view name, const Value& value);

    void markRoots(Marker& marker);

private:
    friend class Machine;
    // Runs [start, end) of the activation's code; returns where control left it.
    std::size_t execute(Activation& act, std::size_t start, std::size_t end);
    void checkLimits();
    Value pop(Activation& act);
    void push(Value value);
    double number(const Value& value);

    // The clip timeline actions and unqualified variables go to (see InterpreterNames.cpp).
    Object* timeline(Activation& act);
    std::size_t halt(Activation& act);
    Value* registerSlot(Activation& act, unsigned reg);
    // The block's own clip has left the display list since the block began.
    static bool originalRemoved(const Activation& act) { return act.originalLive && act.original->detached(); }
    // withGlobal: whether _global's own variables count (a target path's
    // first name never reaches them).
    // holder, when given, gets the with block's object the name was found
    // in (nullptr elsewhere).
    Value lookupName(Activation& act, std::string_view name, bool& found, bool withGlobal = true,
                     Object** holder = nullptr);
    Object* namesClip(Activation& act);
    bool resolvePath(Activation& act, std::string_view path, Object*& owner, std::string_view& name, bool forSet);
    Object* targetFromPath(Activation& act, std::string_view path);
    Object* specialTarget(Activation& act, std::string_view key, bool& isSpecial);
    int propertyIndex(const Value& index);
    Value getProperty(Activation& act, Object* clip, int index);
    void setProperty(Activation& act, Object* clip, int index, const Value& value);
    Value callValue(const Value& function, const Value& self, Arguments args);
    Value callMethodValue(const Value& object, const Value& name, Arguments args);
    Value getMember(const Value& object, const Value& name);
    std::string memberName(const Value& name);
    // A name taken off the stack: a string's own bytes, or its conversion put in converted.
    std::string_view nameOf(const Value& name, std::string& converted);
    void defineFunction(Activation& act, Instruction& in, bool version2, std::size_t& next);
    // The program of a block's bytes: decoded once while the same bytes run again.
    CodeRef blockProgram(std::span<const std::uint8_t> code);
    std::size_t runTry(Activation& act, std::span<const std::uint8_t> payload, std::size_t bodyStart);
    void enumerate(Activation& act, const Value& target, bool byValue);
    Object* argumentsObject(Activation& act);
    Object* superObject(Activation& act);
    void pushValues(Activation& act, const Instruction& in);
    Arguments popArguments(Activation& act);
    void dropArguments(Activation& act, Arguments args);
    void setTarget(Activation& act, std::string_view path);
    void gotoFrameValue(Activation& act, const Value& frame, int bias, bool play);
    static std::size_t skipActions(std::span<const std::uint8_t> code, std::size_t at, int count);
    Value logical(bool b) const;
    void startClock();

    Machine& m_;
    std::vector<Value> stack_;
    std::vector<Value> globalRegisters_;
    // One register file per call depth, reused; a deque, so that a deeper call
    // growing it leaves the callers' files where their activations point.
    std::deque<std::vector<Value>> registerPool_;
    std::unordered_map<Object*, std::vector<Object*>> interfaces_;  // a prototype's implemented interfaces
    Object* pendingSuperBase_ = nullptr;
    // A finally block returned while a throw was on its way out.
    bool discardedThrow_ = false;
    std::minstd_rand random_{std::random_device{}()};
    // Blocks' programs by where their bytes are; each keeps a copy of its
    // bytes, compared before it is reused (code that is freed may be followed
    // by other code at the same place).
    struct BlockKey {
        const std::uint8_t* data;
        std::size_t size;
        bool operator==(const BlockKey&) const = default;
    };
    struct BlockKeyHash {
        std::size_t operator()(const BlockKey& k) const {
            return std::hash<const void*>{}(k.data) ^ (k.size * 0x9E3779B97F4A7C15ull);
        }
    };
    std::unordered_map<BlockKey, CodeRef, BlockKeyHash> blocks_;
    std::size_t blockBytes_ = 0;
    int depth_ = 0;    // script function calls in progress
    int nesting_ = 0;  // blocks (with, try) inside them
    std::chrono::steady_clock::time_point deadline_;
    bool running_ = false;
    unsigned ticks_ = 0;

public:
    const std::unordered_map<Object*, std::vector<Object*>>& interfaces() const { return interfaces_; }
};

}  // namespace player::script
