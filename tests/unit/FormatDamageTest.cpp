// Damaged movies: a file that cannot be a movie ends with its PlayerError
// and exit code; damage after the header costs only the tags it touches.

#include "SwfWriter.h"
#include "player/PlayerError.h"
#include "player/format/Movie.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace swfw;
using player::Failure;
using player::PlayerError;
using player::format::Movie;
using player::format::parseMovie;

namespace {

// Tag 2 defining character 1: its bounds, one solid fill with an RGB colour, no line styles, then
// 1 fill bit, 0 line bits and only the end-of-shape record.
const Bytes kSquare = tag(2, u16(1) + rect(0, 200, 0, 200) + u8(1) + u8(0) + raw("\xff\x00\x00") + u8(0) +
                                 Bits().u(1, 4).u(0, 4).u(0, 6).bytes());
// Tag 26 with flags 0x06 (character and matrix) putting character 1 at depth 1.
const Bytes kPlace = tag(26, u8(0x06) + u16(1) + u16(1) + matrix());

// When failure is set the movie was refused and the other fields keep their defaults, so only
// failure is compared then.
struct Outcome {
    std::optional<Failure> failure;  // set: the movie is refused
    std::size_t frames = 0;
    bool truncated = false;
    std::size_t problems = 0;  // tags dropped as damaged
    std::size_t characters = 0;
};

// Parses the file and reduces it to counts; a thrown PlayerError becomes an Outcome holding just
// its Failure.
Outcome outcomeOf(const Bytes& file) {
    try {
        const Movie movie = parseMovie(file);
        return {std::nullopt, movie.root.frames.size(), movie.truncated, movie.problems.size(),
                movie.dictionary.size()};
    } catch (const PlayerError& error) {
        return {error.failure()};
    }
}

// Keeps the first keep bytes; keep must not exceed the size.
Bytes cut(const Bytes& bytes, std::size_t keep) { return Bytes(bytes.begin(), bytes.begin() + keep); }

TEST(FormatDamage, EachDamagedFileEndsAsThePlayerWould) {
    const Bytes good = movie(6, kSquare + kPlace + showFrame() + kPlace + showFrame() + end());
    const Bytes compressed = movie(6, kSquare + kPlace + showFrame() + end(), true);
    Bytes noise(3000);
    // The varied values keep tag 1000 large even after compression, so halving bulky cuts inside
    // it, after the first ShowFrame.
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>(i * i % 251);
    const Bytes bulky = movie(6, kSquare + showFrame() + tag(1000, noise) + showFrame() + end(), true);
    Bytes badZlib = compressed;
    // Byte 8 is the first after the 8-byte header (signature, version, length), that is the start
    // of the zlib stream.
    badZlib[8] ^= 0xFF;
    // The stage RECT that movie() writes; 8 + stage.size() + 3 passes the 2-byte frame rate and
    // ends one byte into the frame count.
    const Bytes stage = rect(0, 11000, 0, 8000);
    // A RECT of 31-bit fields needs 17 bytes; only a few follow.
    const Bytes wideRect = raw("FWS") + u8(6) + u32(30) + Bits().u(31, 5).s(-1, 31).bytes();
    // Declares far more fill styles than the tag's few bytes hold; only this tag is dropped as a
    // problem, and kSquare after it still defines character 1.
    const Bytes hugeFills = tag(2, u16(2) + rect(0, 20, 0, 20) + u8(0xFF) + u16(0xFFFF) + u8(0));
    // Tag 11 with a glyph bit count of 40, wider than a 32-bit field.
    const Bytes wideBits =
        tag(11, u16(3) + rect(0, 20, 0, 20) + matrix() + u8(40) + u8(8) + u8(0x80) + u8(1) + u32(0) + u32(0));
    // Format 5 at 65535 by 65535 pixels, backed by 16 bytes of deflated data.
    const Bytes hugeBitmap = tag(20, u16(4) + u8(5) + u16(0xFFFF) + u16(0xFFFF) + deflate(Bytes(16, 0)));
    // 8 by 8 pixels need 256 bytes in format 5, but only 16 inflate.
    const Bytes shortPixels = tag(20, u16(5) + u8(5) + u16(8) + u16(8) + deflate(Bytes(16, 0)));
    // Tag 48 claiming 65535 glyphs with only a few bytes behind the count.
    const Bytes manyGlyphs = tag(48, u16(6) + u8(0) + u8(0) + u8(1) + raw("F") + u16(0xFFFF) + u16(4));
    // Flags 0x86 add clip actions; the one action record claims 0x7FFFFFFF bytes.
    const Bytes clipBeyond =
        tag(26, u8(0x86) + u16(2) + u16(1) + matrix() + u16(0) + u32(1) + u32(1) + u32(0x7FFFFFFF));
    // Tag 34 whose action offset of 1 points back inside its own character records.
    const Bytes actionsBack = tag(34, u16(7) + u8(0) + u16(1) + u8(0));
    // Fill style type 0x77 is none the parser reads; kSquare after it still counts.
    const Bytes unknownFill = tag(2, u16(8) + rect(0, 20, 0, 20) + u8(1) + u8(0x77));
    struct Case {
        const char* name;
        Bytes file;
        Outcome expected;
    };
    // Outcomes read failure, frames, truncated, problems, characters; a damaged tag costs one
    // problem, while a cut file keeps the frames completed before the cut and is marked truncated.
    // Cutting 3 bytes off good leaves the second ShowFrame incomplete, so one frame remains.
    const Case cases[] = {
        {"nothing", {}, {Failure::SwfTruncated}},
        {"signature cut short", raw("FW"), {Failure::SwfTruncated}},
        {"other format", raw("GIF89a, not a movie at all"), {Failure::NotSwf}},
        {"LZMA movie", raw("ZWS") + Bytes(30, 0), {Failure::NotSwf}},
        {"file header only", raw("FWS") + u8(6) + u32(8), {Failure::SwfTruncated}},
        {"stage cut short", cut(good, 10), {Failure::SwfTruncated}},
        {"stage fields wider than the file", wideRect, {Failure::SwfTruncated}},
        {"no frame count", cut(good, 8 + stage.size() + 3), {Failure::SwfTruncated}},
        {"bad zlib header", badZlib, {Failure::SwfInflateFailed}},
        {"zlib cut inside the header", cut(compressed, 11), {Failure::SwfTruncated}},
        {"zlib cut inside the tags", cut(bulky, bulky.size() / 2), {std::nullopt, 1, true, 0, 1}},
        {"intact", good, {std::nullopt, 2, false, 0, 1}},
        {"tag longer than the file", cut(good, good.size() - 3), {std::nullopt, 1, true, 0, 1}},
        {"long tag header cut short",
         movie(6, kSquare + showFrame() + u16(2 << 6 | 0x3F) + u8(1)),
         {std::nullopt, 1, true, 0, 1}},
        {"no End tag", movie(6, kSquare + kPlace + showFrame()), {std::nullopt, 1, true, 0, 1}},
        // The reference player reads no further than the header's length says.
        {"length too short",
         withLength(good, static_cast<std::uint32_t>(good.size() - 6)),
         {std::nullopt, 1, true, 0, 1}},
        {"length too long", withLength(good, 100000), {std::nullopt, 2, false, 0, 1}},
        {"length smaller than the header", withLength(good, 3), {std::nullopt, 0, true, 0, 0}},
        {"compressed, length beyond any bound", withLength(compressed, 0xFFFFFFFF), {std::nullopt, 1, false, 0, 1}},
        {"fill count far beyond the tag",
         movie(6, hugeFills + kSquare + showFrame() + end()),
         {std::nullopt, 1, false, 1, 1}},
        {"bit field wider than 32 bits", movie(6, wideBits + showFrame() + end()), {std::nullopt, 1, false, 1, 0}},
        {"bitmap of 4 billion pixels", movie(6, hugeBitmap + showFrame() + end()), {std::nullopt, 1, false, 1, 0}},
        {"bitmap with fewer pixels than its size",
         movie(6, shortPixels + showFrame() + end()),
         {std::nullopt, 1, false, 1, 0}},
        {"65535 glyphs in a few bytes", movie(6, manyGlyphs + showFrame() + end()), {std::nullopt, 1, false, 1, 0}},
        {"clip action longer than its tag", movie(6, clipBeyond + showFrame() + end()), {std::nullopt, 1, false, 1, 0}},
        {"button actions inside its records",
         movie(6, actionsBack + showFrame() + end()),
         {std::nullopt, 1, false, 1, 0}},
        {"unknown fill style", movie(6, unknownFill + kSquare + showFrame() + end()), {std::nullopt, 1, false, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome got = outcomeOf(c.file);
        EXPECT_EQ(got.failure, c.expected.failure);
        // A refused file has nothing else to compare.
        if (c.expected.failure) continue;
        EXPECT_EQ(got.frames, c.expected.frames);
        EXPECT_EQ(got.truncated, c.expected.truncated);
        EXPECT_EQ(got.problems, c.expected.problems);
        EXPECT_EQ(got.characters, c.expected.characters);
    }
}

// The three files fail as an unknown signature, a file ending after its signature and a compressed
// stream that does not inflate; each is expected to give a different exit code.
TEST(FormatDamage, EveryFailureHasItsOwnExitCode) {
    const struct {
        Bytes file;
        int exitCode;
    } cases[] = {{raw("XWS") + Bytes(20, 0), 6}, {raw("FWS"), 7}, {raw("CWS") + u8(6) + u32(100) + Bytes(20, 0xFF), 8}};
    for (const auto& c : cases) {
        try {
            parseMovie(c.file);
            // Reached only if parseMovie returned instead of throwing.
            ADD_FAILURE() << "parsed";
        } catch (const PlayerError& error) {
            EXPECT_EQ(error.exitCode(), c.exitCode) << error.what();
        }
    }
}

}  // namespace
