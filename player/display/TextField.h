#pragma once
// An edit text instance: a copy of its definition that scripts may change
// (colours, border, box, font size...), the text it holds now with the format
// of every character, and what a script set beyond the record. A text field
// made by a script has a definition of its own with the defaults of such
// fields.

#include "player/display/DisplayObject.h"
#include "player/display/RichText.h"
#include "player/display/TextEditing.h"
#include "player/display/TextScroll.h"

#include <optional>
#include <string>

namespace player::display {

enum class AutoSize : std::uint8_t { None, Left, Center, Right };

class TextField : public DisplayObject {
public:
    TextField(Context& context, format::EditText definition, std::uint16_t character, int depth);

    // The definition as scripts have changed it; a field the timeline
    // replaces by another gets the new one.
    format::EditText field;
    RichText content;
    // The format new text takes (getNewTextFormat), every field set.
    TextFormat newFormat;
    AutoSize autoSize = AutoSize::None;
    // The record's border flag draws both, black on white.
    bool border = false, background = false;
    format::Rgba borderColor{0, 0, 0, 255}, backgroundColor{255, 255, 255, 255};
    // How the glyphs are anti-aliased and fitted to pixels, as scripts see it
    // (antiAliasType, gridFitType, thickness, sharpness); drawing ignores it.
    bool advancedAntiAlias = false;
    std::uint8_t gridFit = 1;  // 0 none, 1 pixel, 2 subpixel
    double thickness = 0, sharpness = 0;
    // A field bound to a variable has given the variable its text, or taken
    // the variable's value, once.
    bool bindingStarted = false;
    // Typing: the caret and selection, kept within the text; whether the
    // selection is drawn (the field has the keyboard) and the caret shows now
    // (it blinks).
    TextSelection selection;
    // The characters typing may enter (restrict); none: any.
    std::optional<std::u32string> restrict;
    bool showSelection = false, showCaret = false;
    // The first line shown (from 1) and the pixels the lines are moved left
    // by, as set; they are used within the range the text allows.
    int scroll = 1, hscroll = 0;
    bool mouseWheelEnabled = true;
    // The scroll values onScroller last told of.
    ScrollState told;
    // An input field takes typing; a selectable one lets the mouse select.
    bool editable() const { return !field.readOnly; }
    bool selectable() const { return !field.noSelect; }

    // Takes a (new) definition: its text, format, border and background.
    void define(format::EditText definition);
    bool utf8() const;
    // What the field shows, without markup.
    std::string plainText() const;
    // New text in the new format; markup read as HTML.
    void setPlainText(std::string_view text);
    void setHtmlText(std::string_view markup);
    // The markup of the text in an HTML field, the plain text otherwise.
    std::string htmlText() const;
    // The record's fields that drawing reads follow the first character's
    // format, and an auto-sized box fits the text again.
    void formatChanged();

    // The text's extent in twips, without the box's gutter.
    struct Extent {
        double width = 0, height = 0;
    };
    Extent textExtent() const;

private:
    // Replaces the text by markup's, read with base as the outer format.
    void readMarkup(std::string_view markup, TextFormat base);
};

class MovieClip;

// A field made by a script (createTextField) at a depth of the clip, in place
// of what was there: named, at x, y (twips) in the clip, its box width by
// height from there.
TextField& addTextField(MovieClip& clip, int depth, std::string name, double x, double y, double width, double height);

// The definition of a field made by createTextField: a box of the size in
// twips at 0,0, the default device font at 12 pixels, black, dynamic (read
// only but selectable), one line, no border, background, wrap or markup.
format::EditText scriptTextField(double width, double height);

// The font of the movie that draws characters of format: its name, bold and
// italic; nullptr when the movie embeds none.
const format::Font* embeddedFont(const format::Movie& movie, const TextFormat& format);

}  // namespace player::display
