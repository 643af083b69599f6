/*
 * Serves as the script runtime's value engine. It owns the heap, the global object, the built-in
 * prototypes and the movie version, and the interpreter asks it to read and write properties,
 * convert and compare values, and make objects. A read goes from lookup to getSpecial and then up
 * the prototype chain, through getters, with get adding __resolve for missing names. A write goes
 * from set to setSpecial, then a watcher, then assign, which gives setters their turn. accessing_
 * holds per-object, per-key counts of running getters, setters and watchers, kept by AccessScope.
 * Many conversions and comparisons change with version_.
 */
#include "player/script/Machine.h"

#include "player/script/Interpreter.h"
#include "player/script/Strings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <unordered_set>

namespace player::script {

namespace {
// Prototype chains longer than this are treated as ending (a cycle made
// through __proto__ must not hang a lookup).
constexpr int kChainLimit = 256;

// Returns false early for a property with none of the version flags, so every version sees it.
// Otherwise OnlyVersionN hides it below N, and NotVersion6 hides it at exactly 6: an OnlyVersion7
// property is hidden at version 6 and shown at 7.
bool hiddenFor(const Property& p, int version) {
    using namespace property_flag;
    if (!(p.flags & (OnlyVersion6 | NotVersion6 | OnlyVersion7 | OnlyVersion8 | OnlyVersion9 | OnlyVersion10)))
        return false;
    return ((p.flags & OnlyVersion6) && version < 6) || ((p.flags & NotVersion6) && version == 6) ||
           ((p.flags & OnlyVersion7) && version < 7) || ((p.flags & OnlyVersion8) && version < 8) ||
           ((p.flags & OnlyVersion9) && version < 9) || ((p.flags & OnlyVersion10) && version < 10);
}

// The reference player finds a NaN equal to itself (the NaN constant equals
// NaN) but not to the NaN a failed string conversion gives: numbers compare
// as values, and NaNs by their bits.
bool sameNumber(double a, double b) {
    // Plain equality settles every pair but two NaNs, and +0 equals -0 here. Two NaNs fall through
    // and compare by their 64-bit patterns, so stringNaN's NaN differs from any NaN with other
    // bits.
    if (a == b) return true;
    if (!std::isnan(a) || !std::isnan(b)) return false;
    std::uint64_t x, y;
    std::memcpy(&x, &a, 8);
    std::memcpy(&y, &b, 8);
    return x == y;
}

// What a string that is no number converts to: a NaN apart from the NaN constant's.
double stringNaN() {
    // memcpy moves the exact bit pattern into the double, which sameNumber later uses to tell this
    // NaN from others.
    std::uint64_t bits = 0xFFF8000000000000ull;
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

// The six ASCII white-space characters skipped by both number parsers, with no locale involved.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
}  // namespace

// The object prototype is made first because the function prototype inherits from it; the
// interpreter is built last, from the finished Machine.
Machine::Machine(Host& host, int swfVersion) : host_(host), version_(swfVersion) {
    builtins_.objectPrototype = heap_.make<Object>(nullptr);
    builtins_.functionPrototype = heap_.make<Object>(builtins_.objectPrototype);
    // _global inherits nothing: it has no valueOf or toString of its own.
    global_ = heap_.make<Object>(nullptr);
    interpreter_ = std::make_unique<Interpreter>(*this);
}

Machine::~Machine() = default;

// ---------------------------------------------------------------- running code

void Machine::run(std::span<const std::uint8_t> code, ClipObject* clip) { interpreter_->runBlock(code, clip); }

// Drops whatever the interpreter's value stack holds.
void Machine::clearStack() { interpreter_->clearStack(); }

// The thrown value is shown through toString, so an object's own toString or valueOf runs for the
// message.
void Machine::reportUncaught(const Value& thrown) { trace("Warning: Uncaught exception, " + toString(thrown)); }

// Before version 6 the line is converted with strings::codePageToUtf8 before it reaches the host;
// from version 6 it is passed on unchanged.
void Machine::trace(std::string_view line) {
    if (version_ < 6)
        host_.trace(strings::codePageToUtf8(line));
    else
        host_.trace(line);
}

// A value that is not a function object (undefined, a number, a plain object) gives undefined,
// without an error.
Value Machine::call(const Value& function, const Value& self, Arguments args) {
    Object* object = function.asObject();
    Function* f = object ? object->asFunction() : nullptr;
    if (!f) return {};
    return f->call(*this, self, args);
}

// The method is read with get, so a primitive finds it through its prototype; `this` is the value
// itself for an object, else a wrapper from toObject, e.g. a new String object for a string.
Value Machine::callMethod(const Value& object, std::string_view name, Arguments args) {
    Value function = get(object, name);
    Value self = object.isObject() ? object : Value(toObject(object));
    return call(function, self, args);
}

// As with call, constructing anything but a function object gives undefined.
Value Machine::construct(const Value& constructor, Arguments args) {
    Object* object = constructor.asObject();
    Function* f = object ? object->asFunction() : nullptr;
    if (!f) return {};
    return f->construct(*this, args);
}

// Builds a one-off Activation with base as target, original clip and `this`, and a single timeline
// scope, so the path resolves as if code ran inside base.
Object* Machine::resolveTarget(Object* base, std::string_view path) {
    Activation act;
    act.target = act.original = base;
    act.self = Value(base);
    Scope timeline{base, nullptr, true};
    act.scope = ScopeChain(ScopeChain(), &timeline);
    return interpreter_->targetFromPath(act, path);
}

// Same one-scope Activation as resolveTarget; the interpreter's getVariable then handles plain
// names and paths alike.
Value Machine::getVariable(Object* base, std::string_view path) {
    Activation act;
    act.target = act.original = base;
    act.self = Value(base);
    Scope timeline{base, nullptr, true};
    act.scope = ScopeChain(ScopeChain(), &timeline);
    return interpreter_->getVariable(act, path);
}

// Same setup for a write: a plain name lands on base unless base is detached, and a path on the
// object it names.
void Machine::setVariable(Object* base, std::string_view path, const Value& value) {
    Activation act;
    act.target = act.original = base;
    act.self = Value(base);
    Scope timeline{base, nullptr, true};
    act.scope = ScopeChain(ScopeChain(), &timeline);
    interpreter_->setVariable(act, path, value);
}

// ---------------------------------------------------------------- properties

void NameKey::fold() { folded_ = strings::lowerAscii(name_); }

// The table key for name in this movie's version, as NameKey gives it; the folding it may apply
// uses strings::lowerAscii.
std::string Machine::key(std::string_view name) const { return std::string(NameKey(version_, name).view()); }

// Counts one property's accessor calls while they run; entered() is false
// when that kind already runs kAccessorDepthLimit deep.
class Machine::AccessScope {
public:
    // Finds this object's and key's entry. When any kind asked for is already at
    // kAccessorDepthLimit it returns without counting: entered_ stays false, and the destructor
    // then does nothing. A new entry is made only when counting goes ahead.
    AccessScope(Machine& m, Object* object, std::string_view key, int kinds) : m_(m), object_(object), kinds_(kinds) {
        Accessing* a = find(key);
        if (a && (((kinds & kGet) && a->gets >= kAccessorDepthLimit) || ((kinds & kSet) && a->sets >= kAccessorDepthLimit)))
            return;
        // emplace_back may move the vector's storage, so the destructor looks its entry up again
        // by key_ instead of keeping this pointer.
        if (!a) a = &m_.accessing_.emplace_back(Accessing{object, std::string(key)});
        if (kinds & kGet) ++a->gets;
        if (kinds & kSet) ++a->sets;
        key_ = key;
        entered_ = true;
    }
    // An entry is removed once both of its counts are zero, which keeps accessing_ short for the
    // linear find.
    ~AccessScope() {
        if (!entered_) return;
        Accessing* a = find(key_);
        if (kinds_ & kGet) --a->gets;
        if (kinds_ & kSet) --a->sets;
        if (a->gets == 0 && a->sets == 0) m_.accessing_.erase(m_.accessing_.begin() + (a - m_.accessing_.data()));
    }
    AccessScope(const AccessScope&) = delete;
    AccessScope& operator=(const AccessScope&) = delete;
    bool entered() const { return entered_; }

private:
    // A linear search on the object pointer and the key.
    Accessing* find(std::string_view key) {
        for (auto& a : m_.accessing_)
            if (a.object == object_ && a.key == key) return &a;
        return nullptr;
    }
    Machine& m_;
    Object* object_;
    int kinds_;
    std::string key_;
    bool entered_ = false;
};

// Checks in order: the object's getSpecial, then __proto__ as the prototype itself, then up the
// chain for at most kChainLimit objects. Hidden properties are passed over as if absent. The first
// visible property found settles the result.
bool Machine::lookup(Object* object, std::string_view k, std::string_view name, Value& out) {
    if (!object) return false;
    if (object->getSpecial(*this, name, out)) return true;
    if (k == "__proto__") {
        out = Value(object->prototype());
        return true;
    }
    int depth = 0;
    for (Object* o = object; o && depth < kChainLimit; o = o->prototype(), ++depth) {
        Property* p = o->properties().find(k);
        if (!p || hiddenFor(*p, version_)) continue;
        // A pair with a setter only reads as undefined. The getter runs with the object first
        // asked as `this`, even when the pair is inherited. Past the depth limit the stored value
        // slot is returned instead, so a getter that reads its own property gets p->value at the
        // limit rather than recursing without end.
        if (p->getter || p->setter) {
            if (!p->getter) {
                out = Value();
                return true;
            }
            Value getter(p->getter);
            AccessScope scope(*this, object, k, kGet);
            out = scope.entered() ? call(getter, Value(object), {}) : p->value;
            return true;
        }
        out = p->value;
        return true;
    }
    return false;
}

// A null object gives undefined. Otherwise, after a failed lookup, __resolve is looked for along
// the chain for at most kChainLimit objects.
Value Machine::get(Object* object, std::string_view name) {
    if (!object) return {};
    const NameKey k(version_, name);
    Value out;
    if (lookup(object, k, name, out)) return out;
    // __resolve answers for names nothing has: the nearest one that holds an
    // object, called when it is a function. A number, a clip or a getter
    // there is passed over.
    constexpr std::string_view resolveKey = "__resolve";
    // Reading __resolve itself, when nothing has it, must not call a resolver.
    if (k.view() == resolveKey) return {};
    int depth = 0;
    // The first plain __resolve holding a non-clip object decides: a function is called with the
    // missing name and the object first asked as `this`, and any other object ends the search with
    // undefined.
    for (Object* o = object; o && depth < kChainLimit; o = o->prototype(), ++depth) {
        const Property* p = o->properties().find(resolveKey);
        if (!p || hiddenFor(*p, version_) || p->getter || p->setter) continue;
        Object* resolver = p->value.asObject();
        if (!resolver || dynamic_cast<ClipObject*>(resolver)) continue;
        if (!resolver->asFunction()) return {};
        Value args[] = {Value(name)};
        return call(Value(resolver), Value(object), args);
    }
    return {};
}

Value Machine::get(const Value& target, std::string_view name) {
    if (Object* o = target.asObject()) return get(o, name);
    Object* prototype = nullptr;
    switch (target.type()) {
    case Type::String:
        // A string's length from version 6 is what strings::length gives for the text; before it,
        // the byte count, so a two-byte UTF-8 character counts 2 then.
        if (NameKey(version_, name).view() == "length") return Value(static_cast<double>(version_ >= 6 ? strings::length(target.string()) : target.string().size()));
        prototype = builtins_.stringPrototype;
        break;
    case Type::Number: prototype = builtins_.numberPrototype; break;
    case Type::Boolean: prototype = builtins_.booleanPrototype; break;
    default: return {};
    }
    if (!prototype) return {};
    // Getters on the prototype see the primitive as this.
    const NameKey k(version_, name);
    for (Object* o = prototype; o; o = o->prototype()) {
        Property* p = o->properties().find(k);
        if (!p || hiddenFor(*p, version_)) continue;
        // The getter's `this` is the primitive itself, not a wrapper object.
        if (p->getter) return call(Value(p->getter), target, {});
        return p->value;
    }
    return {};
}

// The stored value slot along the chain, never calling a getter or __resolve: set passes it to a
// watcher as the old value, so watching does not fire getters.
Value Machine::plainValue(Object* object, std::string_view key) {
    int depth = 0;
    for (Object* o = object; o && depth < kChainLimit; o = o->prototype(), ++depth)
        if (const Property* p = o->properties().find(key); p && !hiddenFor(*p, version_)) return p->value;
    return {};
}

// A null object is ignored. setSpecial may take the write whole. Writing __proto__ replaces the
// prototype, and a value that is not an object gives asObject's result.
void Machine::set(Object* object, std::string_view name, const Value& value) {
    if (!object) return;
    if (object->setSpecial(*this, name, value)) return;
    const NameKey k(version_, name);
    if (k.view() == "__proto__") {
        object->setPrototype(value.asObject());
        return;
    }
    const Watcher* watcher = nullptr;
    if (object->watchers)
        for (const auto& w : *object->watchers)
            if (w.key == k.view()) watcher = &w;
    if (!watcher) return assign(object, k, name, value);
    Value stored;
    std::optional<ScriptThrow> thrown;
    {
        // The watcher counts as both a read and a write of its property
        // while it runs (not while its value is written).
        AccessScope scope(*this, object, k, kGet | kSet);
        if (!scope.entered()) return assign(object, k, name, value);
        // The callback may unwatch or watch again while it runs.
        const Value callback(watcher->callback), userData = watcher->userData;
        // The callback gets the name, the old value, the new value and the user data; what it
        // returns is what gets stored.
        Value args[] = {Value(name), plainValue(object, k), value, userData};
        try {
            stored = call(callback, Value(object), args);
        } catch (ScriptThrow& t) {
            thrown = std::move(t);
        }
    }
    // A throw from the watcher leaves the property undefined, then goes on.
    assign(object, k, name, stored);
    // Rethrown only after the scope has closed and the store is done, so the access counts are
    // already back down.
    if (thrown) throw *thrown;
}

// Walks the chain for at most kChainLimit objects. An accessor pair found anywhere takes the write
// through its setter, with the first object as `this`, and no own property is made. A plain own
// property is overwritten unless ReadOnly. A plain inherited one, read-only or not, is shadowed:
// with x = 1 on the prototype, writing 2 adds an own x = 2 and the prototype keeps 1.
void Machine::assign(Object* object, std::string_view k, std::string_view name, const Value& value) {
    // A getter/setter pair here or inherited takes the write.
    int depth = 0;
    for (Object* o = object; o && depth < kChainLimit; o = o->prototype(), ++depth) {
        Property* p = o->properties().find(k);
        if (!p || hiddenFor(*p, version_)) continue;
        if (p->getter || p->setter) {
            if (p->setter) {
                Value setter(p->setter);
                AccessScope scope(*this, object, k, kSet);
                if (scope.entered()) {
                    Value args[] = {value};
                    call(setter, Value(object), args);
                }
            }
            // An own pair keeps the value too, for a getter past its depth;
            // the setter may have removed or replaced the property.
            if (o == object)
                if (Property* own = object->properties().find(k); own && (own->getter || own->setter)) own->value = value;
            return;
        }
        if (o == object) {
            if (!(p->flags & property_flag::ReadOnly)) p->value = value;
            return;
        }
        break;
    }
    // A new property has no flags: enumerable, deletable and writable.
    Property& p = object->properties().add(k, name);
    p.value = value;
    p.flags = 0;
}

bool Machine::visible(const Property& property) const { return !hiddenFor(property, version_); }

bool Machine::has(Object* object, std::string_view name) {
    Value ignored;
    return lookup(object, NameKey(version_, name), name, ignored);
}

// Removes own properties only: an inherited name, a hidden property or a DontDelete one gives
// false and stays.
bool Machine::remove(Object* object, std::string_view name) {
    if (!object) return false;
    const NameKey k(version_, name);
    Property* p = object->properties().find(k);
    if (!p || hiddenFor(*p, version_) || (p->flags & property_flag::DontDelete)) return false;
    return object->properties().remove(k);
}

// Overwrites any getter/setter pair and flags already under the key; newArray, newClass and
// defineMethod set properties this way.
void Machine::define(Object* object, std::string_view name, const Value& value, std::uint16_t flags) {
    Property& p = object->properties().add(NameKey(version_, name), name);
    p.value = value;
    p.getter = p.setter = nullptr;
    p.flags = flags;
}

void Machine::numberNative(NativeFunction* function, int table, int index) {
    // The table sits in the high 16 bits and index + 1 in the low 16, so no numbered native has id
    // 0; looseEquals treats 0 as unnumbered. Table 2, index 3 gives 0x00020004.
    function->nativeId = static_cast<std::uint32_t>(table) << 16 | static_cast<std::uint32_t>(index + 1);
    builtins_.natives.emplace_back(function->nativeId, function->code());
}

NativeFunction* Machine::makeNative(int table, int index) {
    // The index must stay below 0xFFFF so that index + 1 fits in 16 bits. An id never recorded by
    // numberNative gives nullptr.
    if (table < 0 || table > 0xFFFF || index < 0 || index >= 0xFFFF) return nullptr;
    const auto id = static_cast<std::uint32_t>(table) << 16 | static_cast<std::uint32_t>(index + 1);
    for (const auto& [known, code] : builtins_.natives)
        if (known == id) {
            // A new function object that shares the code and id, which lets looseEquals before
            // version 6 count it equal to the built-in it copies.
            NativeFunction* f = newNative(code);
            f->nativeId = id;
            return f;
        }
    return nullptr;
}

// Returns the new native so the caller can number it or give it properties.
NativeFunction* Machine::defineMethod(Object* object, std::string_view name, NativeFunction::Code code) {
    NativeFunction* f = newNative(code);
    define(object, name, Value(static_cast<Object*>(f)));
    return f;
}

// Each prototype level collects its own names. seen holds version keys, so a name met at a nearer
// level, even a hidden or DontEnum one, is never listed from a farther one. The object's special
// names open its own level. With a then b on the prototype and c on the object, the levels are [c]
// and [b, a], and out gets b, a, c.
void Machine::enumerableNames(Object* object, std::vector<std::string>& out) {
    // A name belongs to the nearest object that has it (a hidden one hides
    // it further up too).
    std::unordered_set<std::string> seen;
    std::vector<std::vector<std::string>> levels;
    auto add = [&](std::vector<std::string>& level, const std::string& name, bool hidden) {
        if (seen.insert(key(name)).second && !hidden) level.push_back(name);
    };
    std::vector<std::string> special;
    object->specialNames(*this, special);
    int depth = 0;
    for (Object* o = object; o && depth < kChainLimit; o = o->prototype(), ++depth) {
        auto& level = levels.emplace_back();
        if (o == object)
            for (const auto& name : special) add(level, name, false);
        std::vector<const Property*> own;
        o->properties().forEach([&](const Property& p) { own.push_back(&p); });
        // The newest first, as the reference player lists them.
        for (auto it = own.rbegin(); it != own.rend(); ++it)
            add(level, (*it)->name, ((*it)->flags & property_flag::DontEnum) || hiddenFor(**it, version_));
    }
    // The furthest prototype's names come first, the object's own last.
    for (auto level = levels.rbegin(); level != levels.rend(); ++level)
        for (auto& name : *level) out.push_back(std::move(name));
}

// ---------------------------------------------------------------- conversions

// The longest decimal number at the start of s (after spaces): version 4
// movies read "12px" as 12 and "abc" as 0.
static double parseNumberPrefix(std::string_view s) {
    // Example: "  -12.5e3px" skips the spaces and matches -12.5e3, giving -12500; "1e" ignores the
    // bare e and gives 1; ".5" gives 0.5; "-" and "abc" have no digits and give 0.
    std::string text(s);
    const char* start = text.c_str();
    while (*start && isSpace(*start)) ++start;
    const char* p = start;
    if (*p == '+' || *p == '-') ++p;
    bool digits = false;
    while (*p >= '0' && *p <= '9') ++p, digits = true;
    if (*p == '.') {
        ++p;
        while (*p >= '0' && *p <= '9') ++p, digits = true;
    }
    if (!digits) return 0;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        if (*q == '+' || *q == '-') ++q;
        if (*q >= '0' && *q <= '9') {
            while (*q >= '0' && *q <= '9') ++q;
            p = q;
        }
    }
    // Copies just the matched span, so strtod sees nothing after it.
    return std::strtod(std::string(start, p).c_str(), nullptr);
}

// Empty or all-space text is NaN from version 5. A hexadecimal string ignores leading space: "
// 0x10" is 16, and "-0x10" is -16. Any character that is not a hex digit makes it NaN, and digits
// past 32 bits wrap: "0x100000000" is 0.
static double parseNumber(std::string_view s, int version) {
    const double nan = stringNaN();
    if (version < 5) return parseNumberPrefix(s);
    // White space may lead, not trail.
    std::size_t i = 0;
    while (i < s.size() && isSpace(s[i])) ++i;
    const bool leadingSpace = i > 0;
    std::string_view rest = s.substr(i);
    if (rest.empty()) return nan;
    bool negative = false;
    std::string_view digits = rest;
    if (digits[0] == '-' || digits[0] == '+') {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
    }
    // Hexadecimal and octal integers (from version 6) wrap to 32 bits and
    // read as signed before their sign applies: "0xFFFFFFFF" is -1.
    const auto wrapped = [negative](std::uint32_t v) {
        const double n = static_cast<std::int32_t>(v);
        return negative ? -n : n;
    };
    if (version >= 6 && digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        std::uint32_t v = 0;
        for (char c : digits.substr(2)) {
            int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
            if (d < 0) return nan;
            v = v * 16 + static_cast<std::uint32_t>(d);
        }
        return wrapped(v);
    }
    // From version 6 a leading zero followed by octal digits only is octal
    // (not after white space: " 010" is ten).
    if (version >= 6 && !leadingSpace && digits.size() > 1 && digits[0] == '0' &&
        digits.find_first_not_of("01234567") == std::string_view::npos) {
        std::uint32_t v = 0;
        for (char c : digits) v = v * 8 + static_cast<std::uint32_t>(c - '0');
        return wrapped(v);
    }
    // Only the decimal forms: no "inf", "nan" or hexadecimal floats from strtod.
    for (char c : rest)
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')) return nan;
    std::string text(rest);
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // strtod must use the whole text: "12 " fails the character check, and "+-1" leaves strtod at
    // the start, so both are NaN.
    if (end == text.c_str() || *end) return nan;
    return v;
}

double Machine::toNumber(const Value& value) {
    switch (value.type()) {
    case Type::Undefined:
    // quiet_NaN here, not stringNaN, so under sameNumber these NaNs and those of unreadable text
    // compare by their differing bits.
    case Type::Null: return version_ >= 7 ? std::numeric_limits<double>::quiet_NaN() : 0.0;
    case Type::Boolean: return value.boolean() ? 1 : 0;
    case Type::Number: return value.number();
    case Type::String: return parseNumber(value.string(), version_);
    // The Number hint means even a clip goes through its valueOf rather than its path.
    case Type::Object: {
        Value p = toPrimitive(value, Hint::Number);
        // valueOf gave an object: no number (before version 5, as text that
        // is no number, 0).
        if (p.isObject()) return version_ < 5 ? 0.0 : std::numeric_limits<double>::quiet_NaN();
        return toNumber(p);
    }
    }
    return 0;
}

// undefined reads "" before version 7. An object goes through toPrimitive with the String hint, so
// a clip becomes its path.
std::string Machine::toString(const Value& value) {
    switch (value.type()) {
    case Type::Undefined: return version_ >= 7 ? "undefined" : "";
    case Type::Null: return "null";
    case Type::Boolean: return value.boolean() ? "true" : "false";
    case Type::Number: return numberToString(value.number());
    case Type::String: return value.string();
    case Type::Object: {
        Value p = toPrimitive(value, Hint::String);
        // The method gave an object (a clip stands for its path), or there
        // is none: the type's name.
        if ((p.isObject() && !dynamic_cast<ClipObject*>(p.object())) ||
            (p.isUndefined() && !hasPrimitiveMethod(value.object())))
            return value.object()->asFunction() ? "[type Function]" : "[type Object]";
        // A method that returned a clip reaches here and recurses, turning into that clip's path.
        return toString(p);
    }
    }
    return {};
}

// Before version 7 a string is true only when it reads as a nonzero number: "0" and "abc" are
// false, "1" is true, and before version 5 "12px" is true through the prefix parser. From version
// 7 any non-empty string is true, even "0".
bool Machine::toBoolean(const Value& value) const {
    switch (value.type()) {
    case Type::Undefined:
    case Type::Null: return false;
    case Type::Boolean: return value.boolean();
    case Type::Number: return value.number() != 0 && !std::isnan(value.number());
    case Type::String: {
        if (version_ >= 7) return !value.string().empty();
        double n = parseNumber(value.string(), version_);
        return n != 0 && !std::isnan(n);
    }
    case Type::Object: return true;
    }
    return false;
}

// Zero or negative values keep the current limit, and positive ones are capped at the defaults, so
// a movie can only lower them.
void Machine::applyMovieLimits(int recursionLimit, int seconds) {
    if (recursionLimit > 0) recursionLimit_ = std::min(recursionLimit, kDefaultRecursionLimit);
    if (seconds > 0) timeLimit_ = std::min<double>(seconds, kDefaultTimeLimit);
}

// NaN and infinities give 0. The truncated value is reduced into [0, 2^32) and read as signed:
// 4294967295.7 gives -1, and -1.5 truncates to -1, becomes 4294967295, then -1.
std::int32_t Machine::toInt32(const Value& value) {
    double n = toNumber(value);
    if (!std::isfinite(n)) return 0;
    double m = std::fmod(std::trunc(n), 4294967296.0);
    if (m < 0) m += 4294967296.0;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(m));
}

// Conversions look their methods up without asking __resolve.
Value Machine::conversionMethod(Object* object, std::string_view name) {
    Value method;
    try {
        lookup(object, NameKey(version_, name), name, method);
    } catch (ScriptThrow& thrown) {
        if (!pendingThrow_) pendingThrow_ = std::move(thrown.value);
        return {};
    }
    return method;
}

// Dereferences the optional unchecked, so call it only when a throw is pending.
Value Machine::takePendingThrow() {
    Value thrown = std::move(*pendingThrow_);
    pendingThrow_.reset();
    return thrown;
}

// True when toString or valueOf resolves to a function; toString uses this to tell an object with
// no methods from one whose method returned undefined.
bool Machine::hasPrimitiveMethod(Object* object) {
    for (const char* name : {"toString", "valueOf"}) {
        Value method = conversionMethod(object, name);
        if (method.isObject() && method.object()->asFunction()) return true;
    }
    return false;
}

Value Machine::toPrimitive(const Value& value, Hint hint) {
    Object* object = value.asObject();
    // Primitives pass through unchanged.
    if (!object) return value;
    if (auto* clip = dynamic_cast<ClipObject*>(object)) {
        // A clip becomes its path for any hint but Number.
        if (hint != Hint::Number) return Value(clip->path(false));
    }
    // One method answers: valueOf, or toString for text. What it gives is
    // the primitive even when it is an object (the caller then takes the
    // object's type name or NaN, without asking the other method). Only an
    // object that lacks the method falls back on the other.
    const char* order[2] = {"valueOf", "toString"};
    // With the String hint toString is asked first; an object with only valueOf still has it
    // called.
    if (hint == Hint::String) std::swap(order[0], order[1]);
    for (const char* name : order) {
        Value method = conversionMethod(object, name);
        if (!method.isObject() || !method.object()->asFunction()) continue;
        return call(method, value, {});
    }
    // An object with neither method (no prototype) is undefined as a primitive.
    return Value();
}

// Right operand converts before left, which shows whenever valueOf has side effects. 1 + "2" gives
// "12", and true + 1 gives 2.
Value Machine::add(const Value& a, const Value& b) {
    // Both sides ask valueOf, the right one first. Text wins: then a side
    // whose valueOf gave an object asks toString; otherwise such a side is
    // converted to a number again (valueOf is called once more).
    Value right = toPrimitive(b), left = toPrimitive(a);
    // A clip given back by a method counts as resolved, since toString turns it into its path.
    const auto unresolved = [](const Value& p) { return p.isObject() && !dynamic_cast<ClipObject*>(p.object()); };
    if (left.isString() || right.isString()) {
        std::string text = toString(unresolved(left) ? a : left);
        return Value(text + toString(unresolved(right) ? b : right));
    }
    const double x = unresolved(left) ? toNumber(a) : toNumber(left);
    return Value(x + (unresolved(right) ? toNumber(b) : toNumber(right)));
}

// Wrappers come from the Boolean, Number or String read from _global at call time, so a script
// that replaces one changes the wrapper; a missing or non-function constructor gives nullptr, as
// do undefined and null.
Object* Machine::toObject(const Value& value) {
    switch (value.type()) {
    case Type::Object: return value.object();
    case Type::Undefined:
    case Type::Null: return nullptr;
    case Type::Boolean: {
        Value c = get(global_, "Boolean");
        Value args[] = {value};
        return construct(c, args).asObject();
    }
    case Type::Number: {
        Value c = get(global_, "Number");
        Value args[] = {value};
        return construct(c, args).asObject();
    }
    case Type::String: {
        Value c = get(global_, "String");
        Value args[] = {value};
        return construct(c, args).asObject();
    }
    }
    return nullptr;
}

std::string Machine::numberToString(double n) {
    if (std::isnan(n)) return "NaN";
    if (std::isinf(n)) return n > 0 ? "Infinity" : "-Infinity";
    if (n == 0) return "0";
    char buffer[40];
    // Fifteen significant digits: 0.1 gives "0.1", and 123456789012345678 gives
    // "1.23456789012346e+17".
    std::snprintf(buffer, sizeof buffer, "%.15g", n);
    if (std::isinf(std::strtod(buffer, nullptr))) {
        // Rounding up would pass the largest double (Number.MAX_VALUE): the
        // reference player drops the digits beyond the fifteenth instead.
        std::snprintf(buffer, sizeof buffer, "%.20e", n);
        // For Number.MAX_VALUE, %.20e gives 1.79769313486231570815e+308; keeping 16 characters (17
        // with a minus sign) leaves fifteen digits, and the result is "1.79769313486231e+308".
        std::string digits(buffer, n < 0 ? 17 : 16);
        while (digits.back() == '0') digits.pop_back();
        if (digits.back() == '.') digits.pop_back();
        std::snprintf(buffer, sizeof buffer, "%s", (digits + std::strchr(buffer, 'e')).c_str());
    }
    std::string text = buffer;
    // Exponents without the zero padding C adds: 1e-05 is "1e-5".
    std::size_t e = text.find('e');
    // Zeros are removed right after the exponent's sign until one digit remains: "1e-05" becomes
    // "1e-5", and "1e+21" stays as it is.
    if (e != std::string::npos) {
        std::size_t digits = e + 2;
        while (digits + 1 < text.size() && text[digits] == '0') text.erase(digits, 1);
    }
    return text;
}

std::string_view Machine::typeOf(const Value& value) const {
    switch (value.type()) {
    case Type::Undefined: return "undefined";
    case Type::Null: return "null";
    case Type::Boolean: return "boolean";
    case Type::Number: return "number";
    case Type::String: return "string";
    // An object answers through its own typeOf, which lets functions and other kinds differ.
    case Type::Object: return value.object()->typeOf();
    }
    return "undefined";
}

// No conversion: types must match, NaNs are equal only with the same bits, and objects must be the
// same object.
bool Machine::strictEquals(const Value& a, const Value& b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
    case Type::Undefined:
    case Type::Null: return true;
    case Type::Boolean: return a.boolean() == b.boolean();
    case Type::Number: return sameNumber(a.number(), b.number());
    case Type::String: return a.string() == b.string();
    case Type::Object: return a.object() == b.object();
    }
    return false;
}

bool Machine::looseEquals(const Value& a, const Value& b) {
    if (a.isNumber() && b.isNumber()) return sameNumber(a.number(), b.number());
    if (a.type() == b.type()) {
        // Before version 6 two clips with the same path are equal even when they are two objects.
        if (a.isObject() && version_ < 6) {
            // Two clips are the same clip when their paths are.
            auto* ca = dynamic_cast<ClipObject*>(a.object());
            auto* cb = dynamic_cast<ClipObject*>(b.object());
            if (ca && cb) return ca == cb || ca->path(false) == cb->path(false);
            // So are ASnative's copies of a built-in and that built-in.
            Function* fa = a.object()->asFunction();
            Function* fb = b.object()->asFunction();
            auto* na = fa ? dynamic_cast<NativeFunction*>(fa) : nullptr;
            auto* nb = fb ? dynamic_cast<NativeFunction*>(fb) : nullptr;
            if (na && nb && na->nativeId && na->nativeId == nb->nativeId) return true;
        }
        return strictEquals(a, b);
    }
    // undefined equals null and itself.
    if (a.isNullish() && b.isNullish()) return true;
    // An object with no primitive form (no valueOf, no toString) equals undefined and null.
    if (a.isNullish() && b.isObject()) return toPrimitive(b).isNullish();
    if (b.isNullish() && a.isObject()) return toPrimitive(a).isNullish();
    if (a.isNullish() || b.isNullish()) return false;
    // Strings convert to numbers against numbers, and booleans become 1 or 0 and compare again:
    // true == "1" becomes 1 == "1", then 1 == 1.
    if (a.isNumber() && b.isString()) return looseEquals(a, Value(toNumber(b)));
    if (a.isString() && b.isNumber()) return looseEquals(Value(toNumber(a)), b);
    if (a.isBoolean()) return looseEquals(Value(a.boolean() ? 1.0 : 0.0), b);
    if (b.isBoolean()) return looseEquals(a, Value(b.boolean() ? 1.0 : 0.0));
    // An object against a primitive compares by its primitive; a method that gives an object makes
    // them unequal.
    if (a.isObject() && !b.isObject()) {
        Value p = toPrimitive(a);
        if (p.isObject()) return false;
        return looseEquals(p, b);
    }
    if (b.isObject() && !a.isObject()) {
        Value p = toPrimitive(b);
        if (p.isObject()) return false;
        return looseEquals(a, p);
    }
    return false;
}

// Two strings compare as std::string, so "10" < "9" is true while 10 < "9" is false. A NaN on
// either side gives undefined rather than false.
Value Machine::lessThan(const Value& a, const Value& b) {
    Value pa = toPrimitive(a, Hint::Number), pb = toPrimitive(b, Hint::Number);
    if (pa.isString() && pb.isString()) return Value(pa.string() < pb.string());
    // A valueOf that gave an object leaves no number to compare.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    double x = pa.isObject() ? nan : toNumber(pa), y = pb.isObject() ? nan : toNumber(pb);
    if (std::isnan(x) || std::isnan(y)) return Value();
    return Value(x < y);
}

// Starts at the object's prototype, not the object. At each level the interfaces the interpreter
// recorded for that prototype are checked too: one that is the constructor, or has the same
// prototype, matches. The walk stops after kChainLimit levels.
bool Machine::instanceOf(const Value& value, Object* constructor) {
    Object* object = value.asObject();
    if (!object || !constructor) return false;
    Object* prototype = get(constructor, "prototype").asObject();
    if (!prototype) return false;
    const auto& interfaces = interpreter_->interfaces();
    int depth = 0;
    for (Object* o = object->prototype(); o && depth < kChainLimit; o = o->prototype(), ++depth) {
        if (o == prototype) return true;
        auto it = interfaces.find(o);
        if (it == interfaces.end()) continue;
        for (Object* i : it->second) {
            if (i == constructor) return true;
            Object* ip = get(i, "prototype").asObject();
            if (ip == prototype) return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- making objects

Object* Machine::newObject() { return heap_.make<Object>(builtins_.objectPrototype); }

// Uses the makeArray hook when set. Otherwise it builds indexed properties and a length on
// arrayPrototype, or on objectPrototype before that exists: {a, b} gives "0", "1" and length 2.
Object* Machine::newArray(std::vector<Value> items) {
    if (builtins_.makeArray) return builtins_.makeArray(*this, std::move(items));
    Object* array = heap_.make<Object>(builtins_.arrayPrototype ? builtins_.arrayPrototype : builtins_.objectPrototype);
    for (std::size_t i = 0; i < items.size(); ++i) define(array, std::to_string(i), items[i], 0);
    define(array, "length", Value(static_cast<double>(items.size())));
    return array;
}

// Natives inherit from the function prototype.
NativeFunction* Machine::newNative(NativeFunction::Code call, NativeFunction::Code construct) {
    return heap_.make<NativeFunction>(builtins_.functionPrototype, call, construct);
}

// Links both ways: constructor.prototype is the prototype, and prototype.constructor points back.
NativeFunction* Machine::newClass(Object* prototype, NativeFunction::Code call, NativeFunction::Code construct) {
    NativeFunction* constructor = newNative(call, construct);
    define(constructor, "prototype", Value(prototype));
    define(prototype, "constructor", Value(static_cast<Object*>(constructor)));
    return constructor;
}

// ---------------------------------------------------------------- the collector

void Machine::collect(const std::function<void(Marker&)>& markRoots) {
    // Roots are _global, the built-in prototypes and constructors, every registered class, the
    // interpreter's own roots, and the caller's, when given.
    heap_.collect([&](Marker& marker) {
        marker.mark(global_);
        Builtins& b = builtins_;
        for (Object* o : {b.objectPrototype, b.functionPrototype, b.arrayPrototype, b.stringPrototype,
                          b.numberPrototype, b.booleanPrototype, b.datePrototype, b.errorPrototype,
                          b.movieClipPrototype, b.buttonPrototype, b.textFieldPrototype, b.objectConstructor,
                          b.functionConstructor})
            marker.mark(o);
        for (auto& [name, constructor] : registeredClasses_) marker.mark(constructor);
        interpreter_->markRoots(marker);
        if (markRoots) markRoots(marker);
    });
}

// A null constructor removes the symbol. Registered constructors stay alive because collect marks
// them.
void Machine::registerClass(std::string_view symbol, Object* constructor) {
    if (constructor)
        registeredClasses_[std::string(symbol)] = constructor;
    else
        registeredClasses_.erase(std::string(symbol));
}

// nullptr for a symbol that was never registered or has been removed.
Object* Machine::registeredClass(std::string_view symbol) const {
    auto it = registeredClasses_.find(std::string(symbol));
    return it == registeredClasses_.end() ? nullptr : it->second;
}

}  // namespace player::script
