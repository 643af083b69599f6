#include "ui/Gradient.h"

#include <cstdint>

#include "winkit/Handles.h"

namespace {

// Signed 32-bit arithmetic truncating toward zero: for a 523-pixel window
// rows 1 and 2 stay black and row 3 gets red 1. `channel * row` stays far
// from overflow for any height a screen can hold.
BYTE ScaleChannel(BYTE channel, int row, int outerHeight) {
    return static_cast<BYTE>(static_cast<std::int32_t>(channel) * row / outerHeight);
}

}  // namespace

COLORREF GradientRowColour(int row, int outerHeight) {
    return RGB(ScaleChannel(GetRValue(GradientBaseColour), row, outerHeight),
               ScaleChannel(GetGValue(GradientBaseColour), row, outerHeight),
               ScaleChannel(GetBValue(GradientBaseColour), row, outerHeight));
}

void PaintGradient(HDC dc, int outerWidth, int outerHeight) {
    const int previousMode = SetROP2(dc, R2_COPYPEN);
    for (const int row : GradientRows(outerHeight)) {
        // Declared before its guard, so it is deselected before it is deleted.
        const winkit::Pen pen(CreatePen(PS_SOLID, 1, GradientRowColour(row, outerHeight)));
        const winkit::SelectObjectGuard selected(dc, pen.get());
        MoveToEx(dc, 0, row, nullptr);
        LineTo(dc, outerWidth, row);
    }
    SetROP2(dc, previousMode);
}
