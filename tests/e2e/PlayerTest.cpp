// The player as a person and the test interface meet it. As the launcher
// starts it: a projector image whose trailer names the movie in front of it;
// good images open a window of the movie's stage size, bad ones get an error
// box and an exit code of their own. As tests and the conformance corpus run
// it: --frames N --snapshot, no window, the fixture movies' probe pixels
// checked in the picture it writes. In its window: the real pointer over a
// button, a resized window. (That a tile's game moves in its window is
// MainWindow's to show, from a click on the tile.)
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "PlayerRun.h"
#include "SourceTree.h"
#include "player/format/Projector.h"
#include "rig/Rig.h"
#include "support/ScratchFolder.h"
#include "winkit/TextConversion.h"

using namespace std::chrono_literals;
using Bytes = std::vector<unsigned char>;

namespace {

const Bytes& Player() {
    static const Bytes player = testsupport::ReadAll(rig::BuildPath(L"player\\Player-padded.exe"));
    return player;
}

Bytes Movie(const char* name) {
    return testsupport::ReadAll(e2e::SourcePath(std::string("assets/movies/") + name + ".swf"));
}

void AppendLittleEndian32(Bytes& bytes, std::uint32_t value) {
    bytes.resize(bytes.size() + 4);
    player::writeLittleEndian32(bytes.data() + bytes.size() - 4, value);
}

// Player, movie, then the trailer: signature and the size it announces.
Bytes Image(const Bytes& movie, std::uint32_t signature, std::uint32_t announced) {
    Bytes image = Player();
    image.insert(image.end(), movie.begin(), movie.end());
    AppendLittleEndian32(image, signature);
    AppendLittleEndian32(image, announced);
    return image;
}
Bytes Image(const Bytes& movie, std::uint32_t signature = player::kProjectorSignature) {
    return Image(movie, signature, static_cast<std::uint32_t>(movie.size()));
}

class PlayerImage : public ::testing::Test {
protected:
    rig::Process Start(const Bytes& image) {
        testsupport::WriteAll(folder_.path() / "Proba.exe", image);
        return rig::Process::Start({.program = (folder_.path() / "Proba.exe").wstring()});
    }
    testsupport::ScratchFolder folder_;
};


std::filesystem::path Fixture(const std::string& name) { return e2e::SourcePath("tests/fixtures/movies/" + name); }

Bytes FixtureBytes(const std::string& name) { return testsupport::ReadAll(Fixture(name)); }

// One line of the fixtures' probes.tsv: after `frames` frames, with the
// pointer at (pointer) and its button pressed or not, stage pixel (x, y) has
// each channel of `colour` within `tolerance`.
struct Probe {
    std::string file;
    int frames = 1, x = 0, y = 0;
    rig::Rgb colour;
    int tolerance = 0;
    std::optional<POINT> pointer;
    bool pressed = false;
};

std::vector<Probe> Probes() {
    std::ifstream in(Fixture("probes.tsv"));
    std::vector<Probe> probes;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Probe probe;
        int r, g, b;
        std::string pointerX, pointerY;
        if (!(fields >> probe.file >> probe.frames >> probe.x >> probe.y >> r >> g >> b >> probe.tolerance >>
              pointerX >> pointerY >> probe.pressed))
            continue;
        probe.colour = {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
        if (pointerX != "-") probe.pointer = POINT{std::stoi(pointerX), std::stoi(pointerY)};
        probes.push_back(probe);
    }
    return probes;
}

bool Near(rig::Rgb got, rig::Rgb want, int tolerance) {
    return std::abs(got.red - want.red) <= tolerance && std::abs(got.green - want.green) <= tolerance &&
           std::abs(got.blue - want.blue) <= tolerance;
}

std::string Describe(rig::Rgb c) {
    return "(" + std::to_string(c.red) + ", " + std::to_string(c.green) + ", " + std::to_string(c.blue) + ")";
}

// --- without a window ----------------------------------------------------

class PlayerRunTest : public ::testing::Test {
protected:
    std::wstring Out(const wchar_t* name) const { return (folder_.path() / name).wstring(); }
    testsupport::ScratchFolder folder_;
};

TEST_F(PlayerRunTest, FixtureMoviesShowWhatTheirProbesSay) {
    std::map<std::pair<std::string, int>, std::vector<Probe>> runs;
    for (const Probe& probe : Probes())
        if (!probe.pointer) runs[{probe.file, probe.frames}].push_back(probe);
    ASSERT_FALSE(runs.empty()) << "no probes read";
    for (const auto& [run, probes] : runs) {
        const auto& [file, frames] = run;
        SCOPED_TRACE(file + " after " + std::to_string(frames) + " frames");
        const std::wstring snapshot = Out(L"snapshot.png");
        DeleteFileW(snapshot.c_str());
        const e2e::PlayerRun done =
            e2e::RunPlayer({L"--frames", std::to_wstring(frames), L"--snapshot", snapshot, Fixture(file).wstring()});
        ASSERT_EQ(done.exitCode, 0u) << done.errors;
        const rig::Image picture = e2e::ReadPng(snapshot);
        for (const Probe& probe : probes) {
            const rig::Rgb got = picture.Pixel(probe.x, probe.y);
            EXPECT_TRUE(Near(got, probe.colour, probe.tolerance))
                << "pixel (" << probe.x << ", " << probe.y << ") is " << Describe(got) << ", not "
                << Describe(probe.colour) << " within " << probe.tolerance;
        }
    }
}

// The trace file is there even when nothing traces; the snapshot is the
// stage at its own size, whether the movie comes as a file or inside a
// projector, which is read and never run.
TEST_F(PlayerRunTest, WritesTheTraceAndTheWholeStageFromAMovieOrAProjector) {
    testsupport::WriteAll(folder_.path() / "Game.exe", Image(FixtureBytes("solid_square.swf")));
    for (const std::wstring& movie : {Fixture("solid_square.swf").wstring(), Out(L"Game.exe")}) {
        SCOPED_TRACE(winkit::Utf8(movie));
        const e2e::PlayerRun done = e2e::RunPlayer(
            {L"--frames", L"3", L"--trace", Out(L"trace.txt"), L"--snapshot", Out(L"stage.png"), movie});
        ASSERT_EQ(done.exitCode, 0u) << done.errors;
        EXPECT_EQ(testsupport::ReadAll(folder_.path() / "trace.txt"), Bytes{});
        const rig::Image stage = e2e::ReadPng(Out(L"stage.png"));
        EXPECT_EQ(stage.Width(), 100);  // the stage, 2000 twips square
        EXPECT_EQ(stage.Height(), 100);
        EXPECT_EQ(stage.Pixel(40, 50), (rig::Rgb{255, 0, 0}));
        EXPECT_EQ(stage.Pixel(99, 99), (rig::Rgb{255, 255, 255}));
        DeleteFileW(Out(L"trace.txt").c_str());
        DeleteFileW(Out(L"stage.png").c_str());
    }
}

// Without a window nothing waits for a person: a movie that cannot be read
// ends with a message on standard error and its exit code, never a box
// (which would hold the run until its time-out) and never a crash; one whose
// tag stream stops early plays what it has.
TEST_F(PlayerRunTest, DamagedMoviesEndWithTheirErrorAndNeverACrash) {
    Bytes noTrailer = Player();
    testsupport::WriteAll(folder_.path() / "NoTrailer.exe", noTrailer);
    struct Case {
        std::wstring movie;
        DWORD exitCode;  // 0: plays what it has, the white background only
    };
    const Case cases[] = {
        {Fixture("empty.swf").wstring(), 7},
        {Fixture("bad_signature.swf").wstring(), 6},
        {Fixture("truncated_header.swf").wstring(), 7},
        {Fixture("truncated_stage.swf").wstring(), 7},
        {Fixture("bad_zlib.swf").wstring(), 8},
        {Fixture("truncated_zlib.swf").wstring(), 0},
        {Fixture("truncated_tags.swf").wstring(), 0},
        {Fixture("tag_past_end.swf").wstring(), 0},
        {Out(L"NoTrailer.exe"), 3},
        {Out(L"missing.swf"), 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(winkit::Utf8(c.movie));
        const std::wstring snapshot = Out(L"snapshot.png");
        DeleteFileW(snapshot.c_str());
        const e2e::PlayerRun done = e2e::RunPlayer({L"--frames", L"2", L"--snapshot", snapshot, c.movie}, 30s);
        EXPECT_EQ(done.exitCode, c.exitCode) << done.errors;
        if (c.exitCode != 0) {
            EXPECT_NE(done.errors.find("Player: "), std::string::npos) << "no message on standard error";
            EXPECT_EQ(GetFileAttributesW(snapshot.c_str()), INVALID_FILE_ATTRIBUTES) << "a snapshot of nothing";
        } else {
            EXPECT_EQ(e2e::ReadPng(snapshot).Pixel(40, 50), (rig::Rgb{255, 255, 255}));
        }
    }
    // A command line it cannot follow is refused the same way.
    const e2e::PlayerRun wrong = e2e::RunPlayer({L"--frames", L"many", Fixture("solid_square.swf").wstring()}, 30s);
    EXPECT_EQ(wrong.exitCode, 11u);
    EXPECT_NE(wrong.errors.find("--frames"), std::string::npos) << wrong.errors;
}

// --- in a window, under the real pointer ---------------------------------

class PlayerWindowTest : public ::testing::Test {
protected:
    HWND Open(const std::string& fixture) {
        player_ = rig::Process::Start(
            {.program = rig::BuildPath(L"player\\Player.exe"), .arguments = {Fixture(fixture).wstring()}});
        HWND window = rig::WaitForWindow(player_->Id(), {.className = L"JatekokPlayer"}, 20s);
        if (!window) ADD_FAILURE() << "no player window";
        return window;
    }

    // Waits until the screen shows the colour at the point (up to a few seconds: a frame and a paint).
    static rig::Rgb AwaitColour(POINT at, rig::Rgb want, int tolerance = 0) {
        rig::Rgb got;
        for (int tries = 0; tries < 25; ++tries) {
            got = rig::Screenshot().Pixel(at.x, at.y);
            if (Near(got, want, tolerance)) break;
            Sleep(200);
        }
        return got;
    }

    ~PlayerWindowTest() override {
        if (pressed_) rig::ReleaseButton();
    }

    testsupport::ScratchFolder folder_;
    std::optional<rig::Process> player_;
    bool pressed_ = false;
};

TEST_F(PlayerWindowTest, ButtonAnswersTheRealPointer) {
    HWND window = Open("button.swf");
    ASSERT_NE(window, nullptr);
    const RECT client = rig::ClientRect(window);
    int checked = 0;
    for (const Probe& probe : Probes()) {
        if (probe.file != "button.swf" || !probe.pointer) continue;
        SCOPED_TRACE("pointer at (" + std::to_string(probe.pointer->x) + ", " + std::to_string(probe.pointer->y) +
                     (probe.pressed ? ") pressed" : ")"));
        const int x = client.left + probe.pointer->x, y = client.top + probe.pointer->y;
        if (probe.pressed) {
            rig::PressButton(x, y);
            pressed_ = true;
        } else {
            rig::MovePointer(x, y);
        }
        const rig::Rgb got = AwaitColour({client.left + probe.x, client.top + probe.y}, probe.colour, probe.tolerance);
        EXPECT_TRUE(Near(got, probe.colour, probe.tolerance)) << Describe(got) << " for " << Describe(probe.colour);
        if (pressed_) {
            rig::ReleaseButton();
            pressed_ = false;
        }
        ++checked;
    }
    EXPECT_GT(checked, 0) << "no pointer probes for button.swf";
}

// Stretched to twice its size with room to spare below, the stage keeps its
// proportions in the middle of the window, and the pointer still finds the
// button's hit area (the left half of its drawing) where it is drawn.
TEST_F(PlayerWindowTest, ResizedWindowScalesTheStageAndThePointer) {
    HWND window = Open("button.swf");  // a 200 x 200 stage, the button's drawing (50, 50)-(150, 150)
    ASSERT_NE(window, nullptr);
    const RECT outer = rig::WindowRect(window), before = rig::ClientRect(window);
    const int band = 60;
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left + 200, outer.bottom - outer.top + 200 + 2 * band,
                 SWP_NOMOVE | SWP_NOZORDER);
    const RECT client = rig::ClientRect(window);
    ASSERT_EQ(client.right - client.left, before.right - before.left + 200);
    const auto at = [&](int x, int y) { return POINT{client.left + 2 * x, client.top + band + 2 * y}; };
    const rig::Rgb red{255, 0, 0}, green{0, 255, 0}, white{255, 255, 255};

    rig::MovePointer(client.left + 5, client.top + 5);
    EXPECT_EQ(AwaitColour(at(50, 50), red), red) << "the drawing's first pixel, scaled";
    EXPECT_EQ(AwaitColour(at(149, 149), red), red);
    const rig::Image screen = rig::Screenshot();
    EXPECT_EQ(screen.Pixel(at(50, 50).x - 1, at(50, 50).y), white) << "left of the drawing";
    EXPECT_EQ(screen.Pixel(at(150, 150).x, at(150, 150).y), white) << "past the drawing";
    EXPECT_EQ(screen.Pixel(client.left + 200, client.top + band / 2), white) << "the band above: background";

    // (90, 100) lies in the hit area; unscaled, its window pixel would be (180, 260): outside it.
    rig::MovePointer(at(90, 100).x, at(90, 100).y);
    EXPECT_EQ(AwaitColour(at(100, 100), green), green) << "over, at the scaled hit area";
    // (40, 60) lies outside; unscaled, its window pixel (80, 180) would be inside.
    rig::MovePointer(at(40, 60).x, at(40, 60).y);
    EXPECT_EQ(AwaitColour(at(100, 100), red), red) << "up again, off the scaled hit area";
}

// A script that never ends is stopped by the time limit: the movie then
// plays on, drawn in its window, and the close box ends the player.
TEST_F(PlayerWindowTest, RunawayScriptStopsAndTheWindowDrawsAndCloses) {
    HWND window = Open("runaway_script.swf");  // frame 1 loops forever; scripts may run a second
    ASSERT_NE(window, nullptr);
    const RECT client = rig::ClientRect(window);
    const POINT square{client.left + 50, client.top + 50};
    const rig::Rgb blue{0, 0, 255};
    EXPECT_TRUE(rig::WaitUntil([&] { return rig::Screenshot().Pixel(square.x, square.y) == blue; }, 20s))
        << "the timeline did not go on to frame 2";

    const POINT box = rig::CloseBoxPoint(window);
    rig::Click(box.x, box.y);
    ASSERT_TRUE(player_->Wait(10s)) << "the close box did not end the player";
    EXPECT_EQ(player_->ExitCode(), 0u);
}

TEST_F(PlayerImage, ShowsEachKindOfMovieInAWindowOfItsStageSize) {
    struct Case {
        const char* movie;
        const wchar_t* title;  // the name the movie carries
        SIZE stage;
    };
    const Case cases[] = {{"Simon", L"Simon", {550, 400}},  // uncompressed
                          {"Mumu", L"Mumu", {355, 255}},    // compressed
                          {"Bile2", L"Bola", {360, 400}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.movie);
        rig::Process player = Start(Image(Movie(c.movie)));
        HWND window = rig::WaitForWindow(player.Id(), {.className = L"JatekokPlayer"}, 20s);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(rig::WindowText(window), c.title);
        const RECT client = rig::ClientRect(window);
        EXPECT_EQ(client.right - client.left, c.stage.cx);
        EXPECT_EQ(client.bottom - client.top, c.stage.cy);
        rig::Key(window, "alt+F4");
        ASSERT_TRUE(player.Wait(20s));
        EXPECT_EQ(player.ExitCode(), 0u);
    }
}

TEST_F(PlayerImage, RefusesABadImageWithAnErrorBoxAndItsOwnExitCode) {
    const Bytes simon = Movie("Simon");
    const Bytes notAMovie(64, 'x');
    Bytes corruptCompressed = {'C', 'W', 'S', 8};
    AppendLittleEndian32(corruptCompressed, 5000);
    corruptCompressed.insert(corruptCompressed.end(), 40, 0xEE);
    struct Case {
        const char* what;
        Bytes image;
        DWORD exitCode;
    };
    const Case cases[] = {
        {"no trailer at all", Player(), 3},
        {"wrong signature", Image(simon, 0xFA123457), 3},
        {"an empty movie", Image({}), 4},
        {"a size beyond the file",
         Image(simon, player::kProjectorSignature, static_cast<std::uint32_t>(simon.size() * 100)), 5},
        {"not a movie", Image(notAMovie), 6},
        {"a movie cut short", Image(Bytes(simon.begin(), simon.begin() + 12)), 7},
        {"compressed data that does not inflate", Image(corruptCompressed), 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig::Process player = Start(c.image);
        HWND box = rig::WaitForWindow(player.Id(), {.className = L"#32770", .text = L"Player"}, 20s);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(rig::FindWindowOf(player.Id(), {.className = L"JatekokPlayer"}), nullptr);
        bool hasIcon = false;
        for (HWND control : rig::Children(box, {.className = L"Static"}))
            hasIcon = hasIcon || (GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK) == SS_ICON;
        EXPECT_TRUE(hasIcon) << "no error icon";
        rig::Key(box, "Return");
        ASSERT_TRUE(player.Wait(20s));
        EXPECT_EQ(player.ExitCode(), c.exitCode);
    }
}

}  // namespace
