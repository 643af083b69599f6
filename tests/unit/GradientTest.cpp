/*
 * Checks the gradient helpers against worked numbers: the red level for each row, the range of
 * rows, and what PaintGradient leaves in a real device context. The painting tests draw into a
 * 32-bit DIB section selected into a memory DC. Its pixels are read back directly, and it starts
 * filled with a marker colour so untouched pixels stand out. Each paint test checks the pixels
 * that must be drawn and the neighbours that must keep the marker.
 */
#include "ui/Gradient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "winkit/Handles.h"

namespace {

struct RowCase {
    int row;
    int height;
    int red;
};

class GradientRowColourTest : public testing::TestWithParam<RowCase> {};

TEST_P(GradientRowColourTest, ScalesRedByRowAndTruncates)
{
    const RowCase c = GetParam();
    const COLORREF colour = GradientRowColour(c.row, c.height);
    EXPECT_EQ(GetRValue(colour), c.red);
    EXPECT_EQ(GetGValue(colour), 0);
    EXPECT_EQ(GetBValue(colour), 0);
}

// Red is 255 * row / height, truncated: row 3 of 523 gives 765 / 523 = 1, row 262 gives 127.7 and
// so 127, and row 523 gives 255.
INSTANTIATE_TEST_SUITE_P(Rows, GradientRowColourTest,
                         testing::Values(RowCase{1, 523, 0}, RowCase{2, 523, 0}, RowCase{3, 523, 1},
                                         RowCase{262, 523, 127}, RowCase{522, 523, 254},
                                         RowCase{523, 523, 255}, RowCase{1, 1, 255},
                                         RowCase{100, 255, 100}));

TEST(GradientRows, RunFromOneToHeightAndAreEmptyWhenHeightIsNotPositive)
{
    // Rows run from 1 to 523 inclusive, so there are 523 of them and row 0 is not among them.
    const auto rows = GradientRows(523);
    EXPECT_EQ(rows.front(), 1);
    EXPECT_EQ(rows.back(), 523);
    EXPECT_EQ(std::ranges::distance(rows), 523);
    for (const int height : {0, -1, -523})
        EXPECT_TRUE(GradientRows(height).empty()) << height;
}

// A 32-bit DIB section selected into a memory DC, filled with a marker colour.
class Canvas {
public:
    Canvas(int width, int height) : width_(width)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height; // top-down rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        // CreateDIBSection hands back the pixel memory through bits, and pixels_ points into it
        // for as long as bitmap_ holds the bitmap.
        bitmap_.reset(CreateDIBSection(dc_.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        pixels_ = static_cast<DWORD*>(bits);
        selected_.emplace(dc_.get(), bitmap_.get());
        std::fill_n(pixels_, width * height, Marker);
    }

    HDC dc() const { return dc_.get(); }
    // 0x00RRGGBB, the DIB's own byte order.
    DWORD at(int x, int y) const { return pixels_[y * width_ + x]; }

    static constexpr DWORD Marker = 0x00123456;

private:
    int width_;
    // Declared before bitmap_ and selected_, so the DC exists before the constructor body runs;
    // members are destroyed in reverse order, so selected_ goes first, then bitmap_, then dc_.
    winkit::MemoryDc dc_{CreateCompatibleDC(nullptr)};
    winkit::Bitmap bitmap_;
    std::optional<winkit::SelectObjectGuard> selected_;
    DWORD* pixels_ = nullptr;
};

DWORD Red(int level)
{
    // Shifts the level into the red byte of 0x00RRGGBB: Red(255) is 0x00FF0000.
    return static_cast<DWORD>(level) << 16;
}

TEST(PaintGradient, DrawsOneLinePerRowAndLeavesRowZeroAlone)
{
    Canvas canvas(40, 30);
    // Paints 30 pixels wide and 20 rows high on a 40 x 30 canvas, so columns from 30 on and rows
    // past 20 must keep the marker.
    PaintGradient(canvas.dc(), 30, 20);

    const std::pair<POINT, DWORD> expected[] = {
        {{0, 0}, Canvas::Marker},        // row 0 keeps the background
        {{10, 0}, Canvas::Marker},
        {{0, 1}, Red(255 * 1 / 20)},
        {{29, 10}, Red(255 * 10 / 20)},  // last pixel before the end point
        {{30, 10}, Canvas::Marker},      // the end point is not drawn
        {{15, 20}, Red(255)},            // row H itself is drawn
        {{15, 21}, Canvas::Marker},
    };
    for (const auto& [point, colour] : expected)
        EXPECT_EQ(canvas.at(point.x, point.y), colour) << point.x << "," << point.y;
}

TEST(PaintGradient, DrawsNothingWhenHeightIsNotPositive)
{
    Canvas canvas(8, 8);
    for (const int height : {0, -5}) {
        PaintGradient(canvas.dc(), 8, height);
        for (int y = 0; y < 8; ++y)
            EXPECT_EQ(canvas.at(3, y), Canvas::Marker) << height << " row " << y;
    }
}

TEST(PaintGradient, LeavesTheDcPenAndMixModeAsFound)
{
    Canvas canvas(8, 8);
    const HGDIOBJ pen = GetCurrentObject(canvas.dc(), OBJ_PEN);
    // XOR mode is set before painting; the marker XORed with red would not equal Red(223), so the
    // last check shows the paint drew in its own mode.
    SetROP2(canvas.dc(), R2_XORPEN);
    PaintGradient(canvas.dc(), 8, 8);
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_PEN), pen);
    EXPECT_EQ(GetROP2(canvas.dc()), R2_XORPEN);
    // Drawn in copy mode despite the XOR mode set beforehand.
    EXPECT_EQ(canvas.at(2, 8 - 1), Red(255 * 7 / 8));
}

} // namespace
