// The script tables' cases that move the mouse or press keys, played in the
// player's window under the real pointer and keyboard: each @pointer step a
// real move, press or release at its stage pixel, each @key step a real key
// pressed in the window, and the trace the player writes compared with the
// table's. Only cases of one frame run here (the window's clock cannot
// be stopped between frames); ScriptPointer runs them all in-process. And
// the cursor the window shows over clips that act as buttons.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "rig/Rig.h"
#include "support/ScratchFolder.h"

using namespace std::chrono_literals;

namespace {

struct PointerCase {
    std::string name;
    int frames = 1;
    std::string table;
};

void PrintTo(const PointerCase& c, std::ostream* out) { *out << c.table << ": " << c.name; }

struct Step {
    int after = 1;
    std::string kind;
    int x = 0, y = 0;    // stage pixels
    std::string keysym;  // a key step's
    int notches = 0;     // a wheel step's: up is positive
};

std::filesystem::path FixturePath(const std::string& file) {
    return std::filesystem::path(rig::BuildPath(L"script-fixtures")) / file;
}

std::vector<PointerCase> OneFrameCases() {
    std::vector<PointerCase> cases;
    std::ifstream index(FixturePath("pointer.tsv"));
    std::string line;
    while (std::getline(index, line)) {
        std::istringstream fields(line);
        PointerCase c;
        if (fields >> c.name >> c.frames >> c.table && c.frames == 1) cases.push_back(c);
    }
    return cases;
}

std::vector<Step> Steps(const std::string& name) {
    std::vector<Step> steps;
    std::ifstream in(FixturePath(name + ".pointer"));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Step step;
        if (!(fields >> step.after >> step.kind)) continue;
        if (step.kind == "key" ? bool(fields >> step.keysym) : bool(fields >> step.x >> step.y))
            if (step.kind != "wheel" || fields >> step.notches) steps.push_back(step);
    }
    return steps;
}

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The player on a case's movie, writing its trace; the pointer kept off the
// place where the window opens, so that nothing is under it at first.
class PointerWindow {
public:
    PointerWindow(const std::string& name, const std::filesystem::path& trace) {
        const SIZE screen = rig::ScreenSize();
        rig::MovePointer(screen.cx - 1, screen.cy - 1);
        player_ =
            rig::Process::Start({.program = rig::BuildPath(L"player\\Player.exe"),
                                 .arguments = {L"--trace", trace.wstring(), FixturePath(name + ".swf").wstring()}});
        window_ = rig::WaitForWindow(player_->Id(), {.className = L"JatekokPlayer"}, 20s);
        if (window_) client_ = rig::ClientRect(window_);
    }
    ~PointerWindow() {
        if (pressed_) rig::ReleaseButton();
        if (player_ && player_->IsRunning()) player_->Kill();
    }

    HWND window() const { return window_; }
    POINT At(int x, int y) const { return {client_.left + x, client_.top + y}; }

    // Each step is given time to reach the player: moves that follow one
    // another closely would be merged into the last.
    void Give(const Step& step) {
        if (step.kind == "key") {
            rig::Key(window_, step.keysym);
            Sleep(100);
            return;
        }
        const POINT at = At(step.x, step.y);
        if (step.kind == "wheel") {
            // X's buttons 4 and 5 are the wheel's notches up and down.
            for (int n = 0; n < std::abs(step.notches); ++n) rig::Click(at.x, at.y, step.notches > 0 ? 4 : 5);
            Sleep(250);
            return;
        }
        if (step.kind == "down") {
            rig::PressButton(at.x, at.y);
            pressed_ = true;
        } else {
            rig::MovePointer(at.x, at.y);
            if (step.kind == "up") {
                Sleep(100);
                rig::ReleaseButton();
                pressed_ = false;
            }
        }
        Sleep(250);
    }

    bool Close() {
        PostMessageW(window_, WM_CLOSE, 0, 0);
        return player_->Wait(10s);
    }

private:
    std::optional<rig::Process> player_;
    HWND window_ = nullptr;
    RECT client_{};
    bool pressed_ = false;
};

class ScriptPointerWindow : public ::testing::TestWithParam<PointerCase> {};

TEST_P(ScriptPointerWindow, TraceUnderTheRealPointer) {
    const PointerCase& c = GetParam();
    testsupport::ScratchFolder folder;
    const std::filesystem::path trace = folder.path() / "trace.txt";
    const std::string expected = ReadText(FixturePath(c.name + ".expected"));
    PointerWindow player(c.name, trace);
    ASSERT_NE(player.window(), nullptr) << "no player window";
    for (const Step& step : Steps(c.name)) player.Give(step);
    rig::WaitUntil([&] { return ReadText(trace) == expected; }, 5s);
    ASSERT_TRUE(player.Close()) << "the player did not close";
    EXPECT_EQ(ReadText(trace), expected);
}

std::vector<PointerCase> CasesOrMissing() {
    std::vector<PointerCase> cases;
    try {
        cases = OneFrameCases();
    } catch (const std::exception&) {
        // Not started by ctest: no build tree to read; the case below says so.
    }
    if (cases.empty()) cases.push_back({"no_pointer_fixtures_built", 1, "pointer.tsv"});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(, ScriptPointerWindow, ::testing::ValuesIn(CasesOrMissing()),
                         [](const ::testing::TestParamInfo<PointerCase>& info) { return info.param.name; });

// The cursor the player's window shows, as the system reports it for the
// window in front.
HCURSOR CursorShown() {
    CURSORINFO info{};
    info.cbSize = sizeof info;
    return GetCursorInfo(&info) ? info.hCursor : nullptr;
}

// Over a clip with a handler the hand shows; over one whose useHandCursor is
// false, and over nothing, the arrow.
TEST(ScriptPointerCursor, HandOverAClipButtonUnlessItAsksForTheArrow) {
    testsupport::ScratchFolder folder;
    PointerWindow player("hand_cursor_unless_the_clip_asks_for_the_arrow", folder.path() / "trace.txt");
    ASSERT_NE(player.window(), nullptr) << "no player window";
    const auto cursorAt = [&](int x, int y) {
        const POINT at = player.At(x, y);
        rig::MovePointer(at.x, at.y);
        Sleep(400);
        return CursorShown();
    };
    const HCURSOR nothing = cursorAt(150, 100);
    const HCURSOR handClip = cursorAt(20, 20);
    const HCURSOR arrowClip = cursorAt(50, 20);
    const HCURSOR again = cursorAt(150, 100);
    ASSERT_NE(nothing, nullptr);
    EXPECT_NE(handClip, nothing) << "no hand over the clip with a handler";
    EXPECT_EQ(arrowClip, nothing) << "the hand over the clip that asks for the arrow";
    EXPECT_EQ(again, nothing);
    EXPECT_TRUE(player.Close());
}

}  // namespace
