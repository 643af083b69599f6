// The player's logic that needs no window: where the movie lies in a
// projector, the command line, when frames fall due, where the stage shows
// in a window of any size, and the window's title.

#include "player/PlayerError.h"
#include "player/format/Projector.h"
#include "player/app/CommandLine.h"
#include "player/app/FrameClock.h"
#include "player/app/MovieTitle.h"
#include "player/app/PlayerMenu.h"
#include "player/app/ProjectorCommand.h"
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

// Appends the lowest count bytes of value, least significant first, so a 4-byte call writes the
// value little-endian.
void appendLe(Bytes& bytes, std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Runs the action and returns the Failure carried by a PlayerError it throws, or nullopt if it
// returns normally; any other exception goes on to the test framework.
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
    // The movie is expected just before the 8-byte trailer: in the first case the offset is
    // (kPlayer + 1'041'345 + 8) − 8 − 1'041'345 = kPlayer, and for a 308-byte file holding 300
    // bytes it is 0.
    constexpr std::uint32_t kSignature = kProjectorSignature;
    constexpr std::uint64_t kPlayer = JATEKOK_PLAYER_IMAGE_SIZE;
    // A file of 7 bytes cannot hold the trailer, and a wrong or byte-swapped signature means no
    // movie at all; a size of 0 is refused on its own; 301 bytes do not fit into the 300 before
    // the trailer, nor does 0xFFFFFFFF into a file of 1000.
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
        // The trailer is a 4-byte signature followed by a 4-byte movie size, both little-endian.
        appendLe(trailer, c.signature, 4);
        appendLe(trailer, c.movieSize, 4);
        // The eight bytes are handed over as a span of fixed extent, the form locateMovie takes.
        const std::span<const std::uint8_t, kTrailerSize> view(trailer.data(), kTrailerSize);
        // Failing cases check only which failure is raised; the others compare the offset and size
        // found.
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
    // The one argument that is not an option is the movie, whether it comes first or last, and a
    // path with spaces passes whole. --frames accepts the full unsigned 32-bit range, 0 and
    // 4294967295 included, and it alone decides whether the run needs no window.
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
        // asksForNoWindow reads the raw arguments and is true exactly when the case gives a frame
        // count.
        EXPECT_EQ(asksForNoWindow(c.arguments), c.frames.has_value());
    }
}

TEST(CommandLine, RefusesWhatItCannotRun) {
    // Each of these command lines must fail with BadArguments: an option without its value, a
    // count that is not a whole number or does not fit into 32 bits, a repeated option, a second
    // movie, an unknown option or an empty movie name.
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
        // The rate is 8.8 fixed point: 0x0C00 is 12 frames a second, 0x0080 one half and 0x0001
        // one 256th.
        std::uint16_t rate;  // 8.8
        std::int64_t ticksPerSecond;
        std::vector<Poll> polls;  // starting at tick 0
    };
    // At 12 frames a second and 1000 ticks, frame k falls due at k × 83.33 ticks, reported rounded
    // up: 84, 167, 250. Polled at 500, frames 1 through 6 are due, and frame 7 at 583.33 gives
    // 584. At 10'000 the backlog exceeds kMostFramesATurn, so only that many run and the schedule
    // restarts there: 10'084. A rate of 0 runs at 120 a second: at 1200 ticks every 10, and at 35
    // the frames due at 20 and 30 run.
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
        // The clock starts at tick 0, the first poll's time, so the first frame is due at once.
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
        // Polling exactly at each nextDue keeps the clock never late, and the assertion that
        // nextDue lies ahead keeps the loop moving; at 30 a second, 600 × 7680 / 256 + 1 = 18'001
        // frames must have run.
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
    // 11000 x 8000 twips is 550 x 400 pixels at one pixel to 20 twips.
    const format::Rect stage550x400{0, 11000, 0, 8000};
    // The scale is the smaller of the two ratios, and the spare space is split evenly. In 1280 x
    // 1004 that is 1280 / 550 ≈ 2.327, so the height is 400 × 2.327 ≈ 931 and y = (1004 − 931) /
    // 2, 36. In 1280 x 400 the scale stays 1 and x = (1280 − 550) / 2 = 365. A client of 0 x 0 is
    // treated as one pixel: the scale is 1/550 and both sides come out as 1.
    const Case cases[] = {
        {"its own size", stage550x400, 550, 400, {1.0, 1.0, 0, 0, 550, 400}},
        {"twice the size", stage550x400, 1100, 800, {2.0, 2.0, 0, 0, 1100, 800}},
        {"wider: bands left and right", stage550x400, 1280, 400, {1.0, 1.0, 365, 0, 550, 400}},
        {"taller: bands above and below", stage550x400, 550, 800, {1.0, 1.0, 0, 200, 550, 400}},
        {"maximised, proportions kept", stage550x400, 1280, 1004, {1280.0 / 550, 1280.0 / 550, 0, 36, 1280, 931}},
        {"smaller", stage550x400, 275, 300, {0.5, 0.5, 0, 50, 275, 200}},
        {"a stage away from the origin", format::Rect{-2000, 9000, 400, 8400}, 1100, 800, {2.0, 2.0, 0, 0, 1100, 800}},
        {"a client of nothing still shows a pixel", stage550x400, 0, 0, {1.0 / 550, 1.0 / 550, 0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StageFit fit = fitStage(c.stage, c.clientWidth, c.clientHeight);
        EXPECT_DOUBLE_EQ(fit.scaleX, c.fit.scaleX);
        EXPECT_DOUBLE_EQ(fit.scaleY, c.fit.scaleY);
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
        // Maps stage twips onto a canvas of the fitted size with the stage's top-left corner at 0,
        // 0; the fit's x and y are not part of it.
        const render::Matrix toCanvas = stageToCanvas(stage, fit);
        // The stage's corners land on the canvas's corners.
        const render::Point topLeft = toCanvas.apply({double(stage.xMin), double(stage.yMin)});
        const render::Point bottomRight = toCanvas.apply({double(stage.xMax), double(stage.yMax)});
        EXPECT_NEAR(topLeft.x, 0, 1e-9);
        EXPECT_NEAR(topLeft.y, 0, 1e-9);
        // Half a pixel is allowed at the far corner because the fitted width and height are
        // rounded to whole pixels.
        EXPECT_NEAR(bottomRight.x, fit.width, 0.5);
        EXPECT_NEAR(bottomRight.y, fit.height, 0.5);
        // A window pixel maps to the twips that are drawn at it.
        for (const auto& [x, y] : {std::pair{fit.x, fit.y}, {fit.x + 37, fit.y + 211}, {width - 1, height - 1}}) {
            // windowToStage inverts the canvas mapping plus the fit's offset, so applying toCanvas
            // and adding x and y back returns the window pixel, including pixels in the bands
            // outside the stage.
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

// Stage.scaleMode and Stage.align in a window of another shape: 550 x 400
// in 1100 x 400 (wider) and in 550 x 800 (taller).
TEST(StageFit, ScaleModesAndAlignment) {
    struct Case {
        const char* name;
        const char* mode;
        const char* align;
        int clientWidth, clientHeight;
        StageFit fit;
    };
    // Mode and alignment names are matched without regard to case. noBorder takes the larger
    // ratio, 2, so the 800-pixel height is centred at (400 − 800) / 2 = −200; exactFit scales each
    // axis on its own; noScale keeps 1 and may stick out, by (450 − 550) / 2 = −50. With both T
    // and B, and both L and R, the stage lands top-left, and an unknown mode falls back to showing
    // all.
    const Case cases[] = {
        {"show all, centred", "showAll", "", 1100, 400, {1, 1, 275, 0, 550, 400}},
        {"show all against the left", "showAll", "L", 1100, 400, {1, 1, 0, 0, 550, 400}},
        {"show all against the right", "SHOWALL", "r", 1100, 400, {1, 1, 550, 0, 550, 400}},
        {"show all at the bottom", "showAll", "B", 550, 800, {1, 1, 0, 400, 550, 400}},
        {"no border fills and cuts top and bottom", "noBorder", "", 1100, 400, {2, 2, 0, -200, 1100, 800}},
        {"no border kept to the top", "noBorder", "T", 1100, 400, {2, 2, 0, 0, 1100, 800}},
        {"exact fit stretches", "exactFit", "TL", 1100, 400, {2, 1, 0, 0, 1100, 400}},
        {"no scale, centred", "noScale", "", 1100, 800, {1, 1, 275, 200, 550, 400}},
        {"no scale, bottom right", "noScale", "BR", 1100, 800, {1, 1, 550, 400, 550, 400}},
        {"no scale in a smaller window sticks out", "noScale", "", 450, 300, {1, 1, -50, -50, 550, 400}},
        {"no scale: the first of opposite letters", "noScale", "TBRL", 1100, 800, {1, 1, 0, 0, 550, 400}},
        {"an unknown mode shows all", "stretchy", "", 1100, 400, {1, 1, 275, 0, 550, 400}},
    };
    const format::Rect stage{0, 11000, 0, 8000};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StageFit fit =
            fitStage(stage, c.clientWidth, c.clientHeight, scaleModeNamed(c.mode), stageAlignNamed(c.align));
        EXPECT_DOUBLE_EQ(fit.scaleX, c.fit.scaleX);
        EXPECT_DOUBLE_EQ(fit.scaleY, c.fit.scaleY);
        EXPECT_EQ(fit.x, c.fit.x);
        EXPECT_EQ(fit.y, c.fit.y);
        EXPECT_EQ(fit.width, c.fit.width);
        EXPECT_EQ(fit.height, c.fit.height);
        // What is drawn is the stage clipped to the window, and its pixels map back.
        const ClientArea seen = visiblePart(fit, c.clientWidth, c.clientHeight);
        EXPECT_EQ(seen.left, std::max(fit.x, 0));
        EXPECT_EQ(seen.bottom, std::min(fit.y + fit.height, c.clientHeight));
        // stageToWindowPart maps twips to a surface whose origin is the visible part's top-left
        // corner, so the window pixel 10 pixels into that part draws at 10, 10.
        const render::Matrix part = stageToWindowPart(stage, fit, seen.left, seen.top);
        const render::Point twips = windowToStage(stage, fit, seen.left + 10, seen.top + 10);
        const render::Point drawn = part.apply(twips);
        EXPECT_NEAR(drawn.x, 10, 1e-9);
        EXPECT_NEAR(drawn.y, 10, 1e-9);
    }
}

// Zoomed in, the point asked for comes to the window's middle unless that
// would show what lies beyond the stage's edge.
TEST(StageFit, ZoomKeepsTheStageOverTheWindow) {
    const format::Rect stage{0, 11000, 0, 8000};  // 550 x 400 in a window of its size
    // The twips shown under the window's middle pixel, at 275, 200.
    const auto middleShows = [&](const StageFit& fit) { return windowToStage(stage, fit, 275, 200); };
    // Zoom 2 on the stage's centre doubles its size to 1100 pixels; the tolerance of 20 twips is
    // one pixel at the unzoomed scale, allowing for rounding.
    const StageFit centred = fitStage(stage, 550, 400, ScaleMode::ShowAll, {}, 2, {5500, 4000});
    EXPECT_DOUBLE_EQ(centred.scaleX, 2);
    EXPECT_EQ(centred.width, 1100);
    EXPECT_NEAR(middleShows(centred).x, 5500, 20);
    EXPECT_NEAR(middleShows(centred).y, 4000, 20);
    const StageFit offCentre = fitStage(stage, 550, 400, ScaleMode::ShowAll, {}, 4, {3000, 2000});
    EXPECT_NEAR(middleShows(offCentre).x, 3000, 20);
    EXPECT_NEAR(middleShows(offCentre).y, 2000, 20);
    // Towards a corner: the stage's corner stops at the window's.
    const StageFit corner = fitStage(stage, 550, 400, ScaleMode::ShowAll, {}, 2, {0, 0});
    EXPECT_EQ(corner.x, 0);
    EXPECT_EQ(corner.y, 0);
    const StageFit far = fitStage(stage, 550, 400, ScaleMode::ShowAll, {}, 2, {11000, 8000});
    EXPECT_EQ(far.x + far.width, 550);
    EXPECT_EQ(far.y + far.height, 400);
    // Only the window's part of a stage zoomed eight times is drawn.
    const StageFit deep = fitStage(stage, 550, 400, ScaleMode::ShowAll, {}, 8, {5500, 4000});
    const ClientArea seen = visiblePart(deep, 550, 400);
    // At zoom 8 the fitted stage is 4400 x 3200 pixels, yet the visible part is exactly the 550 x
    // 400 window.
    EXPECT_EQ(seen.right - seen.left, 550);
    EXPECT_EQ(seen.bottom - seen.top, 400);
}

// The right-click menu: its items, their checks and which are greyed.
TEST(PlayerMenu, ItemsFollowTheMoviesState) {
    // Returns the first item with the command, or nullptr, so a command left out of a list fails
    // the not-null check instead of crashing.
    const auto find = [](const std::vector<MenuItem>& items, MenuCommand command) -> const MenuItem* {
        for (const MenuItem& item : items)
            if (item.command == command) return &item;
        return nullptr;
    };
    // Apart from quality and frames the state is left at its defaults, which the checks read as
    // playing, looping and unzoomed.
    MenuState playing;
    playing.quality = "HIGH";
    playing.frame = 3;
    playing.frameCount = 10;
    const std::vector<MenuItem> full = menuItems(playing);
    for (MenuCommand c : {MenuCommand::ZoomIn, MenuCommand::ZoomOut, MenuCommand::ShowAll, MenuCommand::QualityLow,
                          MenuCommand::QualityMedium, MenuCommand::QualityHigh, MenuCommand::Play, MenuCommand::Loop,
                          MenuCommand::Rewind, MenuCommand::Forward, MenuCommand::Back, MenuCommand::About})
        EXPECT_NE(find(full, c), nullptr) << int(c);
    EXPECT_TRUE(find(full, MenuCommand::Play)->checked);
    EXPECT_TRUE(find(full, MenuCommand::Loop)->checked);
    EXPECT_TRUE(find(full, MenuCommand::QualityHigh)->checked);
    EXPECT_FALSE(find(full, MenuCommand::QualityLow)->checked);
    EXPECT_TRUE(find(full, MenuCommand::ShowAll)->checked);
    EXPECT_FALSE(find(full, MenuCommand::ZoomOut)->enabled);  // not zoomed: nothing to zoom out of

    MenuState stopped = playing;
    stopped.playing = false;
    stopped.loop = false;
    // Frame 10 of 10 is the last, so Forward is greyed while Back stays available; zoom 4 enables
    // ZoomOut and unchecks ShowAll.
    stopped.frame = 10;
    stopped.zoom = 4;
    const std::vector<MenuItem> atEnd = menuItems(stopped);
    EXPECT_FALSE(find(atEnd, MenuCommand::Play)->checked);
    EXPECT_FALSE(find(atEnd, MenuCommand::Loop)->checked);
    EXPECT_FALSE(find(atEnd, MenuCommand::Forward)->enabled);  // on the last frame
    EXPECT_TRUE(find(atEnd, MenuCommand::Back)->enabled);
    EXPECT_TRUE(find(atEnd, MenuCommand::ZoomOut)->enabled);
    EXPECT_FALSE(find(atEnd, MenuCommand::ShowAll)->checked);

    // A movie of one frame: nothing on its timeline can act.
    MenuState still = playing;
    // With one frame, the current frame is also the last.
    still.frame = still.frameCount = 1;
    for (MenuCommand c : {MenuCommand::Play, MenuCommand::Loop, MenuCommand::Rewind, MenuCommand::Forward,
                          MenuCommand::Back})
        EXPECT_FALSE(find(menuItems(still), c)->enabled) << int(c);

    // The short form a movie may ask for keeps only About.
    MenuState shortForm = playing;
    // With fullMenu off, About is the only item left.
    shortForm.fullMenu = false;
    const std::vector<MenuItem> few = menuItems(shortForm);
    ASSERT_EQ(few.size(), 1u);
    EXPECT_EQ(few[0].command, MenuCommand::About);
}

TEST(ProjectorCommand, ReadsTheWindowsSwitches) {
    using Kind = ProjectorCommand::Kind;
    struct Case {
        const char* command;
        const char* arguments;
        Kind kind;
        bool on;
    } cases[] = {
        {"fullscreen", "true", Kind::FullScreen, true}, {"FullScreen", "0", Kind::FullScreen, false},
        {"allowscale", "false", Kind::AllowScale, false}, {"showmenu", "false", Kind::ShowMenu, false},
        {"SHOWMENU", "1", Kind::ShowMenu, true},          {"exec", "calc.exe", Kind::Ignored, false},
        {"trapallkeys", "true", Kind::Ignored, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.arguments);
        const ProjectorCommand got = projectorCommand(c.command, c.arguments);
        EXPECT_EQ(got.kind, c.kind);
        if (c.kind != Kind::Ignored) EXPECT_EQ(got.on, c.on);
    }
}

// Zoom doubles on ZoomIn, halves on ZoomOut down to no less than 1, and ShowAll returns to 1;
// twenty steps in, which would otherwise reach 2^20, end at no more than 64.
TEST(PlayerMenu, ZoomStepsStayWithinTheirBounds) {
    EXPECT_EQ(zoomAfter(MenuCommand::ZoomIn, 1), 2);
    EXPECT_EQ(zoomAfter(MenuCommand::ZoomOut, 4), 2);
    EXPECT_EQ(zoomAfter(MenuCommand::ZoomOut, 1), 1);  // never smaller than the whole stage
    EXPECT_EQ(zoomAfter(MenuCommand::ShowAll, 16), 1);
    double zoom = 1;
    for (int i = 0; i < 20; ++i) zoom = zoomAfter(MenuCommand::ZoomIn, zoom);
    EXPECT_LE(zoom, 64);
}

TEST(MovieTitle, IsTheRootsFirstFrameLabel) {
    // Builds a control tag carrying a frame label.
    const auto label = [](std::string name) { return format::ControlTag{format::FrameLabel{std::move(name)}}; };
    const auto background = format::ControlTag{format::SetBackgroundColor{}};
    struct Case {
        const char* name;
        std::uint8_t version;
        std::vector<std::vector<format::ControlTag>> frames;
        std::string title;
        bool utf8;
    };
    // The first label on the root timeline, in whatever frame, gives the title, and later labels
    // are ignored; when that first label is empty the title is "(untitled)". Movies of version 6
    // and later are marked UTF-8, while for version 5 the label's bytes pass through as they are
    // and utf8 is false.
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
        // Each list of tags becomes one frame of the root timeline.
        for (const auto& tags : c.frames) movie.root.frames.push_back(format::Frame{tags});
        const MovieTitle title = movieTitle(movie);
        EXPECT_EQ(title.bytes, c.title);
        EXPECT_EQ(title.utf8, c.utf8);
    }
}
