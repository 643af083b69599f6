#pragma once

#include <algorithm>
#include <ranges>

#include <windows.h>

// The background fades from black at the top to this colour at the bottom.
inline constexpr COLORREF GradientBaseColour = RGB(255, 0, 0);

// The pen colour of row `row` for a window `outerHeight` pixels high: each
// channel of the base colour scaled by row / outerHeight, truncated.
COLORREF GradientRowColour(int row, int outerHeight);

// Rows 1 … outerHeight; row 0 keeps the window colour. Empty when the height
// is not positive.
inline auto GradientRows(int outerHeight) { return std::views::iota(1, std::max(outerHeight, 0) + 1); }

// One horizontal line per row across the outer width, in client coordinates.
// Rows past the client area are simply clipped by the DC.
void PaintGradient(HDC dc, int outerWidth, int outerHeight);
