#pragma once
// The player's window: the movie's stage, scaled to fit the client area
// keeping its proportions and centred, the rest in the background colour.
// It starts with a client area of exactly the stage's size. The pointer is
// handed to the movie in stage twips; over a button it becomes a hand.

#include "player/app/PlayerMenu.h"
#include "player/app/StageFit.h"
#include "player/display/MoviePlayer.h"
#include "player/render/Canvas.h"
#include "winkit/BoundWindow.h"

#include <windows.h>

#include <array>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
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
    // The characters a key press typed, through the keyboard's layout (dead
    // keys and Alt codes composed), told after the key itself.
    void setTypingHandler(std::function<void(std::u32string_view typed)> handler) { typingHandler_ = std::move(handler); }
    // The window lost the keyboard to another.
    void setKeyboardLostHandler(std::function<void()> handler) { keyboardLost_ = std::move(handler); }
    // The mouse wheel turned over the stage: lines to scroll (up is
    // positive), after the pointer has moved to where it is.
    void setWheelHandler(std::function<void(int lines)> handler) { wheelHandler_ = std::move(handler); }
    // Called at the system's caret blink rate.
    void setBlinkHandler(std::function<void()> handler) { blinkHandler_ = std::move(handler); }
    // Called on every turn of the loop, and at least every few milliseconds
    // while set: the sound is mixed from there.
    void setTick(std::function<void()> tick) { tick_ = std::move(tick); }
    // Asked whenever the cursor is set: true hides it over the stage.
    void setPointerHiddenCheck(std::function<bool()> check) { pointerHidden_ = std::move(check); }
    // The movie's fscommands: the whole screen without a frame, and whether
    // the stage scales with the window (otherwise it shows at its own size).
    void setFullScreen(bool on);
    void setAllowScale(bool on);
    // fscommand showmenu: false leaves the right-click menu its short form.
    void setShowMenu(bool on) { showMenu_ = on; }

    // What the movie's scripts ask of the window and offer it, each asked
    // when needed: the scale mode, alignment and menu (Stage), the client
    // size it is told of, and the quality the menu shows and sets (_quality).
    struct MovieLink {
        std::function<ScaleMode()> scaleMode;
        std::function<StageAlign()> align;
        std::function<bool()> showMenu;
        std::function<void(int width, int height)> resized;
        std::function<std::string()> quality;
        std::function<void(const std::string&)> setQuality;
        std::function<bool()> editing;  // a text field has the keyboard
    };
    // The link hears of the window's present size at once.
    void setMovieLink(MovieLink link);

private:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT HandlerFailed(UINT message, WPARAM wParam, LPARAM lParam) noexcept override;
    void fitClientToStage();
    void wheel(WPARAM wParam, LPARAM lParam);
    void quitIfAsked();
    void paint();
    void pointer(UINT message, LPARAM lParam);
    void pointerLeft();
    void key(bool down, WPARAM virtualKey);
    void typed(std::u32string_view characters);
    // The window's own keys (Ctrl+Enter, Ctrl+R, Ctrl+arrows, Ctrl+F, Ctrl+Q,
    // Esc in full screen): true when the key was one of them.
    bool shortcut(WPARAM virtualKey);
    void showMenu(POINT screen);
    void run(MenuCommand command);
    void advance();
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
    std::function<void(std::u32string_view)> typingHandler_;
    std::function<void()> keyboardLost_, blinkHandler_;
    std::function<void(int lines)> wheelHandler_;
    int wheelRest_ = 0;  // a turn smaller than a notch, kept for the next
    // What the key press being handled typed (taken from the queue before
    // the key reaches the movie), and what each key typed when last pressed,
    // for its release.
    std::u32string pressTyped_;
    std::array<char32_t, 256> typedBy_{};
    std::function<bool()> pointerHidden_;
    std::function<void()> tick_;
    MovieLink link_;
    bool allowScale_ = true;
    bool showMenu_ = true;
    bool loop_ = true;  // the menu's Loop: off, the root stops on its last frame
    double zoom_ = 1;
    render::Point zoomCentre_{};  // stage twips shown in the middle while zoomed
    bool fullScreen_ = false;
    WINDOWPLACEMENT windowed_{sizeof(WINDOWPLACEMENT)};  // where it was before the full screen
};

}  // namespace player::app
