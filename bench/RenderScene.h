#pragma once
// Scenes for the renderer benchmark, at the stage size of the stand-in movies:
// shapes built once, each drawn with its matrix (twips to pixels) and colour
// transform. Plain data, so that another renderer can draw the same thing.

#include <string>
#include <vector>

#include "player/render/Shape.h"

namespace bench {

struct Placed {
    const render::Shape* shape;
    render::Matrix matrix;
    render::ColorTransform colorTransform;
};

struct Scene {
    std::string name;
    int width = 550, height = 400;
    render::Rgba background{255, 255, 255, 255};
    std::vector<render::Shape> shapes;  // owned; placed below
    std::vector<Placed> placed;
};

// A title card like the stand-in movies' frames: a gradient background, a
// radial sun, curved blobs, a bitmap band, a stroked star, a button with a
// gradient and an outline, a caption of 24 glyphs.
Scene titleCard(float phase);
// Many small translucent curved shapes and strokes: a busy game frame.
Scene busyFrame(float phase);
// Two fills sharing a slanted edge over a green background, for counting
// pixels where the background shows through the seam.
Scene seam();

// The bitmap the scenes' bitmap fills use (id 1): 64 × 64 premultiplied RGBA.
const std::vector<uint32_t>& sceneBitmap();
render::BitmapLookup sceneBitmaps();

void drawWithOurs(const Scene& scene, render::Canvas& canvas);

}  // namespace bench
