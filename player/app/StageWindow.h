#pragma once
// The player's window: the movie's stage, scaled to fit the client area
// keeping its proportions and centred, the rest in the background colour.
// It starts with a client area of exactly the stage's size. The pointer is
// handed to the movie in stage twips; over a button it becomes a hand.

#include "player/app/StageFit.h"
#include "player/display/MoviePlayer.h"
#include "player/render/Canvas.h"
#include "winkit/BoundWindow.h"

#include <windows.h>

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace player::app {

class StageWindow : public winkit::BoundWindow {
public:
    // Creates the window hidden at the default position: a launcher's
    // STARTF_USEPOSITION applies to exactly that first window.
    StageWindow(HINSTANCE instance, display::MoviePlayer& player, std::wstring title);

    // Shows the window with the movie's first frame, then plays the movie at
    // its frame rate until the window is closed. Rethrows a failure that
    // happened while handling a message.
    void play(int showCommand);

    // Asked after every frame and input: true closes the window (the movie
    // called fscommand quit).
    void setQuitCheck(std::function<bool()> check) { quitCheck_ = std::move(check); }
    // Keys pressed and released in the window: the virtual key code and the
    // character the key types (0 for none).
    using KeyHandler = std::function<void(bool down, int code, int ascii)>;
    void setKeyHandler(KeyHandler handler) { keyHandler_ = std::move(handler); }
    // Asked whenever the cursor is set: true hides it over the stage.
    void setPointerHiddenCheck(std::function<bool()> check) { pointerHidden_ = std::move(check); }
    // The movie's fscommands: the whole screen without a frame, and whether
    // the stage scales with the window (otherwise it shows at its own size).
    void setFullScreen(bool on);
    void setAllowScale(bool on);

private:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT HandlerFailed(UINT message, WPARAM wParam, LPARAM lParam) noexcept override;
    void fitClientToStage();
    void quitIfAsked();
    void paint();
    void pointer(UINT message, LPARAM lParam);
    void pointerLeft();
    void key(bool down, WPARAM virtualKey, LPARAM lParam);
    HCURSOR cursor() const;
    void updateCursor();
    SIZE clientSize() const;

    display::MoviePlayer& player_;
    std::wstring title_;
    std::optional<render::Canvas> canvas_;  // the stage at the size it shows at
    std::vector<std::uint8_t> dib_;         // the canvas in the bytes a DIB takes
    StageFit fit_;
    bool tracking_ = false;  // asked to hear when the pointer leaves
    bool dirty_ = false;     // a pointer event changed what shows
    HCURSOR arrow_, hand_;
    std::exception_ptr failure_;
    std::function<bool()> quitCheck_;
    KeyHandler keyHandler_;
    std::function<bool()> pointerHidden_;
    bool allowScale_ = true;
    bool fullScreen_ = false;
    WINDOWPLACEMENT windowed_{sizeof(WINDOWPLACEMENT)};  // where it was before the full screen
};

}  // namespace player::app
