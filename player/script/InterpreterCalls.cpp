// Calls: script functions' activations (arguments, registers, super),
// calls of any function value, and the functions DefineFunction makes.

#include "player/script/InterpreterParts.h"

#include "player/script/Actions.h"

#include <algorithm>
#include <cmath>

namespace player::script {

// ---------------------------------------------------------------- functions

Value ScriptFunction::call(Machine& machine, const Value& self, Arguments args) {
    // Script functions called through the generic Function interface all go through the
    // interpreter's callScript, so native callers and script callers get the same activation
    // setup.
    return machine.interpreter().callScript(*this, self, args);
}

// Keeps alive everything the body can still reach after its definition: each object on the
// captured scope chain, the defining clip, and every constant in the captured pool.
void ScriptFunction::markReferences(Marker& marker) {
    for (const Scope* s = scope.get(); s; s = s->next.get()) marker.mark(s->object);
    marker.mark(target);
    if (pool)
        for (const auto& v : *pool) marker.mark(v);
}

Value Interpreter::callScript(ScriptFunction& f, const Value& self, Arguments args) {
    // A call from outside any running block (an event handler, say) starts its own clock. Reset
    // clears running_ when the nested call returns or throws, so the next outside call starts a
    // fresh clock again.
    if (!running_) {
        // A handler called from outside any block: a time limit of its own.
        startClock();
        struct Reset {
            bool& running;
            ~Reset() { running = false; }
        } reset{running_};
        return callScript(f, self, args);
    }
    // The depth is checked before this frame counts itself. depth_ also picks this frame's vector
    // in registerPool_ below.
    if (depth_ >= m_.recursionLimit()) throw ScriptAbort{"recursion limit"};
    Counter level(depth_);
    // Only a body that defines functions can have a closure keep the call's
    // scope (and its activation object) alive after it returns.
    const bool closures = f.body->definesFunctions();

    Activation act;
    act.code = f.body;
    act.pool = f.pool;
    act.target = act.original = f.target;
    // Records whether the defining clip was still attached when the call began.
    act.originalLive = f.target && !f.target->detached();
    act.self = self;
    act.callee = &f;
    act.args = args;
    // pendingSuperBase_ is set by callMethodValue only for a super call, and it is cleared here so
    // deeper calls do not inherit it. Otherwise the base is the instance's prototype. For an
    // instance of B, that is B.prototype; a super call from there passes B.prototype's own
    // prototype on to the next level, one class further up.
    Object* superBase = pendingSuperBase_;
    pendingSuperBase_ = nullptr;
    if (!superBase && self.isObject()) superBase = self.object()->prototype();
    act.superBase = superBase;

    // Without inner functions the activation cannot outlive the call: its
    // object and scope link stay off the heap.
    Object stackLocals(nullptr);
    // In the stack case, ScopeChain(ScopeChain(), &stackScope) is a shared pointer with no owner,
    // pointing at this frame's locals. Any function defined in the body captures act.scope, which
    // is why such bodies get heap locals and an owned scope instead.
    Scope stackScope{nullptr, f.scope, false};
    if (closures) {
        act.locals = m_.heap().make<Object>(nullptr);
        act.scope = std::make_shared<Scope>(Scope{act.locals, f.scope, false});
    } else {
        act.locals = &stackLocals;
        stackScope.object = &stackLocals;
        act.scope = ScopeChain(ScopeChain(), &stackScope);
    }

    // Each call depth has its own reused register vector, so a nested call does not overwrite its
    // caller's registers. The pool only grows.
    if (registerPool_.size() < static_cast<std::size_t>(depth_) + 1) registerPool_.resize(depth_ + 1);
    std::vector<Value>& registers = registerPool_[depth_];
    // A DefineFunction2 body gets its declared count, but at least one so register 0 exists; a
    // count of 0 yields 1. Other bodies get 4.
    registers.assign(f.version2 ? std::max<int>(f.registerCount, 1) : 4, Value());
    act.registers = &registers;

    if (f.version2) {
        // Preloads fill registers from 1 upward in a fixed order: this, arguments, super, _root,
        // _parent, _global. Only the flagged ones take a register. With This, Arguments and Global
        // set, this goes to r1, arguments to r2 and _global to r3. A register past the vector's
        // end is skipped, but r still advances.
        std::size_t r = 1;
        auto preloadInto = [&](Value v) {
            if (r < registers.size()) registers[r] = std::move(v);
            ++r;
        };
        // Suppressing this wins over preloading it (its register is left
        // empty); arguments and super are preloaded even when suppressed.
        if (f.flags & preload::This) preloadInto(f.flags & preload::SuppressThis ? Value() : self);
        if (f.flags & preload::Arguments) preloadInto(Value(argumentsObject(act)));
        if (f.flags & preload::Super) preloadInto(Value(superObject(act)));
        if (f.flags & preload::Root) preloadInto(orUndefined(m_.host().root()));
        if (f.flags & preload::Parent) {
            // _parent comes from the clip the function was defined on, not from this.
            ClipObject* clip = asClip(f.target);
            preloadInto(orUndefined(clip ? clip->parentClip() : nullptr));
        }
        if (f.flags & preload::Global) preloadInto(Value(m_.global()));
    }
    // Parameters without a matching argument get undefined. Extra arguments are bound to nothing
    // here but stay in the arguments object. A parameter with register 0 becomes a named local;
    // one whose register is out of range is dropped.
    for (std::size_t i = 0; i < f.parameters.size(); ++i) {
        Value v = i < args.size() ? args[i] : Value();
        const auto& p = f.parameters[i];
        if (f.version2 && p.reg != 0) {
            if (p.reg < registers.size()) registers[p.reg] = std::move(v);
        } else {
            act.locals->properties().add(m_.key(p.name), p.name).value = std::move(v);
        }
    }

    // stackBase marks where this call's operand stack begins. Whatever the body leaves above it is
    // trimmed, whether it returns or throws. nesting_ restarts at 0, so each call gets the whole
    // block-nesting budget.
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

// Built once per activation, on first use, as an array copy of the call's arguments. callee is the
// running function and caller is always null.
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
    // Created once per activation, on first use, from the base chosen in callScript and the call's
    // this.
    if (!act.super) act.super = m_.heap().make<SuperObject>(act.superBase, act.self);
    return act.super;
}

// Calling something that is not a function gives undefined rather than an error.
Value Interpreter::callValue(const Value& function, const Value& self, Arguments args) {
    Object* object = function.asObject();
    Function* f = object ? object->asFunction() : nullptr;
    if (!f) return {};
    return f->call(m_, self, args);
}

// Reads the record's payload in order: name, parameter count, then (for version 2) register count,
// flags, and register and name pairs, then the body size. The body follows the record directly.
// Setting next to its end makes the loop jump over it.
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
    // With 100 bytes of code, a body starting at 90 and declared as 30 bytes is cut to 10, and
    // next becomes 100.
    size = std::min(size, code.size() - start);  // a body longer than the block ends with it
    next = start + size;
    // Every function this record makes runs the same body: decoded once.
    if (!in.body) in.body = std::make_shared<Program>(act.code->owner(), code.subspan(start, size));
    f->body = in.body;
    // The function captures the defining activation's scope chain, pool and clip. These are the
    // values markReferences keeps alive.
    f->scope = act.scope;
    f->pool = act.pool;
    f->target = act.target;
    // Each function gets a fresh prototype object whose constructor points back to the function.
    Object* prototype = m_.newObject();
    m_.define(prototype, "constructor", Value(static_cast<Object*>(f)));
    m_.define(f, "prototype", Value(prototype));

    // An anonymous function is an expression, so it is pushed. A named one becomes a local inside
    // a function, and a variable in a block that has no locals.
    if (name.empty()) {
        push(Value(static_cast<Object*>(f)));
    } else if (act.locals) {
        act.locals->properties().add(m_.key(name), name).value = Value(static_cast<Object*>(f));
    } else {
        setVariable(act, name, Value(static_cast<Object*>(f)));
    }
}

Arguments Interpreter::popArguments(Activation& act) {
    // The count on top is clamped to between 0 and 1e9; NaN, infinities and negative counts mean
    // 0.
    double n = m_.toNumber(pop(act));
    std::size_t available = stack_.size() - act.stackBase;
    std::size_t count = std::isfinite(n) && n > 0 ? static_cast<std::size_t>(std::min(n, 1e9)) : 0;
    if (count > available) {
        // Missing arguments are undefined; they sit below the ones there are.
        std::size_t missing = count - available;
        if (stack_.size() + missing > kStackLimit) throw ScriptAbort{"stack overflow"};
        // Undefined values fill the gap at the frame's base. With [x, y] above the base (y on top)
        // and a count of 3, the stack becomes [u, x, y]. Reversing gives the arguments y, x, u.
        stack_.insert(stack_.begin() + static_cast<std::ptrdiff_t>(act.stackBase), missing, Value());
    }
    // The first argument is on top: reverse them in place and pass the span.
    auto first = stack_.end() - static_cast<std::ptrdiff_t>(count);
    std::reverse(first, stack_.end());
    // The span points into stack_, and the arguments stay there during the call; dropArguments
    // removes them afterwards.
    return Arguments(&*first, count);
}

void Interpreter::dropArguments(Activation& act, Arguments args) {
    // Cuts the stack back to where the arguments began, dropping them and anything pushed above
    // them. A span outside this frame's part of the stack is ignored.
    std::size_t at = static_cast<std::size_t>(args.data() - stack_.data());
    if (at >= act.stackBase && at <= stack_.size()) stack_.resize(at);
}

Value Interpreter::callMethodValue(const Value& object, const Value& name, Arguments args) {
    // An undefined or empty name means the object itself is called, not one of its members.
    bool noName = name.isUndefined() || (name.isString() && name.string().empty());
    Object* o = object.asObject();
    if (auto* super = dynamic_cast<SuperObject*>(o)) {
        // super(...) calls the superclass's constructor, super.m(...) its
        // method; `this` stays the instance either way.
        Object* base = super->base;
        Value function = noName ? (base ? m_.get(base, "__constructor__") : Value()) : m_.get(Value(o), memberName(name));
        // The callee one level down takes the base's prototype as its own super base. The pending
        // value is cleared afterwards too, in case the callee was native and did not consume it.
        pendingSuperBase_ = base ? base->prototype() : nullptr;
        Value result = callValue(function, super->self, args);
        pendingSuperBase_ = nullptr;
        return result;
    }
    if (noName) return callValue(object, Value(), args);
    Value function = getMember(object, name);
    if (!function.isObject() || !function.object()->asFunction()) return {};
    // A primitive receiver is converted to an object to serve as this. An object receiver is
    // passed as it is.
    return callValue(function, o ? object : Value(m_.toObject(object)), args);
}


}  // namespace player::script
