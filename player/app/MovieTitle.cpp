/*
 * Takes the movie's title from the first frame label on the root timeline, in frame and tag order.
 * An empty first label gives "(untitled)" rather than searching further.
 */
#include "player/app/MovieTitle.h"

#include <variant>

namespace player::app {

MovieTitle movieTitle(const format::Movie& movie) {
    const bool utf8 = movie.header.version >= 6;
    for (const format::Frame& frame : movie.root.frames)
        for (const format::ControlTag& tag : frame.tags)
            if (const auto* label = std::get_if<format::FrameLabel>(&tag))
                return label->name.empty() ? MovieTitle{"(untitled)", true} : MovieTitle{label->name, utf8};
    return {"(untitled)", true};
}

}  // namespace player::app
