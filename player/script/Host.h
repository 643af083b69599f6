#pragma once
// What the machine asks of the movie it runs in: the clips that target paths
// name, output, time and the projector's commands. The runtime that binds the
// display list implements it; tests may implement it alone.

#include "player/script/Value.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace player::script {

class ClipObject;

class Host {
public:
    virtual ~Host() = default;

    // _root and _level0: the main movie's clip. _levelN: nullptr when empty.
    virtual ClipObject* root() = 0;
    virtual ClipObject* level(int n) = 0;

    // One trace() line, without its line end.
    virtual void trace(std::string_view line) = 0;
    // getTimer(): milliseconds since the movie started, as the movie sees them.
    virtual double timer() = 0;
    // getURL / getURL2. "FSCommand:..." URLs are the projector's commands.
    virtual void getURL(std::string_view url, std::string_view target, int method) = 0;

    // The action-level clip operations (cloneSprite, removeSprite, startDrag,
    // endDrag): the same work as MovieClip's duplicateMovieClip,
    // removeMovieClip, startDrag and stopDrag. depth as scripts number it.
    virtual void cloneSprite(ClipObject& /*source*/, std::string_view /*name*/, int /*depth*/) {}
    virtual void removeSprite(ClipObject& /*clip*/) {}
    // constraint: left, top, right, bottom in the parent's pixels, or null.
    virtual void startDrag(ClipObject& /*clip*/, bool /*lockCenter*/, const double* /*constraint*/) {}
    virtual void endDrag() {}
    virtual void toggleQuality() {}
    virtual void stopSounds() {}

    // The bitmap the movie exports under name (BitmapData.loadBitmap): its
    // size and premultiplied 0xAARRGGBB pixels row by row; false when the
    // movie exports no bitmap by that name.
    virtual bool exportedBitmap(std::string_view /*name*/, int& /*width*/, int& /*height*/,
                                std::vector<std::uint32_t>& /*pixels*/) {
        return false;
    }
};

}  // namespace player::script
