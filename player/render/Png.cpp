/*
 * Encodes the canvas as a minimal PNG: one IHDR chunk, one zlib-compressed IDAT chunk, then IEND.
 * Pixels are converted from the canvas's premultiplied form to straight RGBA, with a filter byte
 * of 0 at the start of each row.
 */
#include "player/render/Png.h"

#include <zlib.h>

#include <stdexcept>

namespace render {
namespace {

// PNG integers are big-endian: 13 becomes the bytes 00 00 00 0D.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    out.insert(out.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
}

void chunk(std::vector<uint8_t>& out, const char (&type)[5], const std::vector<uint8_t>& data) {
    put32(out, uint32_t(data.size()));
    std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The CRC covers the chunk type and data, but not the length written before them. An empty
    // IEND has length 0 and a CRC over its four type bytes alone.
    uLong crc = crc32(0, out.data() + start, uInt(out.size() - start));
    put32(out, uint32_t(crc));
}

}  // namespace

std::vector<uint8_t> encodePng(const Canvas& canvas) {
    const int w = canvas.width(), h = canvas.height();
    // Each row: filter byte 0 (none), then straight RGBA.
    std::vector<uint8_t> raw;
    // Each row is one filter byte plus 4 bytes per pixel, so a 2×3 canvas needs 3·(1+8) = 27
    // bytes.
    raw.reserve(std::size_t(h) * (1 + 4 * std::size_t(w)));
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);
        const uint32_t* row = canvas.row(y);
        for (int x = 0; x < w; ++x) {
            Rgba c = unpremultiply(unpackPremultiplied(row[x]));
            raw.insert(raw.end(), {c.r, c.g, c.b, c.a});
        }
    }
    // compressBound sizes the buffer for the worst case; compress2 then lowers packedSize to the
    // bytes it actually wrote, and the resize trims to that.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    // Compression level 6; any zlib result other than Z_OK throws instead of producing a file.
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 6) != Z_OK)
        throw std::runtime_error("PNG: compression failed");
    packed.resize(packedSize);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    put32(header, uint32_t(w));
    put32(header, uint32_t(h));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter set, no interlace
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", {});
    return png;
}

}  // namespace render
