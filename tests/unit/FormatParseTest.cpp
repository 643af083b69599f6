// Small hand-made movies read into records: every field a consumer relies on.

#include "SwfWriter.h"
#include "player/format/Movie.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

using namespace swfw;
using namespace player::format;

namespace {

// Wraps tags in a movie of the given version and appends the End tag.
Movie parseTags(std::uint8_t version, const Bytes& tags) { return parseMovie(movie(version, tags + end())); }

// Returns the character with the given id and type, reporting every parse problem as a test
// failure; throwing when it is missing stops the test rather than dereferencing null.
template <class T>
const T& only(const Movie& m, CharacterId id) {
    const T* found = m.find<T>(id);
    for (const std::string& problem : m.problems) ADD_FAILURE() << problem;
    if (!found) throw std::runtime_error("character " + std::to_string(id) + " missing");
    return *found;
}

// Copies, in order, the frame's control tags that hold alternative T.
template <class T>
std::vector<T> tagsOf(const Frame& frame) {
    std::vector<T> found;
    for (const ControlTag& t : frame.tags)
        if (const T* p = std::get_if<T>(&t)) found.push_back(*p);
    return found;
}

// Builds a string from raw bytes, keeping embedded zeros, so action bytes can be compared with
// literals of explicit length.
std::string text(std::span<const std::uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

// --- shapes --------------------------------------------------------------------

TEST(FormatShapes, StylesAndEdgesWithAbsolutePoints) {
    // Four fill styles: a solid RGBA colour; a linear gradient (0x10) whose 16.16 scale 32768
    // gives 0.5, with spread 1 (reflect), interpolation 0 and two stops; a focal gradient (0x13)
    // with reflect, linear RGB, one stop and an 8.8 focal point 0xFF80 = -128/256 = -0.5; and
    // bitmap fill 0x43 on bitmap 9 with scale 20 << 16, that is 20.0.
    const Bytes fills = u8(4) +                                          //
                        u8(0x00) + raw("\x11\x22\x33\x44") +             // solid RGBA
                        u8(0x10) + matrix(32768, 0, 0, 32768, 100, 0) +  // linear, half size
                        u8(0x01 << 6 | 0x0 << 4 | 2) + u8(0) + raw("\xff\0\0\xff") + u8(255) + raw("\0\0\xff\x80") +
                        u8(0x13) + matrix() + u8(1 << 6 | 1 << 4 | 1) + u8(7) + raw("\1\2\3\4") +
                        u16(0xFF80) +                                          // focal -0.5
                        u8(0x43) + u16(9) + matrix(20 << 16, 0, 0, 20 << 16);  // clipped, not smoothed
    // One line style: width 40 and an RGBA colour.
    const Bytes lines = u8(1) + u16(40) + raw("\x0a\x0b\x0c\xff");
    Bits records;
    // Flags 0b01101 (line, fill1, move) with 10-bit moves to (100, 200), then fill1 in 3 bits and
    // line in 1, the widths set by the Bits().u(3, 4).u(1, 4) written after the line styles.
    records.u(0, 1).u(0b01101, 5).u(10, 5).s(100, 10).s(200, 10).u(1, 3).u(1, 1);  // move, fill1 = 1, line = 1
    // Straight 8-bit edge, neither general nor vertical: dx = 50, taking the pen from (100, 200)
    // to (150, 200).
    records.u(1, 1).u(1, 1).u(8 - 2, 4).u(0, 1).u(0, 1).s(50, 8);                  // horizontal +50
    // Vertical 6-bit edge: dy = 30, to (150, 230).
    records.u(1, 1).u(1, 1).u(6 - 2, 4).u(0, 1).u(1, 1).s(30, 6);                  // vertical +30
    // General line by (-50, -30), back to (100, 200).
    records.u(1, 1).u(1, 1).u(8 - 2, 4).u(1, 1).s(-50, 8).s(-30, 8);               // general
    // Curve of 5-bit deltas: control at (110, 210), anchor at (120, 200).
    records.u(1, 1).u(0, 1).u(5 - 2, 4).s(10, 5).s(10, 5).s(10, 5).s(-10, 5);      // curve
    // New styles: one fill, no lines, and one fill bit from here on.
    records.u(0, 1).u(0b10000, 5);
    // After the new arrays (one solid fill, no lines, 1 fill bit, 0 line bits): a fill1 change
    // read with 1 bit, a 4-bit horizontal edge of -3 from 120 to 117, and the end record.
    const Bytes tail = records.bytes() + u8(1) + u8(0) + raw("\x01\x02\x03\x04") + u8(0) +
                       Bits()
                           .u(1, 4)
                           .u(0, 4)
                           .u(0, 1)
                           .u(0b00100, 5)
                           .u(1, 1)
                           .u(1, 1)
                           .u(1, 1)
                           .u(4 - 2, 4)
                           .u(0, 1)
                           .u(0, 1)
                           .s(-3, 4)
                           .u(0, 6)
                           .bytes();
    // The new style arrays start on a byte boundary, so the records go in two pieces.
    const Movie m =
        parseTags(8, tag(32, u16(1) + rect(-20, 400, 0, 300) + fills + lines + Bits().u(3, 4).u(1, 4).bytes() + tail));
    // Tag 32 gives shape version 3.
    const Shape& s = only<Shape>(m, 1);
    EXPECT_EQ(s.version, 3);
    EXPECT_EQ(s.bounds, (Rect{-20, 400, 0, 300}));
    // Tag 32 holds one RECT, so the edge bounds are expected to match the bounds.
    EXPECT_EQ(s.edgeBounds, s.bounds);
    ASSERT_EQ(s.fills.size(), 4u);
    EXPECT_EQ(s.fills[0].color, (Rgba{0x11, 0x22, 0x33, 0x44}));
    EXPECT_EQ(s.fills[1].kind, FillKind::LinearGradient);
    // 32768 / 65536 = 0.5 on both axes; tx keeps 100.
    EXPECT_EQ(s.fills[1].matrix, (Matrix{0.5, 0, 0, 0.5, 100, 0}));
    EXPECT_EQ(s.fills[1].gradient.spread, SpreadMode::Reflect);
    ASSERT_EQ(s.fills[1].gradient.stops.size(), 2u);
    EXPECT_EQ(s.fills[1].gradient.stops[1].ratio, 255);
    EXPECT_EQ(s.fills[1].gradient.stops[1].color, (Rgba{0, 0, 255, 0x80}));
    EXPECT_EQ(s.fills[2].kind, FillKind::FocalGradient);
    EXPECT_EQ(s.fills[2].gradient.spread, SpreadMode::Reflect);
    EXPECT_EQ(s.fills[2].gradient.interpolation, InterpolationMode::LinearRgb);
    // 0xFF80 read as signed 8.8 fixed point is -0.5.
    EXPECT_EQ(s.fills[2].gradient.focalPoint, -0.5);
    EXPECT_EQ(s.fills[3].kind, FillKind::ClippedBitmapHard);
    EXPECT_FALSE(isRepeating(s.fills[3].kind) || isSmoothed(s.fills[3].kind));
    EXPECT_EQ(s.fills[3].bitmapId, 9);
    EXPECT_EQ(s.fills[3].matrix.a, 20.0);
    ASSERT_EQ(s.lines.size(), 1u);
    EXPECT_EQ(s.lines[0].width, 40);
    EXPECT_EQ(s.lines[0].color, (Rgba{10, 11, 12, 255}));

    // Eight records: the move, four edges, the restyle, the fill change and the last edge; the end
    // records are not stored.
    ASSERT_EQ(s.records.size(), 8u);
    const auto& move = std::get<StyleChange>(s.records[0]);
    EXPECT_EQ(move.moveX, 100);
    EXPECT_EQ(move.moveY, 200);
    EXPECT_EQ(move.fill1, 1u);
    EXPECT_EQ(move.line, 1u);
    EXPECT_FALSE(move.fill0);
    // Edges hold absolute points: each starts where the pen stopped, so deltas add up across
    // records.
    const auto edge = [&](std::size_t i) { return std::get<Edge>(s.records[i]); };
    EXPECT_EQ(std::make_tuple(edge(1).fromX, edge(1).fromY, edge(1).toX, edge(1).toY),
              std::make_tuple(100, 200, 150, 200));
    EXPECT_EQ(std::make_tuple(edge(2).toX, edge(2).toY), std::make_tuple(150, 230));
    EXPECT_EQ(std::make_tuple(edge(3).toX, edge(3).toY), std::make_tuple(100, 200));
    EXPECT_TRUE(edge(4).curved);
    EXPECT_EQ(std::make_tuple(edge(4).controlX, edge(4).controlY, edge(4).toX, edge(4).toY),
              std::make_tuple(110, 210, 120, 200));
    const auto& restyle = std::get<StyleChange>(s.records[5]);
    ASSERT_TRUE(restyle.newStyles);
    ASSERT_EQ(restyle.fills.size(), 1u);
    EXPECT_EQ(restyle.fills[0].color, (Rgba{1, 2, 3, 4}));
    // Read with the new arrays' bit counts: one fill bit, no line bits.
    EXPECT_EQ(std::get<StyleChange>(s.records[6]).fill1, 1u);
    // Starts at 120, where the curve ended, and goes 3 to the left.
    EXPECT_EQ(std::make_tuple(edge(7).fromX, edge(7).toX, edge(7).toY), std::make_tuple(120, 117, 200));
}

TEST(FormatShapes, Shape4LineStylesAndFlags) {
    // Width 60; first flags byte: start cap 2 (square), join 2 (miter); second: 0x04 noClose, end
    // cap 1 (none); the miter limit 0x0280 in 8.8 is 640/256 = 2.5.
    const Bytes line2 =
        u16(60) + u8(2 << 6 | 2 << 4) + u8(0x04 | 1) + u16(0x0280) + raw("\1\2\3\4");  // square, miter 2.5
    // Flags 0x08 fill, 0x04 no horizontal scale, 0x02 no vertical scale, 0x01 pixel hinting; a
    // solid fill takes the place of the colour.
    const Bytes lineWithFill = u16(20) + u8(0x08 | 0x04 | 0x02 | 0x01) + u8(0) + u8(0) + raw("\x09\x08\x07\x06");
    // Tag 83 has an edge-bounds RECT after the bounds and a flags byte 0x07 setting the three
    // flags checked below; then no fills, two lines, 0 fill and 2 line bits, and only the end
    // record.
    const Movie m = parseTags(8, tag(83, u16(2) + rect(0, 100, 0, 100) + rect(10, 90, 10, 90) + u8(0x07) + u8(0) +
                                             u8(2) + line2 + lineWithFill + u8(0x02) + u8(0)));
    const Shape& s = only<Shape>(m, 2);
    EXPECT_EQ(s.edgeBounds, (Rect{10, 90, 10, 90}));
    EXPECT_TRUE(s.usesFillWindingRule && s.usesNonScalingStrokes && s.usesScalingStrokes);
    ASSERT_EQ(s.lines.size(), 2u);
    const LineStyle& miter = s.lines[0];
    EXPECT_EQ(miter.startCap, CapStyle::Square);
    EXPECT_EQ(miter.endCap, CapStyle::None);
    EXPECT_EQ(miter.join, JoinStyle::Miter);
    EXPECT_EQ(miter.miterLimit, 2.5);
    EXPECT_TRUE(miter.noClose);
    EXPECT_FALSE(miter.noHScale || miter.fill);
    EXPECT_EQ(miter.color, (Rgba{1, 2, 3, 4}));
    const LineStyle& filled = s.lines[1];
    EXPECT_TRUE(filled.noHScale && filled.noVScale && filled.pixelHinting);
    ASSERT_TRUE(filled.fill);
    EXPECT_EQ(filled.fill->color, (Rgba{9, 8, 7, 6}));
}

TEST(FormatShapes, MorphPairsStylesAndReadsEndEdgesAtTheirOffset) {
    // One radial gradient fill (0x12) with an identity start matrix and a scale-2 end matrix; each
    // of its two stops gives a start ratio and colour, then an end ratio and colour.
    const Bytes fills = u8(1) + u8(0x12) + matrix() + matrix(2 << 16, 0, 0, 2 << 16) + u8(2) +  //
                        u8(0) + raw("\xff\0\0\xff") + u8(10) + raw("\0\xff\0\xff") +            //
                        u8(255) + raw("\0\0\xff\xff") + u8(200) + raw("\xff\xff\xff\x80");
    // One line: start width 20, end width 60, then start and end colours.
    const Bytes lines = u8(1) + u16(20) + u16(60) + raw("\1\1\1\xff") + raw("\2\2\2\xff");
    // Start edges: 1 fill and 1 line bit, a move to (10, 10) setting fill1, a horizontal edge of
    // +20 to x = 30, and the end record.
    const Bytes start = Bits()
                            .u(1, 4)
                            .u(1, 4)
                            .u(0, 1)
                            .u(0b00101, 5)
                            .u(6, 5)
                            .s(10, 6)
                            .s(10, 6)
                            .u(1, 1)  //
                            .u(1, 1)
                            .u(1, 1)
                            .u(4, 4)
                            .u(0, 1)
                            .u(0, 1)
                            .s(20, 6)
                            .u(0, 6)
                            .bytes();
    const Bytes padding = Bytes(3, 0xEE);  // whatever lies between: the offset decides
    // End edges: 0 fill and 0 line bits, a 7-bit move to (30, 40), then a curve with control (35,
    // 45) and anchor (40, 40).
    const Bytes endEdges = Bits()
                               .u(0, 4)
                               .u(0, 4)
                               .u(0, 1)
                               .u(0b00001, 5)
                               .u(7, 5)
                               .s(30, 7)
                               .s(40, 7)  //
                               .u(1, 1)
                               .u(0, 1)
                               .u(5 - 2, 4)
                               .s(5, 5)
                               .s(5, 5)
                               .s(5, 5)
                               .s(-5, 5)
                               .u(0, 6)
                               .bytes();
    // The u32 before these bytes counts them, so the end edges are found after the padding rather
    // than read from it.
    const Bytes afterOffset = fills + lines + start + padding;
    const Movie m =
        parseTags(6, tag(46, u16(3) + rect(0, 30, 0, 30) + rect(0, 60, 0, 60) +
                                 u32(static_cast<std::uint32_t>(afterOffset.size())) + afterOffset + endEdges));
    const MorphShape& morph = only<MorphShape>(m, 3);
    // Each morph style pairs a start and an end value from the same entry.
    ASSERT_EQ(morph.fills.size(), 1u);
    EXPECT_EQ(morph.fills[0].start.kind, FillKind::RadialGradient);
    EXPECT_EQ(morph.fills[0].end.matrix.a, 2.0);
    EXPECT_EQ(morph.fills[0].start.gradient.stops[1].color, (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(morph.fills[0].end.gradient.stops[0].ratio, 10);
    EXPECT_EQ(morph.fills[0].end.gradient.stops[1].color, (Rgba{255, 255, 255, 0x80}));
    ASSERT_EQ(morph.lines.size(), 1u);
    EXPECT_EQ(morph.lines[0].start.width, 20);
    EXPECT_EQ(morph.lines[0].end.width, 60);
    EXPECT_EQ(morph.lines[0].end.color, (Rgba{2, 2, 2, 255}));
    ASSERT_EQ(morph.startRecords.size(), 2u);
    EXPECT_EQ(std::get<Edge>(morph.startRecords[1]).toX, 30);
    ASSERT_EQ(morph.endRecords.size(), 2u);
    const Edge& curve = std::get<Edge>(morph.endRecords[1]);
    EXPECT_EQ(std::make_tuple(curve.fromX, curve.fromY, curve.controlX, curve.controlY, curve.toX, curve.toY),
              std::make_tuple(30, 40, 35, 45, 40, 40));
}

// --- bitmaps -------------------------------------------------------------------

TEST(FormatBitmaps, LosslessDecodesToPremultipliedRgba) {
    // Each case is a lossless bitmap tag (20 or 36) with its header bytes, the data to deflate and
    // the expected RGBA pixels.
    struct Case {
        const char* name;
        unsigned code;
        Bytes header;  // format, width, height (and palette size)
        Bytes data;    // before deflating
        Bytes pixels;
    };
    // Palette: size byte 1 means two 3-byte RGB entries, then rows of 3 indices with a fourth
    // padding byte; index 2 names no entry, so that pixel is all zero. 15-bit: 0x7c1f splits into
    // 5-bit fields 31, 0, 31, widened to 255, 0, 255. 24-bit: a padding byte before RGB, alpha
    // 255. 32-bit: ARGB kept premultiplied, with 0xff and 0x20 cut to alpha 0x10. RGBA palette:
    // size byte 0 gives one 4-byte entry, used unchanged.
    const Case cases[] = {
        // 3 pixels a row: each row padded to 4 bytes; an index beyond the palette is transparent.
        {"palette", 20, u8(3) + u16(3) + u16(2) + u8(1), raw("\xff\0\0\0\0\xff") + raw("\0\1\2\x09") + raw("\1\1\0\0"),
         raw("\xff\0\0\xff\0\0\xff\xff\0\0\0\0") + raw("\0\0\xff\xff\0\0\xff\xff\xff\0\0\xff")},
        {"15-bit", 20, u8(4) + u16(1) + u16(1), raw("\x7c\x1f\0\0"), raw("\xff\0\xff\xff")},
        {"24-bit, padding byte ignored", 20, u8(5) + u16(1) + u16(1), raw("\x55\x10\x20\x30"), raw("\x10\x20\x30\xff")},
        {"32-bit, premultiplied kept, colour above alpha clamped", 36, u8(5) + u16(2) + u16(1),
         raw("\x80\x40\x20\x10") + raw("\x10\xff\x05\x20"), raw("\x40\x20\x10\x80") + raw("\x10\x05\x10\x10")},
        {"RGBA palette", 36, u8(3) + u16(1) + u16(1) + u8(0), raw("\x20\x10\x08\x40") + raw("\0\0\0\0"),
         raw("\x20\x10\x08\x40")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Movie m = parseTags(8, tag(c.code, u16(1) + c.header + deflate(c.data)));
        const Bitmap& b = only<Bitmap>(m, 1);
        EXPECT_EQ(b.encoding, BitmapEncoding::Pixels);
        EXPECT_EQ(b.pixels, c.pixels);
        // Each pixel takes 4 bytes whatever the source format.
        EXPECT_EQ(b.pixels.size(), std::size_t{b.width} * b.height * 4);
    }
}

TEST(FormatBitmaps, JpegBytesBecomeOneStream) {
    const Bytes tables = raw("\xff\xd8\xff\xdb\x00\x04\x01\x02\xff\xd9");
    const Bytes image = raw("\xff\xd8\xff\xc0\x00\x03\x07\xff\xda\x00\x02\xab\xff\x00\xff\xd0\xcd\xff\xd9");
    // The tables without their closing EOI, followed by the image without its opening SOI.
    const Bytes merged =
        raw("\xff\xd8\xff\xdb\x00\x04\x01\x02\xff\xc0\x00\x03\x07\xff\xda\x00\x02\xab\xff\x00\xff\xd0\xcd\xff\xd9");
    const Bytes alpha = {0, 128, 255, 7};
    // Tag 6 using the shared tables, 21 with a stray marker pair, 21 plain, 35 with a u32 JPEG
    // length then deflated alpha, 21 holding a PNG signature and 35 holding a GIF.
    const Movie m =
        parseTags(8, tag(6, u16(1) + image) + tag(8, tables) +  // the tables may come later
                         tag(21, u16(2) + raw("\xff\xd9\xff\xd8") + image) + tag(21, u16(3) + image) +
                         tag(35, u16(4) + u32(static_cast<std::uint32_t>(image.size())) + image + deflate(alpha)) +
                         tag(21, u16(5) + raw("\x89PNG\r\n\x1a\n") + Bytes(4, 1)) +
                         tag(35, u16(6) + u32(6) + raw("GIF89a") + deflate(alpha)));
    // Copies the encoded bytes into Bytes so they compare with the expected streams.
    const auto encoded = [&](CharacterId id) {
        const Bitmap& b = only<Bitmap>(m, id);
        return Bytes(b.encoded.bytes().begin(), b.encoded.bytes().end());
    };
    EXPECT_EQ(encoded(1), merged) << "DefineBits with JPEGTables";
    EXPECT_EQ(encoded(2), image) << "a stray EOI and SOI before the image";
    EXPECT_EQ(encoded(3), image);
    EXPECT_EQ(encoded(4), image);
    EXPECT_EQ(only<Bitmap>(m, 4).alpha, alpha);
    EXPECT_EQ(only<Bitmap>(m, 4).encoding, BitmapEncoding::Jpeg);
    EXPECT_EQ(only<Bitmap>(m, 5).encoding, BitmapEncoding::Png);
    EXPECT_EQ(only<Bitmap>(m, 6).encoding, BitmapEncoding::Gif);
    EXPECT_TRUE(only<Bitmap>(m, 6).alpha.empty()) << "only a JPEG takes an alpha plane";
}

// --- fonts and text ------------------------------------------------------------

const Bytes kTriangle = Bits()
                            .u(1, 4)
                            .u(0, 4)
                            .u(0, 1)
                            .u(0b00011, 5)
                            .u(2, 5)
                            .s(0, 2)
                            .s(0, 2)
                            .u(1, 1)  //
                            .u(1, 1)
                            .u(1, 1)
                            .u(6 - 2, 4)
                            .u(0, 1)
                            .u(0, 1)
                            .s(20, 6)
                            .u(0, 6)
                            .bytes();

TEST(FormatText, FontsOfEveryVersion) {
    // Tag 10 with two u16 offsets, 4 and 4 plus the triangle's size, then two glyph shapes; tag 13
    // names it "Ab" (the NUL in its 3 bytes is dropped), flags 0x04 italic and 0x02 bold, and
    // 8-bit codes 'x' and 'y'.
    const Bytes font1 =
        tag(10, u16(1) + u16(4) + u16(4 + static_cast<unsigned>(kTriangle.size())) + kTriangle + kTriangle) +
        tag(13, u16(1) + u8(3) + raw("Ab\0") + u8(0x04 | 0x02) + raw("xy"));
    // Tag 48, flags 0x80 layout and 0x10 ANSI, language 3, name "B", one glyph with u16 offsets (4
    // = the offset plus the code-table offset), code 'Q', then ascent 900, descent 0xFF38 read as
    // -200, leading 12, advance 700, bounds, and one kerning pair 'Q', 'Q' with 0xFFF6 = -10.
    const Bytes font2 =
        tag(48, u16(2) + u8(0x80 | 0x10) + u8(3) + u8(1) + raw("B") + u16(1) + u16(4) +
                    u16(4 + static_cast<unsigned>(kTriangle.size())) + kTriangle + raw("Q") + u16(900) + u16(0xFF38) +
                    u16(12) + u16(700) + rect(0, 600, -800, 0) + u16(1) + raw("QQ") + u16(0xFFF6));
    // Tag 75 with flags 0x80 layout, 0x08 u32 offsets (8 = two of them) and 0x01 bold; its code
    // 0x0151 is read as 16 bits and wideCodes is set though flag 0x04 is clear.
    const Bytes font3 =
        tag(75, u16(3) + u8(0x80 | 0x08 | 0x01) + u8(0) + u8(1) + raw("C") + u16(1) + u32(8) +
                    u32(8 + static_cast<unsigned>(kTriangle.size())) + kTriangle + u16(0x0151) + u16(18000) +
                    u16(4000) + u16(0) + u16(9000) + rect(0, 1, 0, 1) + u16(1) + u16(0x0151) + u16(0x41) + u16(5));
    const Movie m = parseTags(8, font1 + font2 + font3);
    const Font& f1 = only<Font>(m, 1);
    EXPECT_EQ(f1.name, "Ab");
    EXPECT_TRUE(f1.italic && f1.bold);
    ASSERT_EQ(f1.glyphs.size(), 2u);
    EXPECT_EQ(f1.glyphs[1].code, 'y');
    // Tag 10 fonts use an em square of 1024 units; tag 75 below uses 20480.
    EXPECT_EQ(f1.emSquare, 1024);
    ASSERT_EQ(f1.glyphs[1].shape.size(), 2u);
    // The triangle's first record sets fill0 and moves; its end record is not kept, leaving two
    // records.
    EXPECT_EQ(std::get<StyleChange>(f1.glyphs[1].shape[0]).fill0, 1u);

    const Font& f2 = only<Font>(m, 2);
    EXPECT_TRUE(f2.hasLayout && f2.ansi && !f2.wideCodes);
    EXPECT_EQ(f2.languageCode, 3);
    EXPECT_EQ(f2.glyphs[0].code, 'Q');
    EXPECT_EQ(std::make_tuple(f2.ascent, f2.descent, f2.leading), std::make_tuple(900, -200, 12));
    EXPECT_EQ(f2.glyphs[0].advance, 700);
    EXPECT_EQ(f2.glyphs[0].bounds, (Rect{0, 600, -800, 0}));
    ASSERT_EQ(f2.kerning.size(), 1u);
    EXPECT_EQ(std::make_tuple(f2.kerning[0].left, f2.kerning[0].right, f2.kerning[0].adjustment),
              std::make_tuple('Q', 'Q', -10));

    const Font& f3 = only<Font>(m, 3);
    EXPECT_EQ(f3.emSquare, 20480);
    EXPECT_TRUE(f3.wideCodes && f3.bold);
    EXPECT_EQ(f3.glyphs[0].code, 0x0151);
    EXPECT_EQ(f3.glyphs[0].advance, 9000);
    EXPECT_EQ(f3.kerning[0].right, 0x41);
}

TEST(FormatText, TextRecordsCarryTheirState) {
    Bits glyphs1;
    // Glyph entries use the tag's 4 index bits and 10 advance bits: index 0 advancing 100, index 1
    // advancing -3.
    glyphs1.u(0, 4).s(100, 10).u(1, 4).s(-3, 10);
    Bits glyphs2;
    glyphs2.u(2, 4).s(50, 10);
    // Record 0x8F: flags 0x08 font, 0x04 colour, 0x02 y, 0x01 x; font 7, an RGBA colour, x 20, y
    // 200, height 240, two glyphs. Record 0x82 gives only y 400 and one glyph; a zero byte ends
    // the list.
    const Bytes records = u8(0x8F) + u16(7) + raw("\x10\x20\x30\x80") + u16(20) + u16(200) + u16(240) + u8(2) +
                          glyphs1.bytes() + u8(0x82) + u16(400) + u8(1) + glyphs2.bytes() + u8(0);
    // Tag 33 with a matrix translating by 40, 4 glyph bits and 10 advance bits.
    const Movie m = parseTags(
        8, tag(33, u16(1) + rect(0, 100, 0, 100) + matrix(65536, 0, 0, 65536, 40, 0) + u8(4) + u8(10) + records));
    const StaticText& t = only<StaticText>(m, 1);
    EXPECT_EQ(t.matrix.tx, 40);
    ASSERT_EQ(t.records.size(), 2u);
    EXPECT_EQ(t.records[0].fontId, 7);
    EXPECT_EQ(t.records[0].color, (Rgba{0x10, 0x20, 0x30, 0x80}));
    EXPECT_EQ(std::make_tuple(t.records[0].x, t.records[0].y, t.records[0].height), std::make_tuple(20, 200, 240));
    ASSERT_EQ(t.records[0].glyphs.size(), 2u);
    EXPECT_EQ(t.records[0].glyphs[1].index, 1u);
    EXPECT_EQ(t.records[0].glyphs[1].advance, -3);
    // The second run names only its y: font, colour and height stay, x goes on from the first run's end.
    EXPECT_EQ(t.records[1].fontId, 7);
    EXPECT_EQ(t.records[1].color, t.records[0].color);
    EXPECT_EQ(std::make_tuple(t.records[1].x, t.records[1].y, t.records[1].height),
              std::make_tuple(20 + 100 - 3, 400, 240));
}

TEST(FormatText, EditTextWithEveryField) {
    // Both flag bytes 0xFF set every field: font 5, class "Cls", height 240, colour, max length
    // 10, align 2 (center), margins 11 and 12, indent 13, leading 0xFFFC = -4, variable "v" and
    // the initial text.
    const Bytes all = u16(1) + rect(0, 2000, 0, 400) + u8(0xFF) + u8(0xFF) + u16(5) + raw("Cls\0") + u16(240) +
                      raw("\1\2\3\4") + u16(10) + u8(2) + u16(11) + u16(12) + u16(13) + u16(0xFFFC) + raw("v\0") +
                      raw("<b>Hi</b>\0");
    // With both flag bytes zero only the empty variable name follows the bounds.
    const Bytes bare = u16(2) + rect(0, 20, 0, 20) + u8(0) + u8(0) + raw("\0");
    const Movie m = parseTags(8, tag(37, all) + tag(37, bare));
    const EditText& e = only<EditText>(m, 1);
    EXPECT_TRUE(e.wordWrap && e.multiline && e.password && e.readOnly && e.autoSize && e.noSelect && e.border &&
                e.wasStatic && e.html && e.useOutlines && e.hasLayout);
    EXPECT_EQ(e.fontId, 5);
    EXPECT_EQ(e.fontClass, "Cls");
    EXPECT_EQ(e.fontHeight, 240);
    EXPECT_EQ(e.textColor, (Rgba{1, 2, 3, 4}));
    EXPECT_EQ(e.maxLength, 10);
    EXPECT_EQ(e.align, TextAlign::Center);
    EXPECT_EQ(std::make_tuple(e.leftMargin, e.rightMargin, e.indent, e.leading), std::make_tuple(11, 12, 13, -4));
    EXPECT_EQ(e.variableName, "v");
    EXPECT_EQ(e.initialText, "<b>Hi</b>");
    const EditText& b = only<EditText>(m, 2);
    // Fields whose flags are clear stay empty or zero.
    EXPECT_FALSE(b.fontId || b.fontHeight || b.textColor || b.initialText || b.hasLayout);
}

// --- buttons -------------------------------------------------------------------

TEST(FormatButtons, RecordsStatesAndConditionActions) {
    // Tag 7: record flags 0x09 (up, hit test), character 3 at depth 2, a zero ending the records,
    // then actions to the end of the tag; tag 23 gives button 1 a colour transform with red
    // multiplier 128.
    const Bytes v1 = tag(7, u16(1) + u8(0x09) + u16(3) + u16(2) + matrix() + u8(0) + raw("\x07\0")) +
                     tag(23, u16(1) + cxform({128, 256, 256}, {}));
    // Flags 0x20 blend mode, 0x10 filter list, 0x04 down, 0x02 over; character 4 at depth 5, moved
    // 20 along x, alpha multiplier 128.
    const Bytes record2 = u8(0x30 | 0x06) + u16(4) + u16(5) + matrix(65536, 0, 0, 65536, 20, 0) +
                          cxform({256, 256, 256, 128}, {}) + u8(1) + u8(1) + Bytes(9, 0) +
                          u8(3);  // one blur filter skipped, then multiply
    const Bytes chars = record2 + u8(0);
    // Two condition records: the first, 6 bytes long, sets the condition bits checked below and
    // carries its actions; the second has offset 0, marking it last, and keeps key code 0x41 in
    // the upper 7 bits of its second byte.
    const Bytes actions = u16(6) + u8(0x80) + u8(0x01) + raw("\x06\0") + u16(0) + u8(0) + u8(0x41 << 1) + raw("\x07\0");
    // Tag 34 with flag 1 (track as menu) and an action offset of 2 plus the record bytes, counted
    // from the offset field itself.
    const Movie m =
        parseTags(8, v1 + tag(34, u16(2) + u8(1) + u16(2 + static_cast<unsigned>(chars.size())) + chars + actions));
    const Button& b1 = only<Button>(m, 1);
    ASSERT_EQ(b1.records.size(), 1u);
    EXPECT_TRUE(b1.records[0].up && b1.records[0].hitTest && !b1.records[0].over);
    ASSERT_EQ(b1.actions.size(), 1u);
    EXPECT_EQ(b1.actions[0].conditions, button_condition::OverDownToOverUp);
    EXPECT_EQ(text(b1.actions[0].actions.bytes()), std::string("\x07\0", 2));
    ASSERT_TRUE(b1.colorTransform);
    EXPECT_EQ(b1.colorTransform->redMult, 128);

    const Button& b2 = only<Button>(m, 2);
    EXPECT_TRUE(b2.trackAsMenu);
    ASSERT_EQ(b2.records.size(), 1u);
    const ButtonRecord& r = b2.records[0];
    EXPECT_TRUE(r.over && r.down && !r.up && !r.hitTest);
    EXPECT_EQ(std::make_tuple(r.characterId, r.depth, r.matrix.tx), std::make_tuple(4, 5, 20.0));
    EXPECT_EQ(r.colorTransform.alphaMult, 128);
    EXPECT_EQ(r.blendMode, BlendMode::Multiply);
    ASSERT_EQ(b2.actions.size(), 2u);
    EXPECT_EQ(b2.actions[0].conditions, button_condition::IdleToOverDown | button_condition::OverDownToIdle);
    EXPECT_EQ(text(b2.actions[0].actions.bytes()), std::string("\x06\0", 2));
    EXPECT_EQ(b2.actions[1].keyCode, 0x41);
    EXPECT_EQ(b2.actions[1].conditions, 0);
}

// --- the timeline --------------------------------------------------------------

Bytes clipActions(bool wide) {
    // Event masks are 32 bits from version 6 and 16 bits before.
    const auto events = [&](std::uint32_t e) { return wide ? u32(e) : u16(e); };
    // Reserved u16, the mask of all events, then records of events, u32 action size and actions;
    // version 6 adds a key-press record (0x020000) whose 3 bytes start with key code 0x41, and
    // zero events close the list.
    Bytes body = u16(0) + events(wide ? 0x020005 : 0x0005) + events(0x0005) + u32(2) + raw("\x07\0");
    if (wide) body = body + events(0x020000) + u32(3) + raw("\x41\x06\0");
    return body + events(0);
}

TEST(FormatTimeline, PlaceObjectsOfEveryVersionInOneForm) {
    // Tag 4 puts character 1 at depth 1 with a translation of (20, 40) and a transform without
    // alpha: multipliers 128, 256, 256, adds 1, 2, 3.
    const Bytes po1 = tag(4, u16(1) + u16(1) + matrix(65536, 0, 0, 65536, 20, 40) + cxform({128, 256, 256}, {1, 2, 3}));
    // Flags 0xFE: every field but move, read in order: depth 2, character 3, scale 2, alpha
    // multiplier 128, ratio 300, name "clip", clip depth 9, then the clip actions.
    const Bytes po2Fields =
        u16(2) + u16(3) + matrix(2 << 16) + cxform({256, 256, 256, 128}, {}) + u16(300) + raw("clip\0") + u16(9);
    // Tag 70: flags 0x04 matrix, 0x02 character, 0x01 move; second byte 0x08 class name, 0x04
    // cache as bitmap, 0x02 blend, 0x01 filters. One filter of id 2 and its 15 bytes is skipped,
    // blend 12 is erase, and the cache byte is 1.
    const Bytes po3 = u8(0x06 | 0x01) + u8(0x08 | 0x04 | 0x02 | 0x01) + u16(3) + raw("Cls\0") + u16(4) + matrix() +
                      u8(1) + u8(2) + Bytes(15, 0) + u8(12) + u8(1);
    // Version 5 reads 16-bit event masks and gets one clip action; version 6 reads 32-bit ones and
    // gets two.
    for (const std::uint8_t version : {5, 6}) {
        SCOPED_TRACE(version);
        const Movie m = parseTags(
            version, po1 + tag(26, u8(0xFE) + po2Fields + clipActions(version >= 6)) + tag(70, po3) + showFrame());
        ASSERT_EQ(m.root.frames.size(), 1u);
        // The streamed message, and so front(), is only evaluated when the assertion fails, that
        // is when problems is non-empty.
        ASSERT_TRUE(m.problems.empty()) << m.problems.front();
        const auto places = tagsOf<PlaceObject>(m.root.frames[0]);
        ASSERT_EQ(places.size(), 3u);
        const PlaceObject& p1 = places[0];
        EXPECT_FALSE(p1.move);
        EXPECT_EQ(std::make_tuple(p1.characterId, p1.depth), std::make_tuple(std::optional<CharacterId>(1), 1));
        EXPECT_EQ(p1.matrix, (Matrix{1, 0, 0, 1, 20, 40}));
        // Tag 4's transform has no alpha, so alpha keeps multiplier 256 and add 0.
        EXPECT_EQ(p1.colorTransform, (ColorTransform{128, 256, 256, 256, 1, 2, 3, 0}));
        const PlaceObject& p2 = places[1];
        EXPECT_FALSE(p2.move);
        EXPECT_EQ(p2.depth, 2);
        EXPECT_EQ(p2.characterId, 3);
        EXPECT_EQ(p2.matrix->a, 2.0);
        EXPECT_EQ(p2.colorTransform->alphaMult, 128);
        EXPECT_EQ(p2.ratio, 300);
        EXPECT_EQ(p2.name, "clip");
        EXPECT_EQ(p2.clipDepth, 9);
        // The key-press record exists only in the wide form.
        ASSERT_EQ(p2.clipActions.size(), version >= 6 ? 2u : 1u);
        EXPECT_EQ(p2.clipActions[0].events, clip_event::Load | clip_event::Unload);
        EXPECT_EQ(text(p2.clipActions[0].actions.bytes()), std::string("\x07\0", 2));
        if (version >= 6) {
            EXPECT_EQ(p2.allClipEvents, clip_event::KeyPress | clip_event::Load | clip_event::Unload);
            EXPECT_EQ(p2.clipActions[1].keyCode, 0x41);
            EXPECT_EQ(text(p2.clipActions[1].actions.bytes()), std::string("\x06\0", 2));
        }
        const PlaceObject& p3 = places[2];
        EXPECT_TRUE(p3.move);
        EXPECT_EQ(p3.className, "Cls");
        EXPECT_EQ(p3.characterId, 4);
        EXPECT_EQ(p3.blendMode, BlendMode::Erase);
        EXPECT_EQ(p3.cacheAsBitmap, true);
        // Fields whose flags are clear are empty optionals.
        EXPECT_FALSE(p3.colorTransform || p3.ratio || p3.name);
    }
}

TEST(FormatTimeline, FramesSpritesAndTheirTags) {
    const Bytes shape = tag(2, u16(1) + rect(0, 20, 0, 20) + u8(0) + u8(0) + u8(0) + u8(0));
    const Bytes otherShape = tag(2, u16(1) + rect(0, 40, 0, 40) + u8(0) + u8(0) + u8(0) + u8(0));
    // Sprite 2 declares 3 frames but holds 2: a placement, the first ShowFrame, a shape definition
    // that is skipped and counted, tag 28 removing depth 1, label "in", the second ShowFrame and
    // End.
    const Bytes sprite =
        tag(39, u16(2) + u16(3) + tag(26, u8(0x02) + u16(1) + u16(1)) + showFrame() + shape +  // no definitions inside
                    tag(28, u16(1)) + tag(43, raw("in\0")) + showFrame() + end());
    // SetBackgroundColor, a label with named-anchor byte 1, DoAction, DoInitAction for sprite 2,
    // tag 5 removing character 1 at depth 4, and unknown tag 777, which is counted in skippedTags
    // and not kept.
    const Bytes frame1 = tag(9, raw("\x10\x20\x30")) + tag(43, raw("first\0\x01")) + tag(12, raw("\x07\0")) +
                         tag(59, u16(2) + raw("\x06\0")) + tag(5, u16(1) + u16(4)) + tag(777, raw("??"));
    // A second background colour, two exports (character 2 as "Clip", character 1 as "Box") and
    // two ScriptLimits, of which the first is expected to count.
    const Bytes frame2 = tag(9, raw("\x40\x50\x60")) + tag(56, u16(2) + u16(2) + raw("Clip\0") + u16(1) + raw("Box\0")) +
                         tag(65, u16(100) + u16(3)) + tag(65, u16(9) + u16(9));
    // otherShape redefines id 1 and is ignored; the label after the last ShowFrame, followed only
    // by End, forms a third frame.
    const Movie m = parseTags(
        6, shape + otherShape + sprite + frame1 + showFrame() + frame2 + showFrame() + tag(43, raw("last\0")));
    ASSERT_TRUE(m.problems.empty()) << m.problems.front();
    EXPECT_FALSE(m.truncated);
    EXPECT_EQ(only<Shape>(m, 1).bounds.xMax, 20) << "the first definition of an id wins";
    EXPECT_EQ(m.background, (Rgba{0x10, 0x20, 0x30, 255}));
    EXPECT_EQ(m.skippedTags.at(777), 1u);
    EXPECT_EQ(m.skippedTags.at(2), 1u) << "a definition inside a sprite";
    ASSERT_EQ(m.root.frames.size(), 3u) << "tags after the last ShowFrame of a whole file form a frame";

    const Frame& first = m.root.frames[0];
    // Six tags in frame1, less the unknown 777.
    EXPECT_EQ(first.tags.size(), 5u);
    const auto label = tagsOf<FrameLabel>(first);
    ASSERT_EQ(label.size(), 1u);
    EXPECT_EQ(label[0].name, "first");
    EXPECT_TRUE(label[0].namedAnchor);
    EXPECT_EQ(text(tagsOf<DoAction>(first).at(0).actions.bytes()), std::string("\x07\0", 2));
    EXPECT_EQ(tagsOf<DoInitAction>(first).at(0).spriteId, 2);
    const RemoveObject remove = tagsOf<RemoveObject>(first).at(0);
    EXPECT_EQ(std::make_tuple(remove.characterId, remove.depth), std::make_tuple(std::optional<CharacterId>(1), 4));
    // Three colour bytes become RGBA with alpha 255.
    EXPECT_EQ(tagsOf<SetBackgroundColor>(m.root.frames[1]).at(0).color, (Rgba{0x40, 0x50, 0x60, 255}));
    EXPECT_EQ(tagsOf<FrameLabel>(m.root.frames[2]).at(0).name, "last");
    ASSERT_EQ(m.exports.size(), 2u);
    EXPECT_EQ(m.exports[1].id, 1);
    EXPECT_EQ(m.exports[1].name, "Box");
    ASSERT_TRUE(m.scriptLimits);
    EXPECT_EQ(std::make_pair(m.scriptLimits->maxRecursionDepth, m.scriptLimits->timeoutSeconds),
              std::make_pair(std::uint16_t{100}, std::uint16_t{3}))
        << "the first ScriptLimits counts";

    const Sprite& s = only<Sprite>(m, 2);
    EXPECT_EQ(s.timeline.declaredFrameCount, 3);
    ASSERT_EQ(s.timeline.frames.size(), 2u);
    EXPECT_EQ(tagsOf<PlaceObject>(s.timeline.frames[0]).at(0).characterId, 1);
    EXPECT_EQ(tagsOf<RemoveObject>(s.timeline.frames[1]).at(0).depth, 1);
    // Tag 28 carries only a depth, so no character id.
    EXPECT_FALSE(tagsOf<RemoveObject>(s.timeline.frames[1]).at(0).characterId);
    EXPECT_EQ(tagsOf<FrameLabel>(s.timeline.frames[1]).at(0).name, "in");
}

TEST(FormatTimeline, CompressedAndPlainMoviesReadAlike) {
    const Bytes tags = tag(2, u16(1) + rect(0, 20, 0, 20) + u8(0) + u8(0) + u8(0) + u8(0)) +
                       tag(26, u8(0x06) + u16(1) + u16(1) + matrix()) + showFrame() + end();
    // The same tags written plain and zlib-compressed.
    const Movie plain = parseMovie(movie(7, tags));
    const Movie packed = parseMovie(movie(7, tags, true));
    EXPECT_EQ(plain.header.compression, Compression::None);
    EXPECT_EQ(packed.header.compression, Compression::Zlib);
    for (const Movie* m : {&plain, &packed}) {
        EXPECT_EQ(m->header.version, 7);
        EXPECT_EQ(m->header.frameRect, (Rect{0, 11000, 0, 8000}));
        // 12 << 8 is 12 frames a second in 8.8 fixed point.
        EXPECT_EQ(m->header.frameRate, 12 << 8);
        EXPECT_EQ(m->header.frameCount, 1);
        EXPECT_EQ(m->root.frames.size(), 1u);
        EXPECT_NE(m->find<Shape>(1), nullptr);
    }
}

}  // namespace
