// TextField's scrolling as scripts see it (scroll, maxscroll, bottomScroll,
// hscroll, maxhscroll, mouseWheelEnabled), its listeners (addListener,
// removeListener), and the events a field tells itself and its listeners:
// onChanged after each change typed, onScroller when a scroll value moved.

#include "player/display/MoviePlayer.h"
#include "player/display/TextField.h"
#include "player/display/TextScroll.h"
#include "player/runtime/Natives.h"
#include "player/runtime/Runtime.h"
#include "player/runtime/StageScripts.h"

namespace player::script::stage {

namespace {

// Returns null for other objects, so every accessor below does nothing or returns undefined on
// them.
display::TextField* fieldOf(const Value& self) {
    display::DisplayObject* object = displayOf(self);
    return object && object->kind() == display::CharacterKind::EditText ? static_cast<display::TextField*>(object)
                                                                        : nullptr;
}

display::Library& libraryOf(Machine& m) { return StageScripts::of(m).runtime().player().library(); }

// The member pointer picks one int of ScrollState, so this single getter serves scroll, maxscroll,
// bottomScroll, hscroll and maxhscroll, each returned as a number.
template <int display::ScrollState::*Part>
Value getScrollPart(Machine& m, const Value& self, Arguments) {
    display::TextField* field = fieldOf(self);
    if (!field) return {};
    // Bound texts are refreshed first so a field tied to a variable a script just changed is
    // measured with its current text.
    StageScripts::of(m).refreshBoundTexts();
    return Value(double(display::scrollState(*field, libraryOf(m)).*Part));
}

Value setScroll(Machine& m, const Value& self, Arguments args) {
    // No onScroller is fired here; tellScrolled notices the moved value later by comparing with
    // the field's told.
    if (display::TextField* field = fieldOf(self)) display::setScroll(*field, libraryOf(m), m.toNumber(argument(args, 0)));
    return {};
}

Value setHScroll(Machine& m, const Value& self, Arguments args) {
    if (display::TextField* field = fieldOf(self))
        display::setHScroll(*field, libraryOf(m), m.toNumber(argument(args, 0)));
    return {};
}

// The setter for maxscroll, bottomScroll and maxhscroll ignores assignment, so they keep their
// computed values.
Value readOnly(Machine&, const Value&, Arguments) { return {}; }

Value getWheel(Machine&, const Value& self, Arguments) {
    display::TextField* field = fieldOf(self);
    return field ? Value(field->mouseWheelEnabled) : Value();
}

Value setWheel(Machine& m, const Value& self, Arguments args) {
    if (display::TextField* field = fieldOf(self)) field->mouseWheelEnabled = m.toBoolean(argument(args, 0));
    return {};
}

// A field's listeners are a list of its own, made when the first is added,
// kept as AsBroadcaster keeps one.
Value changeListeners(Machine& m, const Value& self, Arguments args, const char* method) {
    Object* object = self.asObject();
    // Returns false when self is not a text field.
    if (!fieldOf(self) || !object) return Value(false);
    // _listeners is created only when it is missing or not an object, so an existing list is kept.
    if (!m.get(object, "_listeners").isObject()) m.define(object, "_listeners", Value(m.newArray()));
    const Value broadcaster = m.get(m.global(), "AsBroadcaster");
    // AsBroadcaster is looked up globally at each call; if it or its method is missing, false is
    // returned, though _listeners has already been created.
    const Value code = broadcaster.isObject() ? m.get(broadcaster, method) : Value();
    return code.isObject() ? m.call(code, self, args) : Value(false);
}

Value addListener(Machine& m, const Value& self, Arguments args) { return changeListeners(m, self, args, "addListener"); }
Value removeListener(Machine& m, const Value& self, Arguments args) {
    return changeListeners(m, self, args, "removeListener");
}

}  // namespace

// The field's own handler runs first, then each listener's, and all of them get the field as their
// only argument.
void tellTextField(Machine& m, Object* field, std::string_view handler) {
    if (!field) return;
    const Value self(field);
    const Value args[] = {self};
    if (m.get(field, handler).isObject()) m.callMethod(self, handler, args);
    Object* list = m.get(field, "_listeners").asObject();
    if (!list) return;
    // On a copy: a listener may add or remove listeners.
    std::vector<Value> listeners;
    const double count = m.toNumber(m.get(list, "length"));
    // length is read once, and the copy is capped at 1u << 20, that is 1,048,576 entries; a NaN
    // length fails the comparison and copies none.
    for (std::uint32_t i = 0; i < count && i < 1u << 20; ++i) listeners.push_back(m.get(list, std::to_string(i)));
    for (const Value& listener : listeners)
        if (listener.isObject() && m.get(listener, handler).isObject()) m.callMethod(listener, handler, args);
}

// Any listener counts, whether or not it has the handler, so such a field is measured for
// onScroller anyway.
bool hearsTextEvent(Machine& m, Object* field, std::string_view handler) {
    if (!field) return false;
    if (m.get(field, handler).isObject()) return true;
    Object* list = m.get(field, "_listeners").asObject();
    return list && m.toNumber(m.get(list, "length")) > 0;
}

// Does nothing when the TextField prototype has not been built.
void installTextScrolling(Machine& m) {
    Object* prototype = m.builtins().textFieldPrototype;
    if (!prototype) return;
    using S = display::ScrollState;
    defineAccessor(m, prototype, "scroll", getScrollPart<&S::scroll>, setScroll);
    defineAccessor(m, prototype, "maxscroll", getScrollPart<&S::maxScroll>, readOnly);
    defineAccessor(m, prototype, "bottomScroll", getScrollPart<&S::bottomScroll>, readOnly);
    defineAccessor(m, prototype, "hscroll", getScrollPart<&S::hscroll>, setHScroll);
    defineAccessor(m, prototype, "maxhscroll", getScrollPart<&S::maxHScroll>, readOnly);
    defineAccessor(m, prototype, "mouseWheelEnabled", getWheel, setWheel);
    m.defineMethod(prototype, "addListener", addListener);
    m.defineMethod(prototype, "removeListener", removeListener);
}

}  // namespace player::script::stage
