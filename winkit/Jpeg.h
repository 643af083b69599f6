#pragma once
// Our own JPEG decoder (ITU T.81, Huffman coding: baseline and progressive,
// 8-bit samples, one or three components sampled up to 2 x 2, restart
// intervals), free of the platform so it builds and can be fuzzed anywhere.
//
// The pictures are shown at a fraction of their size, so the decoder can
// reduce each 8 x 8 block to 4 x 4, 2 x 2 or 1 x 1 pixels in its inverse
// transform: the coefficients it drops are the detail that the resampling
// to the shown size would have averaged away anyway, and the transform, the
// colour conversion and the resampling then work on a quarter or a sixteenth
// of the pixels. The platform's imaging component is not needed at all,
// which spares the program loading it and its libraries.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace winkit::jpeg {

// Every malformed or unsupported input ends in this, never in a read
// outside the data.
class JpegError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> bgrx;  // top-down rows of blue, green, red, unused
};

// The large buffers a decoding needs (coefficients and sample planes),
// kept from one picture to the next: a run of pictures then allocates and
// first touches that memory once, which under Wine costs far more than the
// decoding of a small picture.
class Workspace {
public:
    static constexpr int MaxComponents = 3;

private:
    friend class Decoder;
    std::vector<std::int16_t> coefficients_[MaxComponents];
    std::vector<std::uint64_t> nonZero_[MaxComponents];
    std::vector<std::uint8_t> samples_[MaxComponents];
};

// The largest of 1/1, 1/2, 1/4 and 1/8 that leaves width x height at least
// atLeastWidth x atLeastHeight (1/1 when even that is smaller): as the
// power of two that divides the size.
int ReductionFor(int width, int height, int atLeastWidth, int atLeastHeight);

// Decodes a whole JPEG file reduced by 2^reduction (0 to 3), each side
// rounded up. Throws JpegError.
Image Decode(const std::uint8_t* data, std::size_t size, int reduction);
Image Decode(const std::uint8_t* data, std::size_t size, int reduction, Workspace& workspace);

// Decodes at the largest reduction that still leaves the picture at least
// atLeastWidth x atLeastHeight (0 x 0: full size).
Image DecodeAtLeast(const std::uint8_t* data, std::size_t size, int atLeastWidth, int atLeastHeight);
Image DecodeAtLeast(const std::uint8_t* data, std::size_t size, int atLeastWidth, int atLeastHeight,
                    Workspace& workspace);

}  // namespace winkit::jpeg
