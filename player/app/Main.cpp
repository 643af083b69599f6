// The standalone player. Started by the launcher from a projector image, it
// plays the movie behind itself in a window; given a movie file, it plays
// that. With --frames it runs the movie without a window, for tests and the
// conformance corpus (see CommandLine.h).

#include "player/PlayerError.h"
#include "player/app/AudioOut.h"
#include "player/app/Clipboard.h"
#include "player/app/CommandLine.h"
#include "player/app/FrameClock.h"
#include "player/app/MovieFile.h"
#include "player/app/MovieTitle.h"
#include "player/app/Outputs.h"
#include "player/app/ProjectorCommand.h"
#include "player/app/StageWindow.h"
#include "player/app/SystemPlatform.h"
#include "player/audio/Mixer.h"
#include "player/audio/Wav.h"
#include "player/display/MoviePlayer.h"
#include "player/format/Movie.h"
#include "player/runtime/Runtime.h"
#include "winkit/TextConversion.h"

#include <windows.h>
#include <shellapi.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace player;
using namespace player::app;

// The exit code for any exception that is not a PlayerError, which carries its own code.
constexpr int kUnexpectedFailure = 10;

// Index 0 is the program's name and is skipped. If splitting fails, the vector is empty and the
// run plays the attached movie with no options.
std::vector<std::wstring> commandLineArguments() {
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::wstring> arguments;
    if (!words) return arguments;
    for (int i = 1; i < count; ++i) arguments.emplace_back(words[i]);
    LocalFree(words);
    return arguments;
}

// The trace file is created before the movie is read, so a bad trace path fails first, and a movie
// that fails to parse still leaves an empty trace.
int play(HINSTANCE instance, int showCommand, const Options& options) {
    const ComApartment com;
    std::optional<TraceFile> trace;
    if (options.trace) trace.emplace(*options.trace);

    format::Movie movie = format::parseMovie(options.movie ? readMovieFile(*options.movie) : readAttachedMovie());
    const MovieTitle title = movieTitle(movie);
    SystemPlatform platform;

    // The movie's clock: without a window, one frame period a frame, so a run
    // traces the same each time; in the window, the time since it started.
    const std::uint16_t rate = movie.header.frameRate ? movie.header.frameRate : kFullSpeedRate;
    // Counts the frames run without a window; the windowless clock reads it.
    std::uint64_t framesRun = 0;
    const auto started = std::chrono::steady_clock::now();
    // Stays null in a windowless run, so the command and clipboard outputs below do nothing there;
    // it is set only while the stage exists.
    StageWindow* window = nullptr;
    script::runtime::Outputs outputs;
    outputs.trace = [&trace](std::string_view line) {
        if (trace) trace->line(line);
    };
    outputs.command = [&window](std::string_view command, std::string_view arguments) {
        // Parsed even without a window. A command that is none of the three kinds matches no
        // branch and is ignored.
        const ProjectorCommand asked = projectorCommand(command, arguments);
        if (!window) return;
        if (asked.kind == ProjectorCommand::Kind::FullScreen) window->setFullScreen(asked.on);
        if (asked.kind == ProjectorCommand::Kind::AllowScale) window->setAllowScale(asked.on);
        if (asked.kind == ProjectorCommand::Kind::ShowMenu) window->setShowMenu(asked.on);
    };
    outputs.copyText = [&window](std::string_view text) {
        if (window) copyToClipboard(window->Handle(), text);
    };
    outputs.pasteText = [&window] { return window ? clipboardText(window->Handle()) : std::string(); };
    // The low bit of GetKeyState is the key's toggle state, as for Caps Lock.
    outputs.keyToggled = [](int code) { return (GetKeyState(code) & 1) != 0; };
    // Frames times the period in milliseconds, with the rate in 8.8 fixed point: at 24 frames a
    // second (6144), 12 frames give 12 × 256000 / 6144 = 500 ms.
    if (options.frames)
        outputs.clock = [&framesRun, rate] { return framesRun * 256000.0 / rate; };
    else
        outputs.clock = [started] {
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        };
    // The runtime and the player refer to each other through attach and the pointer. Declared in
    // this order, the player is destroyed before the runtime it points to.
    script::runtime::Runtime runtime(movie.header.version, std::move(outputs));
    display::MoviePlayer player(std::move(movie), platform, &runtime);
    runtime.attach(player);

    if (options.frames) {
        // fscommand quit ends the run after the frame that called it. The
        // sound of each frame is mixed after it has run, written or not: what
        // scripts see of it (position, onSoundComplete) is the same either way.
        std::vector<std::int16_t> sound, piece;
        std::uint64_t mixed = 0;
        // A frame that asks to quit is still counted and its sound mixed, because the check comes
        // before the next frame.
        for (; framesRun < *options.frames && !runtime.quitRequested(); ++framesRun) {
            player.advanceFrame();
            // The count is cumulative, so the pieces add up to exactly framesOfMovieFrames for the
            // frames run so far. The factor 2 is for the two stereo channels.
            const std::uint64_t due = audio::framesOfMovieFrames(framesRun + 1, rate);
            piece.resize(2 * (due - mixed));
            // Mixed even without --audio, so scripts see the same sound state either way.
            player.mixer().mix(piece);
            mixed = due;
            if (options.audio) sound.insert(sound.end(), piece.begin(), piece.end());
        }
        if (options.audio) writeAudio(sound, *options.audio);
    } else {
        // The title bytes are UTF-8 from version 6 on and ANSI before, as movieTitle decides.
        StageWindow stage(instance, player,
                          winkit::Widen(title.bytes, title.utf8 ? winkit::Encoding::Utf8 : winkit::Encoding::Ansi));
        window = &stage;
        stage.setQuitCheck([&runtime] { return runtime.quitRequested(); });
        stage.setKeyHandler([&runtime](bool down, int code, int ascii) {
            if (down)
                runtime.keyPressed(code, ascii);
            else
                runtime.keyReleased(code, ascii);
        });
        stage.setTypingHandler([&runtime](std::u32string_view typed) { runtime.charactersTyped(typed); });
        stage.setKeyboardLostHandler([&runtime] { runtime.keysLost(); });
        stage.setBlinkHandler([&runtime] { runtime.caretBlink(); });
        stage.setWheelHandler([&runtime](int lines) { runtime.wheelTurned(lines); });
        stage.setPointerHiddenCheck([&runtime] { return runtime.stage().pointerHidden(); });
        AudioOut speaker;
        std::vector<std::int16_t> mixed;
        // Feeds the speaker until it wants no more, two samples per sample frame.
        stage.setTick([&] {
            while (const std::size_t frames = speaker.wanted()) {
                mixed.resize(2 * frames);
                player.mixer().mix(mixed);
                speaker.feed(mixed);
            }
        });
        StageWindow::MovieLink link;
        link.scaleMode = [&runtime] { return scaleModeNamed(runtime.stage().windowSettings().scaleMode); };
        link.align = [&runtime] { return stageAlignNamed(runtime.stage().windowSettings().align); };
        link.showMenu = [&runtime] { return runtime.stage().windowSettings().showMenu; };
        link.resized = [&runtime](int width, int height) { runtime.stage().windowResized(width, height); };
        link.quality = [&runtime] { return std::string(runtime.quality()); };
        link.setQuality = [&runtime](const std::string& quality) { runtime.setQuality(quality); };
        // Reports editing only when the keyboard focus is an editable text field.
        link.editing = [&runtime] {
            const display::DisplayObject* focus = runtime.textInput().focus();
            return focus && focus->kind() == display::CharacterKind::EditText;
        };
        stage.setMovieLink(std::move(link));
        // Returns when the window's run ends. The pointer is cleared before the stage goes out of
        // scope, so no output reaches a destroyed window.
        stage.play(showCommand);
        window = nullptr;
    }
    // Taken from the final state after either kind of run.
    if (options.snapshot) writeSnapshot(player, *options.snapshot);
    return 0;
}

// Without a window the message goes to standard error; otherwise to an error box.
int reportFailure(bool windowless, const std::string& reason, int exitCode) {
    // Windowless runs write to standard error with a "Player: " prefix; windowed runs show a box.
    if (windowless) {
        const std::string line = "Player: " + reason + "\n";
        DWORD written = 0;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    } else {
        MessageBoxW(nullptr, winkit::Widen(reason, winkit::Encoding::Utf8).c_str(), L"Player", MB_OK | MB_ICONERROR);
    }
    return exitCode;
}

}  // namespace

// windowless is decided before parsing, so a bad argument in a --frames run is still reported on
// standard error.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    bool windowless = false;
    try {
        const std::vector<std::wstring> arguments = commandLineArguments();
        windowless = asksForNoWindow(arguments);
        return play(instance, showCommand, parseArguments(arguments));
    } catch (const PlayerError& error) {
        return reportFailure(windowless, error.what(), error.exitCode());
    } catch (const std::exception& error) {
        return reportFailure(windowless, std::string("Unexpected failure: ") + error.what(), kUnexpectedFailure);
    }
}
