/*
 * Holds the tables LoadLayout reads: the window's properties, fourteen tiles, two bitmap buttons
 * and two timers. Each row names the TForm1 field that receives the created control and, where
 * there is one, the handler to bind.
 */
#include "ui/Unit1Layout.h"

namespace layout {

// The tables are laid out in columns under their headings; keep them so.
// clang-format off

const winkit::TFormProperties Form{
    L"TForm1",
    std::wstring(28, L' ') + L"Flash játékok anyának, így legalább békénhagy.... ",
    780, 523,      // outer size
    RGB(0, 0, 0),  // clBlack
    true,          // AlphaBlend, from 255
    L"MS Sans Serif",
    -11,
};

// The picture's height plus a 6-pixel gap puts each button 136 pixels below its picture.
const SIZE PictureSize{145, 130};
const SIZE TileButtonSize{145, 17};
// A negative height is the character height in the usual Windows font convention. The East
// European character set carries the accented captions.
const winkit::TFontSpec ButtonFont{L"Arial", -13, true, EASTEUROPE_CHARSET};

// Columns start at x 8, 160, 312, 464 and 617, and picture rows at y 8, 168 and 328. Tab orders 0
// to 13 go to the tiles, leaving 14 and 15 for the exit and clock buttons.
const Tile Tiles[14] = {
    // game picture          at          button        at          tab OnClick
    {  1, &TForm1::Image6,  {  8,   8}, &TForm1::_1,  {  8, 144},  5, &TForm1::_1Click},
    {  2, &TForm1::Image3,  {160,   8}, &TForm1::_2,  {160, 144},  2, &TForm1::_2Click},
    {  3, &TForm1::Image1,  {312,   8}, &TForm1::_3,  {312, 144},  0, &TForm1::_3Click},
    {  4, &TForm1::Image5,  {464,   8}, &TForm1::_4,  {464, 144},  4, &TForm1::_4Click},
    {  5, &TForm1::Image2,  {617,   8}, &TForm1::_5,  {617, 144},  1, &TForm1::_5Click},
    {  6, &TForm1::Image10, {  8, 168}, &TForm1::_6,  {  8, 304},  9, &TForm1::_6Click},
    {  7, &TForm1::Image9,  {160, 168}, &TForm1::_7,  {160, 304},  8, &TForm1::_7Click},
    {  8, &TForm1::Image8,  {312, 168}, &TForm1::_8,  {312, 304},  7, &TForm1::_8Click},
    {  9, &TForm1::Image7,  {464, 168}, &TForm1::_9,  {464, 304},  6, &TForm1::_9Click},
    { 10, &TForm1::Image4,  {617, 168}, &TForm1::_10, {617, 304},  3, &TForm1::_10Click},
    { 11, &TForm1::Image11, {  8, 328}, &TForm1::_11, {  8, 464}, 11, &TForm1::_11Click},
    { 12, &TForm1::Image13, {160, 328}, &TForm1::_12, {160, 464}, 10, &TForm1::_12Click},
    { 13, &TForm1::Image12, {312, 328}, &TForm1::_13, {312, 464}, 12, &TForm1::_13Click},
    { 14, &TForm1::Image14, {464, 328}, &TForm1::_14, {464, 464}, 13, &TForm1::_14Click},
};

// The clock starts with an empty caption and stays disabled, so arrow keys and clicks pass over
// it.
const BitButton BitButtons[2] = {
    // field           at          size       caption     glyph          enabled cursor             tab OnClick
    {&TForm1::OraBtn,  {617, 328}, {145, 65}, L"",        "OraBtnGlyph",  false, Cursor::No,        15, nullptr},
    {&TForm1::BitBtn1, {617, 408}, {145, 73}, L"Kilépés", "BitBtn1Glyph", true,  Cursor::HandPoint, 14, &TForm1::BitBtn1Click},
};

// Both timers fire once a second, and only Timer2 has a handler.
const Timer Timers[2] = {
    // field          enabled interval OnTimer
    {&TForm1::Timer1, true,   1000,    nullptr},
    {&TForm1::Timer2, true,   1000,    &TForm1::Timer2Timer},
};

// clang-format on

}  // namespace layout
