#pragma once
// The keyboard's way into input fields: which field has the focus, the
// caret and selection a click, a drag or a double-click makes, the editing
// keys, typed characters, the clipboard's commands, and the caret's blink.
// Each change to a field's text sets its variable and tells its onChanged.

#include "player/display/TextEditing.h"
#include "player/render/Matrix.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace player::display {
class DisplayObject;
class TextField;
}  // namespace player::display

namespace player::script::runtime {

class DisplayClip;
class Runtime;

class TextInput {
public:
    explicit TextInput(Runtime& runtime) : runtime_(runtime) {}

    display::DisplayObject* focus() const { return focus_; }
    // Gives the keyboard to object (nullptr: to nothing). The old focus
    // hears onKillFocus, the new one onSetFocus, and Selection's listeners
    // onSetFocus; a field's whole text is selected as it gets the focus
    // from a script or the Tab key, not from a click.
    void setFocus(display::DisplayObject* object, bool selectAll = true);

    // The pointer, in stage twips; now: the movie's clock in milliseconds.
    void pressed(double x, double y, double now);
    void moved(double x, double y);
    void released() { dragging_ = false; }

    // A key (a virtual key code) for what has the focus, with the keys held
    // with it: Tab and Shift+Tab move the focus on and back, Enter and Space
    // press a focused button, the rest edit the focused field.
    void key(int code, bool shift, bool control);
    // The objects Tab goes through, in its order: those with a tabIndex by
    // it, or without any tabIndex, everything that takes the focus in
    // reading order (top to bottom, then left to right).
    std::vector<display::DisplayObject*> tabOrder();

    // _focusrect: the movie's (object nullptr) or one object's, which then
    // overrides the movie's for that object.
    bool focusRect(const display::DisplayObject* object) const;
    void setFocusRect(const display::DisplayObject* object, bool on);
    // Characters the keyboard typed (Enter as '\r').
    void typed(std::u32string_view text);
    // The wheel over a field: it scrolls by lines (up: positive) when it lets
    // the wheel do so.
    void wheel(display::TextField& field, int lines);
    // Fields whose scroll values moved since they last told of it tell
    // onScroller now (after each frame: what scripts changed).
    void tellScrolled();
    // The caret shows and hides at the system's blink rate.
    void blink();
    // The object leaves the display list.
    void removing(const display::DisplayObject& object);

    // A change of the focused field's text made as typing makes it, for the
    // clipboard's paste and for scripts' replaceSel.
    void replaceSelection(display::TextField& field, std::u32string_view text);

private:
    display::TextField* focusedField() const;
    void apply(display::TextField& field, const display::Change& change);
    void placeCaret(display::TextField& field, double x, double y, bool extend);
    void showCaret();
    // The focused field brought to show its caret, and onScroller told if that scrolled it.
    void followCaret(display::TextField& field);
    void tellScrolled(display::TextField& field);
    void collectHearing(display::DisplayObject& object, std::vector<DisplayClip*>& out);
    void run(const std::function<void()>& code);
    void tab(bool backwards);
    void pressFocused();
    void collectFocusable(display::DisplayObject& object, std::vector<display::DisplayObject*>& out);

    Runtime& runtime_;
    display::DisplayObject* focus_ = nullptr;
    bool focusRect_ = true;
    std::unordered_map<const display::DisplayObject*, bool> focusRects_;
    bool dragging_ = false;
    double lastPress_ = -1e9;
    render::Point lastAt_;
};

}  // namespace player::script::runtime
