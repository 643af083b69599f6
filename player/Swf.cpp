/*
 * Reduces the full result of format::parseMovie to SwfMovie's few facts: the header fields, the
 * stage size in pixels, the background colour when a tag gives one, and the first frame label
 * found.
 */
#include "player/Swf.h"

#include "player/format/Movie.h"

#include <algorithm>
#include <variant>

namespace player {

SwfMovie parseSwf(std::span<const std::uint8_t> bytes) {
    const format::Movie parsed = format::parseMovie(bytes);
    const format::Header& header = parsed.header;
    SwfMovie movie;
    movie.compressed = header.compression == format::Compression::Zlib;
    movie.version = header.version;
    movie.declaredLength = header.declaredLength;
    // Twips become pixels in 64 bits so the subtraction cannot overflow. Division truncates and a
    // reversed rectangle gives 0, so xMin 0 with xMax 11019 gives 550.
    movie.stageWidth =
        static_cast<int>(std::max<std::int64_t>(0, (std::int64_t{header.frameRect.xMax} - header.frameRect.xMin) / 20));
    movie.stageHeight =
        static_cast<int>(std::max<std::int64_t>(0, (std::int64_t{header.frameRect.yMax} - header.frameRect.yMin) / 20));
    movie.frameRate = header.frameRate;
    movie.frameCount = header.frameCount;
    if (parsed.background)
        movie.background = {parsed.background->red, parsed.background->green, parsed.background->blue};
    // The name is a fact of the file: an unfinished last frame still tells it.
    const auto labelIn = [&](const format::Frame& frame) {
        for (const format::ControlTag& tag : frame.tags) {
            if (const auto* label = std::get_if<format::FrameLabel>(&tag)) {
                movie.frameLabel = label->name;
                return true;
            }
        }
        return false;
    };
    // Complete frames are searched in order, and the first label ends the search. The unfinished
    // frame is checked only if none of them had a label; with no label anywhere, frameLabel stays
    // empty.
    for (const format::Frame& frame : parsed.root.frames)
        if (labelIn(frame)) return movie;
    labelIn(parsed.root.unfinished);
    return movie;
}

}  // namespace player
