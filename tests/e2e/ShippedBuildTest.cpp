// The program as shipped: the 32-bit build, run by 32-bit Wine under
// user-mode emulation, once through its main path. Emulation makes every
// step slow (a process start costs seconds), so this is one walk through
// start, a game and the close, not the whole suite again: the 64-bit build
// of the same sources carries the rest.
#include <cstdint>
#include <filesystem>

#include "LauncherFixture.h"
#include "OpacityWatch.h"
#include "SourceTree.h"
#include "StoredLayout.h"
#include "winkit/TextConversion.h"

using namespace std::chrono_literals;

namespace {

// The machine field of a PE file's header: 0x14C for 32-bit x86.
std::uint16_t MachineOf(const std::vector<unsigned char>& image) {
    if (image.size() < 0x40) return 0;
    const std::uint32_t header = image[0x3C] | image[0x3D] << 8 | image[0x3E] << 16 | image[0x3F] << 24;
    if (image.size() < header + 6) return 0;
    return static_cast<std::uint16_t>(image[header + 4] | image[header + 5] << 8);
}

constexpr std::uint16_t I386 = 0x14C;

class Shipped32 : public LauncherFixture {};

TEST_F(Shipped32, StartsPlaysAGameAndEndsAtTheQuestion) {
    const std::filesystem::path program = e2e::DosPath(JATEKOK_SHIPPED_DIR "/Jatekok.exe");
    ASSERT_EQ(MachineOf(testsupport::ReadAll(program)), I386) << "no 32-bit build at " << program.string();

    launcher_.emplace(
        rig::Process::Start({.program = program.wstring(), .currentDirectory = scratch_.path().wstring()}));
    window_ = rig::WaitForWindow(launcher_->Id(), {.className = L"TForm1"}, 120s);
    ASSERT_NE(window_, nullptr) << "the launcher's window did not appear";
    // Its first paint, pictures and fade-in included, ends at 252.
    ASSERT_TRUE(rig::WaitUntil([&] { return OpacityOf(window_) == 252; }, 60s));
    const RECT outer = rig::WindowRect(window_);
    EXPECT_EQ(outer.left, (1024 - e2e::layout::OuterWidth) / 2);
    EXPECT_EQ(outer.top, (768 - e2e::layout::OuterHeight) / 2);
    EXPECT_TRUE(DisplayBecomes(GameScreen));
    const auto buttons = rig::Children(window_);
    EXPECT_EQ(buttons.size(), 16u);
    for (HWND button : buttons) EXPECT_TRUE(IsWindowVisible(button)) << winkit::Utf8(rig::WindowText(button));
    ClientToScreen(window_, &clientOrigin_);

    // The Mumu tile's picture: the smallest movie.
    const RECT picture = e2e::layout::PictureRect(e2e::layout::TileOf(L"Mumu"));
    const POINT mumu = OnScreen({(picture.left + picture.right) / 2, (picture.top + picture.bottom) / 2});
    rig::Click(mumu.x, mumu.y);
    HWND player = nullptr;
    ASSERT_TRUE(rig::WaitUntil([&] { return (player = FindWindowW(L"JatekokPlayer", nullptr)) != nullptr; }, 120s))
        << "no player started";
    // The stand-in player found the movie behind itself: its title is the game's.
    EXPECT_TRUE(rig::WaitUntil([&] { return rig::WindowText(player) == L"Mumu"; }, 30s));
    const RECT playerFrame = rig::WindowRect(player);
    EXPECT_EQ(playerFrame.left, 1);
    EXPECT_EQ(playerFrame.top, 1);
    const auto image = testsupport::ReadAll(ProjectorImage());
    EXPECT_EQ(MachineOf(image), I386) << "Proba.exe is not a 32-bit program";
    EXPECT_EQ(image.size(), JATEKOK_PLAYER_IMAGE_SIZE + 12'012u + 8u);

    rig::Key(player, "alt+F4");
    ASSERT_TRUE(rig::WaitUntil([&] { return !IsWindow(player); }, 60s)) << "the player did not end";
    ASSERT_TRUE(Answers(window_, 60s)) << "the launcher did not come back after the game";

    HWND exitButton = rig::Child(window_, {.text = e2e::layout::ExitCaption});
    ASSERT_NE(exitButton, nullptr);
    rig::ClickCenter(exitButton);
    HWND question = rig::WaitForWindow(launcher_->Id(), {.className = L"#32770"}, 60s);
    ASSERT_NE(question, nullptr) << "no exit question";
    rig::Key(question, "i");
    ASSERT_TRUE(launcher_->Wait(120s)) << "the launcher did not end";
    EXPECT_EQ(launcher_->ExitCode(), 0u);
    EXPECT_TRUE(DisplayBecomes(HomeScreen)) << "the display was not restored";
}

}  // namespace
