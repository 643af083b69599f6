#pragma once
// What every instance of one movie shares: its records, the script host and
// the frame count so far.

#include "player/display/ScriptHost.h"
#include "player/format/Records.h"

#include <cstdint>
#include <string_view>

namespace player::display {

enum class CharacterKind { Shape, MorphShape, Text, EditText, Sprite, Button };

struct Context {
    const format::Movie& movie;
    ScriptHost& scripts;
    std::uint64_t tick = 0;  // frames the movie has run
    std::uint64_t made = 0;  // instances made so far: each one's serial

    // Instance names and frame labels compare without case before version 7.
    bool namesCaseSensitive() const { return movie.header.version >= 7; }
};

// What a character id can be placed as; nothing for an undefined id or one
// that cannot be placed (a font, a bitmap).
std::optional<CharacterKind> placeableKind(const format::Movie& movie, format::CharacterId id);

// The frame number (1-based) of a label; 0 when there is none. Labels match
// without regard to case in every version, unlike names.
int frameOfLabel(const format::Timeline& timeline, std::string_view label);

bool sameName(std::string_view a, std::string_view b, bool caseSensitive);

}  // namespace player::display
