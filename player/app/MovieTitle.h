#pragma once
// The window's title: the movie's name, which is its root timeline's first
// frame label. Free of Win32.

#include "player/format/Records.h"

#include <string>

namespace player::app {

struct MovieTitle {
    std::string bytes;  // as stored
    bool utf8;          // from version 6 on; the author's ANSI code page before
};

// "(untitled)" when the movie has no label, or an empty one first.
MovieTitle movieTitle(const format::Movie& movie);

}  // namespace player::app
