// The player's --audio output: the sound movies of tests/fixtures/sounds
// (assets/tools/make_sound_fixtures.py) run without a window, and what their
// audio.tsv says each holds between two times found in the WAV file.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "PlayerRun.h"
#include "SourceTree.h"
#include "support/ScratchFolder.h"

namespace {

constexpr int kRate = 44100;
constexpr int kFramesPerMovieFrame = 4410;  // the fixtures play at 10 fps

std::filesystem::path Fixture(const std::string& name) { return e2e::SourcePath("tests/fixtures/sounds/" + name); }

struct Check {
    int fromMs = 0, toMs = 0;
    std::string what;  // "silent", "level L R" or "tone HZ"
};

struct AudioCase {
    int frames = 0;
    std::vector<Check> checks;
};

// Each table line adds one check: the name, the frame count, from and to milliseconds, then the
// rest of the line as the check's text. Several lines for one name append checks, and the last
// line's frame count wins. Lines that are empty, start with '#' or lack the four leading fields
// are skipped. A file that cannot be opened gives an empty map.
std::map<std::string, AudioCase> Cases() {
    std::ifstream in(Fixture("audio.tsv"));
    std::map<std::string, AudioCase> cases;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name;
        int frames = 0;
        Check check;
        if (!(fields >> name >> frames >> check.fromMs >> check.toMs)) continue;
        // std::ws drops the separating whitespace so the text begins at the check's keyword.
        std::getline(fields >> std::ws, check.what);
        cases[name].frames = frames;
        cases[name].checks.push_back(check);
    }
    return cases;
}

struct Wav {
    std::vector<std::int16_t> left, right;
};

std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // Little-endian 32-bit read. The top byte is cast before shifting so the shift by 24 lands in
    // an unsigned value.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

Wav ReadWav(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes = testsupport::ReadAll(path);
    Wav wav;
    // Only the fixed 44-byte header layout is checked: stereo, 44100 Hz, 16 bits, and a data size
    // equal to what follows the header. A shorter file gives an empty Wav.
    EXPECT_GE(bytes.size(), 44u);
    if (bytes.size() < 44) return wav;
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(U32(bytes, 22) & 0xFFFF, 2u);  // channels
    EXPECT_EQ(U32(bytes, 24), static_cast<std::uint32_t>(kRate));
    EXPECT_EQ(U32(bytes, 34) & 0xFFFF, 16u);  // bits
    EXPECT_EQ(U32(bytes, 40), bytes.size() - 44);
    // Each 4-byte frame holds left then right, each a little-endian signed 16-bit sample. A
    // trailing partial frame is ignored.
    for (std::size_t at = 44; at + 4 <= bytes.size(); at += 4) {
        wav.left.push_back(static_cast<std::int16_t>(bytes[at] | bytes[at + 1] << 8));
        wav.right.push_back(static_cast<std::int16_t>(bytes[at + 2] | bytes[at + 3] << 8));
    }
    return wav;
}

void Expect(const Wav& wav, const Check& check) {
    SCOPED_TRACE(std::to_string(check.fromMs) + "-" + std::to_string(check.toMs) + " ms: " + check.what);
    // Milliseconds become a sample index: 250 ms gives 250 * 44100 / 1000 = 11025.
    const std::size_t from = static_cast<std::size_t>(check.fromMs) * kRate / 1000;
    const std::size_t to = static_cast<std::size_t>(check.toMs) * kRate / 1000;
    ASSERT_LE(to, wav.left.size());
    std::istringstream what(check.what);
    std::string kind;
    what >> kind;
    if (kind == "silent") {
        // A silent span needs every sample of both channels to be exactly 0; the first one that is
        // not ends the check.
        for (std::size_t i = from; i < to; ++i)
            if (wav.left[i] || wav.right[i]) FAIL() << "sound at frame " << i << ": " << wav.left[i] << ", " << wav.right[i];
    } else if (kind == "level") {
        double wantLeft = 0, wantRight = 0, left = 0, right = 0;
        what >> wantLeft >> wantRight;
        for (std::size_t i = from; i < to; ++i) left += wav.left[i], right += wav.right[i];
        // The mean sample per channel must be within 328 of the wanted level, about 1% of the
        // 16-bit range.
        EXPECT_NEAR(left / static_cast<double>(to - from), wantLeft, 328);
        EXPECT_NEAR(right / static_cast<double>(to - from), wantRight, 328);
    } else if (kind == "tone") {
        double hertz = 0;
        what >> hertz;
        int rising = 0;
        // Counts upward zero crossings of the left channel only. Over 100 ms a 440 Hz tone gives
        // about 44 crossings, and 44 * 1000 / 100 = 440, which must fall within 2%.
        for (std::size_t i = from + 1; i < to; ++i) rising += wav.left[i - 1] < 0 && wav.left[i] >= 0;
        EXPECT_NEAR(rising * 1000.0 / (check.toMs - check.fromMs), hertz, hertz * 0.02);
    } else {
        FAIL() << "unknown check";
    }
}

class PlayerAudio : public ::testing::Test {
protected:
    testsupport::ScratchFolder folder_;
};

TEST_F(PlayerAudio, EachSoundMovieSoundsAsItsTableSays) {
    const std::map<std::string, AudioCase> cases = Cases();
    ASSERT_FALSE(cases.empty());
    for (const auto& [name, c] : cases) {
        SCOPED_TRACE(name);
        const std::filesystem::path out = folder_.path() / (name + ".wav");
        const e2e::PlayerRun done =
            e2e::RunPlayer({L"--frames", std::to_wstring(c.frames), L"--audio", out.wstring(), Fixture(name + ".swf").wstring()});
        ASSERT_EQ(done.exitCode, 0u) << done.errors;
        const Wav wav = ReadWav(out);
        // Exactly the frames' share of 44.1 kHz.
        EXPECT_EQ(wav.left.size(), static_cast<std::size_t>(c.frames * kFramesPerMovieFrame));
        for (const Check& check : c.checks) Expect(wav, check);
    }
}

TEST_F(PlayerAudio, TheSameMovieGivesTheSameBytes) {
    // Both runs write the same path, so each file is read before the next run overwrites it.
    std::vector<std::uint8_t> runs[2];
    for (auto& bytes : runs) {
        const std::filesystem::path out = folder_.path() / "again.wav";
        const e2e::PlayerRun done =
            e2e::RunPlayer({L"--frames", L"5", L"--audio", out.wstring(), Fixture("adpcm_tone.swf").wstring()});
        ASSERT_EQ(done.exitCode, 0u) << done.errors;
        bytes = testsupport::ReadAll(out);
    }
    EXPECT_EQ(runs[0], runs[1]);
    // 44 header bytes plus 5 frames of 4410 samples at 4 bytes each: 44 + 88200 = 88244.
    EXPECT_EQ(runs[0].size(), 44u + 5 * kFramesPerMovieFrame * 4);
}

TEST_F(PlayerAudio, AudioNeedsFramesAndAWritableFile) {
    const std::filesystem::path movie = Fixture("event_start.swf");
    // Without --frames the audio option is refused with code 11. An output folder that does not
    // exist gives code 13.
    EXPECT_EQ(e2e::RunPlayer({L"--audio", (folder_.path() / "a.wav").wstring(), movie.wstring()}).exitCode, 11u);
    const e2e::PlayerRun done = e2e::RunPlayer(
        {L"--frames", L"1", L"--audio", (folder_.path() / "no" / "such" / "a.wav").wstring(), movie.wstring()});
    EXPECT_EQ(done.exitCode, 13u);
}

}  // namespace
