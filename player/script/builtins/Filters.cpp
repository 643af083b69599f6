// flash.filters: BitmapFilter and the nine filter classes. The constructors
// take the fields in the order the table lists them; a field left out takes
// its default.

#include "player/script/builtins/Filters.h"

#include "player/script/builtins/ClassSupport.h"
#include "player/script/builtins/Install.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <span>

namespace player::script {

namespace {

// One entry of a filter's field table. The kind says how the default is made: Number uses number,
// Boolean is number != 0, Text uses text, List makes a new empty array, IdentityMatrix makes a
// 20-element array and Undefined leaves undefined. An entry that gives only a name is a Number
// with default 0.
struct Field {
    const char* name;
    enum Kind { Number, Boolean, Text, List, IdentityMatrix, Undefined } kind = Number;
    double number = 0;
    const char* text = nullptr;
};

using F = Field;
// These fields are shared by several tables, so those classes agree on the name, kind and default,
// for example blurX is 4 wherever it is used.
constexpr F Distance{"distance", F::Number, 4}, Angle{"angle", F::Number, 45}, BlurX{"blurX", F::Number, 4},
    BlurY{"blurY", F::Number, 4}, Strength{"strength", F::Number, 1}, Quality{"quality", F::Number, 1},
    Knockout{"knockout", F::Boolean, 0}, Inner{"inner", F::Boolean, 0};

// The order here is the constructor's argument order: new BevelFilter(8) sets distance to 8, and
// every later field takes its default (angle 45, highlightColor 0xFFFFFF and so on).
const F BevelFields[] = {Distance,
                         Angle,
                         {"highlightColor", F::Number, 0xFFFFFF},
                         {"highlightAlpha", F::Number, 1},
                         {"shadowColor", F::Number, 0},
                         {"shadowAlpha", F::Number, 1},
                         BlurX,
                         BlurY,
                         Strength,
                         Quality,
                         {"type", F::Text, 0, "inner"},
                         Knockout};
const F BlurFields[] = {BlurX, BlurY, Quality};
// Each ColorMatrixFilter gets its own identity matrix, made by defaultOf.
const F ColorMatrixFields[] = {{"matrix", F::IdentityMatrix}};
// matrixX, matrixY, bias, color and alpha are Numbers defaulting to 0, through Field's member
// initializers.
const F ConvolutionFields[] = {{"matrixX"},
                               {"matrixY"},
                               {"matrix", F::List},
                               {"divisor", F::Number, 1},
                               {"bias"},
                               {"preserveAlpha", F::Boolean, 1},
                               {"clamp", F::Boolean, 1},
                               {"color"},
                               {"alpha"}};
// mapPoint is a field here and is also given an accessor on the class prototype in installFilters.
const F DisplacementMapFields[] = {{"mapBitmap", F::Undefined},
                                   {"mapPoint", F::Undefined},
                                   {"componentX"},
                                   {"componentY"},
                                   {"scaleX"},
                                   {"scaleY"},
                                   {"mode", F::Text, 0, "wrap"},
                                   {"color"},
                                   {"alpha"}};
const F DropShadowFields[] = {Distance, Angle, {"color"}, {"alpha", F::Number, 1},      BlurX, BlurY, Strength,
                              Quality,  Inner, Knockout,  {"hideObject", F::Boolean, 0}};
// Glow uses its own blurX, blurY and strength entries (6, 6, 2) instead of the shared ones, so its
// defaults differ from the other filters.
const F GlowFields[] = {{"color", F::Number, 0xFF0000},
                        {"alpha", F::Number, 1},
                        {"blurX", F::Number, 6},
                        {"blurY", F::Number, 6},
                        {"strength", F::Number, 2},
                        Quality,
                        Inner,
                        Knockout};
// GradientGlowFilter uses this same table as well (see Classes).
const F GradientBevelFields[] = {Distance,
                                 Angle,
                                 {"colors", F::List},
                                 {"alphas", F::List},
                                 {"ratios", F::List},
                                 BlurX,
                                 BlurY,
                                 Strength,
                                 Quality,
                                 {"type", F::Text, 0, "inner"},
                                 Knockout};

// Pairs the class name under flash.filters with the fields its constructor takes, in argument
// order.
struct FilterTable {
    const char* name;
    std::span<const Field> fields;
};

// In FilterClass's order.
const FilterTable Classes[] = {
    {"BevelFilter", BevelFields},
    {"BlurFilter", BlurFields},
    {"ColorMatrixFilter", ColorMatrixFields},
    {"ConvolutionFilter", ConvolutionFields},
    {"DisplacementMapFilter", DisplacementMapFields},
    {"DropShadowFilter", DropShadowFields},
    {"GlowFilter", GlowFields},
    {"GradientBevelFilter", GradientBevelFields},
    {"GradientGlowFilter", GradientBevelFields},
};

// Indexes Classes by the enum's value, so Classes must stay in FilterClass order: DisplacementMap
// (4) finds Classes[4].
const FilterTable& tableOf(FilterClass kind) { return Classes[static_cast<int>(kind)]; }

// Builds a fresh value on each call, so List and IdentityMatrix fields give each filter its own
// array. The identity sets indices 0, 6, 12 and 18 to 1: that is the diagonal of 4 rows of 5, at
// index r*5+r.
Value defaultOf(Machine& machine, const Field& field) {
    switch (field.kind) {
    case Field::Number: return Value(field.number);
    case Field::Boolean: return Value(field.number != 0);
    case Field::Text: return Value(field.text);
    case Field::List: return Value(machine.newArray());
    case Field::IdentityMatrix: {
        std::vector<Value> identity(20, Value(0));
        for (int i : {0, 6, 12, 18}) identity[i] = Value(1);
        return Value(machine.newArray(std::move(identity)));
    }
    case Field::Undefined: return {};
    }
    return {};
}

// Looks the constructor up on the flash.filters package by name on every call and reads its
// current prototype property.
Object* prototypeOf(Machine& machine, FilterClass kind) {
    Value constructor = machine.get(package(machine, "flash.filters"), tableOf(kind).name);
    return machine.get(constructor, "prototype").asObject();
}

// The constructors, one a class.
template <FilterClass Kind>
Value construct(Machine& machine, const Value& self, Arguments args) {
    // Each field is set from the argument at its position or, past the end of args, from its
    // default. Arguments beyond the table are ignored.
    auto* filter = machine.heap().make<FilterObject>(prototypeOf(machine, Kind), Kind);
    const auto fields = tableOf(Kind).fields;
    // For example, new BlurFilter(10) gives blurX 10, blurY 4 and quality 1.
    for (std::size_t i = 0; i < fields.size(); ++i)
        machine.set(filter, fields[i].name, i < args.size() ? args[i] : defaultOf(machine, fields[i]));
    adoptInstance(machine, self.asObject(), filter);
    return Value(static_cast<Object*>(filter));
}

// Answers undefined. BitmapFilter and every filter class are made with it as their second code.
Value nothing(Machine&, const Value&, Arguments) { return {}; }

// Called on a value that is not a filter, it answers undefined.
Value clone(Machine& machine, const Value& self, Arguments) {
    const FilterObject* filter = asFilter(self);
    return filter ? Value(static_cast<Object*>(cloneFilter(machine, *filter))) : Value();
}

// mapPoint reads as a new Point. Set, it takes an object's x and y as whole
// numbers: both are converted even when one throws (that one becomes the
// least whole number and the first throw goes on to the script), and an
// object that lacks either, or no object, sets the origin.
Value getMapPoint(Machine& machine, const Value& self, Arguments) {
    // Makes a new Point from mapX and mapY on every read through the flash.geom Point constructor,
    // so changing the returned point leaves the filter as it was.
    const FilterObject* filter = asFilter(self);
    if (!filter) return {};
    Value point = machine.get(package(machine, "flash.geom"), "Point");
    Value at[] = {filter->mapX, filter->mapY};
    return machine.construct(point, at);
}

Value setMapPoint(Machine& machine, const Value& self, Arguments args) {
    // asFilter answers const, and this cast lets the setter write mapX and mapY.
    auto* filter = const_cast<FilterObject*>(asFilter(self));
    if (!filter) return {};
    Object* point = argument(args, 0).asObject();
    std::optional<ScriptThrow> thrown;
    // With no object, missing starts true, so the origin is set and no property is read.
    bool missing = !point;
    auto coordinate = [&](const char* name) {
        if (!point) return 0;
        try {
            Value value = machine.get(point, name);
            missing = missing || value.isUndefined();
            const double n = machine.toNumber(value);
            // NaN becomes the least int; other numbers go through the machine's toInt32.
            return std::isnan(n) ? std::numeric_limits<int>::min() : machine.toInt32(Value(n));
        } catch (const ScriptThrow& t) {
            // Only the first throw is kept, so y is still read and converted after x throws.
            if (!thrown) thrown = t;
            return std::numeric_limits<int>::min();
        }
    };
    // x is read before y, and any getters on the point run in that order.
    const int x = coordinate("x"), y = coordinate("y");
    // For example, {x: 5} has y undefined, so both coordinates become 0. {x: 5, y: "a"} gives mapX
    // 5 and mapY the least int.
    filter->mapX = missing ? 0 : x;
    filter->mapY = missing ? 0 : y;
    // The fields are stored before the rethrow, so the filter changes even when the script sees
    // the throw.
    if (thrown) throw *thrown;
    return {};
}

}  // namespace

// dynamic_cast gives nullptr both for an object of another class and for a value with no object.
const FilterObject* asFilter(const Value& value) { return dynamic_cast<const FilterObject*>(value.asObject()); }

// Fills every field from its default, as the constructor does when called with no arguments.
FilterObject* newFilter(Machine& machine, FilterClass kind) {
    auto* filter = machine.heap().make<FilterObject>(prototypeOf(machine, kind), kind);
    for (const Field& field : tableOf(kind).fields) machine.set(filter, field.name, defaultOf(machine, field));
    return filter;
}

// The copy keeps the source's prototype, not the class's current one, and gets each table field by
// reading it from the source.
FilterObject* cloneFilter(Machine& machine, const FilterObject& filter) {
    auto* copy = machine.heap().make<FilterObject>(filter.prototype(), filter.kind);
    auto* source = const_cast<FilterObject*>(&filter);
    for (const Field& field : tableOf(filter.kind).fields)
        machine.set(copy, field.name, machine.get(source, field.name));
    return copy;
}

// clone sits on one base prototype that every filter class's prototype inherits from, so every
// filter can be cloned.
void installFilters(Machine& machine) {
    Object* filters = package(machine, "flash.filters");
    Object* base = machine.newObject();
    machine.defineMethod(base, "clone", clone);
    machine.define(filters, "BitmapFilter", Value(static_cast<Object*>(machine.newClass(base, nothing))));
    // This array is in FilterClass order, the same as Classes, because index i picks from both.
    const NativeFunction::Code constructors[] = {
        construct<FilterClass::Bevel>,
        construct<FilterClass::Blur>,
        construct<FilterClass::ColorMatrix>,
        construct<FilterClass::Convolution>,
        construct<FilterClass::DisplacementMap>,
        construct<FilterClass::DropShadow>,
        construct<FilterClass::Glow>,
        construct<FilterClass::GradientBevel>,
        construct<FilterClass::GradientGlow>,
    };
    for (std::size_t i = 0; i < std::size(Classes); ++i) {
        Object* prototype = machine.newObject();
        prototype->setPrototype(base);
        // Only DisplacementMapFilter gets the mapPoint accessor.
        if (static_cast<FilterClass>(i) == FilterClass::DisplacementMap)
            defineAccessor(machine, prototype, "mapPoint", getMapPoint, setMapPoint);
        machine.define(filters, Classes[i].name,
                       Value(static_cast<Object*>(machine.newClass(prototype, nothing, constructors[i]))));
    }
}

}  // namespace player::script
