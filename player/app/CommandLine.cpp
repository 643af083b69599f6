/*
 * Turns the wide-string command line into Options. Anything malformed is refused with a
 * PlayerError of kind BadArguments, whose message ends with the usage line. Each option may appear
 * once and takes the following argument as its value. Any other argument starting with "--" is
 * rejected, and whatever remains is the single movie. asksForNoWindow only scans for two flags, so
 * it can run before parsing and still decide where a parse failure is reported.
 */
#include "player/app/CommandLine.h"

#include "player/PlayerError.h"

#include <limits>

namespace player::app {
namespace {

constexpr char kUsage[] = "Usage: Player.exe [--frames N] [--trace FILE] [--snapshot FILE.png] [--audio FILE.wav] [MOVIE]";

[[noreturn]] void refuse(const std::string& why) {
    throw PlayerError(Failure::BadArguments, why + "\n" + kUsage);
}

std::string narrow(const std::wstring& text) {
    std::string ascii;
    // Used only inside messages: each character outside ASCII becomes '?'.
    for (wchar_t c : text) ascii += c < 0x80 ? static_cast<char>(c) : '?';
    return ascii;
}

std::uint32_t frameCount(const std::wstring& text) {
    // Ten digits at most fit a uint64 without overflow, so the range check below sees the true
    // value: "4294967295" passes, "4294967296" is too many, and "" or "+5" is refused.
    if (text.empty() || text.size() > 10) refuse("--frames needs a whole number, not \"" + narrow(text) + "\".");
    std::uint64_t value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') refuse("--frames needs a whole number, not \"" + narrow(text) + "\".");
        value = value * 10 + static_cast<unsigned>(c - L'0');
    }
    if (value > std::numeric_limits<std::uint32_t>::max()) refuse("--frames " + narrow(text) + " is too many.");
    return static_cast<std::uint32_t>(value);
}

}  // namespace

Options parseArguments(std::span<const std::wstring> arguments) {
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::wstring& argument = arguments[i];
        // Consumes the next argument, so it is not read as an option itself. An option with
        // nothing after it is refused.
        const auto value = [&]() -> const std::wstring& {
            if (i + 1 >= arguments.size()) refuse(narrow(argument) + " needs a value.");
            return arguments[++i];
        };
        // Refuses a repeat even when it gives the same value, because only whether the field is
        // set is checked.
        const auto once = [&](auto& field) {
            if (field) refuse(narrow(argument) + " is given twice.");
        };
        if (argument == L"--frames") {
            once(options.frames);
            options.frames = frameCount(value());
        } else if (argument == L"--trace") {
            once(options.trace);
            options.trace = value();
        } else if (argument == L"--snapshot") {
            once(options.snapshot);
            options.snapshot = value();
        } else if (argument == L"--audio") {
            once(options.audio);
            options.audio = value();
        } else if (argument.starts_with(L"--")) {
            refuse("Unknown option " + narrow(argument) + ".");
        } else {
            if (options.movie) refuse("Only one movie can be played at a time.");
            if (argument.empty()) refuse("The movie's file name is empty.");
            options.movie = argument;
        }
    }
    // Checked after every argument is read, so the order of --audio and --frames does not matter.
    if (options.audio && !options.frames) refuse("--audio needs --frames.");
    return options;
}

bool asksForNoWindow(std::span<const std::wstring> arguments) {
    for (const std::wstring& argument : arguments)
        if (argument == L"--frames" || argument == L"--audio") return true;
    return false;
}

}  // namespace player::app
