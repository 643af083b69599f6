#pragma once
// Shrinks a decoded picture to the size it is shown at: each pixel of the
// result is the average of the source area it covers, edge pixels counted
// by the share of them that falls inside. Free of the platform, like the
// decoder, and done on the picture worker, so the window's thread never
// waits for a stretch through the graphics layer.
#include "winkit/Jpeg.h"

namespace winkit {

// width and height must be positive; a smaller source is enlarged the same
// way (each pixel then covers a part of one or two source pixels).
jpeg::Image ResampleArea(const jpeg::Image& source, int width, int height);

}  // namespace winkit
