#pragma once
// The player's one window: a client area of exactly the movie's stage size,
// painted in its background colour with what is known of the movie.

#include "winkit/BoundWindow.h"
#include "winkit/Handles.h"
#include "player/Swf.h"

#include <windows.h>

#include <exception>
#include <string>
#include <vector>

namespace player {

class StageWindow : public winkit::BoundWindow {
public:
    // Creates the window hidden at the default position: a launcher's
    // STARTF_USEPOSITION applies to exactly that first window.
    StageWindow(HINSTANCE instance, const SwfMovie& movie);

    void show(int showCommand);
    const std::wstring& title() const noexcept { return title_; }
    RECT windowRect() const;
    SIZE clientSize() const;

    // A handler's failure ends the message loop; the caller raises it again here.
    void rethrowFailure() const;

private:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT HandlerFailed(UINT message, WPARAM wParam, LPARAM lParam) noexcept override;
    void onPaint();
    void fitClientToStage(int width, int height);

    std::wstring title_;
    std::vector<std::wstring> facts_;
    COLORREF textColour_;
    winkit::Brush backgroundBrush_;
    winkit::Font titleFont_;
    winkit::Font factFont_;
    std::exception_ptr failure_;
};

}  // namespace player
