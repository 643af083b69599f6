#pragma once
// One launcher per test, started as a person would from a fresh folder, and
// cleaned up after: a killed launcher leaves the display switched, and a
// mode change outlives the process, so every test ends at the rig's size.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "rig/Rig.h"
#include "support/ScratchFolder.h"

// How a test starts the launcher, and what it waits for before going on.
struct LaunchOptions {
    const wchar_t* program = L"Jatekok.exe";  // in the build folder
    std::optional<WORD> show{};               // the nCmdShow it is started with
    std::vector<std::pair<std::wstring, std::wstring>> environment{};
    std::filesystem::path folder{};  // its current folder; empty: the scratch folder
    // Painted: until the window's first paint has ended with the fade-in at
    // 252. Answering: until the launcher has reached its message loop and its
    // window takes messages. Started minimised it shows no window: none is
    // waited for, and window_ stays nullptr.
    enum class Until { Painted, Answering } until = Until::Painted;
};

class LauncherFixture : public testing::Test {
protected:
    static constexpr SIZE HomeScreen{1280, 1024};
    static constexpr SIZE GameScreen{1024, 768};

    void TearDown() override;

    // Starts the launcher from the scratch folder and waits as the options say.
    void StartLauncher(const LaunchOptions& launch = {});
    // Kills the launcher, if it still runs, and puts the rig's screen size back.
    void StopLauncher();

    // The window never moves once shown: its client origin is taken once.
    POINT OnScreen(POINT client) const { return {client.x + clientOrigin_.x, client.y + clientOrigin_.y}; }
    RECT ScreenBounds(RECT client) const {
        return {client.left + clientOrigin_.x, client.top + clientOrigin_.y, client.right + clientOrigin_.x,
                client.bottom + clientOrigin_.y};
    }
    // The control the layout puts at these client bounds, or nullptr.
    HWND ControlAt(RECT client) const;
    // The launcher's dialog (its question or an error box) once it shows, or nullptr.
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

// True when the window's thread takes a message within the time: a launcher
// waiting for its game takes none.
bool Answers(HWND window, std::chrono::milliseconds within);
