// The stand-in standalone player: started from a projector image, it finds
// the movie behind itself and shows what the movie is in a window of the
// movie's stage size, until that window is closed.

#include "player/AttachedMovie.h"
#include "player/EventLog.h"
#include "player/PlayerError.h"
#include "player/StageWindow.h"
#include "player/Swf.h"
#include "winkit/TextConversion.h"

#include <windows.h>

#include <string>

namespace {

// Exit code for failures that are not a PlayerError; 10 is the one value the Failure codes leave
// free.
constexpr int kUnexpectedFailure = 10;

// GetMessageW returns 0 on WM_QUIT and -1 on error, so the loop ends on both; WM_DESTROY and a
// failed handler both post that quit.
void runMessageLoop() {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

std::string describeShown(const player::StageWindow& window) {
    const RECT outer = window.windowRect();
    const SIZE client = window.clientSize();
    return "shown " + winkit::Utf8(window.title()) + " " + std::to_string(client.cx) + "x" + std::to_string(client.cy) +
           " at " + std::to_string(outer.left) + "," + std::to_string(outer.top);
}

// Logs first, because the error box is modal and holds the thread until it is dismissed; the UTF-8
// reason is widened for the box.
int reportFailure(const std::string& reason, int exitCode) {
    player::logEvent("error " + reason);
    MessageBoxW(nullptr, winkit::Widen(reason, winkit::Encoding::Utf8).c_str(), L"Player", MB_OK | MB_ICONERROR);
    return exitCode;
}

// Errors before the loop reach WinMain directly. A handler's error is stored during the loop and
// raised by rethrowFailure, so both get the same report, and "closed" is logged only on a clean
// end.
int play(HINSTANCE instance, int showCommand) {
    const auto bytes = player::readAttachedMovie();
    const player::SwfMovie movie = player::parseSwf(bytes);
    player::StageWindow window(instance, movie);
    window.show(showCommand);
    player::logEvent(describeShown(window));
    runMessageLoop();
    window.rethrowFailure();
    player::logEvent("closed");
    return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    try {
        return play(instance, showCommand);
    } catch (const player::PlayerError& error) {
        return reportFailure(error.what(), error.exitCode());
    } catch (const std::exception& error) {
        return reportFailure(std::string("Unexpected failure: ") + error.what(), kUnexpectedFailure);
    }
}
