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
    movie.stageWidth =
        static_cast<int>(std::max<std::int64_t>(0, (std::int64_t{header.frameRect.xMax} - header.frameRect.xMin) / 20));
    movie.stageHeight =
        static_cast<int>(std::max<std::int64_t>(0, (std::int64_t{header.frameRect.yMax} - header.frameRect.yMin) / 20));
    movie.frameRate = header.frameRate;
    movie.frameCount = header.frameCount;
    if (parsed.background)
        movie.background = {parsed.background->red, parsed.background->green, parsed.background->blue};
    for (const format::Frame& frame : parsed.root.frames) {
        for (const format::ControlTag& tag : frame.tags) {
            if (const auto* label = std::get_if<format::FrameLabel>(&tag)) {
                movie.frameLabel = label->name;
                return movie;
            }
        }
    }
    return movie;
}

}  // namespace player
