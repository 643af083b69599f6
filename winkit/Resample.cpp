/*
 * Resamples a BGRX picture by area averaging in two separate passes. Spans works out, once for
 * each axis, which source pixels each result pixel covers and with what weight. ResampleArea then
 * narrows every source row into a float buffer and sums those rows down into bytes. Keeping floats
 * between the passes means rounding happens only once, at the end.
 */
#include "winkit/Resample.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace winkit {
namespace {

// The source pixels one result pixel covers along an axis, each with the
// share of the result it makes up (the shares add up to one).
struct Span {
    int first = 0;
    std::vector<float> shares;
};

// scale is the number of source pixels per result pixel, and result pixel i covers [i*scale,
// (i+1)*scale). For example, 10 to 4 gives a scale of 2.5, so pixel 1 covers [2.5, 5): source
// pixels 2, 3 and 4 take shares 0.5/2.5, 1/2.5 and 1/2.5, that is 0.2, 0.4 and 0.4.
std::vector<Span> Spans(int from, int to) {
    std::vector<Span> spans(static_cast<std::size_t>(to));
    const double scale = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        const double begin = i * scale, end = (i + 1) * scale;
        Span& span = spans[static_cast<std::size_t>(i)];
        // The clamps keep first and last inside the source when floating-point rounding pushes
        // begin or end past its edge, and the max with zero below drops a sliver that rounding
        // made negative.
        span.first = std::min(static_cast<int>(begin), from - 1);
        const int last = std::clamp(static_cast<int>(std::ceil(end)) - 1, span.first, from - 1);
        for (int s = span.first; s <= last; ++s) {
            const double covered = std::min<double>(s + 1, end) - std::max<double>(s, begin);
            span.shares.push_back(static_cast<float>(std::max(covered, 0.0) / scale));
        }
    }
    return spans;
}

}  // namespace

jpeg::Image ResampleArea(const jpeg::Image& source, int width, int height) {
    if (width <= 0 || height <= 0 || source.width <= 0 || source.height <= 0)
        throw std::invalid_argument("ResampleArea: empty picture");
    const std::vector<Span> across = Spans(source.width, width), down = Spans(source.height, height);

    // Rows first: every source row narrowed to the result's width.
    std::vector<float> narrowed(static_cast<std::size_t>(source.height) * width * 3);
    for (int y = 0; y < source.height; ++y) {
        const std::uint8_t* row = &source.bgrx[static_cast<std::size_t>(y) * source.width * 4];
        float* out = &narrowed[static_cast<std::size_t>(y) * width * 3];
        for (const Span& span : across) {
            float blue = 0, green = 0, red = 0;
            const std::uint8_t* pixel = row + span.first * 4;
            for (const float share : span.shares) {
                blue += share * pixel[0];
                green += share * pixel[1];
                red += share * pixel[2];
                pixel += 4;
            }
            *out++ = blue;
            *out++ = green;
            *out++ = red;
        }
    }

    jpeg::Image result;
    result.width = width;
    result.height = height;
    result.bgrx.resize(static_cast<std::size_t>(width) * height * 4);
    std::vector<float> sums(static_cast<std::size_t>(width) * 3);
    std::uint8_t* out = result.bgrx.data();
    for (const Span& span : down) {
        std::fill(sums.begin(), sums.end(), 0.0f);
        for (std::size_t i = 0; i < span.shares.size(); ++i) {
            const float share = span.shares[i];
            const float* row = &narrowed[static_cast<std::size_t>(span.first + static_cast<int>(i)) * width * 3];
            for (std::size_t k = 0; k < sums.size(); ++k) sums[k] += share * row[k];
        }
        for (std::size_t k = 0; k < sums.size(); k += 3, out += 4) {
            // Adding 0.5 rounds to nearest before the truncating cast, and the clamp holds sums
            // that float error puts just outside 0 to 255.
            for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>(std::clamp(sums[k + c] + 0.5f, 0.0f, 255.0f));
            out[3] = 0;
        }
    }
    return result;
}

}  // namespace winkit
