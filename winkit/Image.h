#pragma once
// A picture stretched over its whole rectangle, aspect ratio not kept,
// drawn by its form after the form's own paint.
#include <future>

#include "winkit/Control.h"
#include "winkit/Handles.h"

namespace winkit {

struct TImageSpec {
    int left, top, width, height;
    const char* jpegResource;
    HCURSOR cursor;
};

class TImage : public TGraphicControl {
public:
    TImage(TForm* owner, const TImageSpec& spec);
    void Paint(HDC dc) override;

private:
    const Bitmap& Shown();

    // Decoding and resampling to the control's size are queued at once on
    // the picture worker, so the pictures are ready while the window is
    // still being built and the paint only copies them; the first paint
    // waits for what is not.
    std::future<Bitmap> decoding_;
    Bitmap picture_;
};

}  // namespace winkit
