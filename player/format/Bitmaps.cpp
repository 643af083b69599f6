// DefineBitsLossless 1-2 decoded to premultiplied RGBA; DefineBits,
// DefineBitsJPEG 2-4 kept as encoded bytes for the platform's decoder.

#include "player/format/Inflate.h"
#include "player/format/Tags.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace player::format {
namespace {

// The most pixels a bitmap may have (the reference player's own limit is
// about this): 64 MiB of RGBA.
constexpr std::uint64_t kMaxBitmapPixels = 16u << 20;

constexpr std::uint8_t kColormapped = 3, kRgb15 = 4, kRgb32 = 5;

std::size_t rowBytes(std::size_t bytes) { return (bytes + 3) & ~std::size_t{3}; }  // rows end on 32 bits

void putPremultiplied(std::uint8_t* to, std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha) {
    // Stored premultiplied already; a damaged file's colour above its alpha is clamped so the invariant holds.
    to[0] = std::min(red, alpha);
    to[1] = std::min(green, alpha);
    to[2] = std::min(blue, alpha);
    to[3] = alpha;
}

bool startsWith(std::span<const std::uint8_t> bytes, std::initializer_list<std::uint8_t> prefix) {
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

BitmapEncoding encodingOf(std::span<const std::uint8_t> image) {
    if (startsWith(image, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return BitmapEncoding::Png;
    if (startsWith(image, {'G', 'I', 'F', '8'})) return BitmapEncoding::Gif;
    return BitmapEncoding::Jpeg;
}

bool isStandalone(std::uint8_t marker) { return (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01; }

// Walks the JPEG's markers. Drops what a single stream must not have: bytes
// before the first SOI, further SOIs, and EOIs that more data follows.
// Returns whether anything was (or would be) dropped; writes the mended
// stream to out when given. A structure it cannot follow is left alone.
bool walkJpeg(std::span<const std::uint8_t> in, std::vector<std::uint8_t>* out) {
    const std::size_t n = in.size();
    bool dropped = false;
    bool started = false;
    std::size_t i = 0;
    auto copy = [&](std::size_t from, std::size_t to) {
        if (out)
            out->insert(out->end(), in.begin() + static_cast<std::ptrdiff_t>(from),
                        in.begin() + static_cast<std::ptrdiff_t>(to));
    };
    while (i + 1 < n) {
        if (in[i] != 0xFF) return false;
        const std::uint8_t marker = in[i + 1];
        if (marker == 0xFF) {  // fill byte before a marker
            ++i;
            continue;
        }
        if (marker == 0xD8) {
            if (started)
                dropped = true;
            else
                copy(i, i + 2);
            started = true;
            i += 2;
            continue;
        }
        if (marker == 0xD9 && !started) {  // the stray EOI some writers put first
            dropped = true;
            i += 2;
            continue;
        }
        if (!started) return false;
        if (marker == 0xD9) {
            if (i + 2 >= n) {  // the real end
                copy(i, i + 2);
                return dropped;
            }
            dropped = true;
            i += 2;
            continue;
        }
        if (isStandalone(marker)) {
            copy(i, i + 2);
            i += 2;
            continue;
        }
        if (i + 4 > n) break;
        const std::size_t length = std::size_t{in[i + 2]} << 8 | in[i + 3];
        if (length < 2 || i + 2 + length > n) break;
        copy(i, i + 2 + length);
        i += 2 + length;
        if (marker == 0xDA) {  // entropy-coded data runs to the next marker other than a restart
            std::size_t j = i;
            while (j + 1 < n && !(in[j] == 0xFF && in[j + 1] != 0x00 && !(in[j + 1] >= 0xD0 && in[j + 1] <= 0xD7))) ++j;
            if (j + 1 >= n) j = n;
            copy(i, j);
            i = j;
        }
    }
    copy(i, n);  // a stream cut short: the decoder decides what to make of it
    return dropped;
}

}  // namespace

std::vector<std::uint8_t> mendJpeg(std::span<const std::uint8_t> jpeg) {
    if (!walkJpeg(jpeg, nullptr)) return {};
    std::vector<std::uint8_t> mended;
    mended.reserve(jpeg.size());
    walkJpeg(jpeg, &mended);
    return mended;
}

Bitmap readDefineBitsLossless(Reader& in, int losslessVersion) {
    Bitmap bitmap;
    bitmap.tagVersion = static_cast<std::uint8_t>(4 + losslessVersion);
    const std::uint8_t format = in.u8();
    bitmap.width = in.u16();
    bitmap.height = in.u16();
    if (format != kColormapped && format != kRgb15 && format != kRgb32)
        in.fail("has an unknown bitmap format " + std::to_string(format));
    const std::size_t paletteSize = format == kColormapped ? std::size_t{in.u8()} + 1 : 0;
    const std::uint64_t pixelCount = std::uint64_t{bitmap.width} * bitmap.height;
    if (pixelCount > kMaxBitmapPixels) in.fail("is larger than a bitmap may be");
    const std::size_t w = bitmap.width, h = bitmap.height;

    const std::size_t paletteEntry = losslessVersion >= 2 ? 4 : 3;
    const std::size_t stride = format == kColormapped ? rowBytes(w) : format == kRgb15 ? rowBytes(w * 2) : w * 4;
    const std::size_t expected = paletteSize * paletteEntry + stride * h;
    Inflated data = inflateZlib(in.rest(), expected, in.what().c_str());
    if (data.bytes.size() < expected) in.fail("holds fewer pixels than its size says");

    bitmap.pixels.resize(w * h * 4);
    std::uint8_t* to = bitmap.pixels.data();
    const std::uint8_t* from = data.bytes.data();
    if (format == kColormapped) {
        std::vector<std::array<std::uint8_t, 4>> palette(256, {0, 0, 0, 0});  // an index beyond it: transparent
        for (std::size_t i = 0; i < paletteSize; ++i) {
            const std::uint8_t* p = from + i * paletteEntry;
            const std::uint8_t alpha = paletteEntry == 4 ? p[3] : 255;
            putPremultiplied(palette[i].data(), p[0], p[1], p[2], alpha);
        }
        const std::uint8_t* rows = from + paletteSize * paletteEntry;
        for (std::size_t y = 0; y < h; ++y)
            for (std::size_t x = 0; x < w; ++x, to += 4) std::memcpy(to, palette[rows[y * stride + x]].data(), 4);
    } else if (format == kRgb15) {
        for (std::size_t y = 0; y < h; ++y) {
            for (std::size_t x = 0; x < w; ++x, to += 4) {
                const std::uint8_t* p = from + y * stride + x * 2;
                const unsigned v = unsigned{p[0]} << 8 | p[1];  // 0RRRRRGGGGGBBBBB
                const auto expand = [](unsigned five) { return static_cast<std::uint8_t>(five << 3 | five >> 2); };
                to[0] = expand(v >> 10 & 31);
                to[1] = expand(v >> 5 & 31);
                to[2] = expand(v & 31);
                to[3] = 255;
            }
        }
    } else {
        for (std::size_t i = 0; i < w * h; ++i, to += 4, from += 4) {
            const std::uint8_t alpha = losslessVersion >= 2 ? from[0] : 255;  // version 1: the byte is padding
            putPremultiplied(to, from[1], from[2], from[3], alpha);
        }
    }
    return bitmap;
}

Bitmap readDefineBitsJpeg(Reader& in, int tagVersion, const TagContext& context) {
    Bitmap bitmap;
    bitmap.tagVersion = static_cast<std::uint8_t>(tagVersion);
    std::span<const std::uint8_t> image;
    std::span<const std::uint8_t> alpha;
    if (tagVersion >= 3) {
        const std::uint32_t alphaOffset = in.u32();
        if (tagVersion >= 4) bitmap.deblocking = in.u16() / 256.0;
        image = in.bytes(alphaOffset);
        alpha = in.rest();
    } else {
        image = in.rest();
    }
    bitmap.encoding = tagVersion >= 2 ? encodingOf(image) : BitmapEncoding::Jpeg;
    if (bitmap.encoding != BitmapEncoding::Jpeg || tagVersion == 1) {
        bitmap.encoded = context.payload(image);  // DefineBits: mended when the tables are merged
        return bitmap;
    }
    std::vector<std::uint8_t> mended = mendJpeg(image);
    bitmap.encoded = mended.empty() ? context.payload(image) : Payload(std::move(mended));
    if (!alpha.empty()) {
        Inflated plane = inflateZlib(alpha, kMaxBitmapPixels, in.what().c_str());
        bitmap.alpha = std::move(plane.bytes);
    }
    return bitmap;
}

void mergeJpegTables(Bitmap& bitmap, std::span<const std::uint8_t> tables) {
    const auto image = bitmap.encoded.bytes();
    std::vector<std::uint8_t> joined;
    if (!tables.empty()) {
        joined.reserve(tables.size() + image.size());
        joined.assign(tables.begin(), tables.end());
        joined.insert(joined.end(), image.begin(), image.end());
    }
    const std::span<const std::uint8_t> whole = tables.empty() ? image : std::span<const std::uint8_t>(joined);
    std::vector<std::uint8_t> mended = mendJpeg(whole);
    if (!mended.empty())
        bitmap.encoded = Payload(std::move(mended));
    else if (!joined.empty())
        bitmap.encoded = Payload(std::move(joined));
}

}  // namespace player::format
