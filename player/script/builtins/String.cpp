// String: the constructor, fromCharCode and the methods of its prototype, by
// the movie's version's rules (characters are UTF-16 units from version 6
// on, bytes before; a few arguments read differently in version 5).

#include "player/script/Machine.h"
#include "player/script/builtins/ArrayObject.h"
#include "player/script/builtins/BoxedObject.h"
#include "player/script/builtins/StringChars.h"
#include "player/script/builtins/Text.h"
#include "player/text/Utf8.h"

#include <cmath>

namespace player::script {

std::u16string toChars(const Machine& machine, std::string_view s) {
    if (machine.version() >= 6) return utf8::toUtf16(s);
    std::u16string out;
    out.reserve(s.size());
    for (char c : s) out.push_back(static_cast<unsigned char>(c));
    return out;
}

std::string fromChars(const Machine& machine, std::u16string_view chars) {
    if (machine.version() >= 6) return utf8::fromUtf16(chars);
    std::string out;
    out.reserve(chars.size());
    for (char16_t c : chars) out.push_back(static_cast<char>(c & 0xFF));
    return out;
}

std::size_t stringLength(const Machine& machine, std::string_view s) {
    if (machine.version() < 6) return s.size();
    std::size_t n = 0;
    // UTF-16 units of UTF-8 text: a four-byte sequence is two, every other
    // lead byte one (malformed bytes are one replacement character each, as
    // toUtf16 makes them, so count through it when in doubt).
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) n += c >= 0xF0 ? 2 : 1;
    if (n != s.size()) return utf8::toUtf16(s).size();
    return n;
}

namespace {

// The text a method works on: a String object's own string, or this as text.
std::u16string selfChars(Machine& m, const Value& self) {
    if (Object* o = self.asObject()) {
        Value p = o->primitive();
        if (p.isString()) return toChars(m, p.string());
    }
    return toChars(m, m.toString(self));
}

Value result(Machine& m, std::u16string_view chars) { return Value(fromChars(m, chars)); }

// An integer argument as the reference player reads positions: ToInt32 (so
// 4294967297 is 1), undefined and NaN as 0.
std::int64_t position(Machine& m, const Value& v) { return m.toInt32(v); }

std::size_t clampTo(std::int64_t n, std::size_t length) {
    return n < 0 ? 0 : static_cast<std::size_t>(std::min<std::int64_t>(n, static_cast<std::int64_t>(length)));
}

Value charAt(Machine& m, const Value& self, Arguments args) {
    std::u16string s = selfChars(m, self);
    std::int64_t i = position(m, argument(args, 0));
    if (i < 0 || i >= static_cast<std::int64_t>(s.size())) return Value("");
    return result(m, std::u16string_view(s).substr(static_cast<std::size_t>(i), 1));
}

Value charCodeAt(Machine& m, const Value& self, Arguments args) {
    std::u16string s = selfChars(m, self);
    std::int64_t i = position(m, argument(args, 0));
    if (i < 0) return Value(std::nan(""));
    // Past the end version 5 answers 0, later versions NaN.
    if (i >= static_cast<std::int64_t>(s.size())) return m.version() < 6 ? Value(0) : Value(std::nan(""));
    return Value(static_cast<double>(s[static_cast<std::size_t>(i)]));
}

Value concat(Machine& m, const Value& self, Arguments args) {
    std::string out = fromChars(m, selfChars(m, self));
    for (const auto& v : args) out += m.toString(v);
    return Value(out);
}

Value fromCharCode(Machine& m, const Value&, Arguments args) {
    if (m.version() < 6) {
        // Before version 6 a code past 255 is a double-byte character of the
        // code page, its high byte first; a zero byte ends the string.
        std::string bytes;
        for (const auto& v : args) {
            auto code = static_cast<std::uint32_t>(m.toInt32(v)) & 0xFFFF;
            if (code > 0xFF) bytes.push_back(static_cast<char>(code >> 8));
            bytes.push_back(static_cast<char>(code & 0xFF));
        }
        return Value(bytes.substr(0, bytes.find('\0')));
    }
    std::u16string chars;
    for (const auto& v : args) {
        auto code = static_cast<char16_t>(static_cast<std::uint32_t>(m.toInt32(v)) & 0xFFFF);
        // A zero ends the string, as it does in the player's own strings.
        if (code == 0) break;
        chars.push_back(code);
    }
    return result(m, chars);
}

Value indexOf(Machine& m, const Value& self, Arguments args) {
    if (args.empty()) return {};
    std::u16string s = selfChars(m, self), needle = toChars(m, m.toString(args[0]));
    std::int64_t start = args.size() > 1 ? position(m, args[1]) : 0;
    if (start < 0) start = 0;
    if (start > static_cast<std::int64_t>(s.size())) return Value(-1);
    auto at = s.find(needle, static_cast<std::size_t>(start));
    return Value(at == std::u16string::npos ? -1.0 : static_cast<double>(at));
}

Value lastIndexOf(Machine& m, const Value& self, Arguments args) {
    if (args.empty()) return {};
    std::u16string s = selfChars(m, self), needle = toChars(m, m.toString(args[0]));
    std::size_t start = s.size();
    if (args.size() > 1 && !args[1].isUndefined()) {
        std::int64_t n = position(m, args[1]);
        if (n < 0) return Value(-1);
        start = static_cast<std::size_t>(std::min<std::int64_t>(n, static_cast<std::int64_t>(s.size())));
    }
    auto at = s.rfind(needle, start);
    return Value(at == std::u16string::npos ? -1.0 : static_cast<double>(at));
}

// slice(start, end): negative positions count from the end.
Value slice(Machine& m, const Value& self, Arguments args) {
    if (args.empty()) return {};
    std::u16string s = selfChars(m, self);
    auto relative = [&](const Value& v, std::size_t fallback) {
        if (v.isUndefined()) return fallback;
        std::int64_t n = position(m, v);
        if (n < 0) n += static_cast<std::int64_t>(s.size());
        return clampTo(n, s.size());
    };
    std::size_t start = relative(args[0], 0), end = relative(argument(args, 1), s.size());
    if (end <= start) return Value("");
    return result(m, std::u16string_view(s).substr(start, end - start));
}

// substr(start, count): a negative start counts from the end.
Value substr(Machine& m, const Value& self, Arguments args) {
    if (args.empty()) return {};
    std::u16string s = selfChars(m, self);
    std::int64_t start = position(m, args[0]);
    if (start < 0) start += static_cast<std::int64_t>(s.size());
    std::size_t from = clampTo(start, s.size());
    std::size_t count = s.size() - from;
    if (args.size() > 1 && !args[1].isUndefined()) {
        std::int64_t n = position(m, args[1]);
        count = n < 0 ? 0 : std::min<std::size_t>(count, static_cast<std::size_t>(n));
    }
    return result(m, std::u16string_view(s).substr(from, count));
}

// substring(a, b): negative positions are 0; the smaller is the start.
Value substring(Machine& m, const Value& self, Arguments args) {
    if (args.empty()) return {};
    std::u16string s = selfChars(m, self);
    std::size_t a = clampTo(position(m, args[0]), s.size());
    std::size_t b = args.size() > 1 && !args[1].isUndefined() ? clampTo(position(m, args[1]), s.size()) : s.size();
    if (b < a) std::swap(a, b);
    return result(m, std::u16string_view(s).substr(a, b - a));
}

Value split(Machine& m, const Value& self, Arguments args) {
    std::u16string s = selfChars(m, self);
    std::vector<Value> parts;
    Value separator = argument(args, 0);
    bool v5 = m.version() < 6;
    // Version 5 splits at commas when no separator is given; later versions
    // return the whole string (whatever the limit).
    if (separator.isUndefined() && !v5) return makeArray(m, {Value(fromChars(m, s))});
    std::u16string sep = separator.isUndefined() ? std::u16string(u",") : toChars(m, m.toString(separator));
    std::size_t limit = SIZE_MAX;
    if (args.size() > 1 && !args[1].isUndefined()) {
        std::int64_t n = position(m, args[1]);
        limit = n <= 0 ? 0 : static_cast<std::size_t>(n);
    }
    if (limit == 0) return makeArray(m);
    if (sep.empty()) {
        if (v5) return makeArray(m, {Value(fromChars(m, s))});
        for (std::size_t i = 0; i < s.size() && parts.size() < limit; ++i)
            parts.emplace_back(fromChars(m, std::u16string_view(s).substr(i, 1)));
        return makeArray(m, std::move(parts));
    }
    std::size_t from = 0;
    while (parts.size() < limit) {
        std::size_t at = s.find(sep, from);
        if (at == std::u16string::npos) {
            parts.emplace_back(fromChars(m, std::u16string_view(s).substr(from)));
            break;
        }
        parts.emplace_back(fromChars(m, std::u16string_view(s).substr(from, at - from)));
        from = at + sep.size();
    }
    return makeArray(m, std::move(parts));
}

Value toLowerCase(Machine& m, const Value& self, Arguments) { return result(m, text::toLower(selfChars(m, self))); }
Value toUpperCase(Machine& m, const Value& self, Arguments) { return result(m, text::toUpper(selfChars(m, self))); }

// toString and valueOf: the string inside a String object.
Value valueOf(Machine& m, const Value& self, Arguments) {
    if (self.isString()) return self;
    if (Object* o = self.asObject()) {
        Value p = o->primitive();
        if (p.isString()) return p;
        // String.prototype.toString on some other object: what the object is as text.
        if (!p.isUndefined()) return Value(m.toString(p));
    }
    return {};
}

Value callString(Machine& m, const Value&, Arguments args) {
    return args.empty() ? Value("") : Value(m.toString(args[0]));
}

Value constructString(Machine& m, const Value&, Arguments args) {
    return box(m, Value(args.empty() ? std::string() : m.toString(args[0])));
}

}  // namespace

void installString(Machine& m) {
    auto* prototype = m.heap().make<BoxedObject>(m.builtins().objectPrototype, Value(""));
    m.builtins().stringPrototype = prototype;
    NativeFunction* string = m.newClass(prototype, callString, constructString);
    m.defineMethod(string, "fromCharCode", fromCharCode);
    m.defineMethod(prototype, "valueOf", valueOf);
    m.defineMethod(prototype, "toString", valueOf);
    m.defineMethod(prototype, "charAt", charAt);
    m.defineMethod(prototype, "charCodeAt", charCodeAt);
    m.defineMethod(prototype, "concat", concat);
    m.defineMethod(prototype, "indexOf", indexOf);
    m.defineMethod(prototype, "lastIndexOf", lastIndexOf);
    m.defineMethod(prototype, "slice", slice);
    m.defineMethod(prototype, "split", split);
    m.defineMethod(prototype, "substr", substr);
    m.defineMethod(prototype, "substring", substring);
    m.defineMethod(prototype, "toLowerCase", toLowerCase);
    m.defineMethod(prototype, "toUpperCase", toUpperCase);
    m.define(m.global(), "String", string);
}

}  // namespace player::script
