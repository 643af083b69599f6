// TextField: the properties of edit texts as scripts read and write them,
// and removeTextField (MovieClip.createTextField is MovieClipTextField's). A field bound to a variable
// shows the variable's value (refreshed each frame and whenever its text is
// read); setting its text sets the variable too.

#include "player/Units.h"
#include "player/display/TextField.h"
#include "player/display/TextLayout.h"
#include "player/runtime/Depths.h"
#include "player/runtime/Runtime.h"
#include "player/runtime/Natives.h"
#include "player/runtime/StageScripts.h"
#include "player/script/builtins/TextFormat.h"

namespace player::script::stage {

namespace {

// Null for anything but an edit text, so each accessor below answers undefined, or does nothing,
// on other objects.
display::TextField* fieldOf(const Value& self) {
    display::DisplayObject* object = displayOf(self);
    return object && object->kind() == display::CharacterKind::EditText ? static_cast<display::TextField*>(object)
                                                                        : nullptr;
}

format::Rgba toRgba(std::uint32_t rgb) {
    // Bits 16 to 23 are red, 8 to 15 green and 0 to 7 blue; the uint8 casts drop the rest, and
    // alpha is always opaque: 0x12FF8000 gives 255, 128, 0.
    return format::Rgba{std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb), 255};
}

// The inverse of toRgba; alpha is not kept.
double fromRgba(const format::Rgba& c) { return double((c.red << 16) | (c.green << 8) | c.blue); }

// The variable's value first, for a bound field.
void refresh(Machine& m, display::TextField& field) {
    // Refreshes every bound field of the movie, not only this one, so a read between frames sees
    // the variable's current value.
    if (!field.field.variableName.empty()) StageScripts::of(m).refreshBoundTexts();
}

void setBoundVariable(Machine& m, display::TextField& field, const std::string& text) {
    // An unbound or parentless field has nowhere to write; the variable lives on the script object
    // of the field's parent clip.
    if (field.field.variableName.empty() || !field.parent) return;
    Object* scope = StageScripts::of(m).runtime().objectFor(*field.parent);
    m.setVariable(scope, field.field.variableName, Value(text));
}

// ---------------------------------------------------------------- text

Value getText(Machine& m, const Value& self, Arguments) {
    // The text getters and extents refresh first, so a bound field answers with its variable's
    // value even mid-frame.
    display::TextField* field = fieldOf(self);
    if (!field) return {};
    refresh(m, *field);
    // Formatting is dropped here; getHtmlText returns the markup.
    return Value(field->plainText());
}


Value setText(Machine& m, const Value& self, Arguments args) {
    if (display::TextField* field = fieldOf(self)) {
        field->setPlainText(m.toString(argument(args, 0)));
        // Pushes the new text into the bound variable, so the next refresh does not overwrite it
        // with the variable's old value.
        textChanged(m, *field);
    }
    return {};
}

Value getHtmlText(Machine& m, const Value& self, Arguments) {
    display::TextField* field = fieldOf(self);
    if (!field) return {};
    refresh(m, *field);
    return Value(field->htmlText());
}

Value setHtmlText(Machine& m, const Value& self, Arguments args) {
    if (display::TextField* field = fieldOf(self)) {
        field->setHtmlText(m.toString(argument(args, 0)));
        textChanged(m, *field);
    }
    return {};
}

Value getLength(Machine& m, const Value& self, Arguments) {
    display::TextField* field = fieldOf(self);
    if (!field) return {};
    refresh(m, *field);
    // The character count of content, taken after the refresh so a bound field's length matches
    // its variable.
    return Value(double(field->content.size()));
}

// Whole pixels, cut down: the reference player's textWidth and textHeight.
Value getTextWidth(Machine& m, const Value& self, Arguments) {
    display::TextField* field = fieldOf(self);
    if (!field) return {};
    refresh(m, *field);
    // The extent in twips is turned into pixels and floored: 50.9 pixels reads as 50.
    return Value(std::floor(units::twipsToPixels(field->textExtent().width)));
}

Value getTextHeight(Machine& m, const Value& self, Arguments) {
    display::TextField* field = fieldOf(self);
    if (!field) return {};
    refresh(m, *field);
    return Value(std::floor(units::twipsToPixels(field->textExtent().height)));
}

// ---------------------------------------------------------------- text formats

const char* alignName(format::TextAlign align) {
    switch (align) {
    case format::TextAlign::Right: return "right";
    case format::TextAlign::Center: return "center";
    case format::TextAlign::Justify: return "justify";
    default: return "left";
    }
}

Value toScript(Machine& m, const display::TextFormat& f) {
    // Only properties set in f are written into out; the rest keep what newTextFormat gave them.
    TextFormatObject* out = newTextFormat(m);
    using F = TextFormatObject;
    const auto set = [&](F::Field at, const auto& value, auto convert) {
        // value is an optional; convert turns its contents into a script value.
        if (value) out->fields[at] = convert(*value);
    };
    // Passes the contained value through to a Value unchanged.
    const auto same = [](const auto& v) { return Value(v); };
    set(F::Font, f.font, same);
    set(F::Size, f.size, same);
    set(F::Color, f.color, [](std::uint32_t c) { return Value(double(c)); });
    set(F::Bold, f.bold, same);
    set(F::Italic, f.italic, same);
    set(F::Underline, f.underline, same);
    set(F::Url, f.url, same);
    set(F::Target, f.target, same);
    set(F::Align, f.align, [](format::TextAlign a) { return Value(alignName(a)); });
    set(F::LeftMargin, f.leftMargin, same);
    set(F::RightMargin, f.rightMargin, same);
    set(F::Indent, f.indent, same);
    set(F::Leading, f.leading, same);
    set(F::BlockIndent, f.blockIndent, same);
    set(F::TabStops, f.tabStops, [&](const std::vector<double>& stops) {
        // A fresh script array on each call, so a script changing it does not change the field's
        // stops.
        std::vector<Value> values(stops.begin(), stops.end());
        return Value(static_cast<Object*>(m.newArray(std::move(values))));
    });
    set(F::Bullet, f.bullet, same);
    set(F::Kerning, f.kerning, same);
    set(F::LetterSpacing, f.letterSpacing, same);
    return Value(static_cast<Object*>(out));
}

display::TextFormat fromScript(Machine& m, const TextFormatObject& object) {
    display::TextFormat f;
    using F = TextFormatObject;
    const auto given = [&](F::Field at) -> const Value* {
        const Value& v = object.fields[at];
        // Null and undefined both count as not given, which leaves that property unset in f.
        return v.isNullish() ? nullptr : &v;
    };
    if (auto v = given(F::Font)) f.font = m.toString(*v);
    if (auto v = given(F::Size)) f.size = m.toNumber(*v);
    // Only the low 24 bits are kept: 0x1FF0000 becomes 0xFF0000.
    if (auto v = given(F::Color)) f.color = std::uint32_t(m.toNumber(*v)) & 0xFFFFFF;
    if (auto v = given(F::Bold)) f.bold = m.toBoolean(*v);
    if (auto v = given(F::Italic)) f.italic = m.toBoolean(*v);
    if (auto v = given(F::Underline)) f.underline = m.toBoolean(*v);
    if (auto v = given(F::Url)) f.url = m.toString(*v);
    if (auto v = given(F::Target)) f.target = m.toString(*v);
    if (auto v = given(F::Align)) {
        const std::string a = m.toString(*v);
        // Exact, case-sensitive names; anything else, the empty string included, gives Left.
        f.align = a == "right"     ? format::TextAlign::Right
                  : a == "center"  ? format::TextAlign::Center
                  : a == "justify" ? format::TextAlign::Justify
                                   : format::TextAlign::Left;
    }
    if (auto v = given(F::LeftMargin)) f.leftMargin = m.toNumber(*v);
    if (auto v = given(F::RightMargin)) f.rightMargin = m.toNumber(*v);
    if (auto v = given(F::Indent)) f.indent = m.toNumber(*v);
    if (auto v = given(F::Leading)) f.leading = m.toNumber(*v);
    if (auto v = given(F::BlockIndent)) f.blockIndent = m.toNumber(*v);
    if (auto v = given(F::TabStops))
        if (Object* list = v->asObject()) {
            std::vector<double> stops;
            // Any object with a length is read as a list, item by item through its index
            // properties.
            const double count = m.toNumber(m.get(list, "length"));
            // At most 4096 stops; a length that is not a number gives none, since NaN fails i <
            // count.
            for (int i = 0; i < count && i < 4096; ++i) stops.push_back(m.toNumber(m.get(list, std::to_string(i))));
            f.tabStops = stops;
        }
    if (auto v = given(F::Bullet)) f.bullet = m.toBoolean(*v);
    if (auto v = given(F::Kerning)) f.kerning = m.toBoolean(*v);
    if (auto v = given(F::LetterSpacing)) f.letterSpacing = m.toNumber(*v);
    return f;
}

// The range of getTextFormat and setTextFormat: none for the whole text, one
// index for its character, two for [begin, end).
struct Range {
    std::size_t begin, end;
};

Range rangeOf(Machine& m, const display::TextField& field, Arguments args, std::size_t count) {
    // Indices are clamped to the content's size, so a range never runs past the text.
    const std::size_t size = field.content.size();
    const auto index = [&](std::size_t n) {
        const double v = m.toNumber(args[n]);
        // NaN, infinities, zero and negatives give 0, fractions are cut down and large values
        // clamp: with size 5, 2.7 gives 2 and 9 gives 5.
        return std::isfinite(v) && v > 0 ? std::min(std::size_t(v), size) : std::size_t(0);
    };
    if (count == 0) return {0, size};
    if (count == 1) {
        const std::size_t at = index(0);
        // One index past the text gives an empty range at the end: with size 5, an index of 7
        // gives {5, 5}.
        return {at, std::min(at + 1, size)};
    }
    // An end before its begin gives an empty range at begin: (4, 2) gives {4, 4}.
    return {index(0), std::max(index(0), index(1))};
}

Value getTextFormat(Machine& m, const Value& self, Arguments args) {
    display::TextField* field = fieldOf(self);
    if (!field) return {};
    refresh(m, *field);
    // Only the first two arguments count as indices; any more are ignored.
    const Range r = rangeOf(m, *field, args, std::min<std::size_t>(args.size(), 2));
    return toScript(m, field->content.formatOf(r.begin, r.end));
}

Value setTextFormat(Machine& m, const Value& self, Arguments args) {
    display::TextField* field = fieldOf(self);
    if (!field || args.empty()) return {};
    // The format is always the last argument, so the indices are the arguments before it.
    const TextFormatObject* format = asTextFormat(args.back());
    if (!format) return {};
    refresh(m, *field);
    // setTextFormat(fmt) styles the whole text, setTextFormat(3, fmt) the fourth character, and
    // setTextFormat(1, 4, fmt) characters 1 to 3.
    const Range r = rangeOf(m, *field, args, std::min<std::size_t>(args.size() - 1, 2));
    field->content.setFormat(r.begin, r.end, fromScript(m, *format));
    field->formatChanged();
    return {};
}

Value getNewTextFormat(Machine& m, const Value& self, Arguments) {
    display::TextField* field = fieldOf(self);
    // No refresh here, because newFormat does not come from the bound variable.
    return field ? toScript(m, field->newFormat) : Value();
}

Value setNewTextFormat(Machine& m, const Value& self, Arguments args) {
    display::TextField* field = fieldOf(self);
    if (const TextFormatObject* format = asTextFormat(argument(args, 0)); field && format)
        field->newFormat.apply(fromScript(m, *format));
    return {};
}

// The new text takes the format of the first character it replaces, or the
// new text format at the end.
Value replaceText(Machine& m, const Value& self, Arguments args) {
    display::TextField* field = fieldOf(self);
    // Needs begin, end and the new text; with fewer arguments the call does nothing.
    if (!field || args.size() < 3) return {};
    refresh(m, *field);
    const Range r = rangeOf(m, *field, args, 2);
    const display::TextFormat format =
        r.begin < field->content.size() ? field->content.formatAt(r.begin) : field->newFormat;
    // The script string goes through decodeText with the field's utf8() setting before it is
    // inserted.
    field->content.replace(r.begin, r.end, display::decodeText(m.toString(args[2]), field->utf8()), format);
    field->formatChanged();
    // Runs after the format is applied, so the bound variable takes the new text.
    textChanged(m, *field);
    return {};
}

// ---------------------------------------------------------------- flags of the record

template <bool format::EditText::*Flag, bool Inverted = false>
Value getFlag(Machine&, const Value& self, Arguments) {
    display::TextField* field = fieldOf(self);
    if (!field) return {};
    // Inverted flips the stored flag both ways: selectable reads as the opposite of noSelect.
    return Value(field->field.*Flag != Inverted);
}

template <bool format::EditText::*Flag, bool Inverted = false>
Value setFlag(Machine& m, const Value& self, Arguments args) {
    // With Inverted, writing selectable = true stores noSelect = false.
    if (display::TextField* field = fieldOf(self)) field->field.*Flag = m.toBoolean(argument(args, 0)) != Inverted;
    return {};
}

template <bool display::TextField::*Flag>
Value getBox(Machine&, const Value& self, Arguments) {
    display::TextField* field = fieldOf(self);
    // Border and background flags are stored on the field itself, not in its record.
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
    // The argument goes through toInt32 first, so -1 becomes 0xFFFFFFFF and gives white.
    if (display::TextField* field = fieldOf(self)) field->*Colour = toRgba(std::uint32_t(m.toInt32(argument(args, 0))));
    return {};
}

// The colour new text takes.
Value getTextColor(Machine&, const Value& self, Arguments) {
    display::TextField* field = fieldOf(self);
    if (!field) return {};
    // A field whose newFormat has no colour reads as 0.
    return Value(double(field->newFormat.color.value_or(0)));
}

Value setTextColor(Machine& m, const Value& self, Arguments args) {
    display::TextField* field = fieldOf(self);
    if (!field) return {};
    // The colour goes to three places: the record's textColor, every character already there, and
    // newFormat, so text added later takes it too.
    const auto rgb = std::uint32_t(m.toInt32(argument(args, 0))) & 0xFFFFFF;
    field->field.textColor = toRgba(rgb);
    // A format with only its colour set, so the other properties of the characters stay as they
    // are.
    display::TextFormat colour;
    colour.color = rgb;
    field->content.setFormat(0, field->content.size(), colour);
    field->newFormat.apply(colour);
    return {};
}

Value getType(Machine&, const Value& self, Arguments) {
    display::TextField* field = fieldOf(self);
    if (!field) return {};
    // Only readOnly decides the type; a field that is not read-only reads as input.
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
    // An unbound field reads as null, not undefined.
    if (!field || field->field.variableName.empty()) return Value::null();
    return Value(field->field.variableName);
}

Value setVariable(Machine& m, const Value& self, Arguments args) {
    display::TextField* field = fieldOf(self);
    if (!field) return {};
    const Value name = argument(args, 0);
    // Null or undefined unbinds the field by emptying the name.
    field->field.variableName = name.isNullish() ? std::string() : m.toString(name);
    // The new variable is treated as just bound: at the next refresh, if it does not exist yet, it
    // is seeded with the field's text.
    field->bindingStarted = false;
    return {};
}

Value getMaxChars(Machine&, const Value& self, Arguments) {
    display::TextField* field = fieldOf(self);
    if (!field) return {};
    // No limit and a limit of 0 both read as null.
    if (!field->field.maxLength || *field->field.maxLength == 0) return Value::null();
    return Value(double(*field->field.maxLength));
}

Value setMaxChars(Machine& m, const Value& self, Arguments args) {
    display::TextField* field = fieldOf(self);
    if (!field) return {};
    const double n = m.toNumber(argument(args, 0));
    // Values below 1, above 65535 or NaN remove the limit; fractions are cut down, so 10.9 gives
    // 10.
    field->field.maxLength = n >= 1 && n <= 65535 ? std::optional<std::uint16_t>(std::uint16_t(n)) : std::nullopt;
    return {};
}

// autoSize by name ("none", "left", "center", "right"); true means "left"
// and anything else "none".
Value getAutoSize(Machine&, const Value& self, Arguments) {
    display::TextField* field = fieldOf(self);
    if (!field) return {};
    static const char* const kNames[] = {"none", "left", "center", "right"};
    // The array is indexed by AutoSize's integer value, so its order must match the enum's.
    return Value(kNames[int(field->autoSize)]);
}

Value setAutoSize(Machine& m, const Value& self, Arguments args) {
    display::TextField* field = fieldOf(self);
    if (!field) return {};
    const Value given = argument(args, 0);
    display::AutoSize mode = display::AutoSize::None;
    if (given.isBoolean()) {
        // A boolean is checked first, so true is never turned into the string "true" and compared
        // by name.
        mode = given.boolean() ? display::AutoSize::Left : display::AutoSize::None;
    } else {
        const std::string name = m.toString(given);
        if (display::sameName(name, "left", false)) mode = display::AutoSize::Left;
        if (display::sameName(name, "center", false)) mode = display::AutoSize::Center;
        if (display::sameName(name, "right", false)) mode = display::AutoSize::Right;
    }
    field->autoSize = mode;
    // The record's boolean autoSize is kept in step with the mode.
    field->field.autoSize = mode != display::AutoSize::None;
    field->formatChanged();
    return {};
}

// antiAliasType and gridFitType by name; other names change nothing.
Value getAntiAliasType(Machine&, const Value& self, Arguments) {
    display::TextField* field = fieldOf(self);
    if (!field) return {};
    return Value(field->advancedAntiAlias ? "advanced" : "normal");
}

Value setAntiAliasType(Machine& m, const Value& self, Arguments args) {
    display::TextField* field = fieldOf(self);
    if (!field) return {};
    const std::string name = m.toString(argument(args, 0));
    if (name == "normal") field->advancedAntiAlias = false;
    if (name == "advanced") field->advancedAntiAlias = true;
    return {};
}

// Indexed by gridFit's stored number, 0 to 2.
constexpr const char* kGridFitNames[] = {"none", "pixel", "subpixel"};

Value getGridFitType(Machine&, const Value& self, Arguments) {
    display::TextField* field = fieldOf(self);
    if (!field) return {};
    // A stored value above 2 reads as subpixel.
    return Value(kGridFitNames[std::min<int>(field->gridFit, 2)]);
}

Value setGridFitType(Machine& m, const Value& self, Arguments args) {
    display::TextField* field = fieldOf(self);
    if (!field) return {};
    const std::string name = m.toString(argument(args, 0));
    // Exact match only, so "Pixel" changes nothing.
    for (std::uint8_t n = 0; n < 3; ++n)
        if (name == kGridFitNames[n]) field->gridFit = n;
    return {};
}

// Kept as given, out of range and not a number included.
template <double display::TextField::*Number>
Value getNumber(Machine&, const Value& self, Arguments) {
    display::TextField* field = fieldOf(self);
    return field ? Value(field->*Number) : Value();
}

template <double display::TextField::*Number>
Value setNumber(Machine& m, const Value& self, Arguments args) {
    if (display::TextField* field = fieldOf(self)) field->*Number = m.toNumber(argument(args, 0));
    return {};
}

// The setter for read-only properties: an assignment is dropped without an error.
Value readOnly(Machine&, const Value&, Arguments) { return {}; }

// ---------------------------------------------------------------- methods

Value removeTextField(Machine& m, const Value& self, Arguments) {
    display::TextField* field = fieldOf(self);
    // Only fields at script depths are removed; fields at other depths stay.
    if (!field || !field->parent || !runtime::isScriptDepth(field->depth)) return {};
    field->parent->removeAt(field->depth);
    (void)m;
    return {};
}


// The constructor does no setup of its own and gives undefined.
Value construct(Machine&, const Value&, Arguments) { return {}; }

}  // namespace

void textChanged(Machine& m, display::TextField& field) {
    // Marked as started, so the next refresh takes the variable as already set rather than seeding
    // it from the field.
    field.bindingStarted = true;
    // An html field writes its markup, matching what refreshBoundTexts compares against.
    setBoundVariable(m, field, field.field.html ? field.htmlText() : field.plainText());
}

void installTextField(Machine& m) {
    Object* prototype = m.newObject();
    NativeFunction* constructor = m.newClass(prototype, construct, nullptr);
    // Kept in builtins, where other code can find the prototype to give to fields.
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
    // selectable is stored inverted, in the record's noSelect.
    defineAccessor(m, prototype, "selectable", getFlag<&E::noSelect, true>, setFlag<&E::noSelect, true>);
    // embedFonts maps to the record's useOutlines.
    defineAccessor(m, prototype, "embedFonts", getFlag<&E::useOutlines>, setFlag<&E::useOutlines>);
    defineAccessor(m, prototype, "type", getType, setType);
    defineAccessor(m, prototype, "variable", getVariable, setVariable);
    defineAccessor(m, prototype, "maxChars", getMaxChars, setMaxChars);
    defineAccessor(m, prototype, "autoSize", getAutoSize, setAutoSize);
    defineAccessor(m, prototype, "antiAliasType", getAntiAliasType, setAntiAliasType);
    defineAccessor(m, prototype, "gridFitType", getGridFitType, setGridFitType);
    defineAccessor(m, prototype, "thickness", getNumber<&T::thickness>, setNumber<&T::thickness>);
    defineAccessor(m, prototype, "sharpness", getNumber<&T::sharpness>, setNumber<&T::sharpness>);
    defineAccessor(m, prototype, "textWidth", getTextWidth, readOnly);
    defineAccessor(m, prototype, "textHeight", getTextHeight, readOnly);
    m.defineMethod(prototype, "removeTextField", removeTextField);
    m.defineMethod(prototype, "getTextFormat", getTextFormat);
    m.defineMethod(prototype, "setTextFormat", setTextFormat);
    m.defineMethod(prototype, "getNewTextFormat", getNewTextFormat);
    m.defineMethod(prototype, "setNewTextFormat", setNewTextFormat);
    m.defineMethod(prototype, "replaceText", replaceText);
    // The class's name came with version 6 players: older movies see their
    // fields' methods but no TextField.
    m.define(m.global(), "TextField", Value(static_cast<Object*>(constructor)),
             property_flag::DontEnum | property_flag::OnlyVersion6);
}

}  // namespace player::script::stage
