#include "ui/Gradient.h"

#include <cstdint>
#include <utility>

namespace {

class SolidPen {
public:
    explicit SolidPen(COLORREF colour) : pen_(CreatePen(PS_SOLID, 1, colour)) {}
    ~SolidPen()
    {
        if (pen_)
            DeleteObject(pen_);
    }
    SolidPen(const SolidPen&) = delete;
    SolidPen& operator=(const SolidPen&) = delete;
    SolidPen(SolidPen&& other) noexcept : pen_(std::exchange(other.pen_, nullptr)) {}
    SolidPen& operator=(SolidPen&&) = delete;

    HPEN get() const { return pen_; }

private:
    HPEN pen_;
};

// Declared after the pen it selects, so the previous pen is back in the DC
// before ours is deleted.
class PenSelection {
public:
    PenSelection(HDC dc, HPEN pen) : dc_(dc), previous_(SelectObject(dc, pen)) {}
    ~PenSelection() { SelectObject(dc_, previous_); }
    PenSelection(const PenSelection&) = delete;
    PenSelection& operator=(const PenSelection&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// Channels are scaled one by one as signed 32-bit values, the way the
// background has always been computed; `row * channel` cannot overflow for
// any window height a screen can hold.
BYTE ScaleChannel(BYTE channel, int row, int outerHeight)
{
    return static_cast<BYTE>(static_cast<std::int32_t>(channel) * row / outerHeight);
}

} // namespace

COLORREF GradientRowColour(int row, int outerHeight)
{
    return RGB(ScaleChannel(GetRValue(GradientBaseColour), row, outerHeight),
               ScaleChannel(GetGValue(GradientBaseColour), row, outerHeight),
               ScaleChannel(GetBValue(GradientBaseColour), row, outerHeight));
}

void PaintGradient(HDC dc, int outerWidth, int outerHeight)
{
    const int previousMode = SetROP2(dc, R2_COPYPEN);
    for (const int row : GradientRows(outerHeight)) {
        SolidPen pen(GradientRowColour(row, outerHeight));
        PenSelection selected(dc, pen.get());
        MoveToEx(dc, 0, row, nullptr);
        LineTo(dc, outerWidth, row);
    }
    SetROP2(dc, previousMode);
}
