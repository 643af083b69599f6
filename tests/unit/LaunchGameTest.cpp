// LaunchGame with the real player: the start, the wait and its end. The
// launcher's part runs in this process; the player is a process of its own
// whose window the tests find and close.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "launcher/LaunchGame.h"
#include "launcher/ProcessStart.h"
#include "launcher/ProjectorImage.h"
#include "rig/Wait.h"
#include "support/ScratchFolder.h"
#include "winkit/Handles.h"
#include "winkit/SysUtils.h"

using namespace std::chrono_literals;
using testsupport::ScratchFolder;

namespace {

// Window class of the player's window; the tests find the player by it, not by title.
constexpr char PlayerClass[] = "JatekokPlayer";

HWND WaitForPlayerWindow() {
    HWND window = nullptr;
    // Polls for up to 20 seconds until a window of that class exists and is visible; the result is
    // whatever the last search found, so callers check it for null.
    rig::WaitUntil(
        [&] { return (window = ::FindWindowA(PlayerClass, nullptr)) != nullptr && ::IsWindowVisible(window); }, 20s);
    return window;
}

void KillProcessOf(HWND window) {
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    winkit::KernelHandle process(::OpenProcess(PROCESS_TERMINATE, FALSE, pid));
    // Exit code 9; if OpenProcess fails, the process is left running.
    if (process) ::TerminateProcess(process.get(), 9);
}

// Runs LaunchGame on a thread of its own, since it blocks until the player ends.
class Launch {
public:
    // finished_ is declared before thread_, so it is already false when the thread starts and may
    // set it.
    explicit Launch(const char* movie)
        : thread_([this, movie] {
              LaunchGame(movie);
              finished_ = true;
          }) {}
    ~Launch() {
        // Keeps killing any player window until LaunchGame returns, so the join below cannot wait
        // forever.
        while (!finished_) {  // never leave a player behind a failed test
            if (HWND window = ::FindWindowA(PlayerClass, nullptr)) KillProcessOf(window);
            std::this_thread::sleep_for(50ms);
        }
        thread_.join();
    }
    bool Finished() const { return finished_; }
    bool WaitFinished() {
        // Polls for up to 10 seconds and gives false if LaunchGame has not returned by then.
        return rig::WaitUntil([this] { return Finished(); }, 10s);
    }

private:
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

std::string WindowTitle(HWND window) {
    char title[256] = {};
    ::GetWindowTextA(window, title, sizeof title);
    // title starts zeroed, so a failed GetWindowTextA gives an empty string.
    return title;
}

TEST(LaunchGame, PlayerOpensAtOneOneAndTheWaitEndsWhenItsWindowCloses) {
    ScratchFolder folder;
    Launch launch("Mumu");
    HWND player = WaitForPlayerWindow();
    ASSERT_NE(player, nullptr);
    RECT frame;
    ::GetWindowRect(player, &frame);
    EXPECT_EQ(frame.left, 1);
    EXPECT_EQ(frame.top, 1);
    EXPECT_EQ(WindowTitle(player), "Mumu");
    // After 300 ms with the player still open, LaunchGame must still be blocked.
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(launch.Finished()) << "returned while the player was still open";
    ::PostMessageA(player, WM_CLOSE, 0, 0);
    // The close was posted, not sent, so only LaunchGame's return shows that the player has ended.
    EXPECT_TRUE(launch.WaitFinished());
}

TEST(LaunchGame, TheWaitEndsWhenThePlayerIsKilled) {
    ScratchFolder folder;
    Launch launch("Simon");
    HWND player = WaitForPlayerWindow();
    ASSERT_NE(player, nullptr);
    KillProcessOf(player);
    EXPECT_TRUE(launch.WaitFinished());
}

TEST(LaunchGame, StartsTheImageJustWrittenNotAnOlderOneBesideTheLauncher) {
    char self[MAX_PATH];
    ::GetModuleFileNameA(nullptr, self, MAX_PATH);
    // Plants an image built for "Word" beside the test program, under the launcher's own image
    // name; the relative ProjectorImageName in copy_file resolves against the current directory.
    const auto planted = std::filesystem::path(self).parent_path() / ProjectorImageName;
    {
        ScratchFolder older;
        WriteProjectorImage("Word");
        std::filesystem::copy_file(ProjectorImageName, planted, std::filesystem::copy_options::overwrite_existing);
    }
    {
        ScratchFolder folder;
        Launch launch("Mumu");
        HWND player = WaitForPlayerWindow();
        ASSERT_NE(player, nullptr);
        // A "Mumu" title shows that the launcher ran the image written for this launch, not the
        // planted one.
        EXPECT_EQ(WindowTitle(player), "Mumu");
        ::PostMessageA(player, WM_CLOSE, 0, 0);
        EXPECT_TRUE(launch.WaitFinished());
    }
    std::filesystem::remove(planted);
}

TEST(LaunchGame, AStartThatFailsReturnsAtOnce) {
    ScratchFolder folder;
    testsupport::WriteAll("NotAProgram.exe", {'h', 'e', 'l', 'l', 'o'});
    const auto started = std::chrono::steady_clock::now();
    // A file holding five text bytes cannot be started, and RunAndWait must return false within 5
    // seconds rather than wait.
    EXPECT_FALSE(RunAndWait(winkit::ExpandFileName(L"NotAProgram.exe")));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

}  // namespace
