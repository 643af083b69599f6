/*
 * Starts the launcher as a child process and waits until its window is ready, then lets the tests
 * find the launcher's controls and dialogs. TearDown stops the launcher and restores the rig's
 * screen size, then waits for the display to report that size. StartLauncher waits in one of two
 * ways: either for the window to reach full fade-in opacity, or for the process to go input-idle
 * and the window to answer a message.
 */
#include "LauncherFixture.h"

#include "OpacityWatch.h"

using namespace std::chrono_literals;

void LauncherFixture::TearDown() { StopLauncher(); }

void LauncherFixture::StopLauncher() {
    launcher_.reset();
    window_ = nullptr;
    rig::SetScreenSize(HomeScreen.cx, HomeScreen.cy);
    EXPECT_TRUE(DisplayBecomes(HomeScreen)) << "the rig's screen size did not come back";
}

void LauncherFixture::StartLauncher(const LaunchOptions& launch) {
    launcher_.emplace(
        rig::Process::Start({.program = rig::BuildPath(launch.program),
                             .currentDirectory = (launch.folder.empty() ? scratch_.path() : launch.folder).wstring(),
                             .showCommand = launch.show,
                             .environment = launch.environment}));
    // Painted mode skips the input-idle wait and waits instead for the opacity to reach 252.
    const bool painted = launch.until == LaunchOptions::Until::Painted;
    if (!painted) {
        ASSERT_EQ(WaitForInputIdle(launcher_->Handle(), 20000), 0u) << "the launcher did not reach its message loop";
    }
    // A launcher started minimised without activation is not searched for, so window_ and
    // clientOrigin_ keep their values.
    if (launch.show == SW_SHOWMINNOACTIVE) return;
    window_ = rig::WaitForWindow(launcher_->Id(), {.className = L"TForm1"}, 20s);
    ASSERT_NE(window_, nullptr) << "the launcher's window did not appear";
    if (painted) {
        // The first paint ends with the fade-in at 252.
        ASSERT_TRUE(rig::WaitUntil([&] { return OpacityOf(window_) == 252; }, 10s))
            << "the window never reached its painted opacity";
    } else {
        ASSERT_TRUE(Answers(window_, 10s));
    }
    clientOrigin_ = {};
    // This stores the client origin in screen coordinates, which is client point (0,0).
    ClientToScreen(window_, &clientOrigin_);
}

HWND LauncherFixture::ControlAt(RECT client) const {
    const RECT expected = ScreenBounds(client);
    for (HWND control : rig::Children(window_)) {
        const RECT bounds = rig::WindowRect(control);
        // A control matches only when its screen rectangle equals the expected one exactly.
        if (EqualRect(&bounds, &expected)) return control;
    }
    return nullptr;
}

HWND LauncherFixture::WaitForDialog() const {
    return rig::WaitForWindow(launcher_->Id(), {.className = L"#32770"}, 10s);
}

bool DisplayBecomes(SIZE size) {
    return rig::WaitUntil(
        [&] {
            const SIZE x = rig::ScreenSize();
            // Both the rig's reading and GetSystemMetrics must agree before the wait ends.
            return x.cx == size.cx && x.cy == size.cy && GetSystemMetrics(SM_CXSCREEN) == size.cx &&
                   GetSystemMetrics(SM_CYSCREEN) == size.cy;
        },
        10s, 100ms);
}

bool Answers(HWND window, std::chrono::milliseconds within) {
    DWORD_PTR ignored = 0;
    // SendMessageTimeoutW returns nonzero only if the window's thread handled WM_NULL within the
    // time.
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, static_cast<UINT>(within.count()), &ignored) != 0;
}
