#pragma once
// Which of several pictures a part of the screen shows. A picture is judged
// by the mean colour of each cell of a coarse grid, so the way it was scaled
// to fit its control does not matter, while two different pictures differ.
#include <windows.h>

#include <array>
#include <string>

#include "rig/Image.h"

namespace e2e {

constexpr int LikenessGrid = 6;  // cells along each side
using Likeness = std::array<double, LikenessGrid * LikenessGrid * 3>;

// The likeness of the screen inside bounds (screen coordinates).
Likeness LikenessOf(const rig::Image& screen, RECT bounds);
// The likeness of a JPEG file (a Windows path), scaled to size.
Likeness LikenessOfJpeg(const std::wstring& path, SIZE size);

// Mean difference of the cells' channels, 0 to 255.
double Difference(const Likeness& a, const Likeness& b);

}  // namespace e2e
