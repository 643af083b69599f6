/*
 * Holds a screen image as 8-bit RGB samples, three bytes a pixel, row by row. Screenshot has the
 * agent write the X screen as a binary PPM file, reads it into an Image and deletes the file.
 * Pixel looks up colours with bounds checks, and SavePng writes a PNG by hand: filtered rows
 * compressed with zlib, wrapped in IHDR, IDAT and IEND chunks.
 */
#include "rig/Image.h"

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "rig/Agent.h"
#include "rig/Environment.h"
#include "rig/Error.h"
#include "winkit/TextConversion.h"

namespace rig {
namespace {

// Most significant byte first, as PNG requires, e.g. 640 becomes 00 00 02 80.
void AppendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// A chunk is the data's length, the 4-byte type, the data, and a CRC computed over type and data
// but not over the length.
void AppendChunk(std::string& out, const char (&type)[5], const std::string& data) {
    AppendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    AppendBigEndian(out,
                    static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size())));
}

}  // namespace

Image::Image(int width, int height, std::vector<std::uint8_t> rgb)
    : width_(width), height_(height), rgb_(std::move(rgb)) {
    // The invariant every other method relies on: exactly width × height × 3 samples.
    if (width <= 0 || height <= 0 || rgb_.size() != static_cast<size_t>(width) * height * 3)
        throw std::invalid_argument("image size does not match its pixels");
}

Image Image::ReadPpm(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    // The header's last number is followed by exactly one whitespace byte; skipping it aligns the
    // read with the first sample.
    in.get();  // the one whitespace byte before the samples
    if (!in || magic != "P6" || maximum != 255) throw std::runtime_error("not an 8-bit P6 file: " + winkit::Utf8(path));
    std::vector<std::uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    if (in.gcount() != static_cast<std::streamsize>(rgb.size()))
        throw std::runtime_error("short PPM file: " + winkit::Utf8(path));
    return Image(width, height, std::move(rgb));
}

Rgb Image::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        throw std::out_of_range("pixel " + std::to_string(x) + "," + std::to_string(y) + " is off the image");
    // Row-major index, e.g. width 4 and pixel (1, 2) gives (2 × 4 + 1) × 3 = 27.
    const size_t at = (static_cast<size_t>(y) * width_ + x) * 3;
    return {rgb_[at], rgb_[at + 1], rgb_[at + 2]};
}

std::wstring Image::SavePng(const std::wstring& name) const {
    // A bare name without a slash, backslash or colon goes into the screens folder; anything else
    // is used as a path. The path is returned so that a failing test can print it.
    const std::wstring path = name.find_first_of(L"\\/:") == std::wstring::npos ? ScreensDir() + L"\\" + name : name;

    // Each row starts with filter type 0 (none).
    std::string raw;
    // Each row is one filter byte plus 3 × width samples.
    raw.reserve((static_cast<size_t>(width_) * 3 + 1) * height_);
    for (int y = 0; y < height_; ++y) {
        raw += '\0';
        raw.append(reinterpret_cast<const char*>(&rgb_[static_cast<size_t>(y) * width_ * 3]),
                   static_cast<size_t>(width_) * 3);
    }
    // compressBound is the worst-case size; the buffer is shrunk to the real size once zlib
    // reports it.
    uLongf packedSize = compressBound(raw.size());
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                  raw.size(), 6) != Z_OK)
        throw std::runtime_error("zlib could not compress the image");
    packed.resize(packedSize);

    std::string header;
    AppendBigEndian(header, static_cast<std::uint32_t>(width_));
    AppendBigEndian(header, static_cast<std::uint32_t>(height_));
    // Bit depth 8, colour type 2 (truecolour), then compression, filter and interlace methods all
    // 0.
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, no interlace

    std::string png = "\x89PNG\r\n\x1a\n";
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", packed);
    AppendChunk(png, "IEND", {});
    std::ofstream out(std::filesystem::path(path), std::ios::binary);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    if (!out) throw std::runtime_error("cannot write " + winkit::Utf8(path));
    return path;
}

Image Screenshot() {
    // The process id in the name keeps concurrent test processes from overwriting each other's
    // capture.
    const std::wstring path = ScreensDir() + L"\\.screenshot-" + std::to_wstring(GetCurrentProcessId()) + L".ppm";
    // The agent is handed the path in its Unix form.
    AskAgent("screenshot " + UnixPath(path));
    Image image = Image::ReadPpm(path);
    // Deleted only after a successful read; if ReadPpm throws, the file stays in the screens
    // folder.
    DeleteFileW(path.c_str());
    return image;
}

}  // namespace rig
