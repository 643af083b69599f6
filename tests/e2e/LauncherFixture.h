#pragma once
// One launcher per test, started as a person would from a fresh folder, and
// cleaned up after: a killed launcher leaves the display switched, and a
// mode change outlives the process, so every test ends at the rig's size.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "rig/Rig.h"
#include "support/ScratchFolder.h"

class LauncherFixture : public testing::Test {
protected:
    static constexpr SIZE HomeScreen{1280, 1024};
    static constexpr SIZE GameScreen{1024, 768};

    void TearDown() override;

    // Starts Jatekok.exe and returns once its window has had its first paint.
    void StartLauncher(std::vector<std::pair<std::wstring, std::wstring>> environment = {});
    // Kills the launcher, if it still runs, and puts the rig's screen size back.
    void StopLauncher();

    // The window never moves once shown: its client origin is taken once.
    POINT OnScreen(POINT client) const { return {client.x + clientOrigin_.x, client.y + clientOrigin_.y}; }
    // The control the layout puts at these client bounds, or nullptr.
    HWND ControlAt(RECT client) const;
    // The launcher's confirmation dialog once it shows, or nullptr.
    HWND WaitForDialog() const;

    std::filesystem::path ProjectorImage() const { return scratch_.path() / L"Proba.exe"; }

    testsupport::ScratchFolder scratch_;
    std::optional<rig::Process> launcher_;
    HWND window_ = nullptr;
    POINT clientOrigin_{};
};

// True once both X and the Windows side report the size (the latter follows
// X with a short delay).
bool DisplayBecomes(SIZE size);
