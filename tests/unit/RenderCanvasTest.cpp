// The canvas: masks and their nesting, the pixel layout handed to the
// platform, and PNG encoding.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

#include "RenderProbe.h"
#include "player/render/Png.h"

using namespace probe;
using render::Canvas;
using render::FillStyle;

namespace {

TEST(RenderMask, ShowsMaskedContentOnlyInsideTheMaskShape) {
    Canvas canvas(20, 20);
    canvas.clear(kWhite);
    // Drawing between beginMask and endMask builds the mask shape. Drawing from endMask to
    // endMasked is clipped to it, and endMasked pops that mask.
    canvas.beginMask();
    // The mask's colour and alpha do not matter, only its shape.
    draw(canvas, rect(100, 100, 200, 200, FillStyle::solid({0, 255, 0, 0})));
    canvas.endMask();
    draw(canvas, rect(0, 0, 400, 400, FillStyle::solid(kRed)));
    canvas.endMasked();
    draw(canvas, rect(0, 300, 100, 400, FillStyle::solid(kBlue)));  // after the mask: unclipped

    // At 20 twips per pixel, the mask rect 100..200 covers pixels 5 through 9, so pixel 4 and
    // pixel 10 stay white.
    EXPECT_EQ(at(canvas, 5, 5), kRed);
    EXPECT_EQ(at(canvas, 9, 9), kRed);
    EXPECT_EQ(at(canvas, 4, 5), kWhite);
    EXPECT_EQ(at(canvas, 10, 9), kWhite);
    EXPECT_EQ(at(canvas, 2, 17), kBlue);
    // Every mask begun was ended, so the mask stack is empty again.
    EXPECT_EQ(canvas.maskDepth(), 0u);
}

TEST(RenderMask, NestedMasksShowOnlyWhereBothDo) {
    Canvas canvas(20, 20);
    canvas.clear(kWhite);
    canvas.beginMask();
    draw(canvas, rect(0, 0, 200, 400, FillStyle::solid(kBlack)));  // left half
    canvas.endMask();
    // The second mask is pushed while the first is still open, so content drawn next is clipped to
    // the intersection, the top-left quarter.
    canvas.beginMask();
    draw(canvas, rect(0, 0, 400, 200, FillStyle::solid(kBlack)));  // top half
    canvas.endMask();
    draw(canvas, rect(0, 0, 400, 400, FillStyle::solid(kRed)));
    // This first endMasked pops only the inner mask, so the blue strip is clipped by the left half
    // alone.
    canvas.endMasked();
    draw(canvas, rect(0, 300, 400, 400, FillStyle::solid(kBlue)));  // only the outer mask clips
    canvas.endMasked();

    EXPECT_EQ(at(canvas, 3, 3), kRed);
    EXPECT_EQ(at(canvas, 13, 3), kWhite);
    EXPECT_EQ(at(canvas, 3, 13), kWhite);
    EXPECT_EQ(at(canvas, 3, 17), kBlue);
    // Pixel 13 lies right of the 200-twip (10 px) left-half mask, so the blue strip does not reach
    // it.
    EXPECT_EQ(at(canvas, 13, 17), kWhite);
}

TEST(RenderMask, AntiAliasedMaskEdgeLetsPartOfThePixelThrough) {
    Canvas canvas(10, 10);
    canvas.clear(kWhite);
    canvas.beginMask();
    // 110 twips is 5.5 px, so pixel column 5 is half covered by the mask. About half of the black
    // gets through, taking red from 255 down to roughly 128.
    draw(canvas, rect(0, 0, 110, 200, FillStyle::solid(kBlack)));  // right edge at 5.5 px
    canvas.endMask();
    draw(canvas, rect(0, 0, 200, 200, FillStyle::solid(kBlack)));
    canvas.endMasked();
    EXPECT_NEAR(at(canvas, 5, 5).r, 128, 3);
}

struct BlendCase {
    render::BlendMode mode;
    // Each expected colour is worked per channel with base (200, 100, 50). Multiply gives
    // 200·100/255 ≈ 78. Screen gives 255 − 55·155/255 ≈ 222. Add clamps 300 to 255. Subtract takes
    // layer from base and floors at 0. Invert gives 255 − base, so 55, 155, 205. Overlay's red
    // uses the screen form because base 200 is above 128: 255 − 2·55·155/255 ≈ 188.
    Rgba expected;  // (100, 100, 200) laid on (200, 100, 50)
};

TEST(RenderLayer, BlendModesMixTheGroupWithWhatIsBelow) {
    for (BlendCase c : std::vector<BlendCase>{{render::BlendMode::Normal, {100, 100, 200, 255}},
                                              {render::BlendMode::Multiply, {78, 39, 39, 255}},
                                              {render::BlendMode::Screen, {222, 161, 211, 255}},
                                              {render::BlendMode::Lighten, {200, 100, 200, 255}},
                                              {render::BlendMode::Darken, {100, 100, 50, 255}},
                                              {render::BlendMode::Difference, {100, 0, 150, 255}},
                                              {render::BlendMode::Add, {255, 200, 250, 255}},
                                              {render::BlendMode::Subtract, {100, 0, 0, 255}},
                                              {render::BlendMode::Invert, {55, 155, 205, 255}},
                                              {render::BlendMode::Overlay, {188, 78, 78, 255}}}) {
        Canvas canvas(10, 10);
        canvas.clear({200, 100, 50, 255});
        canvas.beginLayer();
        // The layer covers only the left 100 twips (5 px), so pixel 7 checks that endLayer leaves
        // uncovered pixels unchanged.
        draw(canvas, rect(0, 0, 100, 200, FillStyle::solid({100, 100, 200, 255})));
        canvas.endLayer(c.mode);
        // A tolerance of 2 allows for rounding in the blend arithmetic.
        EXPECT_LE(distance(at(canvas, 2, 2), c.expected), 2) << int(c.mode) << ": " << at(canvas, 2, 2);
        EXPECT_EQ(at(canvas, 7, 2), (Rgba{200, 100, 50, 255})) << int(c.mode);  // outside the group
        EXPECT_EQ(canvas.maskDepth(), 0u);
    }
}

TEST(RenderLayer, GroupInsideAMaskIsClippedByIt) {
    Canvas canvas(10, 10);
    canvas.clear(kWhite);
    canvas.beginMask();
    draw(canvas, rect(0, 0, 100, 200, FillStyle::solid(kBlack)));
    canvas.endMask();
    canvas.beginLayer();
    draw(canvas, rect(0, 0, 200, 200, FillStyle::solid(kRed)));
    // The blend is composited while the mask is still open, so the mask clips the blended result
    // and pixel 7 stays white.
    canvas.endLayer(render::BlendMode::Multiply);
    canvas.endMasked();
    EXPECT_EQ(at(canvas, 2, 2), kRed);
    EXPECT_EQ(at(canvas, 7, 2), kWhite);
}

TEST(RenderCanvas, BgraCopyForThePlatformSwapsRedAndBlue) {
    Canvas canvas(2, 1);
    canvas.clear({10, 20, 30, 255});
    uint8_t out[8] = {};
    // The second argument is the buffer's byte count: 2 × 1 pixels at 4 bytes each.
    canvas.copyToBgra(out, 8);
    // Each pixel comes out as B, G, R, A, so (10, 20, 30) is written as 30, 20, 10.
    EXPECT_EQ(std::vector<uint8_t>(out, out + 8), (std::vector<uint8_t>{30, 20, 10, 255, 30, 20, 10, 255}));
}

// Reads a big-endian 32-bit value, the byte order PNG uses for chunk lengths, CRCs and IHDR sizes.
uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

TEST(RenderPng, DecodesBackToTheCanvasPixelsWithStraightAlpha) {
    Canvas canvas(5, 3);
    canvas.clear({0, 0, 0, 0});
    draw(canvas, rect(0, 0, 60, 60, FillStyle::solid({200, 100, 50, 255})));
    // This rect spans pixels x 2..4 and y 1..2, overlapping the opaque one only at x 2, y 1..2.
    draw(canvas, rect(40, 20, 100, 60, FillStyle::solid({0, 0, 255, 128})));
    std::vector<uint8_t> png = render::encodePng(canvas);

    ASSERT_GT(png.size(), 8u);
    ASSERT_EQ(0, std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8));
    std::vector<uint8_t> idat;
    uint32_t width = 0, height = 0;
    bool ended = false;
    // Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so 12 bytes of
    // framing plus len.
    for (std::size_t pos = 8; pos + 12 <= png.size();) {
        uint32_t len = be32(&png[pos]);
        ASSERT_LE(pos + 12 + len, png.size());
        std::string type(reinterpret_cast<const char*>(&png[pos + 4]), 4);
        // The CRC covers the type and the data, hence len + 4 bytes starting at the type.
        EXPECT_EQ(be32(&png[pos + 8 + len]), uint32_t(crc32(0, &png[pos + 4], len + 4))) << type;
        const uint8_t* data = &png[pos + 8];
        if (type == "IHDR") {
            width = be32(data);
            height = be32(data + 4);
            EXPECT_EQ(data[8], 8);  // bits
            EXPECT_EQ(data[9], 6);  // RGBA
        } else if (type == "IDAT") {
            // IDAT data may be split over several chunks, and together they form one zlib stream.
            idat.insert(idat.end(), data, data + len);
        } else if (type == "IEND") {
            ended = true;
        }
        pos += 12 + len;
    }
    EXPECT_TRUE(ended);
    ASSERT_EQ(width, 5u);
    ASSERT_EQ(height, 3u);
    // Each row is one filter byte plus 5 pixels of 4 bytes, which is 21 bytes; 3 rows make 63.
    std::vector<uint8_t> raw(3 * (1 + 5 * 4));
    uLongf rawSize = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &rawSize, idat.data(), idat.size()), Z_OK);
    // An exact size means no extra or missing bytes after inflating.
    ASSERT_EQ(rawSize, raw.size());
    for (int y = 0; y < 3; ++y) {
        ASSERT_EQ(raw[y * 21], 0);  // no filter
        for (int x = 0; x < 5; ++x) {
            const uint8_t* p = &raw[y * 21 + 1 + x * 4];
            EXPECT_EQ((Rgba{p[0], p[1], p[2], p[3]}), at(canvas, x, y)) << x << "," << y;
        }
    }
    // Some pixels of each kind: opaque, half transparent over it, empty.
    EXPECT_EQ(at(canvas, 0, 0), (Rgba{200, 100, 50, 255}));
    EXPECT_EQ(at(canvas, 4, 0), (Rgba{0, 0, 0, 0}));
    // Pixel (4, 2) is covered only by the half-transparent rect over a transparent clear, so its
    // alpha stays 128.
    EXPECT_EQ(at(canvas, 4, 2).a, 128);
}

}  // namespace
