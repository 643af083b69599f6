// Math: an ordinary object holding the functions and constants.

#include "player/script/Machine.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <random>

namespace player::script {

namespace {

// A missing argument is undefined, converted by the machine's toNumber.
double arg(Machine& m, Arguments args, std::size_t n) { return m.toNumber(argument(args, n)); }

// Wraps a one-argument function as a method; any further arguments are ignored.
template <double (*F)(double)>
Value unary(Machine& m, const Value&, Arguments args) {
    return Value(F(arg(m, args, 0)));
}

double absolute(double x) { return std::fabs(x); }
double arcCosine(double x) { return std::acos(x); }
double arcSine(double x) { return std::asin(x); }
double arcTangent(double x) { return std::atan(x); }
double ceiling(double x) { return std::ceil(x); }
double cosine(double x) { return std::cos(x); }
double exponential(double x) { return std::exp(x); }
double flooring(double x) { return std::floor(x); }
double logarithm(double x) { return std::log(x); }
// Halves go up, also below zero (-2.5 is -2).
double rounding(double x) { return std::floor(x + 0.5); }
double sine(double x) { return std::sin(x); }
double squareRoot(double x) { return std::sqrt(x); }
double tangent(double x) { return std::tan(x); }

// The first argument is y and the second x, as std::atan2 takes them.
Value atan2(Machine& m, const Value&, Arguments args) { return Value(std::atan2(arg(m, args, 0), arg(m, args, 1))); }
Value pow(Machine& m, const Value&, Arguments args) { return Value(std::pow(arg(m, args, 0), arg(m, args, 1))); }

// min and max compare their first two arguments (a missing second one is
// undefined, so NaN from version 7 on); with none they give the infinities.
Value min(Machine& m, const Value&, Arguments args) {
    if (args.empty()) return Value(std::numeric_limits<double>::infinity());
    // Only the first two arguments count: min(3, 1, 0) is 1.
    double a = arg(m, args, 0), b = arg(m, args, 1);
    // Either argument NaN makes the result NaN.
    if (std::isnan(a) || std::isnan(b)) return Value(std::nan(""));
    return Value(b < a ? b : a);
}

Value max(Machine& m, const Value&, Arguments args) {
    if (args.empty()) return Value(-std::numeric_limits<double>::infinity());
    double a = arg(m, args, 0), b = arg(m, args, 1);
    if (std::isnan(a) || std::isnan(b)) return Value(std::nan(""));
    return Value(b > a ? b : a);
}

Value random(Machine&, const Value&, Arguments) {
    // All calls share one engine, seeded from the steady clock on the first call. Results lie in
    // [0, 1).
    static std::mt19937_64 engine(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return Value(std::uniform_real_distribution<double>(0.0, 1.0)(engine));
}

}  // namespace

void installMath(Machine& m) {
    Object* math = m.newObject();
    // The constants are read-only, cannot be deleted and are not enumerated.
    const std::uint16_t constant = property_flag::DontEnum | property_flag::DontDelete | property_flag::ReadOnly;
    m.define(math, "E", Value(std::exp(1.0)), constant);
    m.define(math, "LN10", Value(std::log(10.0)), constant);
    m.define(math, "LN2", Value(std::log(2.0)), constant);
    m.define(math, "LOG10E", Value(1.0 / std::log(10.0)), constant);
    m.define(math, "LOG2E", Value(1.0 / std::log(2.0)), constant);
    // PI is computed as acos(-1).
    m.define(math, "PI", Value(std::acos(-1.0)), constant);
    m.define(math, "SQRT1_2", Value(std::sqrt(0.5)), constant);
    m.define(math, "SQRT2", Value(std::sqrt(2.0)), constant);
    m.defineMethod(math, "abs", unary<absolute>);
    m.defineMethod(math, "acos", unary<arcCosine>);
    m.defineMethod(math, "asin", unary<arcSine>);
    m.defineMethod(math, "atan", unary<arcTangent>);
    m.defineMethod(math, "atan2", atan2);
    m.defineMethod(math, "ceil", unary<ceiling>);
    m.defineMethod(math, "cos", unary<cosine>);
    m.defineMethod(math, "exp", unary<exponential>);
    m.defineMethod(math, "floor", unary<flooring>);
    m.defineMethod(math, "log", unary<logarithm>);
    m.defineMethod(math, "max", max);
    m.defineMethod(math, "min", min);
    m.defineMethod(math, "pow", pow);
    m.defineMethod(math, "random", random);
    m.defineMethod(math, "round", unary<rounding>);
    m.defineMethod(math, "sin", unary<sine>);
    m.defineMethod(math, "sqrt", unary<squareRoot>);
    m.defineMethod(math, "tan", unary<tangent>);
    m.define(m.global(), "Math", math);
}

}  // namespace player::script
