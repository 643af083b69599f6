/*
 * An image control placed by its form's scale that hands its JPEG decoding to a picture worker at
 * construction. The first paint takes the finished bitmap and blits it; an absent bitmap paints as
 * a black rectangle.
 */
#include "winkit/Image.h"

#include "winkit/Form.h"
#include "winkit/Graphics.h"
#include "winkit/PictureWorker.h"
#include "winkit/Streams.h"
#include "winkit/Module.h"

namespace winkit {

TImage::TImage(TForm* owner, const TImageSpec& spec) : TGraphicControl(owner) {
    Left = owner->Scaled(spec.left);
    Top = owner->Scaled(spec.top);
    Width = owner->Scaled(spec.width);
    Height = owner->Scaled(spec.height);
    Cursor = spec.cursor;
    // The resource lives as long as the program; the stream only finds it.
    TResourceStream jpeg(HInstance(), spec.jpegResource, RT_RCDATA);
    const void* data = jpeg.Memory();
    const auto size = static_cast<std::size_t>(jpeg.Size());
    // The scaled size is captured, so the picture is decoded for the screen it is shown on.
    const SIZE shownSize{Width, Height};
    decoding_ = Pictures().Submit(
        [data, size, shownSize](JpegDecoder& decoder) { return decoder.Decode(data, size, shownSize); });
}

const Bitmap& TImage::Shown() {
    if (decoding_.valid()) picture_ = decoding_.get();  // a failure surfaces once, here
    return picture_;
}

void TImage::Paint(HDC dc) {
    const Bitmap& shown = Shown();
    // A failed decoding leaves picture_ empty, so later paints fill black.
    if (!shown) {
        const RECT bounds = BoundsRect();
        ::FillRect(dc, &bounds, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        return;
    }
    MemoryDc source(::CreateCompatibleDC(dc));
    SelectObjectGuard select(source.get(), shown.get());
    ::BitBlt(dc, Left, Top, Width, Height, source.get(), 0, 0, SRCCOPY);
}

}  // namespace winkit
