#pragma once
// Gathers, row by row, what the fills of one rasterizer pass give each pixel
// and lays it onto the canvas's current target in one step. The fills of a
// pass share the pixel: each takes at most the coverage the fills above it
// left over, so two fills meeting along an edge add up to a whole pixel and
// nothing behind shows through the seam.

#include <cstdint>
#include <vector>

#include "player/render/Canvas.h"
#include "player/render/Rasterizer.h"
#include "player/render/Sampler.h"

namespace render {

class Composer {
public:
    explicit Composer(Canvas& canvas);

    // fills[i] paints rasterizer fill i.
    void run(Rasterizer& raster, FillRule rule, const std::vector<const Sampler*>& fills);

private:
    void span(int y, const Sampler& sampler, int x0, int x1, const float* coverage);
    void spanAlone(int y, const Sampler& sampler, int x0, int x1, const float* coverage);
    void finishRow(int y, int x0, int x1);

    // Rows of the canvas's width, kept between drawings (one set a thread);
    // zero outside a pass, since each row is cleared as it is finished.
    struct Rows {
        std::vector<float> color;  // premultiplied r, g, b, a per pixel, 0..255
        std::vector<float> taken;  // coverage already given to fills
        std::vector<uint32_t> fetched;
    };
    static Rows& rows(int width);

    Canvas& canvas_;
    Canvas::Target target_;
    Rows& rows_;
};

}  // namespace render
