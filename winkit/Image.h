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
    struct Decoded {
        Bitmap bitmap;
        SIZE size{};
    };
    const Bitmap& Shown();

    // Decoding is queued at once on the picture worker, so the pictures are
    // read while the window is still being built; the first paint waits.
    std::future<Decoded> decoding_;
    Decoded picture_;
    Bitmap shown_;  // the picture resampled to the control's size
    SIZE shownSize_{};
};

}  // namespace winkit
