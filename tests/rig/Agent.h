#pragma once
#include <windows.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace rig {

// The rig's agent moves the real X pointer and keyboard and reads the real X
// screen; these calls ask it over loopback (JATEKOK_RIG_AGENT_PORT).

// Sends one command line and returns the agent's answer after "ok";
// throws with the agent's message when it answers "error".
std::string AskAgent(std::string_view command);

// Clicks at screen coordinates (button 1 left, 2 middle, 3 right).
void Click(int x, int y, int button = 1);
// Two left clicks 100 ms apart, well within the system's double-click time.
void DoubleClick(int x, int y);
// Moves the pointer there without a click.
void MovePointer(int x, int y);
// Moves there and holds the button down, until ReleaseButton.
void PressButton(int x, int y, int button = 1);
void ReleaseButton(int button = 1);
void ClickCenter(HWND window);
// Gives the window's top-level X window the focus and presses the keys,
// given as xdotool keysym names separated by spaces: "h i Return", "alt+F4".
void Key(HWND window, std::string_view keysyms);

// The X screen's size and bits per pixel, as X itself reports them.
SIZE ScreenSize();
void SetScreenSize(int width, int height);
int BitsPerPixel();

// Asks every window of the test's prefix to end the session ("wineboot -e")
// without waiting for the answer, so the test can click a dialog meanwhile.
void StartLogoff();
// wineboot's exit code (0: all agreed, 1: a window refused) once it has ended
// within the wait, or nothing.
std::optional<int> LogoffResult(std::chrono::milliseconds wait);

}  // namespace rig
