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
        Bitmap shown;  // resampled to the control's size when it was queued
        SIZE shownSize{};
    };
    const Bitmap& Shown();

    // Decoding and resampling are queued at once on the picture worker, so
    // the pictures are ready while the window is still being built and the
    // paint only copies them; the first paint waits for what is not.
    std::future<Decoded> decoding_;
    Decoded picture_;
};

}  // namespace winkit
