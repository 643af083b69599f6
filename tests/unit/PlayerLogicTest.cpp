// The stand-in player's reading of a projector image: trailer, SWF header,
// the tags it shows, and the texts it draws.

#include "player/MovieText.h"
#include "player/PlayerError.h"
#include "player/Swf.h"
#include "player/format/Projector.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace player;

namespace {

using Bytes = std::vector<std::uint8_t>;

void appendLe(Bytes& bytes, std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

template <typename Action>
std::optional<Failure> failureOf(Action&& action) {
    try {
        action();
    } catch (const PlayerError& error) {
        return error.failure();
    }
    return std::nullopt;
}

// --- SWF fixtures ---------------------------------------------------------

// Packs the stage RECT most significant bit first, 15 bits a field.
Bytes rect(int xMin, int xMax, int yMin, int yMax) {
    constexpr unsigned kBits = 15;
    std::vector<bool> bits;
    const auto put = [&](std::uint32_t value, unsigned count) {
        for (unsigned i = count; i-- > 0;) bits.push_back((value >> i) & 1u);
    };
    put(kBits, 5);
    for (int field : {xMin, xMax, yMin, yMax}) put(static_cast<std::uint32_t>(field), kBits);
    Bytes packed((bits.size() + 7) / 8);
    for (std::size_t i = 0; i < bits.size(); ++i)
        if (bits[i]) packed[i / 8] |= static_cast<std::uint8_t>(0x80u >> (i % 8));
    return packed;
}

Bytes tag(std::uint16_t code, const Bytes& content, bool longForm = false) {
    Bytes bytes;
    if (longForm || content.size() >= 0x3F) {
        appendLe(bytes, static_cast<std::uint32_t>(code << 6 | 0x3F), 2);
        appendLe(bytes, static_cast<std::uint32_t>(content.size()), 4);
    } else {
        appendLe(bytes, static_cast<std::uint32_t>(code << 6 | content.size()), 2);
    }
    return concat(bytes, content);
}

Bytes background(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return tag(9, {r, g, b}); }
Bytes frameLabel(const std::string& name) { return tag(43, concat(bytesOf(name), {0})); }
const Bytes kEnd = tag(0, {});

// Everything after the 8-byte file header.
Bytes body(const Bytes& stage, std::uint16_t rate, std::uint16_t frames, const Bytes& tags) {
    Bytes bytes = stage;
    appendLe(bytes, rate, 2);
    appendLe(bytes, frames, 2);
    return concat(bytes, tags);
}

Bytes fileHeader(const char* magic, std::uint8_t version, std::size_t bodySize) {
    Bytes bytes = bytesOf(magic);
    bytes.push_back(version);
    appendLe(bytes, static_cast<std::uint32_t>(8 + bodySize), 4);
    return bytes;
}

Bytes fws(std::uint8_t version, const Bytes& content) {
    return concat(fileHeader("FWS", version, content.size()), content);
}

Bytes zlibOf(const Bytes& content) {
    uLongf size = compressBound(static_cast<uLong>(content.size()));
    Bytes packed(size);
    EXPECT_EQ(compress2(packed.data(), &size, content.data(), static_cast<uLong>(content.size()), 9), Z_OK);
    packed.resize(size);
    return packed;
}

Bytes cws(std::uint8_t version, const Bytes& content) {
    return concat(fileHeader("CWS", version, content.size()), zlibOf(content));
}

const Bytes kStage550x400 = rect(0, 550 * 20, 0, 400 * 20);

}  // namespace

TEST(LocateMovie, ReadsTheTrailerFromTheEnd) {
    struct Case {
        const char* name;
        std::uint64_t fileSize;
        std::uint32_t signature;
        std::uint32_t movieSize;
        std::optional<MovieExtent> expected;
        std::optional<Failure> failure;
    };
    constexpr std::uint32_t kSignature = kProjectorSignature;
    constexpr std::uint64_t kPlayer = JATEKOK_PLAYER_IMAGE_SIZE;
    const Case cases[] = {
        {"movie after the player", kPlayer + 1'041'345 + 8, kSignature, 1'041'345, MovieExtent{kPlayer, 1'041'345}, {}},
        {"movie fills the file", 308, kSignature, 300, MovieExtent{0, 300}, {}},
        {"file too short for a trailer", 7, kSignature, 1, {}, Failure::NoMovieAttached},
        {"plain executable", 1000, 0x00000000, 0, {}, Failure::NoMovieAttached},
        {"signature off by one", 1000, kSignature + 1, 300, {}, Failure::NoMovieAttached},
        {"signature big-endian", 1000, 0x563412FA, 300, {}, Failure::NoMovieAttached},
        {"zero-sized movie", 1000, kSignature, 0, {}, Failure::EmptyMovie},
        {"one byte beyond the file", 308, kSignature, 301, {}, Failure::MovieBeyondFile},
        {"size near 4 GiB", 1000, kSignature, 0xFFFFFFFF, {}, Failure::MovieBeyondFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes trailer;
        appendLe(trailer, c.signature, 4);
        appendLe(trailer, c.movieSize, 4);
        const std::span<const std::uint8_t, kTrailerSize> view(trailer.data(), kTrailerSize);
        if (c.failure) {
            EXPECT_EQ(failureOf([&] { locateMovie(c.fileSize, view); }), c.failure);
        } else {
            const MovieExtent extent = locateMovie(c.fileSize, view);
            EXPECT_EQ(extent.offset, c.expected->offset);
            EXPECT_EQ(extent.size, c.expected->size);
        }
    }
}

TEST(ParseSwf, ReadsHeaderBackgroundAndName) {
    struct Case {
        const char* name;
        Bytes movie;
        bool compressed;
        std::uint8_t version;
        int width, height;
        std::uint16_t rate, frames;
        Rgb background;
        std::string title;
    };
    const Bytes namedCannon =
        body(kStage550x400, 30 << 8, 7, concat(concat(background(0x33, 0x66, 0x99), frameLabel("Cannon Ball")), kEnd));
    const Bytes bulky = concat(tag(2, Bytes(200, 0xAB)), tag(1, {}, true));
    const Bytes simon = frameLabel("Simon");
    const Case cases[] = {
        {"uncompressed", fws(5, namedCannon), false, 5, 550, 400, 30 << 8, 7, {0x33, 0x66, 0x99}, "Cannon Ball"},
        {"compressed", cws(8, namedCannon), true, 8, 550, 400, 30 << 8, 7, {0x33, 0x66, 0x99}, "Cannon Ball"},
        {"stage not at the origin",
         fws(6, body(rect(-200, 10800, 100, 8100), 0x0C80, 1, kEnd)),
         false,
         6,
         550,
         400,
         0x0C80,
         1,
         {},
         "(untitled)"},
        {"long-form tags before the name",
         cws(6, body(kStage550x400, 50 << 8, 2, concat(concat(bulky, frameLabel("Mumu")), background(0, 0, 0)))),
         true,
         6,
         550,
         400,
         50 << 8,
         2,
         {0, 0, 0},
         "Mumu"},
        {"first colour wins",
         fws(6, body(kStage550x400, 1 << 8, 3,
                     concat(concat(background(1, 2, 3), background(4, 5, 6)), frameLabel("Diam")))),
         false,
         6,
         550,
         400,
         1 << 8,
         3,
         {1, 2, 3},
         "Diam"},
        {"first label wins",
         fws(6, body(kStage550x400, 1 << 8, 3,
                     concat(concat(frameLabel("Diam"), frameLabel("Other")), background(1, 2, 3)))),
         false,
         6,
         550,
         400,
         1 << 8,
         3,
         {1, 2, 3},
         "Diam"},
        {"nothing after the End tag",
         fws(6, body(kStage550x400, 1 << 8, 3, concat(kEnd, frameLabel("Late")))),
         false,
         6,
         550,
         400,
         1 << 8,
         3,
         {},
         "(untitled)"},
        {"empty label",
         fws(6, body(kStage550x400, 1 << 8, 3, frameLabel(""))),
         false,
         6,
         550,
         400,
         1 << 8,
         3,
         {},
         "(untitled)"},
        {"tag list cut inside a tag",
         fws(6, body(kStage550x400, 1 << 8, 3, Bytes(simon.begin(), simon.end() - 2))),
         false,
         6,
         550,
         400,
         1 << 8,
         3,
         {},
         "(untitled)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SwfMovie movie = parseSwf(c.movie);
        EXPECT_EQ(movie.compressed, c.compressed);
        EXPECT_EQ(movie.version, c.version);
        EXPECT_EQ(movie.stageWidth, c.width);
        EXPECT_EQ(movie.stageHeight, c.height);
        EXPECT_EQ(movie.frameRate, c.rate);
        EXPECT_EQ(movie.frameCount, c.frames);
        EXPECT_EQ(movie.background, c.background);
        EXPECT_EQ(movieTitle(movie), c.title);
    }
}

TEST(ParseSwf, CompressedMovieCutShortStillShowsItsHeader) {
    Bytes noise(5000);
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>(i * i % 251);
    const Bytes movie = cws(7, body(rect(0, 7200, 0, 8000), 32 << 8, 9, concat(tag(2, noise), kEnd)));
    const SwfMovie parsed = parseSwf(Bytes(movie.begin(), movie.begin() + movie.size() / 2));
    EXPECT_EQ(parsed.stageWidth, 360);
    EXPECT_EQ(parsed.stageHeight, 400);
    EXPECT_EQ(parsed.frameCount, 9);
}

TEST(ParseSwf, RejectsWhatIsNoMovie) {
    const Bytes header = body(kStage550x400, 1 << 8, 1, kEnd);
    Bytes corrupt = cws(6, header);
    corrupt[8] ^= 0xFF;  // the zlib header's first byte
    Bytes corruptDeflate = cws(6, body(kStage550x400, 1 << 8, 1, Bytes(400, 0x5A)));
    corruptDeflate[11] ^= 0xFF;
    struct Case {
        const char* name;
        Bytes movie;
        Failure failure;
    };
    const Case cases[] = {
        {"other format", bytesOf("GIF89a-not-a-movie"), Failure::NotSwf},
        {"LZMA-compressed SWF", concat(bytesOf("ZWS"), Bytes(30, 0)), Failure::NotSwf},
        {"lower-case magic", concat(bytesOf("fws"), Bytes(30, 0)), Failure::NotSwf},
        {"nothing", {}, Failure::SwfTruncated},
        {"magic only", bytesOf("FWS"), Failure::SwfTruncated},
        {"file header only", fws(6, {}), Failure::SwfTruncated},
        {"stage cut short", fws(6, Bytes(header.begin(), header.begin() + 5)), Failure::SwfTruncated},
        {"no frame count", fws(6, Bytes(header.begin(), header.begin() + 10)), Failure::SwfTruncated},
        {"compressed, header cut short", cws(6, Bytes(header.begin(), header.begin() + 10)), Failure::SwfTruncated},
        {"bad zlib header", corrupt, Failure::SwfInflateFailed},
        {"bad deflate data", corruptDeflate, Failure::SwfInflateFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureOf([&] { parseSwf(c.movie); }), c.failure);
    }
}

TEST(MovieText, ListsTheFactsShown) {
    const std::pair<Bytes, std::vector<std::string>> cases[] = {
        {cws(8, body(rect(0, 12800, 0, 8800), 41 << 8, 120, kEnd)),
         {"SWF version 8", "Stage 640 x 440", "41 frames per second", "120 frames"}},
        {fws(4, body(rect(0, 9360, 0, 8640), 1 << 8, 1, kEnd)),
         {"SWF version 4", "Stage 468 x 432", "1 frame per second", "1 frame"}},
    };
    for (const auto& [movie, facts] : cases) EXPECT_EQ(movieFacts(parseSwf(movie)), facts);
}

TEST(MovieText, FormatsFixedPointFrameRates) {
    const std::pair<std::uint16_t, const char*> cases[] = {
        {0x3200, "50"}, {0x0C80, "12.5"}, {0x0C40, "12.25"}, {0x0003, "0.01"},
        {0x00FF, "1"},  {0x1DFF, "30"},   {0x0000, "0"},
    };
    for (const auto& [fixed, text] : cases) EXPECT_EQ(formatFrameRate(fixed), text) << std::hex << fixed;
}

TEST(MovieText, TextContrastsWithTheBackground) {
    const Rgb black{0, 0, 0}, white{255, 255, 255};
    const std::pair<Rgb, Rgb> cases[] = {
        {white, black},         {black, white},       {{255, 0, 0}, white},     {{0, 0, 255}, white},
        {{255, 255, 0}, black}, {{0, 255, 0}, black}, {{128, 128, 128}, black}, {{127, 127, 127}, white},
    };
    for (const auto& [back, text] : cases) {
        const Rgb got = contrastingTextColour(back);
        EXPECT_EQ(got, text) << int(back.red) << "," << int(back.green) << "," << int(back.blue);
    }
}
