#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace rig {

struct Rgb {
    std::uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};

// An RGB picture of the screen, or of part of it.
class Image {
public:
    Image(int width, int height, std::vector<std::uint8_t> rgb);
    // Reads a binary PPM (P6, 8 bits a sample), as the agent writes them.
    static Image ReadPpm(const std::wstring& path);

    int Width() const { return width_; }
    int Height() const { return height_; }
    Rgb Pixel(int x, int y) const;
    // Saves as PNG; a bare file name goes into ScreensDir(). Returns the path.
    std::wstring SavePng(const std::wstring& name) const;

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> rgb_;
};

// The whole X screen as it is now, read by the agent from the X server.
Image Screenshot();

}  // namespace rig
