// The embedded assets, read back from this executable's own resources: each
// movie must be what the catalogue says, and the pictures, glyphs, icon and
// cursor must be in the formats the window's drawing code expects. Movies and
// pictures that the builder gave in place of the stand-ins are their own
// business: only the stand-ins are held to the catalogue.

#include <gtest/gtest.h>
#include <windows.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assets/EmbeddedFiles.h"
#include "winkit/Handles.h"

namespace {

using Bytes = std::span<const std::uint8_t>;

const LPCSTR RawData = MAKEINTRESOURCEA(10);
const LPCSTR IconGroup = MAKEINTRESOURCEA(14);

Bytes resourceBytes(const char* name, LPCSTR type = RawData) {
    const HMODULE module = ::GetModuleHandleA(nullptr);
    const HRSRC found = ::FindResourceA(module, name, type);
    if (!found) return {};
    const HGLOBAL loaded = ::LoadResource(module, found);
    return {static_cast<const std::uint8_t*>(::LockResource(loaded)), ::SizeofResource(module, found)};
}

std::uint32_t le16(Bytes b, std::size_t at) { return b[at] | b[at + 1] << 8; }
std::uint32_t le32(Bytes b, std::size_t at) { return le16(b, at) | le16(b, at + 2) << 16; }
std::uint32_t be16(Bytes b, std::size_t at) { return b[at] << 8 | b[at + 1]; }

// --- movies ------------------------------------------------------------------

struct MovieCase {
    const char* name;
    const char* caption;  // what the movie's frame label carries
    std::uint32_t bytes;
    bool compressed;
    int version;
    int width, height;  // pixels
    int fps;
};

constexpr MovieCase Movies[] = {
    {"GBall", "G-Ball", 1'041'345, true, 6, 550, 525, 50},
    {"Cannon", "Cannon Ball", 173'768, false, 5, 550, 400, 30},
    {"Bile2", "Bola", 261'268, true, 7, 360, 400, 32},
    {"Bowling", "Bowling", 423'294, false, 5, 400, 570, 40},
    {"Crossword", "Crossword", 577'725, true, 8, 800, 600, 20},
    {"Cucaracha", "Cucaracha", 191'453, true, 8, 600, 460, 15},
    {"Diam", "Diam", 612'348, false, 4, 950, 560, 12},
    {"MagicBalls", "Magic Balls", 113'678, false, 5, 394, 500, 50},
    {"Mumu", "Mumu", 12'012, true, 6, 355, 255, 40},
    {"Numbers", "Numbles", 192'982, true, 8, 640, 440, 41},
    {"Piskvorky", "Piskvorky", 22'986, true, 6, 520, 400, 25},
    {"Simon", "Simon", 61'445, false, 5, 550, 400, 12},
    {"Twins", "Twins", 92'438, true, 8, 600, 400, 15},
    {"Word", "Word Search", 29'014, false, 4, 468, 432, 12},
};

// The movie as a player sees it once a "CWS" body is inflated: the 8-byte
// header followed by the uncompressed body. Empty if the body does not
// inflate to exactly the announced length using exactly the stored bytes.
std::vector<std::uint8_t> inflatedMovie(Bytes stored) {
    if (stored.size() < 8) return {};
    const std::uint32_t announced = le32(stored, 4);
    if (announced < 8 || announced > 16u << 20) return {};
    std::vector<std::uint8_t> movie(stored.begin(), stored.begin() + 8);
    movie.resize(announced + 1);  // one spare byte catches a body that runs long

    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return {};
    zs.next_in = const_cast<Bytef*>(stored.data() + 8);
    zs.avail_in = static_cast<uInt>(stored.size() - 8);
    zs.next_out = movie.data() + 8;
    zs.avail_out = static_cast<uInt>(movie.size() - 8);
    const int result = inflate(&zs, Z_FINISH);
    const bool exact = result == Z_STREAM_END && zs.avail_in == 0 && zs.total_out == announced - 8;
    inflateEnd(&zs);
    if (!exact) return {};
    movie.resize(announced);
    return movie;
}

std::vector<std::uint8_t> uncompressedMovie(Bytes stored, bool compressed) {
    return compressed ? inflatedMovie(stored) : std::vector<std::uint8_t>(stored.begin(), stored.end());
}

// The stage RECT: a 5-bit field width, then xmin, xmax, ymin, ymax.
struct Stage {
    std::int32_t xmin, xmax, ymin, ymax;
    std::size_t end;  // first byte after the RECT
};

Stage readStage(Bytes movie) {
    std::size_t bit = 8 * 8;
    const auto bits = [&](int count) {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i, ++bit) value = value << 1 | ((movie[bit / 8] >> (7 - bit % 8)) & 1);
        return value;
    };
    const int width = static_cast<int>(bits(5));
    const auto field = [&] {
        const std::uint32_t raw = bits(width);
        return static_cast<std::int32_t>(raw << (32 - width)) >> (32 - width);
    };
    Stage stage{};
    stage.xmin = field();
    stage.xmax = field();
    stage.ymin = field();
    stage.ymax = field();
    stage.end = (bit + 7) / 8;
    return stage;
}

// One row at a time, so that a failed assertion ends only its own row.
void expectHeaderMatches(const MovieCase& expected) {
    const Bytes stored = resourceBytes(expected.name);
    ASSERT_EQ(stored.size(), expected.bytes);
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(stored.data()), 3),
              expected.compressed ? "CWS" : "FWS");
    EXPECT_EQ(stored[3], expected.version);

    const auto movie = uncompressedMovie(stored, expected.compressed);
    ASSERT_FALSE(movie.empty()) << "body does not inflate to the announced length";
    EXPECT_EQ(le32(movie, 4), movie.size());

    const Stage stage = readStage(movie);
    EXPECT_EQ(stage.xmin, 0);
    EXPECT_EQ(stage.ymin, 0);
    EXPECT_EQ(stage.xmax, expected.width * 20);
    EXPECT_EQ(stage.ymax, expected.height * 20);
    EXPECT_EQ(le16(movie, stage.end), static_cast<std::uint32_t>(expected.fps) << 8)
        << "frame rate is 8.8 fixed point, a whole number";
}

TEST(EmbeddedMovie, HeaderMatchesTheCatalogue) {
    for (const auto& movie : Movies) {
        if (!IsStandIn(movie.name)) continue;
        SCOPED_TRACE(movie.name);
        expectHeaderMatches(movie);
    }
}

TEST(EmbeddedMovie, Bile2AnnouncesMoreThanItStores) {
    if (!IsStandIn("Bile2")) GTEST_SKIP() << "Bile2 is the builder's own";
    const Bytes stored = resourceBytes("Bile2");
    ASSERT_EQ(stored.size(), 261'268u);
    EXPECT_EQ(le32(stored, 4), 472'265u);
    EXPECT_EQ(inflatedMovie(stored).size(), 472'265u);
}

constexpr std::uint32_t End = 0, ShowFrame = 1, DefineShape = 2, SetBackgroundColor = 9, DoAction = 12,
                        DefineButton2 = 34,
                        DefineSprite = 39, PlaceObject2 = 26, FrameLabel = 43, FileAttributes = 69;

struct Tag {
    std::uint32_t code;
    Bytes body;
};

// A tag list read the way a player does, up to and including End.
struct TagList {
    std::vector<Tag> tags;
    std::size_t length = 0;  // bytes read
    bool whole = false;      // ended by End, every tag inside the list
};

TagList readTags(Bytes list) {
    TagList read;
    std::size_t at = 0;
    while (at + 2 <= list.size()) {
        const std::uint32_t code = le16(list, at) >> 6;
        std::size_t length = le16(list, at) & 0x3F;
        at += 2;
        if (length == 0x3F) {
            if (at + 4 > list.size()) break;
            length = le32(list, at);
            at += 4;
        }
        if (length > list.size() - at) break;
        read.tags.push_back({code, list.subspan(at, length)});
        at += length;
        read.length = at;
        if (code == End) {
            read.whole = true;
            break;
        }
    }
    return read;
}

// The root's tag list: what follows the stage, frame rate and frame count.
struct RootTags {
    std::vector<std::uint8_t> movie;
    std::size_t start = 0;
    std::uint32_t frameCount = 0;
};

RootTags rootTags(const MovieCase& expected) {
    RootTags root;
    const Bytes stored = resourceBytes(expected.name);
    if (stored.empty()) return root;
    root.movie = uncompressedMovie(stored, expected.compressed);
    if (root.movie.empty()) return root;
    const std::size_t at = readStage(root.movie).end;
    root.frameCount = le16(root.movie, at + 2);
    root.start = at + 4;
    return root;
}

// Every tag lies inside the movie, End closes it at the last byte, the
// header's frame count is the number of ShowFrame tags and the first frame
// label is the game's caption.
void expectWholeTagList(const MovieCase& expected) {
    const RootTags root = rootTags(expected);
    ASSERT_FALSE(root.movie.empty());
    const TagList list = readTags(Bytes(root.movie).subspan(root.start));
    ASSERT_TRUE(list.whole) << "tag list runs past the movie";
    EXPECT_EQ(root.start + list.length, root.movie.size()) << "bytes after End";

    std::uint32_t showFrames = 0, shapes = 0, placements = 0;
    bool background = false;
    std::string label;
    for (const Tag& tag : list.tags) {
        if (tag.code == ShowFrame) ++showFrames;
        if (tag.code == DefineShape) ++shapes;
        if (tag.code == PlaceObject2) ++placements;
        if (tag.code == SetBackgroundColor) background = tag.body.size() == 3;
        if (tag.code == FrameLabel && label.empty() && !tag.body.empty() && tag.body.back() == 0)
            label.assign(tag.body.begin(), tag.body.end() - 1);
    }
    EXPECT_GE(showFrames, 1u);
    EXPECT_EQ(showFrames, root.frameCount);
    EXPECT_EQ(label, expected.caption);
    EXPECT_TRUE(background);
    EXPECT_GE(shapes, 1u);
    EXPECT_GE(placements, 1u);
    // Version 8 movies begin with their file attributes.
    if (expected.version >= 8) {
        EXPECT_EQ(list.tags.front().code, FileAttributes);
    }
}

// The first SWF version that knows each tag; a player of an older version
// skips a tag it does not know, so the movie would lose what it draws.
struct TagVersion {
    std::uint32_t code;
    int first;
};
constexpr TagVersion FirstVersions[] = {
    {2, 1},  {4, 1},  {5, 1},  {7, 1},  {9, 1},  {10, 1}, {11, 1}, {12, 3}, {20, 2}, {21, 2}, {22, 2},
    {26, 3}, {28, 3}, {32, 3}, {33, 3}, {34, 3}, {35, 3}, {36, 3}, {37, 4}, {39, 3}, {43, 3}, {46, 3},
    {48, 3}, {69, 8}, {70, 8}, {75, 8}, {83, 8}, {84, 8},
};

void expectTagsOfItsVersion(const std::vector<Tag>& tags, int version) {
    for (const Tag& tag : tags) {
        for (const auto& known : FirstVersions)
            if (known.code == tag.code) EXPECT_LE(known.first, version) << "tag " << tag.code;
    }
}

// The stand-ins that are games (assets/tools/games.py): their root may be
// one frame that waits for the player's clicks, with a script.
bool IsGame(std::string_view name) { return name == "Piskvorky" || name == "Simon" || name == "Twins"; }

// A stand-in moves: its root has several frames and a sprite runs a
// timeline of its own (a game instead has a frame script and buttons with
// actions), and a button changes with the mouse; and it says all that in
// tags its version knows.
void expectMovingCard(const MovieCase& expected) {
    const RootTags root = rootTags(expected);
    ASSERT_FALSE(root.movie.empty());
    const TagList list = readTags(Bytes(root.movie).subspan(root.start));
    ASSERT_TRUE(list.whole);
    const bool game = IsGame(expected.name);
    if (!game) {
        EXPECT_GE(root.frameCount, 2u);
    }
    expectTagsOfItsVersion(list.tags, expected.version);

    std::uint32_t longestSprite = 0, buttons = 0, scripts = 0, buttonsWithActions = 0;
    for (const Tag& tag : list.tags) {
        if (tag.code == DoAction) ++scripts;
        if (tag.code == DefineButton2 && tag.body.size() >= 5 && le16(tag.body, 3) != 0) ++buttonsWithActions;
        if (tag.code == DefineButton2) ++buttons;
        if (tag.code != DefineSprite || tag.body.size() < 4) continue;
        const TagList inside = readTags(tag.body.subspan(4));
        EXPECT_TRUE(inside.whole) << "sprite's tag list";
        expectTagsOfItsVersion(inside.tags, expected.version);
        longestSprite = std::max(longestSprite, le16(tag.body, 2));
    }
    if (!game) {
        EXPECT_GE(longestSprite, 2u) << "frames of the longest sprite";
    }
    EXPECT_GE(buttons, 1u);
    if (game) {
        EXPECT_GE(scripts, 1u) << "root frame scripts";
        EXPECT_GE(buttonsWithActions, 1u);
    }
}

TEST(EmbeddedMovie, MovesInTagsItsVersionKnows) {
    for (const auto& movie : Movies) {
        if (!IsStandIn(movie.name)) continue;
        SCOPED_TRACE(movie.name);
        expectMovingCard(movie);
    }
}

TEST(EmbeddedMovie, TagListIsWholeAndNamesTheGame) {
    for (const auto& movie : Movies) {
        if (!IsStandIn(movie.name)) continue;
        SCOPED_TRACE(movie.name);
        expectWholeTagList(movie);
    }
}

// --- pictures ------------------------------------------------------------------

struct JpegFrame {
    bool jfif = false;             // APP0 "JFIF" straight after SOI
    std::uint8_t frameMarker = 0;  // the SOFn that describes the image
    int precision = 0, width = 0, height = 0;
    std::vector<std::uint8_t> sampling;  // per component, 0xHV
};

JpegFrame readJpegFrame(Bytes jpeg) {
    JpegFrame frame;
    if (jpeg.size() < 4 || be16(jpeg, 0) != 0xFFD8) return frame;
    std::size_t at = 2;
    bool first = true;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
        const std::uint8_t marker = jpeg[at + 1];
        const std::size_t length = be16(jpeg, at + 2);
        if (marker == 0xDA || at + 2 + length > jpeg.size()) break;  // scan data follows
        const Bytes segment = jpeg.subspan(at + 4, length - 2);
        if (first && marker == 0xE0 && segment.size() >= 5)
            frame.jfif = std::string_view(reinterpret_cast<const char*>(segment.data()), 5) ==
                         std::string_view("JFIF\0", 5);
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame && segment.size() >= 6) {
            frame.frameMarker = marker;
            frame.precision = segment[0];
            frame.height = static_cast<int>(be16(segment, 1));
            frame.width = static_cast<int>(be16(segment, 3));
            for (std::size_t c = 0; c < segment[5] && 9 + 3 * c <= segment.size(); ++c)
                frame.sampling.push_back(segment[6 + 3 * c + 1]);
        }
        first = false;
        at += 2 + length;
    }
    return frame;
}

void expectProgressive420(const std::string& name) {
    const Bytes jpeg = resourceBytes(name.c_str());
    ASSERT_FALSE(jpeg.empty());
    const JpegFrame frame = readJpegFrame(jpeg);
    EXPECT_TRUE(frame.jfif);
    EXPECT_EQ(frame.frameMarker, 0xC2) << "SOF2, progressive Huffman";
    EXPECT_EQ(frame.precision, 8);
    EXPECT_EQ(frame.sampling, (std::vector<std::uint8_t>{0x22, 0x11, 0x11}));
    EXPECT_GE(frame.width, 363);
    EXPECT_LE(frame.width, 799);
    EXPECT_GE(frame.height, 309);
    EXPECT_LE(frame.height, 599);
}

TEST(EmbeddedPicture, IsProgressiveJfifWithChromaHalvedBothWays) {
    for (int n = 1; n <= 14; ++n) {
        const std::string name = "Image" + std::to_string(n);
        if (!IsStandIn(name)) continue;
        SCOPED_TRACE(name);
        expectProgressive420(name);
    }
}

// --- glyphs, icon, cursor ----------------------------------------------------------

struct GlyphCase {
    const char* name;
    int bitCount;
    std::uint32_t compression;
    std::uint32_t lowerLeft;  // raw pixel value: the button's transparent colour
};

constexpr GlyphCase Glyphs[] = {
    {"OraBtnGlyph", 24, BI_RGB, 0x000000},       // black
    {"BitBtn1Glyph", 16, BI_BITFIELDS, 0xFFFF},  // white in RGB565
};

void expectGlyph(const GlyphCase& expected) {
    const Bytes file = resourceBytes(expected.name);
    ASSERT_GE(file.size(), 14u + 40u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(le32(file, 2), file.size());

    const Bytes info = file.subspan(14);
    EXPECT_EQ(le32(info, 0), 40u);
    EXPECT_EQ(le32(info, 4), 32u);
    EXPECT_EQ(le32(info, 8), 32u) << "positive height: rows stored bottom-up";
    EXPECT_EQ(le16(info, 12), 1u);
    EXPECT_EQ(le16(info, 14), static_cast<std::uint32_t>(expected.bitCount));
    EXPECT_EQ(le32(info, 16), expected.compression);

    const std::size_t masks = expected.compression == BI_BITFIELDS ? 12 : 0;
    const std::uint32_t pixelsAt = le32(file, 10);
    EXPECT_EQ(pixelsAt, 14 + 40 + masks);
    const std::size_t rowBytes = (32 * expected.bitCount / 8 + 3) & ~3u;
    ASSERT_EQ(file.size(), pixelsAt + 32 * rowBytes);
    if (masks) {
        EXPECT_EQ(le32(info, 40), 0xF800u);
        EXPECT_EQ(le32(info, 44), 0x07E0u);
        EXPECT_EQ(le32(info, 48), 0x001Fu);
    }
    const std::uint32_t lowerLeft =
        expected.bitCount == 24 ? le16(file, pixelsAt) | file[pixelsAt + 2] << 16 : le16(file, pixelsAt);
    EXPECT_EQ(lowerLeft, expected.lowerLeft);
}

TEST(EmbeddedGlyph, IsABottomUp32x32BitmapFileOfItsDepth) {
    for (const auto& glyph : Glyphs) {
        SCOPED_TRACE(glyph.name);
        expectGlyph(glyph);
    }
}

TEST(EmbeddedIcon, IsOne32x32ImageOf24Bits) {
    const Bytes group = resourceBytes("MainIcon", IconGroup);
    ASSERT_EQ(group.size(), 6u + 14u);  // directory header and one entry
    EXPECT_EQ(le16(group, 2), 1u);      // icons, not cursors
    EXPECT_EQ(le16(group, 4), 1u);
    EXPECT_EQ(group[6], 32);
    EXPECT_EQ(group[7], 32);
    EXPECT_EQ(le16(group, 6 + 6), 24u);
}

TEST(EmbeddedCursor, IsA32x32MonochromeHandWithTheHotSpotAtTheFingertip) {
    const HCURSOR cursor = ::LoadCursorA(::GetModuleHandleA(nullptr), "HandPoint");  // shared: not destroyed
    ASSERT_NE(cursor, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(::GetIconInfo(cursor, &info));
    const winkit::Bitmap mask(info.hbmMask), color(info.hbmColor);
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 7u);
    EXPECT_EQ(info.yHotspot, 1u);
    EXPECT_FALSE(color) << "a monochrome cursor has no colour bitmap";
    BITMAP bits{};
    ASSERT_TRUE(::GetObjectA(mask.get(), sizeof bits, &bits));
    EXPECT_EQ(bits.bmWidth, 32);
    EXPECT_EQ(bits.bmHeight, 64) << "AND and XOR masks stacked";
}

}  // namespace
