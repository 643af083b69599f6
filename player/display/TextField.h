#pragma once
// An edit text instance: a copy of its definition that scripts may change
// (colours, border, box, font size...), the text it shows now, and what a
// script set beyond the record. A text field made by a script has a
// definition of its own with the defaults of such fields.

#include "player/display/DisplayObject.h"

#include <string>

namespace player::display {

class TextField : public DisplayObject {
public:
    TextField(Context& context, format::EditText definition, std::uint16_t character, int depth);

    // The definition as scripts have changed it; a field the timeline
    // replaces by another gets the new one.
    format::EditText field;
    std::string text;  // as stored: HTML markup in an HTML field
    // The record's border flag draws both, black on white.
    bool border = false, background = false;
    format::Rgba borderColor{0, 0, 0, 255}, backgroundColor{255, 255, 255, 255};
    // A field bound to a variable has given the variable its text, or taken
    // the variable's value, once.
    bool bindingStarted = false;

    // Takes a (new) definition: its text, border and background.
    void define(format::EditText definition);
    // What the field shows: the text without markup in an HTML field.
    std::string plainText() const;
};

class MovieClip;

// A field made by a script (createTextField) at a depth of the clip, in place
// of what was there: named, at x, y (twips) in the clip, its box width by
// height from there.
TextField& addTextField(MovieClip& clip, int depth, std::string name, double x, double y, double width, double height);

// The definition of a field made by createTextField: a box of the size in
// twips at 0,0, the default device font at 12 pixels, black, no border.
format::EditText scriptTextField(double width, double height);

}  // namespace player::display
