// The rig's own tests, on Wine's notepad and the rig's probe program: if
// these fail, no end-to-end result means anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "rig/Rig.h"
#include "winkit/TextConversion.h"

using namespace std::chrono_literals;

namespace {

// Joins the system folder and the name with a backslash, because GetSystemDirectoryW returns the
// folder without a trailing one.
std::wstring SystemProgram(const wchar_t* name) {
    wchar_t folder[MAX_PATH];
    GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(folder) + L"\\" + name;
}

// When the file does not exist yet, the stream fails and an empty string comes back, which the
// polling in KillEndsWhatTheProgramStarted relies on.
std::string ReadFile(const std::wstring& path) {
    std::ifstream in(std::filesystem::path{path});
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// GetTempPathW returns the folder with a trailing backslash, so the name is appended directly;
// with L"" the result keeps that backslash.
std::wstring TempPath(const wchar_t* name) {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + name;
}

bool IsBlack(rig::Rgb pixel) { return pixel == rig::Rgb{}; }

class RigOnNotepad : public testing::Test {
protected:
    // Each test gets a fresh notepad: its window of class Notepad must appear within 30 seconds,
    // then its Edit child is looked up. A failed ASSERT here skips the test body.
    void SetUp() override {
        notepad_.emplace(rig::Process::Start({.program = SystemProgram(L"notepad.exe")}));
        window_ = rig::WaitForWindow(notepad_->Id(), {.className = L"Notepad"}, 30s);
        ASSERT_NE(window_, nullptr) << "notepad's window did not appear";
        edit_ = rig::Child(window_, {.className = L"Edit"});
        ASSERT_NE(edit_, nullptr);
    }

    // Held in an optional so the process is started in SetUp rather than when the fixture is
    // built.
    std::optional<rig::Process> notepad_;
    HWND window_ = nullptr;
    HWND edit_ = nullptr;
};

TEST_F(RigOnNotepad, ClicksAndKeysLandWhereAPersonWouldPutThem) {
    rig::ClickCenter(edit_);
    // The keys are given as a space-separated list, so "a b c" types three letters with no spaces,
    // which is why the wait below looks for L"abc".
    rig::Key(edit_, "a b c");
    ASSERT_TRUE(rig::WaitUntil([&] { return rig::WindowText(edit_) == L"abc"; }, 5s))
        << winkit::Utf8(rig::WindowText(edit_));

    // A click at the start of the first line moves the caret there.
    const RECT text = rig::ClientRect(edit_);
    // One pixel in from the left and five down lands on the first line, before the "a".
    rig::Click(text.left + 1, text.top + 5);
    rig::Key(edit_, "shift+x");
    EXPECT_TRUE(rig::WaitUntil([&] { return rig::WindowText(edit_) == L"Xabc"; }, 5s))
        << winkit::Utf8(rig::WindowText(edit_));
}

TEST_F(RigOnNotepad, ScreenshotShowsTheWindowWhereWindowsPutsIt) {
    const RECT outer = rig::WindowRect(window_);
    const RECT text = rig::ClientRect(edit_);
    rig::Image screen = rig::Screenshot();
    // Saved in the working folder so the screen can be inspected after a failure.
    screen.SavePng(L"rig-notepad.png");

    EXPECT_EQ(screen.Width(), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(screen.Height(), GetSystemMetrics(SM_CYSCREEN));
    const rig::Rgb white{255, 255, 255};
    // The edit's client rectangle is used directly as screen pixel positions, so these checks also
    // show where the window really is.
    EXPECT_EQ(screen.Pixel((text.left + text.right) / 2, (text.top + text.bottom) / 2), white);
    EXPECT_EQ(screen.Pixel(text.left + 2, text.top + 2), white);
    // Nothing but the bare root window lies beyond the window's corner.
    ASSERT_LT(outer.right + 5, screen.Width());
    ASSERT_LT(outer.bottom + 5, screen.Height());
    EXPECT_TRUE(IsBlack(screen.Pixel(outer.right + 5, outer.bottom + 5)));
}

TEST_F(RigOnNotepad, CaptionHasAWorkingCloseBox) {
    rig::Image screen = rig::Screenshot();
    // A drawn caption cannot be black where its close box is, so a black pixel means the frame was
    // not painted.
    const POINT closeBox = rig::CloseBoxPoint(window_);
    EXPECT_FALSE(IsBlack(screen.Pixel(closeBox.x, closeBox.y))) << "the caption is not drawn";

    rig::Click(closeBox.x, closeBox.y);
    ASSERT_TRUE(notepad_->Wait(10s));
    EXPECT_EQ(notepad_->ExitCode(), 0u);
}

TEST_F(RigOnNotepad, OpacityIsReadFromAnotherProcessesWindow) {
    // The window has no layered style yet, so no opacity is reported. This test process then makes
    // it layered with alpha 77 out of 255, and the rig must read that back.
    EXPECT_EQ(rig::Opacity(window_), std::nullopt);
    SetWindowLongPtrW(window_, GWL_EXSTYLE, GetWindowLongPtrW(window_, GWL_EXSTYLE) | WS_EX_LAYERED);
    ASSERT_TRUE(SetLayeredWindowAttributes(window_, 0, 77, LWA_ALPHA));
    EXPECT_EQ(rig::Opacity(window_), 77);
}

TEST_F(RigOnNotepad, LogoffEndsAProgramThatAgrees) {
    rig::StartLogoff();
    EXPECT_TRUE(notepad_->Wait(20s));
    EXPECT_EQ(rig::LogoffResult(20s), 0);
}

TEST(RigProcess, PassesShowStateFolderAndEnvironmentAndReturnsTheExitCode) {
    const std::wstring report = TempPath(L"rig-probe-report.txt");
    const std::wstring folder = TempPath(L"");
    const struct {
        std::optional<WORD> show;
        const char* expectedShow;
        DWORD exitCode;
    } cases[] = {
        {std::nullopt, "show=-1", 0},
        {SW_SHOWMAXIMIZED, "show=3", 7},
        {SW_SHOWMINNOACTIVE, "show=7", 255},
    };
    for (const auto& c : cases) {
        // The old report is removed first so that a report left by the previous case cannot
        // satisfy this case's checks.
        DeleteFileW(report.c_str());
        rig::Process probe = rig::Process::Start({
            .program = rig::BuildPath(L"rig_probe.exe"),
            .arguments = {L"report", report, std::to_wstring(c.exitCode)},
            .currentDirectory = folder,
            .showCommand = c.show,
            .environment = {{L"RIG_PROBE", L"two words"}},
        });
        ASSERT_TRUE(probe.Wait(20s));
        EXPECT_EQ(probe.ExitCode(), c.exitCode);
        const std::string text = ReadFile(report);
        EXPECT_NE(text.find(std::string(c.expectedShow) + "\n"), std::string::npos) << text;
        // The trailing backslash from TempPath is dropped, because the probe's "folder=" line is
        // expected without it.
        EXPECT_NE(text.find("folder=" + winkit::Utf8(folder.substr(0, folder.size() - 1)) + "\n"), std::string::npos)
            << text;
        EXPECT_NE(text.find("RIG_PROBE=two words\n"), std::string::npos) << text;
    }
}

TEST(RigProcess, KillEndsWhatTheProgramStarted) {
    const std::wstring pidFile = TempPath(L"rig-probe-child.txt");
    DeleteFileW(pidFile.c_str());
    rig::Process probe =
        rig::Process::Start({.program = rig::BuildPath(L"rig_probe.exe"), .arguments = {L"spawn", pidFile}});
    DWORD childId = 0;
    // Until the child id is written, ReadFile gives "" and atoi gives 0, so polling continues. The
    // assignment inside the lambda leaves the id in childId.
    ASSERT_TRUE(rig::WaitUntil([&] { return (childId = std::atoi(ReadFile(pidFile).c_str())) != 0; }, 20s));
    // The child's handle is opened before Kill, so the wait below can see it end.
    rig::UniqueHandle child(OpenProcess(SYNCHRONIZE, FALSE, childId));
    ASSERT_TRUE(child);

    probe.Kill();
    EXPECT_FALSE(probe.IsRunning());
    // Kill must end the grandchild as well: its handle has to become signalled within 10 seconds.
    EXPECT_EQ(WaitForSingleObject(child.get(), 10000), WAIT_OBJECT_0);
}

// Run under LANG=hu_HU.UTF-8 by the rig, as every Hungarian* suite: the
// glibc locale must exist, or Wine falls back to English without a word.
TEST(HungarianRigLocale, ReachesWine) {
    EXPECT_EQ(GetUserDefaultLCID(), 0x040Eu);
    EXPECT_EQ(GetACP(), 1250u);
    wchar_t afternoon[16] = L"";
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_S2359, afternoon, 16);
    EXPECT_STREQ(afternoon, L"du.");
}

// Run as two ctest tests, one after the other: the first leaves the screen
// switched, and the second must find it back at the size the rig starts with.
TEST(RigScreenReset, LeaveTheScreenChanged) {
    // The screen must start at the rig's home width of 1280; NextTestFindsTheHomeSize expects 1280
    // by 1024 again after this test changes it.
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    const int bitsPerPixel = rig::BitsPerPixel();
    rig::SetScreenSize(1024, 768);
    // The new size is not reported at once, so the metrics are polled for up to 20 seconds.
    EXPECT_TRUE(rig::WaitUntil(
        [] { return GetSystemMetrics(SM_CXSCREEN) == 1024 && GetSystemMetrics(SM_CYSCREEN) == 768; }, 20s));
    const SIZE size = rig::ScreenSize();
    EXPECT_EQ(size.cx, 1024);
    EXPECT_EQ(size.cy, 768);
    // Changing the size must not change the colour depth.
    EXPECT_EQ(rig::BitsPerPixel(), bitsPerPixel);
}

TEST(RigScreenReset, NextTestFindsTheHomeSize) {
    const SIZE size = rig::ScreenSize();
    EXPECT_EQ(size.cx, 1280);
    EXPECT_EQ(size.cy, 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
}

}  // namespace
