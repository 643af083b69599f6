// TextField: the properties of edit texts as scripts read and write them,
// MovieClip.createTextField, and removeTextField. A field bound to a variable
// shows the variable's value (refreshed each frame and whenever its text is
// read); setting its text sets the variable too.

#include "player/display/TextField.h"
#include "player/display/TextLayout.h"
#include "player/script/runtime/Depths.h"
#include "player/script/runtime/Runtime.h"
#include "player/script/stage/Natives.h"
#include "player/script/stage/StageScripts.h"

namespace player::script::stage {

namespace {

// Gives null for values that are not display objects and for display objects that are not edit
// texts. This is why every accessor below returns an empty Value on other objects.
display::TextField* fieldOf(const Value& self) {
    display::DisplayObject* object = displayOf(self);
    return object && object->kind() == display::CharacterKind::EditText ? static_cast<display::TextField*>(object)
                                                                        : nullptr;
}

// Reads the low 24 bits as 0xRRGGBB and forces alpha to opaque; the uint8 casts drop any higher
// bits. For example, 0xFF8000 gives red 255, green 128 and blue 0.
format::Rgba toRgba(std::uint32_t rgb) {
    return format::Rgba{std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb), 255};
}

// Drops alpha. This is the inverse of toRgba for 24-bit values.
double fromRgba(const format::Rgba& c) { return double((c.red << 16) | (c.green << 8) | c.blue); }

// Escapes only <, > and &. Quotes are kept, unlike xml::escape.
std::string escapeMarkup(std::string_view plain) {
    std::string out;
    for (const char c : plain) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

// The variable's value first, for a bound field.
void refresh(Machine& m, display::TextField& field) {
    // Unbound fields skip the refresh. Bound ones have the bound texts refreshed first, so a
    // getter sees the variable's current value.
    if (!field.field.variableName.empty()) StageScripts::of(m).refreshBoundTexts();
}

// The variable is set on the script object of the field's parent clip, so its name resolves
// relative to that timeline. Fields with no variable or no parent are left alone.
void setBoundVariable(Machine& m, display::TextField& field, const std::string& text) {
    if (field.field.variableName.empty() || !field.parent) return;
    Object* scope = StageScripts::of(m).runtime().objectFor(*field.parent);
    m.setVariable(scope, field.field.variableName, Value(text));
}

// ---------------------------------------------------------------- text

Value getText(Machine& m, const Value& self, Arguments) {
    // text returns plainText(), while htmlText returns the stored text itself.
    display::TextField* field = fieldOf(self);
    if (!field) return {};
    refresh(m, *field);
    return Value(field->plainText());
}

// The stored text is treated as markup when the field is html. Plain text given to an html field
// is therefore escaped, so "a<b" is stored as "a&lt;b" and still reads back as text.
void storeText(Machine& m, display::TextField& field, const std::string& text, bool markup) {
    field.text = field.field.html && !markup ? escapeMarkup(text) : text;
    field.bindingStarted = true;
    // The bound variable receives the plain text, not the markup.
    setBoundVariable(m, field, field.plainText());
}

Value setText(Machine& m, const Value& self, Arguments args) {
    if (display::TextField* field = fieldOf(self)) storeText(m, *field, m.toString(argument(args, 0)), false);
    return {};
}

Value getHtmlText(Machine& m, const Value& self, Arguments) {
    display::TextField* field = fieldOf(self);
    if (!field) return {};
    refresh(m, *field);
    return Value(field->text);
}

Value setHtmlText(Machine& m, const Value& self, Arguments args) {
    // Passing markup as true stores the value as given, even when html is false.
    if (display::TextField* field = fieldOf(self)) storeText(m, *field, m.toString(argument(args, 0)), true);
    return {};
}

Value getLength(Machine& m, const Value& self, Arguments) {
    display::TextField* field = fieldOf(self);
    if (!field) return {};
    refresh(m, *field);
    // Version 6 and later decode the plain text as UTF-8, so a two-byte "é" counts as one
    // character. Earlier versions decode it with utf8 set to false.
    const bool utf8 = m.version() >= 6;
    return Value(double(display::decodeText(field->plainText(), utf8).size()));
}

// ---------------------------------------------------------------- flags of the record

template <bool format::EditText::*Flag, bool Inverted = false>
Value getFlag(Machine&, const Value& self, Arguments) {
    display::TextField* field = fieldOf(self);
    if (!field) return {};
    // Comparing with != Inverted acts as an exclusive or: the flag's value is returned unchanged
    // when Inverted is false and negated when it is true.
    return Value(field->field.*Flag != Inverted);
}

template <bool format::EditText::*Flag, bool Inverted = false>
Value setFlag(Machine& m, const Value& self, Arguments args) {
    if (display::TextField* field = fieldOf(self)) field->field.*Flag = m.toBoolean(argument(args, 0)) != Inverted;
    return {};
}

// These flags live on the display field, not on the EditText record.
template <bool display::TextField::*Flag>
Value getBox(Machine&, const Value& self, Arguments) {
    display::TextField* field = fieldOf(self);
    return field ? Value(field->*Flag) : Value();
}

template <bool display::TextField::*Flag>
Value setBox(Machine& m, const Value& self, Arguments args) {
    if (display::TextField* field = fieldOf(self)) field->*Flag = m.toBoolean(argument(args, 0));
    return {};
}

template <format::Rgba display::TextField::*Colour>
Value getBoxColour(Machine&, const Value& self, Arguments) {
    display::TextField* field = fieldOf(self);
    return field ? Value(fromRgba(field->*Colour)) : Value();
}

template <format::Rgba display::TextField::*Colour>
Value setBoxColour(Machine& m, const Value& self, Arguments args) {
    // toInt32 is cast to unsigned, so negative numbers wrap: -1 becomes 0xFFFFFFFF, whose low 24
    // bits give white.
    if (display::TextField* field = fieldOf(self)) field->*Colour = toRgba(std::uint32_t(m.toInt32(argument(args, 0))));
    return {};
}

Value getTextColor(Machine&, const Value& self, Arguments) {
    display::TextField* field = fieldOf(self);
    if (!field) return {};
    // A field with no colour in its record reads as black, 0.
    return Value(fromRgba(field->field.textColor.value_or(format::Rgba{0, 0, 0, 255})));
}

Value setTextColor(Machine& m, const Value& self, Arguments args) {
    if (display::TextField* field = fieldOf(self))
        field->field.textColor = toRgba(std::uint32_t(m.toInt32(argument(args, 0))));
    return {};
}

Value getType(Machine&, const Value& self, Arguments) {
    display::TextField* field = fieldOf(self);
    if (!field) return {};
    // A read-only record reads as "dynamic" and any other as "input".
    return Value(field->field.readOnly ? "dynamic" : "input");
}

// Only the two types; anything else leaves the type as it was.
Value setType(Machine& m, const Value& self, Arguments args) {
    display::TextField* field = fieldOf(self);
    if (!field) return {};
    const std::string type = m.toString(argument(args, 0));
    if (display::sameName(type, "input", false)) field->field.readOnly = false;
    if (display::sameName(type, "dynamic", false)) field->field.readOnly = true;
    return {};
}

Value getVariable(Machine&, const Value& self, Arguments) {
    display::TextField* field = fieldOf(self);
    // An unbound field reads as null rather than as an empty string.
    if (!field || field->field.variableName.empty()) return Value::null();
    return Value(field->field.variableName);
}

Value setVariable(Machine& m, const Value& self, Arguments args) {
    display::TextField* field = fieldOf(self);
    if (!field) return {};
    const Value name = argument(args, 0);
    // null or undefined unbinds the field, because the empty name is what refresh and
    // setBoundVariable test for.
    field->field.variableName = name.isNullish() ? std::string() : m.toString(name);
    field->bindingStarted = false;
    return {};
}

Value getMaxChars(Machine&, const Value& self, Arguments) {
    display::TextField* field = fieldOf(self);
    if (!field) return {};
    // An unset limit and a limit of 0 both read as null, meaning no limit.
    if (!field->field.maxLength || *field->field.maxLength == 0) return Value::null();
    return Value(double(*field->field.maxLength));
}

Value setMaxChars(Machine& m, const Value& self, Arguments args) {
    display::TextField* field = fieldOf(self);
    if (!field) return {};
    const double n = m.toNumber(argument(args, 0));
    // Fractions are truncated, so 10.7 stores 10. NaN fails both comparisons, and NaN and any
    // out-of-range value clear the limit.
    field->field.maxLength = n >= 1 && n <= 65535 ? std::optional<std::uint16_t>(std::uint16_t(n)) : std::nullopt;
    return {};
}

// autoSize is stored as given by name ("none", "left", "center", "right");
// true means "left" and false "none".
constexpr char kAutoSize[] = "__autoSize";

Value getAutoSize(Machine& m, const Value& self, Arguments) {
    Object* o = self.asObject();
    if (!fieldOf(self) || !o) return {};
    const Value stored = m.get(o, kAutoSize);
    // Until a mode is set through the setter, the record's flag decides the answer.
    return stored.isUndefined() ? Value(fieldOf(self)->field.autoSize ? "left" : "none") : stored;
}

Value setAutoSize(Machine& m, const Value& self, Arguments args) {
    Object* o = self.asObject();
    display::TextField* field = fieldOf(self);
    if (!field || !o) return {};
    const Value given = argument(args, 0);
    std::string mode = "none";
    // Booleans map directly. Strings are matched against the known names and stored in that
    // canonical spelling; unknown strings give "none".
    if (given.isBoolean()) {
        mode = given.boolean() ? "left" : "none";
    } else {
        const std::string name = m.toString(given);
        for (const char* known : {"left", "center", "right"})
            if (display::sameName(name, known, false)) mode = known;
    }
    field->field.autoSize = mode != "none";
    m.define(o, kAutoSize, Value(mode));
    return {};
}

// Every field shows from its first line and first column.
Value getZero(Machine&, const Value& self, Arguments) { return fieldOf(self) ? Value(0) : Value(); }
// scroll and maxscroll always read 1, and hscroll and maxhscroll always read 0, for any text
// field.
Value getOne(Machine&, const Value& self, Arguments) { return fieldOf(self) ? Value(1) : Value(); }
// Serves as the setter of properties that ignore writes.
Value readOnly(Machine&, const Value&, Arguments) { return {}; }

// ---------------------------------------------------------------- methods

Value removeTextField(Machine& m, const Value& self, Arguments) {
    display::TextField* field = fieldOf(self);
    // Only fields at script depths can be removed, so fields placed on the timeline stay.
    if (!field || !field->parent || !runtime::isScriptDepth(field->depth)) return {};
    field->parent->removeAt(field->depth);
    (void)m;
    return {};
}

Value createTextField(Machine& m, const Value& self, Arguments args) {
    display::MovieClip* clip = movieClipOf(self);
    // Name, depth, x, y, width and height are all required; with fewer arguments no field is made.
    if (!clip || args.size() < 6) return {};
    const std::string name = m.toString(args[0]);
    const double depth = m.toNumber(args[1]);
    // A depth that is not finite is rejected; a finite one is clamped to an int and then mapped to
    // a display depth.
    if (!std::isfinite(depth)) return {};
    // Whole pixels: the reference player drops the fractions.
    const auto pixelsAt = [&](std::size_t n) { return double(m.toInt32(args[n])) * kTwipsPerPixel; };
    display::TextField& field =
        display::addTextField(*clip, runtime::toDisplayDepth(clampedInt(depth)), name, pixelsAt(2), pixelsAt(3),
                              std::max(0.0, pixelsAt(4)), std::max(0.0, pixelsAt(5)));
    return Value(static_cast<Object*>(StageScripts::of(m).runtime().objectFor(field)));
}

// Constructing a TextField from script does nothing and returns an empty Value.
Value construct(Machine&, const Value&, Arguments) { return {}; }

}  // namespace

// Must run after the MovieClip prototype exists, or createTextField is never attached.
void installTextField(Machine& m) {
    Object* prototype = m.newObject();
    NativeFunction* constructor = m.newClass(prototype, construct, nullptr);
    m.builtins().textFieldPrototype = prototype;
    using E = format::EditText;
    using T = display::TextField;
    defineAccessor(m, prototype, "text", getText, setText);
    defineAccessor(m, prototype, "htmlText", getHtmlText, setHtmlText);
    defineAccessor(m, prototype, "html", getFlag<&E::html>, setFlag<&E::html>);
    defineAccessor(m, prototype, "length", getLength, readOnly);
    defineAccessor(m, prototype, "textColor", getTextColor, setTextColor);
    defineAccessor(m, prototype, "border", getBox<&T::border>, setBox<&T::border>);
    defineAccessor(m, prototype, "background", getBox<&T::background>, setBox<&T::background>);
    defineAccessor(m, prototype, "borderColor", getBoxColour<&T::borderColor>, setBoxColour<&T::borderColor>);
    defineAccessor(m, prototype, "backgroundColor", getBoxColour<&T::backgroundColor>,
                   setBoxColour<&T::backgroundColor>);
    defineAccessor(m, prototype, "multiline", getFlag<&E::multiline>, setFlag<&E::multiline>);
    defineAccessor(m, prototype, "wordWrap", getFlag<&E::wordWrap>, setFlag<&E::wordWrap>);
    defineAccessor(m, prototype, "password", getFlag<&E::password>, setFlag<&E::password>);
    // selectable is stored inverted, as the record's noSelect.
    defineAccessor(m, prototype, "selectable", getFlag<&E::noSelect, true>, setFlag<&E::noSelect, true>);
    // embedFonts reads and writes the record's useOutlines flag.
    defineAccessor(m, prototype, "embedFonts", getFlag<&E::useOutlines>, setFlag<&E::useOutlines>);
    defineAccessor(m, prototype, "type", getType, setType);
    defineAccessor(m, prototype, "variable", getVariable, setVariable);
    defineAccessor(m, prototype, "maxChars", getMaxChars, setMaxChars);
    defineAccessor(m, prototype, "autoSize", getAutoSize, setAutoSize);
    defineAccessor(m, prototype, "scroll", getOne, readOnly);
    defineAccessor(m, prototype, "maxscroll", getOne, readOnly);
    defineAccessor(m, prototype, "hscroll", getZero, readOnly);
    defineAccessor(m, prototype, "maxhscroll", getZero, readOnly);
    m.defineMethod(prototype, "removeTextField", removeTextField);
    m.define(m.global(), "TextField", Value(static_cast<Object*>(constructor)));
    if (Object* movieClip = m.builtins().movieClipPrototype)
        m.defineMethod(movieClip, "createTextField", createTextField);
}

}  // namespace player::script::stage
