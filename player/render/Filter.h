#pragma once
// Bitmap filters: blur, drop shadow, glow, bevel (plain and gradient),
// colour matrix and convolution, applied in turn to the picture of one
// object. Sizes and distances are in pixels at a scale of 1; the caller
// gives the scale the stage is drawn at.

#include "player/render/Color.h"

#include <cstdint>
#include <span>
#include <vector>

namespace render {

struct Filter {
    enum class Kind : uint8_t { DropShadow, Blur, Glow, Bevel, GradientGlow, Convolution, ColorMatrix, GradientBevel };
    Kind kind = Kind::Blur;
    // Drop shadow and glow: one colour. Bevel: shadow, then highlight.
    // Gradients: their colours with their ratios (0..255).
    std::vector<Rgba> colors;
    std::vector<uint8_t> ratios;
    double blurX = 0, blurY = 0;
    double angle = 0, distance = 0;  // radians; pixels
    double strength = 1;
    bool inner = false, knockout = false, compositeSource = true, onTop = false;
    int passes = 1;
    // Colour matrix: 20 values, rows R, G, B, A of (r, g, b, a, offset in 0..255).
    // Convolution: columns × rows values.
    std::vector<float> matrix;
    int columns = 0, rows = 0;
    float divisor = 1, bias = 0;
    Rgba defaultColor;
    bool clamp = true, preserveAlpha = true;
};

// How far beyond the filtered picture's edge the filters can draw, in whole
// pixels on each side.
struct Reach {
    int left = 0, top = 0, right = 0, bottom = 0;
};
Reach reachOf(std::span<const Filter> filters, double scale);

// Filters a picture of premultiplied pixels (Canvas's packing) in place.
// The picture must already hold room for the filters' reach: what falls
// outside it is lost.
void applyFilters(uint32_t* pixels, int width, int height, std::ptrdiff_t stride, std::span<const Filter> filters,
                  double scale);

}  // namespace render
