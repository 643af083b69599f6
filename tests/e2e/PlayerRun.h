#pragma once
// The player run as the tests and the conformance corpus run it: with
// --frames and no window, its standard error caught; and what it writes read
// back.
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "rig/Image.h"

namespace e2e {

struct PlayerRun {
    DWORD exitCode = 0;
    std::string errors;  // what it wrote on standard error
};

// Runs build/.../player/Player.exe with the arguments and waits for it; a
// player still running after the timeout is killed and the test fails.
PlayerRun RunPlayer(const std::vector<std::wstring>& arguments,
                    std::chrono::milliseconds timeout = std::chrono::seconds(60));

// A PNG as the player writes its snapshots, read through the system's codec.
rig::Image ReadPng(const std::filesystem::path& path);

}  // namespace e2e
