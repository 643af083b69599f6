#pragma once
// Everything that can stop the player before its window opens. Each kind ends
// the process with its own exit code, so a caller can tell them apart without
// reading the error box.

#include <stdexcept>
#include <string>

namespace player {

enum class Failure : int {
    CannotReadOwnFile = 2,
    NoMovieAttached = 3,  // no trailer, or its signature does not match
    EmptyMovie = 4,
    MovieBeyondFile = 5,
    NotSwf = 6,
    SwfTruncated = 7,
    SwfInflateFailed = 8,
    WindowFailed = 9,
    // 10: an unexpected failure (Main)
    BadArguments = 11,
    CannotReadMovieFile = 12,  // the movie named on the command line
    CannotWriteOutput = 13,    // the trace or the snapshot
};

class PlayerError : public std::runtime_error {
public:
    PlayerError(Failure failure, const std::string& reason) : std::runtime_error(reason), failure_(failure) {}

    Failure failure() const noexcept { return failure_; }
    int exitCode() const noexcept { return static_cast<int>(failure_); }

private:
    Failure failure_;
};

}  // namespace player
