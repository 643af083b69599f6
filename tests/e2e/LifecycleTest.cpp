// The launcher's life as a person meets it: the display it switches to on
// start, the question every way of closing it asks, what each answer does,
// and a log-off while it runs.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "LauncherFixture.h"
#include "OpacityWatch.h"
#include "StoredLayout.h"

using namespace std::chrono_literals;

namespace {

// The dialog's Static must carry this text for ExpectConfirmation to find the question, so its
// leading and trailing spaces are part of what is checked.
constexpr wchar_t Question[] = L" Egész biztosan kilépsz ? ";
using e2e::layout::ExitButtonBounds;

class Lifecycle : public LauncherFixture {
protected:
    // The control at the stored layout's exit bounds; nullptr when none sits there, and that null
    // would reach rig::ClickCenter.
    HWND ExitButton() const { return ControlAt(ExitButtonBounds); }

    // The application's own window, which carries the taskbar entry.
    HWND TaskbarEntry() const { return rig::FindWindowOf(launcher_->Id(), {.className = L"TApplication"}); }

    // An ASSERT here leaves only this helper, not the test: Ask still goes on and returns the
    // dialog.
    static void ExpectConfirmation(HWND dialog) {
        EXPECT_EQ(rig::WindowText(dialog), L"Megerősítés");
        EXPECT_NE(rig::Child(dialog, {.className = L"Static", .text = Question}), nullptr) << "no question";
        HWND yes = rig::Child(dialog, {.className = L"Button", .text = L"&Igen"});
        ASSERT_NE(yes, nullptr);
        // BS_TYPEMASK keeps only the button type; a default push button is what lets Return answer
        // Yes in the closing test.
        EXPECT_EQ(GetWindowLongW(yes, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON) << "Yes is not the default";
        EXPECT_NE(rig::Child(dialog, {.className = L"Button", .text = L"&Nem"}), nullptr);
        bool hasIcon = false;
        // The question text is also a Static, so every Static child is scanned for the one styled
        // as an icon.
        for (HWND control : rig::Children(dialog, {.className = L"Static"}))
            hasIcon = hasIcon || (GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK) == SS_ICON;
        EXPECT_TRUE(hasIcon) << "the dialog shows no icon";
        const RECT box = rig::WindowRect(dialog);
        // A centred box has left + right equal to the screen width: a 300-wide box at left 362
        // gives 362 + 662 = 1024; the tolerance of 1 absorbs an odd width.
        EXPECT_LE(std::abs(box.left + box.right - GameScreen.cx), 1) << "not centred across";
        EXPECT_LE(std::abs(box.top + box.bottom - GameScreen.cy), 1) << "not centred down";
    }

    // Sends a close request and returns the question it brings up, checked,
    // or nullptr when none comes; the answer is the caller's.
    HWND Ask(const std::function<void()>& request) {
        request();
        HWND dialog = WaitForDialog();
        EXPECT_NE(dialog, nullptr) << "no question";
        // Returning here keeps ExpectConfirmation from being handed a null dialog.
        if (!dialog) return nullptr;
        ExpectConfirmation(dialog);
        // A modal question disables its owner, so the main window must report itself disabled
        // while the dialog is up.
        EXPECT_FALSE(IsWindowEnabled(window_)) << "the window takes input behind the question";
        return dialog;
    }

    void ExpectStillOpenOnTheGameScreen() const {
        EXPECT_TRUE(launcher_->IsRunning());
        EXPECT_TRUE(IsWindowVisible(window_));
        // The window is enabled again only after the dialog has gone, so this polls rather than
        // checking once.
        EXPECT_TRUE(rig::WaitUntil([&] { return IsWindowEnabled(window_) != FALSE; }, 5s));
        EXPECT_TRUE(DisplayBecomes(GameScreen));
    }
};

TEST_F(Lifecycle, StartSwitchesTheDisplayKeepingItsDepthAndOpensTheWindowThere) {
    ASSERT_TRUE(DisplayBecomes(HomeScreen));
    const int bitsPerPixel = rig::BitsPerPixel();
    ASSERT_NO_FATAL_FAILURE(StartLauncher());
    EXPECT_TRUE(DisplayBecomes(GameScreen));
    EXPECT_EQ(rig::BitsPerPixel(), bitsPerPixel);
    const RECT outer = rig::WindowRect(window_);
    EXPECT_EQ(outer.left, 122);
    EXPECT_EQ(outer.top, 122);
}

// All six requests go to one launcher, so each answer must leave it as it was for the next case to
// start from.
TEST_F(Lifecycle, EveryCloseRequestAsksAndNoOrEscapeKeepsTheWindow) {
    ASSERT_NO_FATAL_FAILURE(StartLauncher());
    const struct {
        const char* request;
        std::function<void()> send;
        const char* answer;
    } cases[] = {
        {"the exit button", [&] { rig::ClickCenter(ExitButton()); }, "n"},
        {"Alt+F4", [&] { rig::Key(window_, "alt+F4"); }, "Escape"},
        {"the caption's close box",
         [&] {
             const POINT box = rig::CloseBoxPoint(window_);
             rig::Click(box.x, box.y);
         },
         "n"},
        {"the system menu's Close", [&] { rig::Key(window_, "alt+space c"); }, "Escape"},
        // What a taskbar sends for its entry's Close, and a plain WM_CLOSE.
        {"the taskbar entry's Close", [&] { PostMessageW(TaskbarEntry(), WM_SYSCOMMAND, SC_CLOSE, 0); }, "n"},
        {"WM_CLOSE to the taskbar entry", [&] { PostMessageW(TaskbarEntry(), WM_CLOSE, 0, 0); }, "Escape"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.request) + ", answered " + c.answer);
        HWND dialog = Ask(c.send);
        ASSERT_NE(dialog, nullptr);
        rig::Key(dialog, c.answer);
        // Waiting for the dialog to be destroyed keeps the next case's WaitForDialog from finding
        // this one still up.
        ASSERT_TRUE(rig::WaitUntil([&] { return !IsWindow(dialog); }, 5s)) << "the answer did not close it";
        ExpectStillOpenOnTheGameScreen();
    }
}

TEST_F(Lifecycle, EveryAnswerThatLetsItCloseFadesOutRestoresTheDisplayAndEnds) {
    const struct {
        const char* answer;
        std::function<void(HWND dialog)> give;
    } cases[] = {
        {"I", [](HWND dialog) { rig::Key(dialog, "i"); }},
        {"Enter on the default button", [](HWND dialog) { rig::Key(dialog, "Return"); }},
        {"the dialog's close box",
         [](HWND dialog) {
             const POINT box = rig::CloseBoxPoint(dialog);
             rig::Click(box.x, box.y);
         }},
        {"Alt+F4 on the dialog", [](HWND dialog) { rig::Key(dialog, "alt+F4"); }},
    };
    // Every answer here ends the launcher, so each case starts its own and stops it at the end;
    // the depth is read again before each start.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const int bitsPerPixel = rig::BitsPerPixel();
        ASSERT_NO_FATAL_FAILURE(StartLauncher());
        HWND dialog = Ask([&] { rig::ClickCenter(ExitButton()); });
        ASSERT_NE(dialog, nullptr);

        // The watch is created before the answer so that it records every opacity from the start
        // of the close.
        OpacityWatch opacity(window_);
        c.give(dialog);
        ASSERT_TRUE(launcher_->Wait(15s)) << "the launcher did not end";
        EXPECT_EQ(launcher_->ExitCode(), 0u);
        // The process may end before the watch notices the window gone; waiting for that makes
        // Seen hold the whole sequence.
        ASSERT_TRUE(rig::WaitUntil([&] { return opacity.WindowGone(); }, 5s));
        EXPECT_TRUE(EndsWithFade(opacity.Seen(), false, 4, 4));
        EXPECT_TRUE(DisplayBecomes(HomeScreen)) << "the display was not restored";
        EXPECT_EQ(rig::BitsPerPixel(), bitsPerPixel);
        StopLauncher();
    }
}

TEST_F(Lifecycle, LogoffAsksNoRefusesItAndYesEndsWithoutRestoringTheDisplay) {
    ASSERT_NO_FATAL_FAILURE(StartLauncher());
    HWND dialog = Ask(rig::StartLogoff);
    ASSERT_NE(dialog, nullptr);
    rig::Key(dialog, "n");
    // A result of 1 means the log-off was refused, which is what the No answer must bring about.
    EXPECT_EQ(rig::LogoffResult(20s), 1) << "the log-off was not refused";
    ExpectStillOpenOnTheGameScreen();

    OpacityWatch opacity(window_);
    dialog = Ask(rig::StartLogoff);
    ASSERT_NE(dialog, nullptr);
    rig::Key(dialog, "i");
    ASSERT_TRUE(launcher_->Wait(20s)) << "the launcher outlived the log-off";
    EXPECT_EQ(rig::LogoffResult(20s), 0);
    const std::vector<BYTE> seen = opacity.Seen();
    ASSERT_FALSE(seen.empty());
    // The last opacity staying at 252, the fade-in's end, shows no fade-out ran; the screen then
    // stays at the game size.
    EXPECT_EQ(seen.back(), 252) << "it faded out: " << DescribeOpacities(seen);
    const SIZE screen = rig::ScreenSize();
    EXPECT_EQ(screen.cx, GameScreen.cx);
    EXPECT_EQ(screen.cy, GameScreen.cy);
}

// While a modal box is up, the program's other windows take no requests:
// neither the taskbar entry's Close nor a log-off brings a second box.
TEST_F(Lifecycle, WhileABoxIsUpTheTaskbarEntryIsDisabledAndNoSecondQuestionComes) {
    // Counts the launcher's visible top-level windows of the standard dialog class; a second
    // question or box would raise it above 1.
    const auto visibleDialogs = [&] {
        std::size_t count = 0;
        for (HWND window : rig::TopLevelWindows(launcher_->Id()))
            count += IsWindowVisible(window) && rig::ClassName(window) == L"#32770";
        return count;
    };
    ASSERT_NO_FATAL_FAILURE(StartLauncher());
    HWND dialog = Ask([&] { rig::ClickCenter(ExitButton()); });
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(IsWindowEnabled(TaskbarEntry())) << "the taskbar entry takes requests behind the question";
    PostMessageW(TaskbarEntry(), WM_SYSCOMMAND, SC_CLOSE, 0);
    rig::StartLogoff();
    EXPECT_EQ(rig::LogoffResult(20s), 1) << "the log-off went ahead behind the question";
    // A second box would come asynchronously, so a fixed wait gives it time before counting;
    // polling would stop at once on the current count.
    Sleep(1000);
    EXPECT_EQ(visibleDialogs(), 1u) << "a second question opened";
    rig::Key(dialog, "n");
    ASSERT_TRUE(rig::WaitUntil([&] { return !IsWindow(dialog); }, 5s));
    Sleep(1000);
    EXPECT_EQ(visibleDialogs(), 0u) << "a question came afterwards";
    EXPECT_TRUE(rig::WaitUntil([&] { return IsWindowEnabled(TaskbarEntry()) != FALSE; }, 5s));
    ExpectStillOpenOnTheGameScreen();
    StopLauncher();

    // The error box too.
    ASSERT_NO_FATAL_FAILURE(StartLauncher({.program = L"Jatekok_noword.exe"}));
    // The tile's client bounds turned to screen coordinates; the midpoint is then 464 + 145/2 =
    // 536 plus the client origin across, and 328 + 130/2 = 393 plus it down.
    const RECT wordSearch = ScreenBounds({464, 328, 464 + 145, 328 + 130});
    rig::Click((wordSearch.left + wordSearch.right) / 2, (wordSearch.top + wordSearch.bottom) / 2);
    HWND box = WaitForDialog();
    ASSERT_NE(box, nullptr) << "no error box";
    EXPECT_FALSE(IsWindowEnabled(TaskbarEntry())) << "the taskbar entry takes requests behind the error box";
    PostMessageW(TaskbarEntry(), WM_SYSCOMMAND, SC_CLOSE, 0);
    Sleep(1000);
    EXPECT_EQ(visibleDialogs(), 1u) << "a question opened behind the error box";
    rig::Key(box, "Return");
    ASSERT_TRUE(rig::WaitUntil([&] { return !IsWindow(box); }, 5s));
    EXPECT_TRUE(rig::WaitUntil([&] { return IsWindowEnabled(TaskbarEntry()) != FALSE; }, 5s));
    // Answering the error box must leave the launcher running, unlike a Yes to the question.
    EXPECT_TRUE(launcher_->IsRunning());
}

}  // namespace
