#pragma once
// The main window as it is stored, for the end-to-end tests: where each tile
// lies, which game it starts and what it is captioned, and the other
// controls' places. Client coordinates at 96 pixels per inch. Written out
// here, apart from the program's own tables, so that the tests check them.
#include <windows.h>

#include <stdexcept>
#include <string_view>

namespace e2e::layout {

// The window's outer size: the background's gradient runs over its height.
constexpr int OuterWidth = 780;
constexpr int OuterHeight = 523;

struct Tile {
    const wchar_t* caption;
    const char* movie;  // also names its picture in assets/pictures
    POINT picture;      // top-left; the caption button lies PictureToButton lower
};

// In game-number order.
// clang-format off
constexpr Tile Tiles[] = {
    {L"G-Ball",      "GBall",      {  8,   8}},
    {L"Cannon Ball", "Cannon",     {160,   8}},
    {L"Bola",        "Bile2",      {312,   8}},
    {L"Bowling",     "Bowling",    {464,   8}},
    {L"Crossword",   "Crossword",  {617,   8}},
    {L"Cucaracha",   "Cucaracha",  {  8, 168}},
    {L"Diam",        "Diam",       {160, 168}},
    {L"Magic Balls", "MagicBalls", {312, 168}},
    {L"Mumu",        "Mumu",       {464, 168}},
    {L"Numbles",     "Numbers",    {617, 168}},
    {L"Piskvorky",   "Piskvorky",  {  8, 328}},
    {L"Simon",       "Simon",      {160, 328}},
    {L"Twins",       "Twins",      {312, 328}},
    {L"Word Search", "Word",       {464, 328}},
};
// clang-format on

constexpr SIZE PictureSize{145, 130};
constexpr int PictureToButton = 136;
constexpr SIZE TileButtonSize{145, 17};
constexpr RECT ClockBounds{617, 328, 617 + 145, 328 + 65};
constexpr RECT ExitButtonBounds{617, 408, 617 + 145, 408 + 73};
constexpr wchar_t ExitCaption[] = L"Kilépés";

constexpr RECT PictureRect(const Tile& tile) {
    return {tile.picture.x, tile.picture.y, tile.picture.x + PictureSize.cx, tile.picture.y + PictureSize.cy};
}

constexpr RECT TileButtonRect(const Tile& tile) {
    const int top = tile.picture.y + PictureToButton;
    return {tile.picture.x, top, tile.picture.x + TileButtonSize.cx, top + TileButtonSize.cy};
}

inline const Tile& TileOf(std::wstring_view caption) {
    for (const Tile& tile : Tiles)
        if (caption == tile.caption) return tile;
    throw std::invalid_argument("no such tile");
}

}  // namespace e2e::layout
