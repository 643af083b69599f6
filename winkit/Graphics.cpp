/*
 * Turns the program's picture resources into GDI bitmaps and draws them in the controls' ways. BMP
 * resources become device bitmaps built from the file's own headers. JPEG data is decoded,
 * averaged down to the shown size and copied into a top-down 32-bit DIB section. Monochrome masks
 * made by MakeMask serve DrawMaskInColour, which paints one colour through a mask's 0 bits.
 * CenteredGlyphLayout only computes positions and draws nothing.
 */
#include "winkit/Graphics.h"

#include <cstring>

#include "winkit/Exceptions.h"
#include "winkit/Jpeg.h"
#include "winkit/Resample.h"
#include "winkit/Streams.h"
#include "winkit/Module.h"

namespace winkit {
namespace {

// A top-down 32-bit DIB section whose pixels we may write.
Bitmap CreateDib(SIZE size, void** bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size.cx;
    // A negative height makes the first row the top one, so pixels copy in reading order.
    info.bmiHeader.biHeight = -size.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return Bitmap(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0));
}

}  // namespace

Bitmap LoadBitmapResource(const char* name, SIZE& size) {
    TResourceStream stream(HInstance(), name, RT_RCDATA);
    const auto* file = static_cast<const unsigned char*>(stream.Memory());
    // The length and "BM" checks come first, so the header reads below stay inside the resource.
    if (stream.Size() < static_cast<std::int64_t>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)) ||
        file[0] != 'B' || file[1] != 'M')
        throw EInvalidGraphic("Bitmap image is not valid");
    BITMAPFILEHEADER header;
    // Copied out rather than read in place, since the resource bytes promise no alignment for the
    // struct.
    std::memcpy(&header, file, sizeof header);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(file + sizeof(BITMAPFILEHEADER));
    // Bottom-up files store a positive height and top-down ones a negative height, so the absolute
    // value is taken.
    size = {info->bmiHeader.biWidth, std::abs(info->bmiHeader.biHeight)};
    WindowDc screen(nullptr);
    // The file's own header describes its pixels, bit-field masks included.
    return Bitmap(
        ::CreateDIBitmap(screen.get(), &info->bmiHeader, CBM_INIT, file + header.bfOffBits, info, DIB_RGB_COLORS));
}

Bitmap JpegDecoder::Decode(const void* data, std::size_t size, SIZE shown) {
    jpeg::Image image;
    try {
        image = ResampleArea(
            jpeg::DecodeAtLeast(static_cast<const std::uint8_t*>(data), size, shown.cx, shown.cy, workspace_),
            shown.cx, shown.cy);
    } catch (const jpeg::JpegError&) {
        // Decoder errors become the program's own exception, so they travel like its other errors.
        throw EInvalidGraphic("JPEG image is not valid");
    }
    void* bits = nullptr;
    Bitmap bitmap = CreateDib(shown, &bits);
    if (!bitmap) throw EInvalidGraphic("Out of system resources");
    // The DIB's 32-bit rows carry no padding, so a tightly packed buffer of matching size fills it
    // row for row.
    std::memcpy(bits, image.bgrx.data(), image.bgrx.size());
    return bitmap;
}

COLORREF PixelAt(HBITMAP bitmap, int x, int y) {
    MemoryDc dc(::CreateCompatibleDC(nullptr));
    SelectObjectGuard select(dc.get(), bitmap);
    // Gives CLR_INVALID for a point outside the bitmap.
    return ::GetPixel(dc.get(), x, y);
}

Bitmap MakeMask(HBITMAP bitmap, SIZE size, COLORREF transparent) {
    Bitmap mask(::CreateBitmap(size.cx, size.cy, 1, 1, nullptr));
    MemoryDc sourceDc(::CreateCompatibleDC(nullptr));
    MemoryDc maskDc(::CreateCompatibleDC(nullptr));
    SelectObjectGuard selectSource(sourceDc.get(), bitmap);
    SelectObjectGuard selectMask(maskDc.get(), mask.get());
    ::SetBkColor(sourceDc.get(), transparent);  // colour to mono: the background colour gives 1
    ::BitBlt(maskDc.get(), 0, 0, size.cx, size.cy, sourceDc.get(), 0, 0, SRCCOPY);
    return mask;
}

void DrawTransparent(HDC dc, HBITMAP bitmap, SIZE size, int x, int y, COLORREF transparent) {
    MemoryDc sourceDc(::CreateCompatibleDC(dc));
    SelectObjectGuard select(sourceDc.get(), bitmap);
    ::GdiTransparentBlt(dc, x, y, size.cx, size.cy, sourceDc.get(), 0, 0, size.cx, size.cy, transparent);
}

void DrawMaskInColour(HDC dc, HBITMAP mask, SIZE size, int x, int y, COLORREF colour) {
    constexpr DWORD PatternWhereSourceIsBlack = 0x00B8074A;  // PSDPxax
    MemoryDc maskDc(::CreateCompatibleDC(dc));
    SelectObjectGuard selectMask(maskDc.get(), mask);
    Brush brush(::CreateSolidBrush(colour));
    SelectObjectGuard selectBrush(dc, brush.get());
    // These colours set how the mono mask converts: 0 bits become black and 1 bits white. The
    // raster operation then paints the brush under black and leaves the destination under white.
    const COLORREF oldText = ::SetTextColor(dc, RGB(0, 0, 0));
    const COLORREF oldBack = ::SetBkColor(dc, RGB(255, 255, 255));
    ::BitBlt(dc, x, y, size.cx, size.cy, maskDc.get(), 0, 0, PatternWhereSourceIsBlack);
    ::SetTextColor(dc, oldText);
    ::SetBkColor(dc, oldBack);
}

ButtonLayout CenteredGlyphLayout(const RECT& client, SIZE glyph, SIZE text, int spacing) {
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    const int total = glyph.cx + spacing + text.cx;
    // The +1 rounds an odd leftover to the right. For example, width 101 with a 16-pixel glyph, 4
    // spacing and 40-pixel text gives total 60, so left is (101-60+1)/2 = 21.
    const int left = client.left + (width - total + 1) / 2;
    return {{left, client.top + (height - glyph.cy + 1) / 2},
            {left + glyph.cx + spacing, client.top + (height - text.cy + 1) / 2}};
}

}  // namespace winkit
