#pragma once
// The stored description of TForm1: the window's properties and every
// component with its place, text, font, cursor, tab order and event.
#include <windows.h>

#include "ui/Unit1.h"

namespace layout {

using Handler = void (TForm1::*)(winkit::TObject*);

enum class Cursor { Default, HandPoint, No };

struct Tile {
    int game;  // row of the game catalogue
    winkit::TImage* TForm1::*picture;
    POINT pictureAt;  // 145 x 130
    winkit::TButton* TForm1::*button;
    POINT buttonAt;  // 145 x 17, 6 pixels below the picture
    int tabOrder;
    Handler onClick;  // bound to the picture and the button
};

struct BitButton {
    winkit::TBitBtn* TForm1::*field;
    POINT at;
    SIZE size;
    const wchar_t* caption;
    const char* glyph;  // raw-data resource, a BMP file
    bool enabled;
    Cursor cursor;
    int tabOrder;
    Handler onClick;  // nullptr: none
};

struct Timer {
    winkit::TTimer* TForm1::*field;
    bool enabled;
    UINT interval;
    void (TForm1::*onTimer)(winkit::TObject*);  // nullptr: never started
};

extern const winkit::TFormProperties Form;
extern const SIZE PictureSize;
extern const SIZE TileButtonSize;
extern const winkit::TFontSpec ButtonFont;
extern const Tile Tiles[14];
extern const BitButton BitButtons[2];
extern const Timer Timers[2];

}  // namespace layout
