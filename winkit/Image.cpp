#include "winkit/Image.h"

#include "winkit/Form.h"
#include "winkit/Graphics.h"
#include "winkit/Streams.h"

namespace winkit {

TImage::TImage(TForm* owner, const TImageSpec& spec) : TGraphicControl(owner) {
    Left = owner->Scaled(spec.left);
    Top = owner->Scaled(spec.top);
    Width = owner->Scaled(spec.width);
    Height = owner->Scaled(spec.height);
    Cursor = spec.cursor;
    TResourceStream jpeg(HInstance(), spec.jpegResource, RT_RCDATA);
    picture_ = DecodeJpeg(jpeg.Memory(), static_cast<std::size_t>(jpeg.Size()), pictureSize_);
}

void TImage::Paint(HDC dc) {
    const SIZE size{Width, Height};
    if (!shown_ || shownSize_.cx != size.cx || shownSize_.cy != size.cy) {
        shown_ = StretchBitmap(picture_.get(), pictureSize_, size);
        shownSize_ = size;
    }
    MemoryDc source(::CreateCompatibleDC(dc));
    SelectObjectGuard select(source.get(), shown_.get());
    ::BitBlt(dc, Left, Top, Width, Height, source.get(), 0, 0, SRCCOPY);
}

}  // namespace winkit
