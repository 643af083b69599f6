#pragma once
// The fourteen games, in game-number order. Captions and movie resource
// names are independent: game 10 is captioned "Numbles" but plays "Numbers".
#include <array>

struct GameEntry {
    int number;           // names the tile's button _n and handler _nClick
    const char* picture;  // the tile's picture control, and the name of the JPEG resource it shows
    const char* caption;  // text on the tile's button
    const char* movie;    // raw-data resource holding the game's movie
};

inline constexpr std::array<GameEntry, 14> Games{{
    {1, "Image6", "G-Ball", "GBall"},
    {2, "Image3", "Cannon Ball", "Cannon"},
    {3, "Image1", "Bola", "Bile2"},
    {4, "Image5", "Bowling", "Bowling"},
    {5, "Image2", "Crossword", "Crossword"},
    {6, "Image10", "Cucaracha", "Cucaracha"},
    {7, "Image9", "Diam", "Diam"},
    {8, "Image8", "Magic Balls", "MagicBalls"},
    {9, "Image7", "Mumu", "Mumu"},
    {10, "Image4", "Numbles", "Numbers"},
    {11, "Image11", "Piskvorky", "Piskvorky"},
    {12, "Image13", "Simon", "Simon"},
    {13, "Image12", "Twins", "Twins"},
    {14, "Image14", "Word Search", "Word"},
}};

// The movie of game n (1-based). Evaluated while compiling, so each handler
// carries its movie's name as a constant and a number outside 1 to 14 does
// not build.
consteval const char* MovieOfGame(int number) { return Games.at(static_cast<std::size_t>(number - 1)).movie; }

// The standalone player that plays every movie.
inline constexpr char PlayerResource[] = "player";
