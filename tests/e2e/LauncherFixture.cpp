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

void LauncherFixture::StartLauncher(std::vector<std::pair<std::wstring, std::wstring>> environment) {
    launcher_.emplace(rig::Process::Start({.program = rig::BuildPath(L"Jatekok.exe"),
                                           .currentDirectory = scratch_.path().wstring(),
                                           .environment = std::move(environment)}));
    window_ = rig::WaitForWindow(launcher_->Id(), {.className = L"TForm1"}, 20s);
    ASSERT_NE(window_, nullptr) << "the launcher's window did not appear";
    // The first paint ends with the fade-in at 252.
    ASSERT_TRUE(rig::WaitUntil([&] { return OpacityOf(window_) == 252; }, 10s))
        << "the window never reached its painted opacity";
    clientOrigin_ = {};
    ClientToScreen(window_, &clientOrigin_);
}

HWND LauncherFixture::ControlAt(RECT client) const {
    const POINT topLeft = OnScreen({client.left, client.top});
    const RECT expected{topLeft.x, topLeft.y, topLeft.x + client.right - client.left,
                        topLeft.y + client.bottom - client.top};
    for (HWND control : rig::Children(window_)) {
        const RECT bounds = rig::WindowRect(control);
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
            return x.cx == size.cx && x.cy == size.cy && GetSystemMetrics(SM_CXSCREEN) == size.cx &&
                   GetSystemMetrics(SM_CYSCREEN) == size.cy;
        },
        10s, 100ms);
}
