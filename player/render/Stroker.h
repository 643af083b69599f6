#pragma once
// A stroke as an area: one quadrilateral per straight piece, a wedge at each
// join and the caps at open ends, all wound the same way so that the non-zero
// rule gives their union.

#include <vector>

#include "player/render/Paint.h"
#include "player/render/Rasterizer.h"

namespace render {

struct StrokeShape {
    double halfWidth;  // canvas pixels
    Cap startCap, endCap;
    Join join;
    double miterLimit;
};

// points: a polyline in canvas pixels; closed: its end joins its start.
void strokePolyline(Rasterizer& raster, int fill, const std::vector<Point>& points, bool closed,
                    const StrokeShape& shape);

}  // namespace render
