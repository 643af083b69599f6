#pragma once
// Bitmaps: loading the program's pictures and glyphs, and the few ways the
// controls draw them.
#include <windows.h>

#include <cstddef>
#include <memory>

#include "winkit/Handles.h"
#include "winkit/Jpeg.h"

namespace winkit {

// A BMP file kept byte for byte as a raw-data resource.
Bitmap LoadBitmapResource(const char* name, SIZE& size);

// JPEG pictures (baseline or progressive) decoded by our own decoder,
// reduced in the decoding by the largest of 1/2, 1/4 and 1/8 that still
// leaves them at least as large as they will be shown, then averaged down
// to exactly that size. One decoder per thread; between pictures it keeps
// only its buffers.
class JpegDecoder {
public:
    JpegDecoder() = default;
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    // Raises EInvalidGraphic when the picture cannot be read.
    Bitmap Decode(const void* data, std::size_t size, SIZE shown);

private:
    jpeg::Workspace workspace_;
};

COLORREF PixelAt(HBITMAP bitmap, int x, int y);

// A monochrome mask: 1 where the bitmap has the transparent colour.
Bitmap MakeMask(HBITMAP bitmap, SIZE size, COLORREF transparent);
void DrawTransparent(HDC dc, HBITMAP bitmap, SIZE size, int x, int y, COLORREF transparent);
// Paints the mask's opaque part (its 0 bits) in one colour.
void DrawMaskInColour(HDC dc, HBITMAP mask, SIZE size, int x, int y, COLORREF colour);

// Glyph left of the caption, the pair centred in the button.
struct ButtonLayout {
    POINT glyph;
    POINT text;
};
ButtonLayout CenteredGlyphLayout(const RECT& client, SIZE glyph, SIZE text, int spacing);

}  // namespace winkit
