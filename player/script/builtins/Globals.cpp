// The global functions of the language core: ASSetPropFlags, parseInt,
// parseFloat, isNaN, isFinite, escape, unescape, and the Error class.

#include "player/script/Machine.h"
#include "player/script/builtins/ArrayObject.h"
#include "player/script/builtins/Install.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace player::script {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Only these six ASCII whitespace characters count.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// ASSetPropFlags(object, names, set, clear): names are null (every
// property), an array of names or a comma-separated string (any other
// value as its text).
Value setPropFlags(Machine& m, const Value&, Arguments args) {
    // A first argument that is not an object changes nothing.
    Object* object = argument(args, 0).asObject();
    if (!object) return {};
    Value names = argument(args, 1);
    // Flags are 16-bit. The clear bits are removed first and the set bits added after, so a bit in
    // both ends up set: flags 0101 with set 0010 and clear 0100 give 0011.
    auto set = static_cast<std::uint16_t>(m.toInt32(argument(args, 2)));
    auto clear = static_cast<std::uint16_t>(args.size() > 3 ? m.toInt32(args[3]) : 0);
    auto apply = [&](Property& p) { p.flags = static_cast<std::uint16_t>((p.flags & ~clear) | set); };
    if (names.isNull()) {
        // Every name is gathered before any flags change; each is then looked up again.
        std::vector<std::string> keys;
        object->properties().forEach([&](const Property& p) { keys.push_back(m.key(p.name)); });
        for (const auto& k : keys)
            if (Property* p = object->properties().find(k)) apply(*p);
        return {};
    }
    std::vector<std::string> list;
    // Only an ArrayObject counts as a list of names; any other object goes through toString.
    if (auto* array = dynamic_cast<ArrayObject*>(names.asObject())) {
        double length = m.toNumber(m.get(array, "length"));
        // At most 65536 names are read from the array.
        for (int i = 0; i < length && i < 65536; ++i) list.push_back(m.toString(m.get(array, std::to_string(i))));
    } else {
        std::string text = m.toString(names);
        std::size_t start = 0;
        // Splits at every comma and keeps empty pieces: "a,,b" gives "a", "", "b"; "a," gives "a"
        // and ""; and "" gives one empty name.
        while (start <= text.size()) {
            std::size_t comma = text.find(',', start);
            if (comma == std::string::npos) comma = text.size();
            list.push_back(text.substr(start, comma - start));
            start = comma + 1;
        }
    }
    for (const auto& name : list)
        if (Property* p = object->properties().find(m.key(name))) apply(*p);
    return {};
}

// 99 marks a character that is no digit. It is above any radix up to 36, so the parse loop stops
// there.
int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

Value parseIntFunction(Machine& m, const Value&, Arguments args) {
    if (args.empty()) return {};
    std::string text = m.toString(args[0]);
    int radix = 0;
    if (args.size() > 1) {
        Value r = args[1];
        // The radix must be a number value: parseInt("10", "16") is NaN.
        if (!r.isNumber()) return Value(kNaN);
        double rn = r.number();
        // The radix must lie from 2 to 36, and a fraction is dropped: 16.9 works as 16.
        if (std::isnan(rn) || rn < 2 || rn > 36) return Value(kNaN);
        radix = static_cast<int>(rn);
    }
    std::size_t i = 0;
    bool leadingSpace = false;
    while (i < text.size() && isSpace(text[i])) {
        ++i;
        leadingSpace = true;
    }
    (void)leadingSpace;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // Without a radix: "0x1F" is read in base 16 as 31, "017" in base 8 as 15, and a lone "0" in
    // base 10. "08" picks base 8, stops at the 8 and gives 0.
    if (radix == 0) {
        if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
            radix = 16;
            i += 2;
        } else if (i + 1 < text.size() && text[i] == '0') {
            radix = 8;
        } else {
            radix = 10;
        }
    } else if (radix == 16 && i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        i += 2;
    }
    double value = 0;
    bool any = false;
    for (; i < text.size(); ++i) {
        int d = digitValue(text[i]);
        // Parsing stops at the first character that is no digit of the radix: "12px" gives 12.
        if (d >= radix) break;
        value = value * radix + d;
        any = true;
    }
    // No digits read gives NaN, as with "0x" or "abc".
    if (!any) return Value(kNaN);
    return Value(negative ? -value : value);
}

Value parseFloatFunction(Machine& m, const Value&, Arguments args) {
    if (args.empty()) return {};
    std::string text = m.toString(args[0]);
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    // The longest decimal prefix: sign, digits, point, digits, exponent.
    std::size_t j = i;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    std::size_t digits = 0;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j, ++digits;
    if (j < text.size() && text[j] == '.') {
        ++j;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j, ++digits;
    }
    // At least one digit is needed, before or after the point: "." and "-" are NaN, while ".5" is
    // 0.5.
    if (digits == 0) return Value(kNaN);
    // The exponent is taken only when digits follow it: "1e" is 1 and "2e3x" is 2000.
    if (j < text.size() && (text[j] == 'e' || text[j] == 'E')) {
        std::size_t k = j + 1;
        if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
        if (k < text.size() && text[k] >= '0' && text[k] <= '9') {
            while (k < text.size() && text[k] >= '0' && text[k] <= '9') ++k;
            j = k;
        }
    }
    // strtod sees only the prefix found above.
    return Value(std::strtod(text.substr(i, j - i).c_str(), nullptr));
}

// Without an argument the number is NaN (not undefined's number, which is 0
// before version 7).
double numberArgument(Machine& m, Arguments args) {
    return args.empty() ? std::numeric_limits<double>::quiet_NaN() : m.toNumber(args[0]);
}

Value isNaNFunction(Machine& m, const Value&, Arguments args) { return Value(std::isnan(numberArgument(m, args))); }

Value isFiniteFunction(Machine& m, const Value&, Arguments args) { return Value(std::isfinite(numberArgument(m, args))); }

// Letters and digits are kept and every other byte becomes %XX in capital hex, so " " becomes
// "%20". A NUL byte ends the output.
Value escapeFunction(Machine& m, const Value&, Arguments args) {
    if (args.empty()) return {};
    std::string text = m.toString(args[0]);
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (c == 0) break;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return Value(out);
}

Value unescapeFunction(Machine& m, const Value&, Arguments args) {
    if (args.empty()) return {};
    std::string text = m.toString(args[0]);
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Each '+' becomes a space.
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // A broken escape drops the % and the characters it took.
            int high = i + 1 < text.size() ? digitValue(text[i + 1]) : 99;
            int low = i + 2 < text.size() ? digitValue(text[i + 2]) : 99;
            // Both characters must be hex digits. A decoded NUL ends the output.
            if (high < 16 && low < 16) {
                char decoded = static_cast<char>(high * 16 + low);
                if (decoded == 0) break;
                out += decoded;
            }
            // Two characters are skipped even when the escape is broken: "%G1ab" gives "ab", and a
            // "%4" at the end gives nothing.
            i += 2;
        } else {
            out += c;
        }
    }
    return Value(out);
}

// Called without an object, it constructs through whatever Error the global object holds now. On
// an object it sets message only when a first argument is given and is not undefined; otherwise
// the prototype's "Error" shows through.
Value errorCall(Machine& m, const Value& self, Arguments args) {
    Object* error = self.asObject();
    if (!error) {
        Value constructor = m.get(m.global(), "Error");
        return m.construct(constructor, args);
    }
    if (!args.empty() && !args[0].isUndefined()) m.set(error, "message", args[0]);
    return self;
}

// ASnative(table, index): the built-in of that number, made anew each time.
Value asNative(Machine& m, const Value&, Arguments args) {
    // Fewer than two arguments, or a pair makeNative does not know, gives undefined.
    if (args.size() < 2) return {};
    NativeFunction* f = m.makeNative(m.toInt32(args[0]), m.toInt32(args[1]));
    return f ? Value(static_cast<Object*>(f)) : Value();
}

// toString gives the message alone, with no name before it.
Value errorToString(Machine& m, const Value& self, Arguments) { return Value(m.toString(m.get(self, "message"))); }

}  // namespace

void installGlobals(Machine& m) {
    Object* global = m.global();
    m.numberNative(m.defineMethod(global, "ASSetPropFlags", setPropFlags), 1, 0);
    m.defineMethod(global, "ASnative", asNative);
    m.defineMethod(global, "parseInt", parseIntFunction);
    m.defineMethod(global, "parseFloat", parseFloatFunction);
    m.defineMethod(global, "isNaN", isNaNFunction);
    m.defineMethod(global, "isFinite", isFiniteFunction);
    m.defineMethod(global, "escape", escapeFunction);
    m.defineMethod(global, "unescape", unescapeFunction);
    // Version 4 movies have no such names: to them NaN is an undefined variable.
    if (m.version() >= 5) {
        m.define(global, "NaN", Value(kNaN));
        m.define(global, "Infinity", Value(std::numeric_limits<double>::infinity()));
    }

    Object* errorPrototype = m.newObject();
    // The prototype is also kept on the machine's builtins.
    m.builtins().errorPrototype = errorPrototype;
    NativeFunction* error = m.newClass(errorPrototype, errorCall);
    m.define(errorPrototype, "message", Value("Error"));
    m.define(errorPrototype, "name", Value("Error"));
    m.defineMethod(errorPrototype, "toString", errorToString);
    // OnlyVersion7 hides Error from movies before version 7.
    m.define(global, "Error", Value(static_cast<Object*>(error)), property_flag::DontEnum | property_flag::OnlyVersion7);
}

}  // namespace player::script
