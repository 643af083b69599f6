#pragma once
// Bitmaps: loading the program's pictures and glyphs, and the few ways the
// controls draw them.
#include <windows.h>

#include <cstddef>
#include <memory>

#include "winkit/Handles.h"

namespace winkit {

// A BMP file kept byte for byte as a raw-data resource.
Bitmap LoadBitmapResource(const char* name, SIZE& size);

// JPEG pictures (baseline or progressive) decoded by the system's imaging
// component. That component and the COM libraries under it are loaded by
// the first decoder, on the thread that decodes, rather than with the
// program: its start does not wait for them. One decoder serves many
// pictures, on the thread that made it.
class JpegDecoder {
public:
    JpegDecoder();
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;
    ~JpegDecoder();

    // Raises EInvalidGraphic when the picture cannot be read or the imaging
    // component is missing.
    Bitmap Decode(const void* data, std::size_t size, SIZE& decodedSize);

private:
    struct Codec;
    Codec& Loaded();

    std::unique_ptr<Codec> codec_;  // loaded with the first picture
};

// Resamples a bitmap once to the size it will be shown at.
Bitmap StretchBitmap(HBITMAP source, SIZE from, SIZE to);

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
