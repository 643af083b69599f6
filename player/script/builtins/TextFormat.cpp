// TextFormat: a text field's character and paragraph format. Its fields sit
// on a native object and go through accessors on the prototype, because the
// reference player converts what is stored: whole numbers (truncated by the
// constructor, rounded half to even by the setters), colours as unsigned
// 32 bits, flags as booleans, alignment only when it names one. Any field may
// be null: "not set", as getTextFormat reports a mixed selection.

#include "player/script/builtins/ClassSupport.h"
#include "player/script/builtins/Install.h"
#include "player/script/builtins/TextFormat.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <string>

namespace player::script {

namespace {

enum class Kind { Text, Whole, Margin, Colour, Flag, Align, Number, List };

struct FieldInfo {
    const char* name;
    Kind kind;
};

// In the constructor's argument order first, then the fields it does not take.
constexpr FieldInfo Fields[] = {
    {"font", Kind::Text},         {"size", Kind::Whole},        {"color", Kind::Colour},
    {"bold", Kind::Flag},         {"italic", Kind::Flag},       {"underline", Kind::Flag},
    {"url", Kind::Text},          {"target", Kind::Text},       {"align", Kind::Align},
    {"leftMargin", Kind::Margin}, {"rightMargin", Kind::Margin}, {"indent", Kind::Whole},
    {"leading", Kind::Whole},     {"blockIndent", Kind::Whole}, {"tabStops", Kind::List},
    {"bullet", Kind::Flag},       {"kerning", Kind::Flag},      {"letterSpacing", Kind::Number},
    {"display", Kind::Text},
};
constexpr std::size_t ConstructorArguments = 13;
static_assert(std::size(Fields) == TextFormatObject::FieldCount);

TextFormatObject* formatOf(const Value& value) { return dynamic_cast<TextFormatObject*>(value.asObject()); }

Value alignment(Machine& machine, const Value& value) {
    std::string text = machine.toString(value);
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const char* name : {"left", "center", "right", "justify"})
        if (text == name) return Value(text);
    return Value::null();
}

// What a field holds once given value; undefined when the field keeps what it had.
Value converted(Machine& machine, Kind kind, const Value& value, bool construction) {
    // A setter keeps the alignment it had unless given one it knows, null included.
    if (kind == Kind::Align && !construction) {
        Value align = alignment(machine, value);
        return align.isNull() ? Value() : align;
    }
    if (value.isNullish()) return Value::null();
    auto whole = [&] {
        double n = machine.toNumber(value);
        return machine.toInt32(Value(construction ? n : std::nearbyint(n)));
    };
    switch (kind) {
    case Kind::Text: return Value(machine.toString(value));
    case Kind::Whole: return Value(whole());
    case Kind::Margin: {
        std::int32_t n = whole();
        return Value(construction || n > 0 ? n : 0);
    }
    case Kind::Colour: return Value(static_cast<double>(static_cast<std::uint32_t>(machine.toInt32(value))));
    case Kind::Flag: return Value(machine.toBoolean(value));
    case Kind::Align: return alignment(machine, value);
    case Kind::Number: return Value(machine.toNumber(value));
    case Kind::List: {
        Object* list = value.asObject();
        if (!list) return Value::null();
        std::vector<Value> stops;
        auto count = static_cast<std::size_t>(std::max(0, clampedInt(machine.toNumber(machine.get(list, "length")))));
        for (std::size_t i = 0; i < count && i < 4096; ++i)
            stops.emplace_back(machine.toInt32(machine.get(list, std::to_string(i))));
        return Value(machine.newArray(std::move(stops)));
    }
    }
    return Value::null();
}

template <std::size_t I>
Value getField(Machine&, const Value& self, Arguments) {
    auto* format = formatOf(self);
    return format ? format->fields[I] : Value();
}

template <std::size_t I>
Value setField(Machine& machine, const Value& self, Arguments args) {
    if (auto* format = formatOf(self)) {
        Value value = converted(machine, Fields[I].kind, argument(args, 0), false);
        if (!value.isUndefined()) format->fields[I] = value;
    }
    return {};
}

template <std::size_t... I>
void defineFields(Machine& machine, Object* proto, std::index_sequence<I...>) {
    (defineAccessor(machine, proto, Fields[I].name, getField<I>, setField<I>, 0), ...);
}

Value construct(Machine& machine, const Value& self, Arguments args) {
    auto* format = machine.heap().make<TextFormatObject>(machine.builtins().textFormatPrototype);
    adoptInstance(machine, self.asObject(), format);
    for (std::size_t i = 0; i < ConstructorArguments && i < args.size(); ++i)
        format->fields[i] = converted(machine, Fields[i].kind, args[i], true);
    return Value(static_cast<Object*>(format));
}

}  // namespace

TextFormatObject::TextFormatObject(Object* prototype) : Object(prototype) {
    fields.fill(Value::null());
    fields[Display] = Value("block");
}

void TextFormatObject::markReferences(Marker& marker) {
    for (const Value& field : fields) marker.mark(field);
}

TextFormatObject* newTextFormat(Machine& machine) {
    return machine.heap().make<TextFormatObject>(machine.builtins().textFormatPrototype);
}

TextFormatObject* asTextFormat(const Value& value) { return formatOf(value); }

void installTextFormat(Machine& machine) {
    Object* proto = machine.newObject();
    machine.builtins().textFormatPrototype = proto;
    NativeFunction* textFormat =
        machine.newClass(proto, [](Machine&, const Value&, Arguments) { return Value(); }, construct);
    defineFields(machine, proto, std::make_index_sequence<std::size(Fields)>());
    machine.define(machine.global(), "TextFormat", Value(static_cast<Object*>(textFormat)),
                   property_flag::DontEnum | property_flag::OnlyVersion6);
}

}  // namespace player::script
