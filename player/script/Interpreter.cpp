// The interpreter: runs action records on the machine's stack, one block or
// function call at a time, with the scope chain, registers and limits.

#include "player/script/Interpreter.h"

#include "player/script/Actions.h"
#include "player/script/Strings.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <random>

namespace player::script {

namespace {

// Values the stack holds at most: room for deep expressions and long
// initialisers, bounded so damaged code cannot exhaust memory. The stack's
// storage never moves (arguments are passed as spans into it).
constexpr std::size_t kStackLimit = 1 << 16;
// Script function calls in progress, as the reference player allows.
// with and try blocks nested in one another (each is a C++ frame).
constexpr int kNestingLimit = 64;
// A jump, a return or damaged code: the block ends.
constexpr std::size_t kStop = static_cast<std::size_t>(-1);

const char* const kPropertyNames[] = {
    "_x",         "_y",        "_xscale",    "_yscale",   "_currentframe", "_totalframes",  "_alpha",
    "_visible",   "_width",    "_height",    "_rotation", "_target",       "_framesloaded", "_name",
    "_droptarget", "_url",     "_highquality", "_focusrect", "_soundbuftime", "_quality",    "_xmouse",
    "_ymouse",
};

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

ClipObject* asClip(Object* object) { return dynamic_cast<ClipObject*>(object); }

// A clip or object that may be missing (no parent, an empty level): undefined then.
Value orUndefined(Object* object) { return object ? Value(object) : Value(); }

// Whether a variable's name is a path ("a.b", "/a:b"); most are plain names.
bool isPath(std::string_view name) {
    for (char c : name)
        if (c == ':' || c == '/' || c == '.') return true;
    return false;
}

bool isDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

// ---------------------------------------------------------------- functions

Value ScriptFunction::call(Machine& machine, const Value& self, Arguments args) {
    return machine.interpreter().callScript(*this, self, args);
}

void ScriptFunction::markReferences(Marker& marker) {
    for (const Scope* s = scope.get(); s; s = s->next.get()) marker.mark(s->object);
    marker.mark(target);
    if (pool)
        for (const auto& v : *pool) marker.mark(v);
}

Interpreter::Interpreter(Machine& machine) : m_(machine), globalRegisters_(4) { stack_.reserve(kStackLimit); }

void Interpreter::markRoots(Marker& marker) {
    for (const auto& v : globalRegisters_) marker.mark(v);
    for (const auto& v : stack_) marker.mark(v);
    for (auto& [prototype, interfaces] : interfaces_) {
        marker.mark(prototype);
        for (Object* i : interfaces) marker.mark(i);
    }
}

void Interpreter::checkLimits() {
    if ((++ticks_ & 0xFFF) != 0) return;
    if (std::chrono::steady_clock::now() > deadline_) throw ScriptAbort{"script time limit"};
}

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

void Interpreter::startClock() {
    running_ = true;
    ticks_ = 0;
    deadline_ = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                       std::chrono::duration<double>(m_.timeLimit()));
}

void Interpreter::runBlock(std::span<const std::uint8_t> code, ClipObject* clip) {
    bool outermost = !running_;
    if (outermost) startClock();
    Activation act;
    act.code = blockProgram(code);
    // On the heap: a function the block defines keeps this scope and is
    // called after the block has returned (handlers, timers, listeners).
    act.scope = std::make_shared<Scope>(Scope{clip, nullptr, true});
    act.target = act.original = clip;
    act.originalLive = clip && !clip->detached();
    act.self = Value(static_cast<Object*>(clip));
    // The four global registers start empty in every block.
    if (outermost) std::fill(globalRegisters_.begin(), globalRegisters_.end(), Value());
    // One left by a conversion outside any block's action is dropped.
    if (outermost && m_.throwPending()) m_.takePendingThrow();
    act.registers = &globalRegisters_;
    // A block run from outside any script sees what the blocks before it left
    // on the stack; one nested in a script sees only its own values.
    act.stackBase = outermost ? 0 : stack_.size();
    int savedDepth = depth_, savedNesting = nesting_;
    try {
        Counter level(depth_);
        execute(act, 0, code.size());
        if (!outermost) stack_.resize(std::min(stack_.size(), act.stackBase));
    } catch (const ScriptThrow& thrown) {
        stack_.resize(std::min(stack_.size(), act.stackBase));
        m_.reportUncaught(thrown.value);
    } catch (const ScriptAbort&) {
        stack_.resize(std::min(stack_.size(), act.stackBase));
        if (!outermost) throw;  // a limit ends the whole script, not only this nested block
    }
    depth_ = savedDepth;
    nesting_ = savedNesting;
    if (outermost) running_ = false;
}

// Only between scripts: a running one holds arguments that point into the stack.
void Interpreter::clearStack() {
    if (!running_) stack_.clear();
}

CodeRef Interpreter::blockProgram(std::span<const std::uint8_t> code) {
    // Kept within bounds: damaged or generated code may come in many shapes.
    constexpr std::size_t kKeptBytes = 4 << 20, kKeptBlocks = 1024;
    const BlockKey key{code.data(), code.size()};
    if (auto it = blocks_.find(key); it != blocks_.end()) {
        const auto& kept = it->second->bytes();
        if (std::equal(kept.begin(), kept.end(), code.begin())) return it->second;
        blockBytes_ -= kept.size();
        blocks_.erase(it);
    }
    auto program = std::make_shared<Program>(code);
    if (code.size() > kKeptBytes / 4) return program;
    if (blockBytes_ + code.size() > kKeptBytes || blocks_.size() >= kKeptBlocks) {
        blocks_.clear();
        blockBytes_ = 0;
    }
    blocks_.emplace(key, program);
    blockBytes_ += code.size();
    return program;
}

Value Interpreter::callScript(ScriptFunction& f, const Value& self, Arguments args) {
    if (!running_) {
        // A handler called from outside any block: a time limit of its own.
        startClock();
        struct Reset {
            bool& running;
            ~Reset() { running = false; }
        } reset{running_};
        return callScript(f, self, args);
    }
    if (depth_ >= m_.recursionLimit()) throw ScriptAbort{"recursion limit"};
    Counter level(depth_);
    // Only a body that defines functions can have a closure keep the call's
    // scope (and its activation object) alive after it returns.
    const bool closures = f.body->definesFunctions();

    Activation act;
    act.code = f.body;
    act.pool = f.pool;
    act.target = act.original = f.target;
    act.originalLive = f.target && !f.target->detached();
    act.self = self;
    act.callee = &f;
    act.args = args;
    Object* superBase = pendingSuperBase_;
    pendingSuperBase_ = nullptr;
    if (!superBase && self.isObject()) superBase = self.object()->prototype();
    act.superBase = superBase;

    // Without inner functions the activation cannot outlive the call: its
    // object and scope link stay off the heap.
    Object stackLocals(nullptr);
    Scope stackScope{nullptr, f.scope, false};
    if (closures) {
        act.locals = m_.heap().make<Object>(nullptr);
        act.scope = std::make_shared<Scope>(Scope{act.locals, f.scope, false});
    } else {
        act.locals = &stackLocals;
        stackScope.object = &stackLocals;
        act.scope = ScopeChain(ScopeChain(), &stackScope);
    }

    if (registerPool_.size() < static_cast<std::size_t>(depth_) + 1) registerPool_.resize(depth_ + 1);
    std::vector<Value>& registers = registerPool_[depth_];
    registers.assign(f.version2 ? std::max<int>(f.registerCount, 1) : 4, Value());
    act.registers = &registers;

    if (f.version2) {
        std::size_t r = 1;
        auto preloadInto = [&](Value v) {
            if (r < registers.size()) registers[r] = std::move(v);
            ++r;
        };
        if (f.flags & preload::This) preloadInto(self);
        if (f.flags & preload::Arguments) preloadInto(Value(argumentsObject(act)));
        if (f.flags & preload::Super) preloadInto(Value(superObject(act)));
        if (f.flags & preload::Root) preloadInto(orUndefined(m_.host().root()));
        if (f.flags & preload::Parent) {
            ClipObject* clip = asClip(f.target);
            preloadInto(orUndefined(clip ? clip->parentClip() : nullptr));
        }
        if (f.flags & preload::Global) preloadInto(Value(m_.global()));
    }
    for (std::size_t i = 0; i < f.parameters.size(); ++i) {
        Value v = i < args.size() ? args[i] : Value();
        const auto& p = f.parameters[i];
        if (f.version2 && p.reg != 0) {
            if (p.reg < registers.size()) registers[p.reg] = std::move(v);
        } else {
            act.locals->properties().add(m_.key(p.name), p.name).value = std::move(v);
        }
    }

    act.stackBase = stack_.size();
    int savedNesting = nesting_;
    nesting_ = 0;
    try {
        execute(act, 0, act.code->bytes().size());
    } catch (...) {
        nesting_ = savedNesting;
        stack_.resize(std::min(stack_.size(), act.stackBase));
        throw;
    }
    nesting_ = savedNesting;
    stack_.resize(std::min(stack_.size(), act.stackBase));
    return act.result;
}

Object* Interpreter::argumentsObject(Activation& act) {
    if (act.arguments) return act.arguments;
    std::vector<Value> items(act.args.begin(), act.args.end());
    Object* arguments = m_.newArray(std::move(items));
    if (act.callee) m_.define(arguments, "callee", Value(static_cast<Object*>(act.callee)));
    m_.define(arguments, "caller", Value::null());
    act.arguments = arguments;
    return arguments;
}

Object* Interpreter::superObject(Activation& act) {
    if (!act.super) act.super = m_.heap().make<SuperObject>(act.superBase, act.self);
    return act.super;
}

// ---------------------------------------------------------------- variables

// A register of the activation; a DefineFunction2 body's registers past its
// own count are the global ones. nullptr for none.
Value* Interpreter::registerSlot(Activation& act, unsigned reg) {
    if (reg < act.registers->size()) return &(*act.registers)[reg];
    if (act.callee && act.callee->version2 && reg < globalRegisters_.size()) return &globalRegisters_[reg];
    return nullptr;
}

// A call that returns to a block whose own clip has meanwhile left the
// display list ends the block (or function), as in the reference player.
std::size_t Interpreter::halt(Activation& act) {
    act.result = Value();
    act.returned = true;
    return kStop;
}

// The target, unless a script removed it from the display list while this
// block ran: then the block's own clip, or the root once that has gone too,
// as the reference player resolves them. Code of a clip already gone when it
// began (an unload handler) keeps its clip.
Object* Interpreter::timeline(Activation& act) {
    Object* target = act.target;
    if (!target || !target->detached() || !act.originalLive) return target;
    if (!act.original->detached()) return act.original;
    return m_.host().root();
}

// Whose names a path or variable starts from: the target's, or the block's
// own clip's while the target is one that is not there.
Object* Interpreter::namesClip(Activation& act) {
    if (Object* target = timeline(act)) return target;
    return act.originalLive && !act.original->detached() ? act.original : nullptr;
}

// The names below are their own keys in every version (no capital letters).
Object* Interpreter::specialTarget(Activation& act, std::string_view key, bool& isSpecial) {
    isSpecial = true;
    if (key == "_root") return m_.host().root();
    if (key == "_global") return m_.global();
    if (key == "_parent") {
        ClipObject* clip = asClip(timeline(act));
        return clip ? clip->parentClip() : nullptr;
    }
    if (key.size() > 6 && key.substr(0, 6) == "_level" && isDigits(key.substr(6)))
        return m_.host().level(std::atoi(std::string(key.substr(6)).c_str()));
    isSpecial = false;
    return nullptr;
}

Value Interpreter::lookupName(Activation& act, std::string_view name, bool& found, bool withGlobal) {
    found = true;
    const NameKey key(m_.version(), name);
    if (key.view() == "this") {
        // `this` is a variable a script may assign: a function's own (its
        // activation holds it, unless DefineFunction2 puts it in a register
        // or leaves it out), else the timeline's, else the timeline itself.
        Value out;
        if (act.locals && m_.lookup(act.locals, key, name, out)) return out;
        const bool ownThis = act.callee && !(act.callee->version2 &&
                                             (act.callee->flags & (preload::This | preload::SuppressThis)));
        if (ownThis) return act.self;
        Object* target = timeline(act);
        if (target && m_.lookup(target, key, name, out)) return out;
        return act.callee ? orUndefined(target) : act.self;
    }
    // A method's `super` (DefineFunction's, or DefineFunction2's unless it
    // leaves it out): its class's superclass, for super(...) and super.m().
    if (key.view() == "super" && act.callee && m_.version() >= 6 &&
        !(act.callee->version2 && (act.callee->flags & preload::SuppressSuper)))
        return Value(superObject(act));
    for (const Scope* s = act.scope.get(); s; s = s->next.get()) {
        Object* object = s->timeline ? namesClip(act) : s->object;
        if (!object) continue;
        Value out;
        if (m_.lookup(object, key, name, out)) return out;
    }
    if (act.callee && !act.callee->version2 && key.view() == "arguments") return Value(argumentsObject(act));
    bool isSpecial;
    Object* special = specialTarget(act, key, isSpecial);
    if (isSpecial) return orUndefined(special);
    Value out;
    if (withGlobal && m_.lookup(m_.global(), key, name, out)) return out;
    found = false;
    return {};
}

// Splits "a.b.c" / "/a/b:c" / "a:b" into the object that holds the variable
// and its name. False when the path names no object. A dotted path that
// starts with a plain name is tried from each scope in turn: the first where
// the owner exists (and, for reading, has the variable) wins.
bool Interpreter::resolvePath(Activation& act, std::string_view path, Object*& owner, std::string_view& name,
                              bool forSet) {
    std::size_t colon = path.rfind(':');
    if (colon != std::string_view::npos) {
        owner = targetFromPath(act, path.substr(0, colon));
        name = path.substr(colon + 1);
        return owner != nullptr;
    }
    std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 >= path.size()) return false;
    std::string_view prefix = path.substr(0, dot);
    name = path.substr(dot + 1);
    std::size_t firstEnd = prefix.find_first_of("./");
    std::string_view first = prefix.substr(0, firstEnd);
    bool isSpecial = false;
    const NameKey firstKey(m_.version(), first);
    if (firstKey.view() != "this") specialTarget(act, firstKey, isSpecial);
    if (firstKey.view() == "this" || isSpecial || prefix.find('/') != std::string_view::npos || first.empty()) {
        owner = targetFromPath(act, prefix);
        return owner != nullptr;
    }
    const NameKey nameKey(m_.version(), name);
    auto tryFrom = [&](Object* scope) -> bool {
        Value v;
        if (!m_.lookup(scope, firstKey, first, v)) return false;
        Object* at = v.asObject();
        std::size_t i = firstEnd;
        while (at && i != std::string_view::npos && i < prefix.size()) {
            std::size_t end = prefix.find('.', i + 1);
            std::string_view part = prefix.substr(i + 1, end == std::string_view::npos ? end : end - i - 1);
            at = m_.get(Value(at), part).asObject();
            i = end;
        }
        if (!at) return false;
        Value ignored;
        if (!forSet && !m_.lookup(at, nameKey, name, ignored)) return false;
        owner = at;
        return true;
    };
    for (const Scope* s = act.scope.get(); s; s = s->next.get()) {
        Object* object = s->timeline ? timeline(act) : s->object;
        if (object && tryFrom(object)) return true;
    }
    return tryFrom(m_.global());
}

Object* Interpreter::targetFromPath(Activation& act, std::string_view path) {
    if (path.empty()) return timeline(act);
    Object* at = namesClip(act);
    std::size_t i = 0;
    if (path[0] == '/') {
        at = m_.host().root();
        i = 1;
    }
    bool first = i == 0;
    while (i < path.size() && at) {
        std::size_t end = path.find_first_of("/.", i);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(i, end - i);
        // "..": the parent, in both forms ("../x", "_parent" is the dot form's).
        if (part == ".." || (part.empty() && end < path.size() && path[end] == '.' && end + 1 < path.size() &&
                             path[end + 1] == '.')) {
            if (part.empty()) end += 1;
            ClipObject* clip = asClip(at);
            at = clip ? clip->parentClip() : nullptr;
        } else if (!part.empty()) {
            const NameKey key(m_.version(), part);
            bool isSpecial = false;
            Object* special = nullptr;
            if (key.view() == "this") {
                special = first ? act.self.asObject() : at;
                isSpecial = true;
            } else {
                special = specialTarget(act, key, isSpecial);
                if (isSpecial && key.view() == "_parent") {
                    ClipObject* clip = asClip(at);
                    special = clip ? clip->parentClip() : nullptr;
                }
            }
            if (isSpecial) {
                at = special;
            } else if (first) {
                bool found;
                Value v = lookupName(act, part, found, /*withGlobal=*/false);
                at = v.asObject();
            } else {
                at = m_.get(Value(at), part).asObject();
            }
        }
        first = false;
        i = end + 1;
    }
    return at;
}

Value Interpreter::getVariable(Activation& act, std::string_view name) {
    if (isPath(name)) {
        Object* owner;
        std::string_view variable;
        if (resolvePath(act, name, owner, variable, false)) return m_.get(Value(owner), variable);
        if (name.find_first_of(":/") == std::string_view::npos) return {};
        // A bare path ("/a/b", "_root.a"): the clip it names.
        if (name.find(':') == std::string_view::npos) {
            Object* clip = targetFromPath(act, name);
            if (clip) return Value(clip);
        }
        bool found;
        Value v = lookupName(act, name, found);
        return v;
    }
    bool found;
    return lookupName(act, name, found);
}

void Interpreter::setVariable(Activation& act, std::string_view name, const Value& value) {
    if (isPath(name)) {
        Object* owner;
        std::string_view variable;
        if (resolvePath(act, name, owner, variable, true)) {
            m_.set(owner, variable, value);
            return;
        }
        if (name.find(':') != std::string_view::npos) return;  // a target that is not there
    }
    const NameKey key(m_.version(), name);
    if (key.view() == "this" && act.locals) {
        m_.set(act.locals, name, value);
        return;
    }
    for (const Scope* s = act.scope.get(); s; s = s->next.get()) {
        Object* object = s->timeline ? timeline(act) : s->object;
        if (!object) continue;
        if (s->timeline) break;  // the timeline gets it either way
        Value ignored;
        if (m_.lookup(object, key, name, ignored)) {
            m_.set(object, name, value);
            return;
        }
    }
    if (Object* target = timeline(act)) m_.set(target, name, value);
}

// ---------------------------------------------------------------- helpers

Value Interpreter::callValue(const Value& function, const Value& self, Arguments args) {
    Object* object = function.asObject();
    Function* f = object ? object->asFunction() : nullptr;
    if (!f) return {};
    return f->call(m_, self, args);
}

// A property's number; -1 (none) for what is not a number.
int Interpreter::propertyIndex(const Value& index) {
    const double n = m_.toNumber(index);
    return std::isnan(n) ? -1 : clampedInt(n);
}

Value Interpreter::getProperty(Activation& act, Object* clip, int index) {
    (void)act;
    if (!clip || index < 0 || index >= static_cast<int>(std::size(kPropertyNames))) return {};
    return m_.get(clip, kPropertyNames[index]);
}

void Interpreter::setProperty(Activation& act, Object* clip, int index, const Value& value) {
    (void)act;
    if (!clip || index < 0 || index >= static_cast<int>(std::size(kPropertyNames))) return;
    m_.set(clip, kPropertyNames[index], value);
}

void Interpreter::enumerate(Activation& act, const Value& target, bool) {
    (void)act;
    push(Value::null());
    Object* object = target.asObject();
    if (!object) return;
    std::vector<std::string> names;
    m_.enumerableNames(object, names);
    // The loop pops them: the last pushed comes out first.
    for (auto it = names.rbegin(); it != names.rend(); ++it) push(Value(std::move(*it)));
}

void Interpreter::defineFunction(Activation& act, Instruction& in, bool version2, std::size_t& next) {
    const Action& a = in.action;
    PayloadReader r(a.payload);
    auto* f = m_.heap().make<ScriptFunction>(m_.builtins().functionPrototype);
    std::string_view name = r.string();
    f->name = name;
    std::uint16_t count = r.u16();
    if (version2) {
        f->version2 = true;
        f->registerCount = r.u8();
        f->flags = r.u16();
        for (int i = 0; i < count && !r.failed(); ++i) {
            std::uint8_t reg = r.u8();
            f->parameters.push_back({std::string(r.string()), reg});
        }
    } else {
        for (int i = 0; i < count && !r.failed(); ++i) f->parameters.push_back({std::string(r.string()), 0});
    }
    std::size_t size = r.u16();
    const auto code = act.code->bytes();
    std::size_t start = std::min(a.next, code.size());
    size = std::min(size, code.size() - start);  // a body longer than the block ends with it
    next = start + size;
    // Every function this record makes runs the same body: decoded once.
    if (!in.body) in.body = std::make_shared<Program>(act.code->owner(), code.subspan(start, size));
    f->body = in.body;
    f->scope = act.scope;
    f->pool = act.pool;
    f->target = act.target;
    Object* prototype = m_.newObject();
    m_.define(prototype, "constructor", Value(static_cast<Object*>(f)));
    m_.define(f, "prototype", Value(prototype));

    if (name.empty()) {
        push(Value(static_cast<Object*>(f)));
    } else if (act.locals) {
        act.locals->properties().add(m_.key(name), name).value = Value(static_cast<Object*>(f));
    } else {
        setVariable(act, name, Value(static_cast<Object*>(f)));
    }
}

std::size_t Interpreter::runTry(Activation& act, std::span<const std::uint8_t> payload, std::size_t bodyStart) {
    PayloadReader r(payload);
    std::uint8_t flags = r.u8();
    std::size_t trySize = r.u16(), catchSize = r.u16(), finallySize = r.u16();
    bool catchInRegister = flags & 4, hasFinally = flags & 2, hasCatch = flags & 1;
    std::string_view catchName;
    std::uint8_t catchRegister = 0;
    if (catchInRegister)
        catchRegister = r.u8();
    else
        catchName = r.string();
    const std::size_t size = act.code->bytes().size();
    std::size_t tryStart = std::min(bodyStart, size), tryEnd = std::min(tryStart + trySize, size);
    std::size_t catchEnd = std::min(tryEnd + catchSize, size), finallyEnd = std::min(catchEnd + finallySize, size);

    std::size_t pos = kStop;
    bool pending = false;
    ScriptThrow thrown;
    try {
        pos = execute(act, tryStart, tryEnd);
    } catch (ScriptThrow& t) {
        if (hasCatch) {
            if (catchInRegister) {
                if (Value* slot = registerSlot(act, catchRegister)) *slot = t.value;
            } else if (act.locals) {
                act.locals->properties().add(m_.key(catchName), catchName).value = t.value;
            } else {
                setVariable(act, catchName, t.value);
            }
            try {
                pos = execute(act, tryEnd, catchEnd);
            } catch (ScriptThrow& again) {
                if (!hasFinally) throw;
                pending = true;
                thrown = again;
            }
        } else {
            pending = true;
            thrown = t;
        }
    }
    if (pos == tryEnd) pos = catchEnd;  // the try block ran to its end: over the catch
    if (hasFinally) {
        bool returned = act.returned;
        Value result = act.result;
        act.returned = false;
        std::size_t after = execute(act, catchEnd, finallyEnd);
        if (act.returned) return kStop;  // a return in finally wins
        act.returned = returned;
        act.result = result;
        if (pending) throw thrown;
        if (pos == catchEnd || pos == finallyEnd) pos = after;
    } else if (pending) {
        throw thrown;
    }
    if (act.returned) return kStop;
    return pos == catchEnd ? finallyEnd : pos;
}

// ---------------------------------------------------------------- the loop

std::size_t Interpreter::execute(Activation& act, std::size_t start, std::size_t end) {
    if (nesting_ >= kNestingLimit) throw ScriptAbort{"blocks nested too deeply"};
    Counter nested(nesting_);
    Program& program = *act.code;
    const auto code = program.bytes();
    const int version = m_.version();
    std::size_t pos = start;
    while (pos >= start && pos < end) {
        Instruction* in = program.at(pos);
        if (!in || in->action.code == action::End) return kStop;
        const Action& a = in->action;
        checkLimits();
        std::size_t next = a.next;
        switch (a.code) {
        // ------------------------------------------------ timeline
        case action::NextFrame:
            if (auto* c = asClip(timeline(act))) c->nextFrame();
            break;
        case action::PrevFrame:
            if (auto* c = asClip(timeline(act))) c->prevFrame();
            break;
        case action::Play:
            if (auto* c = asClip(timeline(act))) c->play();
            break;
        case action::Stop:
            if (auto* c = asClip(timeline(act))) c->stop();
            break;
        case action::ToggleQuality:
            m_.host().toggleQuality();
            break;
        case action::StopSounds:
            m_.host().stopSounds();
            break;
        case action::GotoFrame: {
            PayloadReader r(a.payload);
            int frame = r.u16();
            if (auto* c = asClip(timeline(act))) c->gotoFrame(frame + 1, false);
            break;
        }
        case action::GotoLabel: {
            PayloadReader r(a.payload);
            std::string_view label = r.string();
            if (auto* c = asClip(timeline(act))) c->gotoLabel(label, false, 0);
            break;
        }
        case action::GotoFrame2: {
            PayloadReader r(a.payload);
            std::uint8_t flags = r.u8();
            int bias = (flags & 2) ? r.u16() : 0;
            bool play = flags & 1;
            Value frame = pop(act);
            gotoFrameValue(act, frame, bias, play);
            break;
        }
        case action::WaitForFrame: {
            PayloadReader r(a.payload);
            int frame = r.u16();
            int skip = r.u8();
            auto* c = asClip(timeline(act));
            if (c && frame + 1 > c->framesLoaded()) next = skipActions(code, next, skip);
            break;
        }
        case action::WaitForFrame2: {
            PayloadReader r(a.payload);
            int skip = r.u8();
            Value frame = pop(act);
            auto* c = asClip(timeline(act));
            if (c && frame.isNumber() && number(frame) > c->framesLoaded())
                next = skipActions(code, next, skip);
            break;
        }
        case action::SetTarget: {
            PayloadReader r(a.payload);
            setTarget(act, r.string());
            break;
        }
        case action::SetTarget2: {
            // A clip is found again by its path (the first clip of its name
            // there); anything else names one by its text.
            Value t = pop(act);
            if (auto* clip = asClip(t.asObject())) {
                std::string path = clip->path(false);
                act.target = path.empty() ? nullptr : targetFromPath(act, path);
            } else {
                setTarget(act, m_.toString(t));
            }
            break;
        }
        case action::GetURL: {
            PayloadReader r(a.payload);
            std::string_view url = r.string();
            std::string_view target = r.string();
            m_.host().getURL(url, target, 0);
            break;
        }
        case action::GetURL2: {
            PayloadReader r(a.payload);
            std::uint8_t flags = r.u8();
            std::string target = m_.toString(pop(act));
            std::string url = m_.toString(pop(act));
            m_.host().getURL(url, target, flags >> 6);
            break;
        }
        case action::FSCommand2: {
            int count = clampedInt(number(pop(act)));
            for (int i = 0; i < count && stack_.size() > act.stackBase; ++i) pop(act);
            break;
        }
        case action::Call: {
            Value frame = pop(act);
            std::string text = m_.toString(frame);
            Object* clip = timeline(act);
            std::string_view f = text;
            std::size_t colon = f.rfind(':');
            if (colon != std::string_view::npos) {
                clip = targetFromPath(act, f.substr(0, colon));
                f = f.substr(colon + 1);
            }
            if (auto* c = asClip(clip)) c->callFrame(m_, f);
            if (originalRemoved(act)) return halt(act);
            break;
        }

        // ------------------------------------------------ stack and values
        case action::Push:
            pushValues(act, *in);
            break;
        case action::Pop:
            pop(act);
            break;
        case action::PushDuplicate: {
            Value v = stack_.size() > act.stackBase ? stack_.back() : Value();
            push(v);
            break;
        }
        case action::StackSwap: {
            Value a1 = pop(act), a2 = pop(act);
            push(std::move(a1));
            push(std::move(a2));
            break;
        }
        case action::ConstantPool:
            act.pool = in->pool;
            break;
        case action::StoreRegister: {
            Value* slot = in->failed ? nullptr : registerSlot(act, in->reg);
            if (slot) *slot = stack_.size() > act.stackBase ? stack_.back() : Value();
            break;
        }

        // ------------------------------------------------ arithmetic (version 4)
        case action::Add: {
            // The left operand converts first (valueOf calls show the order).
            Value right = pop(act);
            double a1 = number(pop(act)), b = number(right);
            push(Value(a1 + b));
            break;
        }
        case action::Subtract: {
            double b = number(pop(act)), a1 = number(pop(act));
            push(Value(a1 - b));
            break;
        }
        case action::Multiply: {
            double b = number(pop(act)), a1 = number(pop(act));
            push(Value(a1 * b));
            break;
        }
        case action::Divide: {
            double b = number(pop(act)), a1 = number(pop(act));
            if (b == 0 && version < 5)
                push(Value("#ERROR#"));
            else
                push(Value(a1 / b));
            break;
        }
        case action::Modulo: {
            double b = number(pop(act)), a1 = number(pop(act));
            push(Value(std::fmod(a1, b)));
            break;
        }
        case action::Equals: {
            double b = number(pop(act)), a1 = number(pop(act));
            push(logical(a1 == b));
            break;
        }
        case action::Less: {
            Value right = pop(act);
            double a1 = number(pop(act)), b = number(right);
            push(logical(a1 < b));
            break;
        }
        case action::And: {
            bool b = m_.toBoolean(pop(act)), a1 = m_.toBoolean(pop(act));
            push(logical(a1 && b));
            break;
        }
        case action::Or: {
            bool b = m_.toBoolean(pop(act)), a1 = m_.toBoolean(pop(act));
            push(logical(a1 || b));
            break;
        }
        case action::Not:
            push(logical(!m_.toBoolean(pop(act))));
            break;
        case action::ToInteger: {
            double n = number(pop(act));
            push(Value(std::isnan(n) ? 0.0 : std::isinf(n) ? n : std::trunc(n)));
            break;
        }

        // ------------------------------------------------ strings (version 4)
        case action::StringEquals: {
            std::string b = m_.toString(pop(act)), a1 = m_.toString(pop(act));
            push(logical(a1 == b));
            break;
        }
        case action::StringLess: {
            std::string b = m_.toString(pop(act)), a1 = m_.toString(pop(act));
            push(logical(a1 < b));
            break;
        }
        case action::StringGreater: {
            std::string b = m_.toString(pop(act)), a1 = m_.toString(pop(act));
            push(logical(a1 > b));
            break;
        }
        case action::StringAdd: {
            std::string b = m_.toString(pop(act)), a1 = m_.toString(pop(act));
            push(Value(a1 + b));
            break;
        }
        case action::StringLength:
        case action::MBStringLength: {
            std::string s = m_.toString(pop(act));
            bool chars = a.code == action::MBStringLength || version >= 6;
            push(Value(static_cast<double>(chars ? strings::length(s) : s.size())));
            break;
        }
        case action::StringExtract:
        case action::MBStringExtract: {
            double count = number(pop(act)), index = number(pop(act));
            std::string s = m_.toString(pop(act));
            bool chars = a.code == action::MBStringExtract || version >= 6;
            push(Value(strings::extract(s, index, count, chars)));
            break;
        }
        case action::CharToAscii:
        case action::MBCharToAscii: {
            std::string s = m_.toString(pop(act));
            bool chars = a.code == action::MBCharToAscii || version >= 6;
            if (s.empty())
                push(Value(version >= 5 ? std::nan("") : 0.0));
            else
                push(Value(static_cast<double>(chars ? strings::firstCodePoint(s) : static_cast<unsigned char>(s[0]))));
            break;
        }
        case action::AsciiToChar:
        case action::MBAsciiToChar: {
            double n = number(pop(act));
            std::uint32_t code = std::isfinite(n) ? static_cast<std::uint32_t>(static_cast<std::int64_t>(n)) : 0;
            bool chars = a.code == action::MBAsciiToChar || version >= 6;
            push(Value(chars ? strings::fromCodePoint(code & 0xFFFF) : std::string(1, static_cast<char>(code & 0xFF))));
            break;
        }

        // ------------------------------------------------ variables and properties
        case action::GetVariable: {
            Value name = pop(act);
            std::string converted;
            Value value = getVariable(act, nameOf(name, converted));
            // Before version 5 a clip is no value a variable can give.
            if (m_.version() < 5 && asClip(value.asObject())) value = Value();
            push(std::move(value));
            break;
        }
        case action::SetVariable: {
            Value value = pop(act);
            Value nameValue = pop(act);
            std::string converted;
            setVariable(act, nameOf(nameValue, converted), value);
            break;
        }
        case action::GetProperty: {
            int index = propertyIndex(pop(act));
            Value t = pop(act);
            Object* clip = t.isObject() ? t.object() : targetFromPath(act, m_.toString(t));
            push(getProperty(act, clip, index));
            break;
        }
        case action::SetProperty: {
            Value value = pop(act);
            int index = propertyIndex(pop(act));
            Value t = pop(act);
            Object* clip = t.isObject() ? t.object() : targetFromPath(act, m_.toString(t));
            setProperty(act, clip, index, value);
            break;
        }
        case action::TargetPath: {
            Value v = pop(act);
            auto* c = asClip(v.asObject());
            push(c ? Value(c->path(false)) : Value());
            break;
        }
        case action::CloneSprite: {
            Value depth = pop(act);
            std::string name = m_.toString(pop(act));
            Value source = pop(act);
            auto* clip = asClip(source.isObject() ? source.object() : targetFromPath(act, m_.toString(source)));
            // The action's depths count from 16384 (where placed instances end); scripts count from 0.
            // Taken as a 32-bit integer, so that the far ends of the scripts'
            // range (up to 2130690044) stay distinct from what lies beyond it.
            const std::int64_t scriptDepth = std::int64_t{m_.toInt32(depth)} - 16384;
            if (clip)
                m_.host().cloneSprite(*clip, name, static_cast<int>(std::max<std::int64_t>(scriptDepth, INT_MIN)));
            break;
        }
        case action::RemoveSprite: {
            Value t = pop(act);
            auto* clip = asClip(t.isObject() ? t.object() : targetFromPath(act, m_.toString(t)));
            if (clip) m_.host().removeSprite(*clip);
            break;
        }
        case action::StartDrag: {
            Value t = pop(act);
            bool lock = m_.toBoolean(pop(act));
            bool constrain = m_.toBoolean(pop(act));
            double box[4] = {};
            if (constrain) {
                box[3] = number(pop(act));
                box[2] = number(pop(act));
                box[1] = number(pop(act));
                box[0] = number(pop(act));
            }
            auto* clip = asClip(t.isObject() ? t.object() : targetFromPath(act, m_.toString(t)));
            if (clip) m_.host().startDrag(*clip, lock, constrain ? box : nullptr);
            break;
        }
        case action::EndDrag:
            m_.host().endDrag();
            break;
        case action::Trace: {
            Value v = pop(act);
            m_.host().trace(v.isUndefined() ? std::string("undefined") : m_.toString(v));
            break;
        }
        case action::RandomNumber: {
            double max = number(pop(act));
            int n = std::isfinite(max) && max > 0 ? static_cast<int>(max) : 0;
            push(Value(n > 0 ? static_cast<double>(std::uniform_int_distribution<int>(0, n - 1)(random_)) : 0.0));
            break;
        }
        case action::GetTime:
            push(Value(std::floor(m_.host().timer())));
            break;

        // ------------------------------------------------ version 5
        case action::Add2: {
            Value b = pop(act), a1 = pop(act);
            if (a1.isNumber() && b.isNumber()) {
                push(Value(a1.number() + b.number()));
                break;
            }
            b = m_.toPrimitive(b);
            a1 = m_.toPrimitive(a1);
            if (a1.isString() || b.isString())
                push(Value(m_.toString(a1) + m_.toString(b)));
            else
                push(Value(number(a1) + number(b)));
            break;
        }
        case action::Less2: {
            Value b = pop(act), a1 = pop(act);
            if (a1.isNumber() && b.isNumber()) {
                const double x = a1.number(), y = b.number();
                push(std::isnan(x) || std::isnan(y) ? Value() : Value(x < y));
                break;
            }
            push(m_.lessThan(a1, b));
            break;
        }
        case action::Greater: {
            Value b = pop(act), a1 = pop(act);
            push(m_.lessThan(b, a1));
            break;
        }
        case action::Equals2: {
            Value b = pop(act), a1 = pop(act);
            push(Value(m_.looseEquals(a1, b)));
            break;
        }
        case action::StrictEquals: {
            Value b = pop(act), a1 = pop(act);
            push(Value(Machine::strictEquals(a1, b)));
            break;
        }
        case action::ToNumber:
            push(Value(number(pop(act))));
            break;
        case action::ToString:
            push(Value(m_.toString(pop(act))));
            break;
        case action::Increment:
            push(Value(number(pop(act)) + 1));
            break;
        case action::Decrement:
            push(Value(number(pop(act)) - 1));
            break;
        case action::BitAnd:
        case action::BitOr:
        case action::BitXor:
        case action::BitLShift:
        case action::BitRShift:
        case action::BitURShift: {
            std::int32_t b = m_.toInt32(pop(act)), a1 = m_.toInt32(pop(act));
            double r = 0;
            switch (a.code) {
            case action::BitAnd: r = a1 & b; break;
            case action::BitOr: r = a1 | b; break;
            case action::BitXor: r = a1 ^ b; break;
            case action::BitLShift: r = static_cast<std::int32_t>(static_cast<std::uint32_t>(a1) << (b & 31)); break;
            case action::BitRShift: r = a1 >> (b & 31); break;
            default: r = static_cast<std::uint32_t>(a1) >> (b & 31); break;
            }
            push(Value(r));
            break;
        }
        case action::TypeOf:
            push(Value(std::string(m_.typeOf(pop(act)))));
            break;
        case action::DefineLocal: {
            Value value = pop(act);
            Value nameValue = pop(act);
            std::string converted;
            const std::string_view name = nameOf(nameValue, converted);
            if (act.locals)
                act.locals->properties().add(NameKey(version, name), name).value = value;
            else
                setVariable(act, name, value);
            break;
        }
        case action::DefineLocal2: {
            std::string name = m_.toString(pop(act));
            if (act.locals) {
                act.locals->properties().add(m_.key(name), name);
            } else if (Object* target = timeline(act)) {
                Value ignored;
                if (!m_.lookup(target, m_.key(name), name, ignored)) m_.set(target, name, Value());
            }
            break;
        }
        case action::Delete: {
            std::string name = m_.toString(pop(act));
            Value object = pop(act);
            push(Value(object.isObject() && m_.remove(object.object(), name)));
            break;
        }
        case action::Delete2: {
            std::string name = m_.toString(pop(act));
            std::string key = m_.key(name);
            bool removed = false;
            Object* owner;
            std::string_view variable;
            if (name.find_first_of(":.") != std::string::npos) {
                push(Value(resolvePath(act, name, owner, variable, false) && m_.remove(owner, variable)));
                break;
            }
            for (const Scope* s = act.scope.get(); s && !removed; s = s->next.get()) {
                Object* object = s->timeline ? timeline(act) : s->object;
                Value ignored;
                if (object && m_.lookup(object, key, name, ignored)) {
                    removed = m_.remove(object, name);
                    break;
                }
            }
            if (!removed && m_.global()->properties().find(key)) removed = m_.remove(m_.global(), name);
            push(Value(removed));
            break;
        }
        case action::GetMember: {
            Value name = pop(act);
            Value object = pop(act);
            push(getMember(object, name));
            break;
        }
        case action::SetMember: {
            Value value = pop(act);
            Value name = pop(act);
            Value object = pop(act);
            std::string converted;
            if (Object* o = object.asObject()) m_.set(o, nameOf(name, converted), value);
            break;
        }
        case action::InitArray: {
            int count = static_cast<int>(std::max(0.0, std::min(number(pop(act)), 1e9)));
            std::vector<Value> items;
            items.reserve(std::min<std::size_t>(count, stack_.size() - std::min(stack_.size(), act.stackBase)));
            for (int i = 0; i < count; ++i) {
                if (stack_.size() <= act.stackBase) {
                    items.resize(count);
                    break;
                }
                items.push_back(pop(act));
            }
            push(Value(m_.newArray(std::move(items))));
            break;
        }
        case action::InitObject: {
            int count = static_cast<int>(std::max(0.0, std::min(number(pop(act)), 1e9)));
            Object* object = m_.newObject();
            for (int i = 0; i < count && stack_.size() > act.stackBase; ++i) {
                Value value = pop(act);
                std::string name = m_.toString(pop(act));
                m_.set(object, name, value);
            }
            push(Value(object));
            break;
        }
        case action::CallFunction: {
            Value nameValue = pop(act);
            std::string converted;
            const std::string_view name = nameOf(nameValue, converted);
            Arguments args = popArguments(act);
            Value function = getVariable(act, name);
            Value self = act.target ? Value(act.target) : Value();
            // super(...) by name: the superclass's constructor on this.
            Value result = dynamic_cast<SuperObject*>(function.asObject())
                               ? callMethodValue(function, Value(), args)
                               : callValue(function, self, args);
            dropArguments(act, args);
            push(std::move(result));
            if (originalRemoved(act)) return halt(act);
            break;
        }
        case action::CallMethod: {
            Value name = pop(act);
            Value object = pop(act);
            Arguments args = popArguments(act);
            Value result = callMethodValue(object, name, args);
            dropArguments(act, args);
            push(std::move(result));
            if (!object.isNullish() && originalRemoved(act)) return halt(act);
            break;
        }
        case action::NewObject: {
            std::string name = m_.toString(pop(act));
            Arguments args = popArguments(act);
            Value constructor = getVariable(act, name);
            Value result = m_.construct(constructor, args);
            dropArguments(act, args);
            push(std::move(result));
            if (originalRemoved(act)) return halt(act);
            break;
        }
        case action::NewMethod: {
            Value name = pop(act);
            Value object = pop(act);
            Arguments args = popArguments(act);
            bool noName = name.isUndefined() || (name.isString() && name.string().empty());
            Value constructor = noName ? object : getMember(object, name);
            Value result = m_.construct(constructor, args);
            dropArguments(act, args);
            push(std::move(result));
            if (!object.isNullish() && originalRemoved(act)) return halt(act);
            break;
        }
        case action::Return:
            act.result = pop(act);
            act.returned = true;
            return kStop;
        case action::Enumerate: {
            std::string name = m_.toString(pop(act));
            enumerate(act, getVariable(act, name), false);
            break;
        }
        case action::Enumerate2:
            enumerate(act, pop(act), true);
            break;
        case action::InstanceOf: {
            Value constructor = pop(act);
            Value value = pop(act);
            push(Value(m_.instanceOf(value, constructor.asObject())));
            break;
        }
        case action::Extends: {
            Value superclass = pop(act);
            Value subclass = pop(act);
            Object* sub = subclass.asObject();
            Object* super = superclass.asObject();
            if (sub && super) {
                Object* prototype = m_.newObject();
                prototype->setPrototype(m_.get(super, "prototype").asObject());
                m_.define(prototype, "__constructor__", Value(super));
                m_.set(sub, "prototype", Value(prototype));
            }
            break;
        }
        case action::ImplementsOp: {
            Value constructor = pop(act);
            int count = static_cast<int>(std::max(0.0, std::min(number(pop(act)), 1e6)));
            std::vector<Object*> list;
            for (int i = 0; i < count && stack_.size() > act.stackBase; ++i)
                if (Object* o = pop(act).asObject()) list.push_back(o);
            if (Object* c = constructor.asObject())
                if (Object* prototype = m_.get(c, "prototype").asObject()) interfaces_[prototype] = std::move(list);
            break;
        }
        case action::CastOp: {
            Value object = pop(act);
            Value constructor = pop(act);
            push(m_.instanceOf(object, constructor.asObject()) ? object : Value::null());
            break;
        }
        case action::Throw:
            throw ScriptThrow{pop(act)};

        // ------------------------------------------------ control
        case action::Jump: {
            if (in->failed) return kStop;
            std::int64_t target = static_cast<std::int64_t>(next) + in->offset;
            if (target < 0 || target > static_cast<std::int64_t>(code.size())) return kStop;
            next = static_cast<std::size_t>(target);
            break;
        }
        case action::If: {
            if (in->failed) return kStop;
            if (m_.toBoolean(pop(act))) {
                std::int64_t target = static_cast<std::int64_t>(next) + in->offset;
                if (target < 0 || target > static_cast<std::int64_t>(code.size())) return kStop;
                next = static_cast<std::size_t>(target);
            }
            break;
        }
        case action::DefineFunction:
        case action::DefineFunction2:
            defineFunction(act, *in, a.code == action::DefineFunction2, next);
            break;
        case action::With: {
            PayloadReader r(a.payload);
            std::size_t size = r.u16();
            Object* object = m_.toObject(pop(act));
            std::size_t bodyEnd = std::min(next + size, code.size());
            if (!object) {  // with (undefined) and with (null) skip their body
                next = bodyEnd;
                break;
            }
            ScopeChain saved = act.scope;
            act.scope = std::make_shared<Scope>(Scope{object, saved, false});
            std::size_t left;
            try {
                left = execute(act, next, bodyEnd);
            } catch (...) {
                act.scope = saved;
                throw;
            }
            act.scope = saved;
            if (left == kStop) return kStop;
            next = left;
            break;
        }
        case action::Try: {
            std::size_t left = runTry(act, a.payload, next);
            if (left == kStop) return kStop;
            next = left;
            break;
        }
        default:
            break;  // unknown records are skipped, as the reference player does
        }
        if (m_.throwPending()) [[unlikely]]
            throw ScriptThrow{m_.takePendingThrow()};
        pos = next;
    }
    return pos;
}

// ---------------------------------------------------------------- pieces of the loop

Value Interpreter::logical(bool b) const { return m_.version() < 5 ? Value(b ? 1.0 : 0.0) : Value(b); }

void Interpreter::pushValues(Activation& act, const Instruction& in) {
    for (const PushItem& item : in.pushes) {
        switch (item.kind) {
        case PushItem::Constant: push(item.value); break;
        case PushItem::Register: {
            const Value* slot = registerSlot(act, item.index);
            push(slot ? *slot : Value());
            break;
        }
        case PushItem::Pool: push(act.pool && item.index < act.pool->size() ? (*act.pool)[item.index] : Value()); break;
        }
    }
}

Arguments Interpreter::popArguments(Activation& act) {
    double n = m_.toNumber(pop(act));
    std::size_t available = stack_.size() - act.stackBase;
    std::size_t count = std::isfinite(n) && n > 0 ? static_cast<std::size_t>(std::min(n, 1e9)) : 0;
    if (count > available) {
        // Missing arguments are undefined; they sit below the ones there are.
        std::size_t missing = count - available;
        if (stack_.size() + missing > kStackLimit) throw ScriptAbort{"stack overflow"};
        stack_.insert(stack_.begin() + static_cast<std::ptrdiff_t>(act.stackBase), missing, Value());
    }
    // The first argument is on top: reverse them in place and pass the span.
    auto first = stack_.end() - static_cast<std::ptrdiff_t>(count);
    std::reverse(first, stack_.end());
    return Arguments(&*first, count);
}

void Interpreter::dropArguments(Activation& act, Arguments args) {
    std::size_t at = static_cast<std::size_t>(args.data() - stack_.data());
    if (at >= act.stackBase && at <= stack_.size()) stack_.resize(at);
}

std::string Interpreter::memberName(const Value& name) {
    return name.isString() ? name.string() : m_.toString(name);
}

std::string_view Interpreter::nameOf(const Value& name, std::string& converted) {
    if (name.isString()) return name.string();
    converted = m_.toString(name);
    return converted;
}

Value Interpreter::getMember(const Value& object, const Value& name) {
    if (name.isString()) return m_.get(object, name.string());
    return m_.get(object, m_.toString(name));
}

Value Interpreter::callMethodValue(const Value& object, const Value& name, Arguments args) {
    bool noName = name.isUndefined() || (name.isString() && name.string().empty());
    Object* o = object.asObject();
    if (auto* super = dynamic_cast<SuperObject*>(o)) {
        // super(...) calls the superclass's constructor, super.m(...) its
        // method; `this` stays the instance either way.
        Object* base = super->base;
        Value function = noName ? (base ? m_.get(base, "__constructor__") : Value()) : m_.get(Value(o), memberName(name));
        pendingSuperBase_ = base ? base->prototype() : nullptr;
        Value result = callValue(function, super->self, args);
        pendingSuperBase_ = nullptr;
        return result;
    }
    if (noName) return callValue(object, Value(), args);
    Value function = getMember(object, name);
    if (!function.isObject() || !function.object()->asFunction()) return {};
    return callValue(function, o ? object : Value(m_.toObject(object)), args);
}

void Interpreter::setTarget(Activation& act, std::string_view path) {
    if (path.empty()) {
        act.target = act.original;
        return;
    }
    // A path is the block's clip's, not the target's of an earlier setTarget.
    act.target = act.original;
    Object* target = targetFromPath(act, path);
    // A target that is not there: timeline actions go nowhere until reset,
    // or (version 6 and before) to the root, wherever the block runs.
    if (!target && m_.version() <= 6) target = m_.host().root();
    act.target = target;
}

void Interpreter::gotoFrameValue(Activation& act, const Value& frame, int bias, bool play) {
    Object* clip = timeline(act);
    // Only a number is a frame number as it is; anything else is read as
    // text, a frame number or a label ("undefined" and "false" are labels).
    if (!frame.isNumber() && !frame.isObject()) {
        const std::string label = m_.toString(frame);
        std::string_view text = label;
        std::size_t colon = text.rfind(':');
        if (colon != std::string_view::npos) {
            clip = targetFromPath(act, text.substr(0, colon));
            text = text.substr(colon + 1);
        }
        auto* c = asClip(clip);
        if (!c) return;
        double n = m_.toNumber(Value(std::string(text)));
        if (std::isfinite(n))
            c->gotoFrame(clampedInt(n) + bias, play);
        else
            c->gotoLabel(text, play, bias);
        return;
    }
    auto* c = asClip(clip);
    if (!c) return;
    // A number with a fraction names no frame; a whole one wraps as a 32-bit
    // integer does (2^32 + 5 is frame 5).
    double n = m_.toNumber(frame);
    if (std::isfinite(n) && n == std::trunc(n)) c->gotoFrame(clampedInt(m_.toInt32(Value(n))) + bias, play);
}

std::size_t Interpreter::skipActions(std::span<const std::uint8_t> code, std::size_t at, int count) {
    Action a;
    for (int i = 0; i < count; ++i) {
        if (!decodeAction(code, at, a)) return code.size();
        at = a.next;
    }
    return at;
}

}  // namespace player::script
