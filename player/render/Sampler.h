#pragma once
// A fill style made ready for one drawing: the colour transform applied, a
// gradient's colours in a table, the map from canvas pixels back into the
// gradient square or the bitmap. fetch() gives premultiplied colours of a run
// of pixels in one row.

#include <array>
#include <cstdint>
#include <optional>

#include "player/render/Paint.h"

namespace render {

class Sampler {
public:
    Sampler(const FillStyle& style, const Matrix& toCanvas, const ColorTransform& cx, const BitmapLookup& bitmaps);

    // The same colour everywhere: premultiplied.
    bool isSolid() const { return kind_ == Kind::Solid; }
    uint32_t solidColor() const { return solid_; }

    void fetch(int y, int x0, int x1, uint32_t* out) const;

private:
    enum class Kind : uint8_t { Solid, Linear, Radial, Focal, Bitmap };

    void fetchGradient(int y, int x0, int x1, uint32_t* out) const;
    void fetchBitmap(int y, int x0, int x1, uint32_t* out) const;
    uint32_t tableIndexFor(double t) const;

    Kind kind_ = Kind::Solid;
    uint32_t solid_ = 0;
    Matrix fromCanvas_;  // canvas pixels to the gradient square or bitmap pixels
    // Gradients
    std::array<uint32_t, 256> table_{};
    Spread spread_ = Spread::Pad;
    double focal_ = 0;
    // Bitmaps
    BitmapView bitmap_;
    bool repeat_ = false, smooth_ = false;
    ColorTransform cx_;
    bool transformPixels_ = false;
};

}  // namespace render
