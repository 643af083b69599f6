// Number and Boolean: their constructors (a conversion when called, a boxed
// primitive with new), their constants and the methods of their prototypes.

#include "player/script/Machine.h"
#include "player/script/builtins/BoxedObject.h"

#include <cmath>
#include <limits>

namespace player::script {

namespace {

// The number inside a Number object, or this as it is.
double selfNumber(const Value& self) {
    if (self.isNumber()) return self.number();
    if (Object* o = self.asObject()) {
        Value p = o->primitive();
        if (p.isNumber()) return p.number();
    }
    return std::nan("");
}

// Digits in another radix work on the 32-bit integer of the number, with
// its wrap-around (NaN is the smallest integer there, whose negation is
// itself: the reference player then writes digits below '0', and so do we).
std::string integerInRadix(std::int32_t n, int radix) {
    std::string digits;
    bool negative = n < 0;
    std::int32_t v = negative ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(n)) : n;
    do {
        int d = v % radix;
        digits.push_back(static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10));
        v /= radix;
    } while (v != 0);
    if (negative) digits.push_back('-');
    return {digits.rbegin(), digits.rend()};
}

Value numberToString(Machine& m, const Value& self, Arguments args) {
    double n = selfNumber(self);
    Value r = argument(args, 0);
    int radix = r.isUndefined() ? 10 : m.toInt32(r);
    if (radix < 2 || radix > 36 || radix == 10) return Value(Machine::numberToString(n));
    std::int32_t i = std::isfinite(n) && std::fabs(n) < 2147483648.0 ? static_cast<std::int32_t>(n) : m.toInt32(Value(n));
    if (std::isnan(n)) i = std::numeric_limits<std::int32_t>::min();
    return Value(integerInRadix(i, radix));
}

Value numberValueOf(Machine&, const Value& self, Arguments) { return Value(selfNumber(self)); }

Value callNumber(Machine& m, const Value&, Arguments args) { return Value(args.empty() ? 0.0 : m.toNumber(args[0])); }
Value constructNumber(Machine& m, const Value&, Arguments args) {
    return box(m, Value(args.empty() ? 0.0 : m.toNumber(args[0])));
}

bool selfBoolean(Machine& m, const Value& self) {
    if (self.isBoolean()) return self.boolean();
    if (Object* o = self.asObject()) {
        Value p = o->primitive();
        if (p.isBoolean()) return p.boolean();
    }
    return m.toBoolean(self);
}

Value booleanToString(Machine& m, const Value& self, Arguments) { return Value(selfBoolean(m, self) ? "true" : "false"); }
Value booleanValueOf(Machine& m, const Value& self, Arguments) { return Value(selfBoolean(m, self)); }

// Boolean() without an argument is undefined, not false.
Value callBoolean(Machine& m, const Value&, Arguments args) {
    return args.empty() ? Value() : Value(m.toBoolean(args[0]));
}
Value constructBoolean(Machine& m, const Value&, Arguments args) {
    return box(m, Value(!args.empty() && m.toBoolean(args[0])));
}

}  // namespace

void installNumber(Machine& m) {
    auto* prototype = m.heap().make<BoxedObject>(m.builtins().objectPrototype, Value(0.0));
    m.builtins().numberPrototype = prototype;
    NativeFunction* number = m.newClass(prototype, callNumber, constructNumber);
    const std::uint16_t constant = property_flag::DontEnum | property_flag::DontDelete | property_flag::ReadOnly;
    m.define(number, "MAX_VALUE", Value(std::numeric_limits<double>::max()), constant);
    m.define(number, "MIN_VALUE", Value(std::numeric_limits<double>::denorm_min()), constant);
    m.define(number, "NaN", Value(std::numeric_limits<double>::quiet_NaN()), constant);
    m.define(number, "NEGATIVE_INFINITY", Value(-std::numeric_limits<double>::infinity()), constant);
    m.define(number, "POSITIVE_INFINITY", Value(std::numeric_limits<double>::infinity()), constant);
    m.defineMethod(prototype, "toString", numberToString);
    m.defineMethod(prototype, "valueOf", numberValueOf);
    m.define(m.global(), "Number", number);
}

void installBoolean(Machine& m) {
    auto* prototype = m.heap().make<BoxedObject>(m.builtins().objectPrototype, Value(false));
    m.builtins().booleanPrototype = prototype;
    NativeFunction* boolean = m.newClass(prototype, callBoolean, constructBoolean);
    m.defineMethod(prototype, "toString", booleanToString);
    m.defineMethod(prototype, "valueOf", booleanValueOf);
    m.define(m.global(), "Boolean", boolean);
}

}  // namespace player::script
