#pragma once
// What fills and strokes are painted with, as the shape records describe
// them: colours straight RGBA, positions in twips.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "player/Units.h"
#include "player/render/Color.h"
#include "player/render/Matrix.h"

namespace render {

enum class Spread : uint8_t { Pad, Reflect, Repeat };
enum class Interpolation : uint8_t { Rgb, LinearRgb };

struct GradientStop {
    uint8_t ratio = 0;
    Rgba color;
};

// The gradient square spans −16384..16384 on both axes; the matrix maps it
// into the shape's twips.
struct Gradient {
    Matrix matrix;
    std::vector<GradientStop> stops;  // at most 15 in a record
    Spread spread = Spread::Pad;
    Interpolation interpolation = Interpolation::Rgb;
    double focalPoint = 0;  // −1..1 along the x axis, focal gradients only
};

struct FillStyle {
    enum class Kind : uint8_t { Solid, LinearGradient, RadialGradient, FocalGradient, Bitmap };
    Kind kind = Kind::Solid;
    Rgba color;         // Solid
    Gradient gradient;  // the gradients
    // Bitmap: the matrix maps the bitmap's pixels into twips (usually scale 20).
    uint16_t bitmapId = 0;
    Matrix bitmapMatrix;
    bool repeat = true;  // false: clipped, the edge pixels extended
    bool smooth = true;  // false: nearest pixel

    static FillStyle solid(Rgba c) {
        FillStyle f;
        f.color = c;
        return f;
    }
};

enum class Cap : uint8_t { Round, None, Square };
enum class Join : uint8_t { Round, Bevel, Miter };

struct LineStyle {
    uint16_t width = player::units::kWholeTwipsPerPixel;  // twips; 0 is a hairline of one pixel
    Rgba color;
    Cap startCap = Cap::Round, endCap = Cap::Round;
    Join join = Join::Round;
    double miterLimit = 3;  // miter length over width beyond which a bevel is drawn
    bool noHScale = false, noVScale = false;
    bool pixelHinting = false;
    bool noClose = false;  // a path back at its start keeps caps instead of a join
    std::optional<FillStyle> fill;  // a fill style instead of the colour
};

// A decoded bitmap: premultiplied RGBA in the canvas's layout, rows top down.
struct BitmapView {
    const uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    std::ptrdiff_t stride = 0;  // in pixels
};

// Finds the bitmap of a character id; nullopt when there is none, and the
// fill then draws nothing.
using BitmapLookup = std::function<std::optional<BitmapView>(uint16_t id)>;

}  // namespace render
