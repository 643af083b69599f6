/*
 * Routes pointer presses, drags, keys and typed characters to the display object held in focus_,
 * and edits it when it is an input field. pressed and moved map stage twips to a caret index
 * through placeCaret, while key and typed build edits that all pass through apply, which rewrites
 * the rich text, moves the selection, scrolls to the caret and runs onChanged. Scroll values are
 * compared with the state last stored in the field's told, so onScroller fires only when one of
 * them moved. Every script handler runs inside run, so a throw in a handler never unwinds into the
 * input code. The Tab order is rebuilt from the display tree on each Tab press.
 */
#include "player/runtime/TextInput.h"

#include "player/Units.h"
#include "player/display/Button.h"
#include "player/display/Geometry.h"
#include "player/display/MovieClip.h"
#include "player/display/Pointer.h"
#include "player/display/MoviePlayer.h"
#include "player/display/TextCaret.h"
#include "player/display/TextField.h"
#include "player/display/TextLayout.h"
#include "player/display/TextScroll.h"
#include "player/runtime/KeyCodes.h"
#include "player/runtime/Runtime.h"
#include "player/runtime/StageScripts.h"
#include "player/script/builtins/Text.h"

#include <algorithm>
#include <cmath>

namespace player::script::runtime {

namespace {

// Two presses this close in time and place make a double-click, as
// Windows counts them by default.
constexpr double kDoubleClickMilliseconds = 500;
// The distance is tested on each axis separately against this value, so the double-click zone is a
// square rather than a circle.
constexpr double kDoubleClickTwips = units::pixelsToTwips(4);

namespace vk {
using namespace keys;
// Letter keys arrive as their uppercase ASCII codes, so the Control shortcuts compare code with
// these characters.
constexpr int A = 'A', C = 'C', V = 'V', X = 'X';
}  // namespace vk

// Code points above 0xFFFF come back unchanged because the case tables take one UTF-16 unit.
// Otherwise an uppercase form is used if it differs, else the lowercase one: 'a' gives 'A', while
// 'A' maps to itself under toUpper and so gives 'a'. Digits come back unchanged either way.
char32_t swapCase(char32_t c) {
    if (c > 0xFFFF) return c;
    const char16_t unit = char16_t(c);
    const char16_t upper = text::toUpper(unit);
    return upper != unit ? upper : text::toLower(unit);
}

// Clipboard bytes from pasteText are decoded into code points here, the inverse of the encodeText
// call in key's copy.
std::u32string fromUtf8(std::string_view bytes) { return display::decodeText(bytes, true); }

}  // namespace

// An uncaught throw ends the handler's code only; a runaway one stops it.
void TextInput::run(const std::function<void()>& code) {
    // Either exception returns control to the caller, so the steps after a handler still run, such
    // as tellScrolled after onChanged in apply.
    try {
        runtime_.runScript(code);
    } catch (const ScriptThrow& thrown) {
        runtime_.machine().reportUncaught(thrown.value);
    } catch (const ScriptAbort&) {
    }
}

// focus_ may be a button or sprite, and those get no editing, so only EditText objects come back.
display::TextField* TextInput::focusedField() const {
    if (!focus_ || focus_->kind() != display::CharacterKind::EditText) return nullptr;
    return static_cast<display::TextField*>(focus_);
}

void TextInput::setFocus(display::DisplayObject* object, bool selectAll) {
    // Refocusing the same object fires no events and keeps the selection, which lets a Shift-click
    // in the focused field extend it.
    if (object == focus_) return;
    display::DisplayObject* old = focus_;
    // The outgoing field must stop drawing its caret and selection before focus_ changes, because
    // focusedField reads focus_.
    if (display::TextField* field = focusedField()) field->showSelection = field->showCaret = false;
    focus_ = object;
    // Fields show a caret instead of a rectangle; other objects are framed only when focusRect
    // allows it for them.
    const bool framed = object && object->kind() != display::CharacterKind::EditText && focusRect(object);
    runtime_.player().setFocusRectangle(framed ? object : nullptr);
    if (display::TextField* field = focusedField()) {
        field->showSelection = true;
        // A field that is not selectable keeps its old selection, clamped because the text may
        // have shrunk since it last had the focus.
        if (selectAll && field->selectable())
            field->selection = {0, field->content.size()};
        else
            field->selection.clamp(field->content.size());
        showCaret();
    }
    Machine& m = runtime_.machine();
    // Both script values are made before run, so every handler below sees the same old and new
    // pair, with null standing for no object.
    const auto objectValue = [&](display::DisplayObject* o) {
        return o ? Value(static_cast<Object*>(runtime_.objectFor(*o))) : Value::null();
    };
    const Value before = objectValue(old), after = objectValue(object);
    run([&] {
        // Order: the old object's onKillFocus gets the new one, then the new object's onSetFocus
        // gets the old one, then Selection broadcasts onSetFocus with both. A handler that is not
        // an object is skipped, and since all three share one run, a throw in an early handler
        // skips the later ones.
        if (old) {
            const Value args[] = {after};
            if (Object* self = before.asObject(); self && m.get(self, "onKillFocus").isObject())
                m.callMethod(before, "onKillFocus", args);
        }
        if (object) {
            const Value args[] = {before};
            if (Object* self = after.asObject(); self && m.get(self, "onSetFocus").isObject())
                m.callMethod(after, "onSetFocus", args);
        }
        // Selection is looked up on the global object at each call, so a script that removed it or
        // its broadcastMessage turns the broadcast off.
        const Value selection = m.get(m.global(), "Selection");
        if (Object* s = selection.asObject(); s && m.get(s, "broadcastMessage").isObject()) {
            const Value args[] = {Value("onSetFocus"), before, after};
            m.callMethod(selection, "broadcastMessage", args);
        }
    });
}

void TextInput::pressed(double x, double y, double now) {
    display::DisplayObject* hit = runtime_.player().drawnAt(x, y, nullptr);
    // again compares with the previous press before lastPress_ is overwritten: presses at 100 ms
    // and 450 ms count (350 < 500), while presses at 100 ms and 700 ms do not.
    const bool again = now - lastPress_ < kDoubleClickMilliseconds && std::abs(x - lastAt_.x) <= kDoubleClickTwips &&
                       std::abs(y - lastAt_.y) <= kDoubleClickTwips;
    lastPress_ = now;
    lastAt_ = {x, y};
    // Any press ends a drag; only a press on a selectable field starts a new one.
    dragging_ = false;
    auto* field = hit && hit->kind() == display::CharacterKind::EditText ? static_cast<display::TextField*>(hit)
                                                                          : nullptr;
    // A field that is neither editable nor selectable is treated like any other object.
    if (!field || (!field->editable() && !field->selectable())) {
        // A click on anything else takes the keyboard from a field.
        if (focusedField()) setFocus(nullptr);
        return;
    }
    // Shift-click extends only inside the field that already had the focus; in a newly focused
    // field the anchor resets.
    const bool extend = field == focus_ && runtime_.stage().keyIsDown(keys::Shift);
    // selectAll is false so that the caret placed by the click is not replaced by a full
    // selection.
    setFocus(field, false);
    placeCaret(*field, x, y, extend);
    if (again && field->selectable()) {
        // placeCaret has already put the caret under the pointer, and the word around that index
        // becomes the selection.
        field->selection = display::wordAt(field->content.text(), field->selection.caret);
        // A far-past time means the next press cannot fall inside the double-click window, so it
        // acts as a single click.
        lastPress_ = -1e9;  // a third press starts again
        return;
    }
    // An editable field that is not selectable never drags, so moved will not extend its
    // selection.
    dragging_ = field->selectable();
}

void TextInput::moved(double x, double y) {
    if (!dragging_) return;
    // extend keeps the anchor set by the press and moves only the caret, so dragging grows the
    // selection in either direction.
    if (display::TextField* field = focusedField()) placeCaret(*field, x, y, true);
}

void TextInput::placeCaret(display::TextField& field, double x, double y, bool extend) {
    // Inverting the field's full stage transform maps the pointer correctly even for scaled or
    // rotated fields.
    const render::Point local = display::toStage(field).inverse().apply({x, y});
    const auto stops = display::fieldStops(field, runtime_.player().library());
    field.selection.caret = display::indexAt(stops, local.x, local.y);
    // A field that is not selectable collapses the selection to the caret even when extend is
    // asked for.
    if (!extend || !field.selectable()) field.selection.anchor = field.selection.caret;
    field.selection.clamp(field.content.size());
    showCaret();
    // Keeps the caret in view while dragging past the field's edge, which may fire onScroller.
    followCaret(field);
}

void TextInput::key(int code, bool shift, bool control) {
    // Control+Tab reaches neither switch's cases below and does nothing.
    if (code == vk::Tab && !control) {
        tab(shift);
        return;
    }
    // On a field, Enter and Space fall through to no case; their characters come in through typed.
    if ((code == vk::Enter || code == vk::Space) && focus_ && focus_->kind() != display::CharacterKind::EditText) {
        pressFocused();
        return;
    }
    display::TextField* field = focusedField();
    if (!field) return;
    display::TextSelection& s = field->selection;
    const std::u32string& text = field->content.text();
    // Clamped first because a script may have shortened the text since the selection was set.
    s.clamp(text.size());
    const bool extend = shift && field->selectable();
    const auto move = [&](display::Move where) {
        display::moveCaret(s, text, where, extend);
        showCaret();
        followCaret(*field);
    };
    // Cut (Shift+Delete, Control+X) deletes only when this returns true, so a password field or a
    // missing clipboard leaves the text untouched.
    const auto copy = [&] {
        // A password is never handed out.
        if (s.empty() || field->field.password || !runtime_.outputs().copyText) return false;
        // substr takes a start and a length: a selection from 2 to 5 copies the three characters
        // at 2, 3 and 4.
        runtime_.outputs().copyText(display::encodeText(text.substr(s.begin(), s.end() - s.begin()), true));
        return true;
    };
    const auto paste = [&] {
        // Pasting goes through replaceSelection, so maxLength, restrict and multiline limit it as
        // they do typing.
        if (!field->editable() || !runtime_.outputs().pasteText) return;
        replaceSelection(*field, fromUtf8(runtime_.outputs().pasteText()));
    };
    switch (code) {
    case vk::Left: move(control ? display::Move::WordLeft : display::Move::Left); return;
    case vk::Right: move(control ? display::Move::WordRight : display::Move::Right); return;
    case vk::Home: move(control ? display::Move::Start : display::Move::LineStart); return;
    case vk::End: move(control ? display::Move::End : display::Move::LineEnd); return;
    // In a single-line field Up and Down do nothing at all.
    case vk::Up:
        if (field->field.multiline) move(display::Move::Up);
        return;
    case vk::Down:
        if (field->field.multiline) move(display::Move::Down);
        return;
    case vk::Backspace:
    case vk::Delete:
        // Shift+Delete cuts: a change with empty text over the selection removes it.
        if (code == vk::Delete && shift) {
            if (field->editable() && copy()) apply(*field, display::Change{s.begin(), s.end(), {}});
            return;
        }
        if (field->editable())
            if (const auto change = display::erase(s, text, code == vk::Delete, control)) apply(*field, *change);
        return;
    // With both Control and Shift held, Insert copies and then pastes.
    case vk::Insert:
        if (control) copy();
        if (shift) paste();
        return;
    default: break;
    }
    // Plain letters are handled by typed; here only Control shortcuts remain.
    if (!control) return;
    switch (code) {
    case vk::A:
        if (field->selectable()) s = {0, text.size()};
        return;
    case vk::C: copy(); return;
    case vk::X:
        if (field->editable() && copy()) apply(*field, display::Change{s.begin(), s.end(), {}});
        return;
    case vk::V: paste(); return;
    default: return;
    }
}

void TextInput::typed(std::u32string_view text) {
    display::TextField* field = focusedField();
    // Text typed while nothing editable has the focus is dropped.
    if (field && field->editable()) replaceSelection(*field, text);
}

void TextInput::replaceSelection(display::TextField& field, std::u32string_view typed) {
    field.selection.clamp(field.content.size());
    display::EditRules rules;
    rules.multiline = field.field.multiline;
    // An unset maxLength is passed to the rules as 0.
    rules.maxChars = field.field.maxLength.value_or(0);
    if (field.restrict) rules.filter = display::CharacterFilter(*field.restrict);
    rules.swapCase = swapCase;
    // typeOver may yield no change, for instance when the filter takes every character, and then
    // nothing is applied.
    if (const auto change = display::typeOver(field.selection, field.content.text(), typed, rules))
        apply(field, *change);
}

void TextInput::apply(display::TextField& field, const display::Change& change) {
    // New characters take the format of the one before them.
    const display::RichText& content = field.content;
    // Beyond the existing rule: text inserted at 0 into non-empty content takes the first
    // character's format, and text typed into an empty field takes newFormat.
    const display::TextFormat format = change.begin > 0 ? content.formatAt(change.begin - 1)
                                       : content.size()  ? content.formatAt(0)
                                                         : field.newFormat;
    field.content.replace(change.begin, change.end, change.text, format);
    field.formatChanged();
    // The selection moves before scrolling so that scrollToCaret sees the new caret.
    field.selection = display::afterChange(change);
    showCaret();
    display::scrollToCaret(field, runtime_.player().library());
    Machine& m = runtime_.machine();
    // The text's change is passed to stage::textChanged before onChanged runs, so handlers see its
    // effect.
    stage::textChanged(m, field);
    DisplayClip* object = runtime_.objectFor(field);
    run([&] { stage::tellTextField(m, object, "onChanged"); });
    // Measured after onChanged, so scrolling done by that handler is included in the comparison.
    tellScrolled(field);
}

void TextInput::followCaret(display::TextField& field) {
    display::scrollToCaret(field, runtime_.player().library());
    tellScrolled(field);
}

void TextInput::wheel(display::TextField& field, int lines) {
    if (!field.mouseWheelEnabled) return;
    display::scrollBy(field, runtime_.player().library(), lines);
    tellScrolled(field);
}

void TextInput::tellScrolled(display::TextField& field) {
    // Only scroll, maxScroll, hscroll and maxHScroll are compared; a change of bottomScroll alone
    // fires nothing.
    const display::ScrollState now = display::scrollState(field, runtime_.player().library());
    const display::ScrollState& told = field.told;
    if (now.scroll == told.scroll && now.maxScroll == told.maxScroll && now.hscroll == told.hscroll &&
        now.maxHScroll == told.maxHScroll)
        return;
    // told is stored before the handler runs, so a nested call from the handler compares against
    // these values and does not repeat them.
    field.told = now;
    Machine& m = runtime_.machine();
    DisplayClip* object = runtime_.objectFor(field);
    run([&] { stage::tellTextField(m, object, "onScroller"); });
}

void TextInput::tellScrolled() {
    // Fields first: a handler may remove others, which then are detached.
    std::vector<DisplayClip*> hearing;
    collectHearing(runtime_.player().root(), hearing);
    // collectHearing pushes only clips of EditText objects, so the cast matches; a clip whose
    // display object is gone is skipped.
    for (DisplayClip* object : hearing)
        if (display::DisplayObject* field = object->displayObject())
            tellScrolled(static_cast<display::TextField&>(*field));
}

// Only fields that some script hears are measured.
void TextInput::collectHearing(display::DisplayObject& object, std::vector<DisplayClip*>& out) {
    // Text fields have no children, so the walk stops here; objectIfAny may give null, which
    // hearsTextEvent rejects.
    if (object.kind() == display::CharacterKind::EditText) {
        DisplayClip* clip = runtime_.objectIfAny(object);
        if (stage::hearsTextEvent(runtime_.machine(), clip, "onScroller")) out.push_back(clip);
        return;
    }
    // Only sprites are searched further; buttons' contents are not visited.
    if (object.kind() != display::CharacterKind::Sprite) return;
    for (const auto& [depth, child] : static_cast<display::MovieClip&>(object).children()) collectHearing(*child, out);
}

void TextInput::blink() {
    // showCaret sets the caret visible again after each edit or move, so the blink restarts from
    // visible.
    if (display::TextField* field = focusedField(); field && field->editable()) field->showCaret = !field->showCaret;
}

void TextInput::showCaret() {
    if (display::TextField* field = focusedField()) field->showCaret = field->editable();
}

void TextInput::removing(const display::DisplayObject& object) {
    // Dropping the override keeps a later object at the same address from inheriting it.
    focusRects_.erase(&object);
    if (&object != focus_) return;
    // Focus is cleared directly here, without running any focus handlers.
    focus_ = nullptr;
    runtime_.player().setFocusRectangle(nullptr);
}

// A per-object setting wins; otherwise the movie-wide one applies, which starts as true.
bool TextInput::focusRect(const display::DisplayObject* object) const {
    if (object)
        if (const auto own = focusRects_.find(object); own != focusRects_.end()) return own->second;
    return focusRect_;
}

void TextInput::setFocusRect(const display::DisplayObject* object, bool on) {
    if (object)
        focusRects_[object] = on;
    else
        focusRect_ = on;
    // The rectangle is redrawn at once when a button or sprite holds the focus.
    if (focus_ && focus_->kind() != display::CharacterKind::EditText)
        runtime_.player().setFocusRectangle(focusRect(focus_) ? focus_ : nullptr);
}

void TextInput::collectFocusable(display::DisplayObject& object, std::vector<display::DisplayObject*>& out) {
    // An invisible object hides its whole subtree from Tab.
    if (!object.visible) return;
    Machine& m = runtime_.machine();
    DisplayClip* clip = runtime_.objectIfAny(object);
    const auto property = [&](const char* name) { return clip ? m.get(clip, name) : Value(); };
    bool takes = false;
    switch (object.kind()) {
    // Editable fields take the focus by default; buttons and sprites do when their pointer role
    // marks them as a target.
    case display::CharacterKind::EditText: takes = static_cast<display::TextField&>(object).editable(); break;
    case display::CharacterKind::Button:
    case display::CharacterKind::Sprite: takes = display::pointerRoleOf(object).target; break;
    default: break;
    }
    // tabEnabled may add a clip that is no button, or leave anything out.
    const Value enabled = property("tabEnabled");
    // On a non-text object a defined tabEnabled replaces the default, while on a field it can only
    // remove: tabEnabled = true adds a plain sprite but leaves a read-only field out.
    if (!enabled.isUndefined() && object.kind() != display::CharacterKind::EditText) takes = m.toBoolean(enabled);
    if (!enabled.isUndefined() && !m.toBoolean(enabled)) takes = false;
    // The root has no parent and is never added.
    if (takes && object.parent) out.push_back(&object);
    if (object.kind() != display::CharacterKind::Sprite) return;
    const Value children = property("tabChildren");
    // tabChildren false cuts off the subtree, though the sprite itself may already be in the list.
    if (!children.isUndefined() && !m.toBoolean(children)) return;
    for (const auto& [depth, child] : static_cast<display::MovieClip&>(object).children())
        collectFocusable(*child, out);
}

std::vector<display::DisplayObject*> TextInput::tabOrder() {
    std::vector<display::DisplayObject*> all;
    collectFocusable(runtime_.player().root(), all);
    Machine& m = runtime_.machine();
    struct Entry {
        display::DisplayObject* object;
        double index, top, left;
    };
    std::vector<Entry> entries;
    bool indexed = false;
    for (display::DisplayObject* object : all) {
        DisplayClip* clip = runtime_.objectIfAny(*object);
        const Value index = clip ? m.get(clip, "tabIndex") : Value();
        const double n = index.isUndefined() || index.isNull() ? NAN : m.toNumber(index);
        // A single finite tabIndex anywhere switches the whole order to indexed mode.
        indexed = indexed || std::isfinite(n);
        const auto own = display::ownBounds(*object);
        // An object without bounds sorts as an empty rectangle.
        const render::Rect box = own ? display::boxUnder(*own, display::toStage(*object)) : render::Rect{};
        entries.push_back({object, n, box.yMin, box.xMin});
    }
    if (indexed) {
        // Indexed mode drops every object without a finite index; the stable sort keeps tree order
        // for ties, so indices 2, none, 1 give the index 1 object, then the index 2 one.
        std::erase_if(entries, [](const Entry& e) { return !std::isfinite(e.index); });
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.index < b.index; });
    } else {
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            // Reading order: C at top 40, B at top 100 left 10 and A at top 100 left 50 sort as C,
            // B, A.
            return a.top != b.top ? a.top < b.top : a.left < b.left;
        });
    }
    std::vector<display::DisplayObject*> order;
    for (const Entry& e : entries) order.push_back(e.object);
    return order;
}

void TextInput::tab(bool backwards) {
    const std::vector<display::DisplayObject*> order = tabOrder();
    if (order.empty()) return;
    // When nothing tabbable holds the focus, Tab starts at the first object and Shift+Tab at the
    // last.
    const auto at = std::find(order.begin(), order.end(), focus_);
    std::size_t next;
    if (at == order.end())
        next = backwards ? order.size() - 1 : 0;
    else
        next = (std::size_t(at - order.begin()) + (backwards ? order.size() - 1 : 1)) % order.size();
    // selectAll defaults to true, so tabbing into a field selects all its text.
    setFocus(order[next]);
}

// As a click would: pressed, then released over it.
void TextInput::pressFocused() {
    namespace bc = format::button_condition;
    // Reached only from key, after focus_ was checked to be non-null; kinds other than button and
    // sprite do nothing.
    if (focus_->kind() == display::CharacterKind::Button) {
        auto& button = static_cast<display::Button&>(*focus_);
        runtime_.buttonTransition(button, bc::OverUpToOverDown);
        runtime_.buttonTransition(button, bc::OverDownToOverUp);
    } else if (focus_->kind() == display::CharacterKind::Sprite) {
        auto& clip = static_cast<display::MovieClip&>(*focus_);
        runtime_.clipTransition(clip, bc::OverUpToOverDown);
        runtime_.clipTransition(clip, bc::OverDownToOverUp);
    }
}

}  // namespace player::script::runtime
