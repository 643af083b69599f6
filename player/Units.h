#pragma once
// Lengths: the format's twip and the pixel that scripts and the screen count
// in. Each conversion says in its name how it rounds; one whose name says
// nothing is exact.

#include <cmath>
#include <cstdint>

namespace player::units {

inline constexpr std::int32_t kWholeTwipsPerPixel = 20;
inline constexpr double kTwipsPerPixel = kWholeTwipsPerPixel;

constexpr double pixelsToTwips(double pixels) { return pixels * kTwipsPerPixel; }
constexpr double twipsToPixels(double twips) { return twips / kTwipsPerPixel; }

// Whole twips, the nearest (halves away from zero), as positions are kept;
// NaN and the infinities give 0.
inline double pixelsToTwipsRounded(double pixels) {
    const double twips = std::round(pixels * kTwipsPerPixel);
    return std::isfinite(twips) ? twips : 0;
}

// Pixels cut towards zero to a whole number of twips, still in pixels.
inline double pixelsTruncatedToTwips(double pixels) { return std::trunc(pixels * kTwipsPerPixel) / kTwipsPerPixel; }

// Pixels of the nearest whole number of twips (halves away from zero).
inline double twipsRoundedToPixels(double twips) { return std::round(twips) / kTwipsPerPixel; }

// Whole pixels of whole twips, cut towards zero.
constexpr std::int64_t twipsToPixelsTruncated(std::int64_t twips) { return twips / kWholeTwipsPerPixel; }

}  // namespace player::units
