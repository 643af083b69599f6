// Names and target paths: variables by the scope rules, "a.b", "/a/b:c"
// and "../x" paths, the special names, and the clip timeline actions go to.

#include "player/script/InterpreterParts.h"


#include <cstdlib>

namespace player::script {

namespace {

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

Value Interpreter::lookupName(Activation& act, std::string_view name, bool& found, bool withGlobal,
                              Object** holder) {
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
        if (m_.lookup(object, key, name, out)) {
            if (holder && s->with) *holder = object;
            return out;
        }
    }
    // DefineFunction2 gives the name too, unless it leaves arguments out.
    if (act.callee && !(act.callee->version2 && (act.callee->flags & preload::SuppressArguments)) &&
        key.view() == "arguments")
        return Value(argumentsObject(act));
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


}  // namespace player::script
