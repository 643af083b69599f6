// Selection: the keyboard's focus and the focused field's selection, with
// listeners told of each change of focus; and what TextField adds for
// typing: restrict and replaceSel.

#include "player/display/TextField.h"
#include "player/display/TextLayout.h"
#include "player/runtime/Natives.h"
#include "player/runtime/Runtime.h"
#include "player/runtime/StageScripts.h"

#include <algorithm>
#include <cmath>

namespace player::script::stage {

namespace {

runtime::TextInput& input(Machine& m) { return StageScripts::of(m).runtime().textInput(); }

display::TextField* focusedField(Machine& m) {
    display::DisplayObject* focus = input(m).focus();
    return focus && focus->kind() == display::CharacterKind::EditText ? static_cast<display::TextField*>(focus)
                                                                      : nullptr;
}

display::TextField* fieldOf(const Value& self) {
    display::DisplayObject* object = displayOf(self);
    return object && object->kind() == display::CharacterKind::EditText ? static_cast<display::TextField*>(object)
                                                                        : nullptr;
}

// The focused object's target path, null without one.
Value getFocus(Machine& m, const Value&, Arguments) {
    display::DisplayObject* focus = input(m).focus();
    if (!focus) return Value::null();
    return Value(StageScripts::of(m).runtime().objectFor(*focus)->path(false));
}

// A path or an object; null or undefined takes the focus away. Only what can
// hold the keyboard takes it: a field (an input one, or one that may be
// selected), a button or a clip.
Value setFocus(Machine& m, const Value&, Arguments args) {
    const Value target = argument(args, 0);
    runtime::Runtime& runtime = StageScripts::of(m).runtime();
    if (target.isNull() || target.isUndefined()) {
        input(m).setFocus(nullptr);
        return Value(true);
    }
    runtime::DisplayClip* clip = runtime::clipOf(m, target, runtime.root());
    display::DisplayObject* object = clip ? clip->displayObject() : nullptr;
    if (!object) return Value(false);
    if (object->kind() == display::CharacterKind::EditText) {
        const auto& field = static_cast<const display::TextField&>(*object);
        if (!field.editable() && !field.selectable()) return Value(false);
    }
    input(m).setFocus(object);
    return Value(true);
}

// -1 without a focused field.
Value getBeginIndex(Machine& m, const Value&, Arguments) {
    const display::TextField* field = focusedField(m);
    return Value(field ? double(std::min(field->selection.begin(), field->content.size())) : -1.0);
}

Value getEndIndex(Machine& m, const Value&, Arguments) {
    const display::TextField* field = focusedField(m);
    return Value(field ? double(std::min(field->selection.end(), field->content.size())) : -1.0);
}

Value getCaretIndex(Machine& m, const Value&, Arguments) {
    const display::TextField* field = focusedField(m);
    return Value(field ? double(std::min(field->selection.caret, field->content.size())) : -1.0);
}

// On the focused field: the anchor at begin, the caret at end, both kept
// within the text.
Value setSelection(Machine& m, const Value&, Arguments args) {
    display::TextField* field = focusedField(m);
    if (!field) return {};
    const auto index = [&](std::size_t n) {
        const double v = m.toNumber(argument(args, n));
        return std::isfinite(v) && v > 0 ? std::size_t(std::min(v, double(field->content.size()))) : std::size_t(0);
    };
    field->selection = {index(0), index(1)};
    return {};
}

Value getRestrict(Machine&, const Value& self, Arguments) {
    const display::TextField* field = fieldOf(self);
    if (!field || !field->restrict) return Value::null();
    return Value(display::encodeText(*field->restrict, true));
}

// null or undefined: any character again.
Value setRestrict(Machine& m, const Value& self, Arguments args) {
    display::TextField* field = fieldOf(self);
    if (!field) return {};
    const Value value = argument(args, 0);
    if (value.isNull() || value.isUndefined())
        field->restrict.reset();
    else
        field->restrict = display::decodeText(m.toString(value), true);
    return {};
}

// The focused field's selection replaced by the text, as typing it would
// (restrict and maxChars do not apply to a script).
Value replaceSel(Machine& m, const Value& self, Arguments args) {
    display::TextField* field = fieldOf(self);
    if (!field || field != focusedField(m)) return {};
    const std::u32string text = display::decodeText(m.toString(argument(args, 0)), m.version() >= 6);
    display::TextSelection& s = field->selection;
    s.clamp(field->content.size());
    const display::Change change{s.begin(), s.end(), text};
    const display::TextFormat format = s.begin() > 0 ? field->content.formatAt(s.begin() - 1) : field->newFormat;
    field->content.replace(change.begin, change.end, change.text, format);
    field->formatChanged();
    s = display::afterChange(change);
    textChanged(m, *field);
    return {};
}

}  // namespace

void installSelection(Machine& m) {
    Object* selection = m.newObject();
    const Value broadcaster = m.get(m.global(), "AsBroadcaster");
    if (broadcaster.isObject()) {
        const Value args[] = {Value(selection)};
        m.callMethod(broadcaster, "initialize", args);
    }
    m.defineMethod(selection, "getFocus", getFocus);
    m.defineMethod(selection, "setFocus", setFocus);
    m.defineMethod(selection, "getBeginIndex", getBeginIndex);
    m.defineMethod(selection, "getEndIndex", getEndIndex);
    m.defineMethod(selection, "getCaretIndex", getCaretIndex);
    m.defineMethod(selection, "setSelection", setSelection);
    m.define(m.global(), "Selection", Value(selection));

    if (Object* prototype = m.builtins().textFieldPrototype) {
        defineAccessor(m, prototype, "restrict", getRestrict, setRestrict);
        m.defineMethod(prototype, "replaceSel", replaceSel);
    }
}

}  // namespace player::script::stage
