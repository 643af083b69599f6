// The player's logic that needs no window: where the movie lies in a
// projector, the command line, when frames fall due, where the stage shows
// in a window of any size, and the window's title.

#include "player/PlayerError.h"
#include "player/format/Projector.h"
#include "player/app/CommandLine.h"
#include "player/app/FrameClock.h"
#include "player/app/MovieTitle.h"
#include "player/app/StageFit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace player;
using namespace player::app;

namespace {

using Bytes = std::vector<std::uint8_t>;

void appendLe(Bytes& bytes, std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

template <typename Action>
std::optional<Failure> failureOf(Action&& action) {
    try {
        action();
    } catch (const PlayerError& error) {
        return error.failure();
    }
    return std::nullopt;
}

}  // namespace

TEST(LocateMovie, ReadsTheTrailerFromTheEnd) {
    struct Case {
        const char* name;
        std::uint64_t fileSize;
        std::uint32_t signature;
        std::uint32_t movieSize;
        std::optional<MovieExtent> expected;
        std::optional<Failure> failure;
    };
    constexpr std::uint32_t kSignature = kProjectorSignature;
    constexpr std::uint64_t kPlayer = JATEKOK_PLAYER_IMAGE_SIZE;
    const Case cases[] = {
        {"movie after the player", kPlayer + 1'041'345 + 8, kSignature, 1'041'345, MovieExtent{kPlayer, 1'041'345}, {}},
        {"movie fills the file", 308, kSignature, 300, MovieExtent{0, 300}, {}},
        {"file too short for a trailer", 7, kSignature, 1, {}, Failure::NoMovieAttached},
        {"plain executable", 1000, 0x00000000, 0, {}, Failure::NoMovieAttached},
        {"signature off by one", 1000, kSignature + 1, 300, {}, Failure::NoMovieAttached},
        {"signature big-endian", 1000, 0x563412FA, 300, {}, Failure::NoMovieAttached},
        {"zero-sized movie", 1000, kSignature, 0, {}, Failure::EmptyMovie},
        {"one byte beyond the file", 308, kSignature, 301, {}, Failure::MovieBeyondFile},
        {"size near 4 GiB", 1000, kSignature, 0xFFFFFFFF, {}, Failure::MovieBeyondFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes trailer;
        appendLe(trailer, c.signature, 4);
        appendLe(trailer, c.movieSize, 4);
        const std::span<const std::uint8_t, kTrailerSize> view(trailer.data(), kTrailerSize);
        if (c.failure) {
            EXPECT_EQ(failureOf([&] { locateMovie(c.fileSize, view); }), c.failure);
        } else {
            const MovieExtent extent = locateMovie(c.fileSize, view);
            EXPECT_EQ(extent.offset, c.expected->offset);
            EXPECT_EQ(extent.size, c.expected->size);
        }
    }
}


TEST(CommandLine, ReadsTheTestInterface) {
    struct Case {
        const char* name;
        std::vector<std::wstring> arguments;
        std::optional<std::uint32_t> frames;
        std::optional<std::wstring> trace, snapshot, movie;
    };
    const Case cases[] = {
        {"nothing: the attached movie in a window", {}, {}, {}, {}, {}},
        {"a movie in a window", {L"Z:\\m\\a b.swf"}, {}, {}, {}, L"Z:\\m\\a b.swf"},
        {"everything, movie last",
         {L"--frames", L"30", L"--trace", L"t.txt", L"--snapshot", L"s.png", L"m.swf"}, 30u, L"t.txt", L"s.png",
         L"m.swf"},
        {"movie first, options after", {L"m.swf", L"--snapshot", L"s.png", L"--frames", L"1"}, 1u, {}, L"s.png",
         L"m.swf"},
        {"no frames at all", {L"--frames", L"0", L"m.swf"}, 0u, {}, {}, L"m.swf"},
        {"the most frames", {L"--frames", L"4294967295", L"m.swf"}, 4294967295u, {}, {}, L"m.swf"},
        {"the attached movie without a window", {L"--frames", L"5"}, 5u, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Options options = parseArguments(c.arguments);
        EXPECT_EQ(options.frames, c.frames);
        EXPECT_EQ(options.trace, c.trace);
        EXPECT_EQ(options.snapshot, c.snapshot);
        EXPECT_EQ(options.movie, c.movie);
        EXPECT_EQ(asksForNoWindow(c.arguments), c.frames.has_value());
    }
}

TEST(CommandLine, RefusesWhatItCannotRun) {
    const std::pair<const char*, std::vector<std::wstring>> cases[] = {
        {"frames without a number", {L"m.swf", L"--frames"}},
        {"frames not a number", {L"--frames", L"ten", L"m.swf"}},
        {"negative frames", {L"--frames", L"-1", L"m.swf"}},
        {"frames beyond 32 bits", {L"--frames", L"4294967296", L"m.swf"}},
        {"trace without a file", {L"m.swf", L"--trace"}},
        {"an option twice", {L"--frames", L"1", L"--frames", L"2", L"m.swf"}},
        {"two movies", {L"a.swf", L"b.swf"}},
        {"an unknown option", {L"--fullscreen", L"m.swf"}},
        {"an empty movie name", {L""}},
    };
    for (const auto& [name, arguments] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(failureOf([&] { parseArguments(arguments); }), Failure::BadArguments);
    }
    // A run without a window reports even a wrong command line on standard error.
    EXPECT_TRUE(asksForNoWindow(std::vector<std::wstring>{L"--frames", L"ten"}));
}

TEST(FrameClock, FramesFallDueAtTheMoviesRate) {
    struct Poll {
        std::int64_t now;
        int frames;
        std::int64_t nextDue;
    };
    struct Case {
        const char* name;
        std::uint16_t rate;  // 8.8
        std::int64_t ticksPerSecond;
        std::vector<Poll> polls;  // starting at tick 0
    };
    const Case cases[] = {
        {"12 fps: the first frame at once, the next a twelfth of a second later, never early",
         0x0C00, 1000, {{0, 1, 84}, {83, 0, 84}, {84, 1, 167}, {167, 1, 250}}},
        {"late: every frame due runs in one turn, the time of the next stays where it was",
         0x0C00, 1000, {{0, 1, 84}, {500, 6, 584}, {584, 1, 667}}},
        {"too late: a backlog beyond a turn's most is dropped and counting starts again",
         0x0C00, 1000, {{0, 1, 84}, {10'000, kMostFramesATurn, 10'084}, {10'084, 1, 10'167}}},
        {"a fraction of a frame a second", 0x0080, 1000, {{0, 1, 2000}, {1999, 0, 2000}, {2000, 1, 4000}}},
        {"0 plays at full speed", 0x0000, 1200, {{0, 1, 10}, {10, 1, 20}, {35, 2, 40}}},
        {"the slowest rate: one frame in 256 seconds", 0x0001, 10,
         {{0, 1, 2560}, {2560, 1, 5120}, {5120, 1, 7680}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameClock clock(c.rate, c.ticksPerSecond, 0);
        for (const Poll& poll : c.polls) {
            SCOPED_TRACE(poll.now);
            const FrameClock::Turn turn = clock.poll(poll.now);
            EXPECT_EQ(turn.frames, poll.frames);
            EXPECT_EQ(turn.nextDue, poll.nextDue);
        }
    }
}

TEST(FrameClock, HoldsItsRateOverMinutesWithoutDrift) {
    // Periods that are no whole number of ticks: adding up rounded periods
    // would run fast or slow by then.
    const std::pair<std::uint16_t, std::int64_t> cases[] = {{0x1E00, 1000}, {0x0C80, 3}, {0x18CD, 10'000'000}};
    for (const auto& [rate, ticksPerSecond] : cases) {
        SCOPED_TRACE(rate);
        const std::int64_t start = 123'456'789;
        FrameClock clock(rate, ticksPerSecond, start);
        std::int64_t frames = 0, now = start;
        const std::int64_t end = start + 10 * 60 * ticksPerSecond;  // ten minutes
        while (now <= end) {
            const FrameClock::Turn turn = clock.poll(now);
            frames += turn.frames;
            ASSERT_GT(turn.nextDue, now);
            now = turn.nextDue;
        }
        // Frame k is due at k / rate seconds: frames 0 .. floor(600 · rate) have run.
        EXPECT_EQ(frames, 600 * std::int64_t{rate} / 256 + 1);
    }
}

TEST(StageFit, ScalesToFitKeepingProportionsCentred) {
    struct Case {
        const char* name;
        format::Rect stage;  // twips
        int clientWidth, clientHeight;
        StageFit fit;
    };
    const format::Rect stage550x400{0, 11000, 0, 8000};
    const Case cases[] = {
        {"its own size", stage550x400, 550, 400, {1.0, 0, 0, 550, 400}},
        {"twice the size", stage550x400, 1100, 800, {2.0, 0, 0, 1100, 800}},
        {"wider: bands left and right", stage550x400, 1280, 400, {1.0, 365, 0, 550, 400}},
        {"taller: bands above and below", stage550x400, 550, 800, {1.0, 0, 200, 550, 400}},
        {"maximised, proportions kept", stage550x400, 1280, 1004, {1280.0 / 550, 0, 36, 1280, 931}},
        {"smaller", stage550x400, 275, 300, {0.5, 0, 50, 275, 200}},
        {"a stage away from the origin", format::Rect{-2000, 9000, 400, 8400}, 1100, 800, {2.0, 0, 0, 1100, 800}},
        {"a client of nothing still shows a pixel", stage550x400, 0, 0, {1.0 / 550, 0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StageFit fit = fitStage(c.stage, c.clientWidth, c.clientHeight);
        EXPECT_DOUBLE_EQ(fit.scale, c.fit.scale);
        EXPECT_EQ(fit.x, c.fit.x);
        EXPECT_EQ(fit.y, c.fit.y);
        EXPECT_EQ(fit.width, c.fit.width);
        EXPECT_EQ(fit.height, c.fit.height);
    }
}

TEST(StageFit, PointerMapsBackToTheTwipsDrawnThere) {
    const format::Rect stage{-2000, 9000, 400, 8400};  // 550 x 400 pixels, not at the origin
    for (const auto& [width, height] : {std::pair{550, 400}, {1280, 400}, {1280, 1004}, {300, 700}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const StageFit fit = fitStage(stage, width, height);
        const render::Matrix toCanvas = stageToCanvas(stage, fit);
        // The stage's corners land on the canvas's corners.
        const render::Point topLeft = toCanvas.apply({double(stage.xMin), double(stage.yMin)});
        const render::Point bottomRight = toCanvas.apply({double(stage.xMax), double(stage.yMax)});
        EXPECT_NEAR(topLeft.x, 0, 1e-9);
        EXPECT_NEAR(topLeft.y, 0, 1e-9);
        EXPECT_NEAR(bottomRight.x, fit.width, 0.5);
        EXPECT_NEAR(bottomRight.y, fit.height, 0.5);
        // A window pixel maps to the twips that are drawn at it.
        for (const auto& [x, y] : {std::pair{fit.x, fit.y}, {fit.x + 37, fit.y + 211}, {width - 1, height - 1}}) {
            const render::Point twips = windowToStage(stage, fit, x, y);
            const render::Point back = toCanvas.apply(twips);
            EXPECT_NEAR(back.x + fit.x, x, 1e-9);
            EXPECT_NEAR(back.y + fit.y, y, 1e-9);
        }
    }
    // At its own size one pixel is exactly 20 twips.
    const StageFit same = fitStage(stage, 550, 400);
    const render::Point twips = windowToStage(stage, same, 75, 100);
    EXPECT_EQ(twips.x, -2000 + 75 * 20);
    EXPECT_EQ(twips.y, 400 + 100 * 20);
}

TEST(MovieTitle, IsTheRootsFirstFrameLabel) {
    const auto label = [](std::string name) { return format::ControlTag{format::FrameLabel{std::move(name)}}; };
    const auto background = format::ControlTag{format::SetBackgroundColor{}};
    struct Case {
        const char* name;
        std::uint8_t version;
        std::vector<std::vector<format::ControlTag>> frames;
        std::string title;
        bool utf8;
    };
    const Case cases[] = {
        {"no label", 8, {{background}, {}}, "(untitled)", true},
        {"the first of several", 6, {{background, label("Mumu"), label("Other")}, {label("Later")}}, "Mumu", true},
        {"in a later frame", 6, {{background}, {label("Bola")}}, "Bola", true},
        {"empty first", 6, {{label("")}, {label("Later")}}, "(untitled)", true},
        {"before version 6: the author's code page", 5, {{label("K\xe9pek")}}, "K\xe9pek", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        format::Movie movie;
        movie.header.version = c.version;
        for (const auto& tags : c.frames) movie.root.frames.push_back(format::Frame{tags});
        const MovieTitle title = movieTitle(movie);
        EXPECT_EQ(title.bytes, c.title);
        EXPECT_EQ(title.utf8, c.utf8);
    }
}
