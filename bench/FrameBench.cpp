// How long the player takes for one frame of a movie at its stage size,
// against the frame's time budget (1 / frame rate): the stand-in movies the
// launcher carries, and any movies named on the command line (the heaviest
// of the conformance corpus, say). A frame is the step of the timeline
// (advanceFrame) and the drawing: the render into a canvas of the stage's
// size plus the copy into the bytes the window blits. Goal: every stand-in
// movie's frame under 25 % of its budget, median.
//
// On a machine that others share the wall-clock figures grow with its load;
// the processor time this thread spent on the frames (a mean over all of
// them: the clock it is read from ticks too coarsely for one frame) does not,
// or much less.
//
//   bench_frames [MOVIE.swf ...]     (Unix paths are taken through Wine)

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/Figures.h"
#include "bench/Files.h"
#include "bench/StageDrawing.h"
#include "player/app/SystemPlatform.h"
#include "player/display/MoviePlayer.h"
#include "player/format/Movie.h"

namespace {

constexpr int kFrames = 120;  // timed, after the first
constexpr double kGoalShare = 0.25;

using bench::ReadAll;
using bench::WindowsPath;

void Measure(const std::filesystem::path& path, player::app::SystemPlatform& platform) {
    const std::string name = path.filename().string();
    try {
        player::display::MoviePlayer player(player::format::parseMovie(ReadAll(path)), platform);
        bench::StageDrawing stage(player);
        const double rate = bench::FrameRate(player);
        const double budget = 1000.0 / rate;

        player.advanceFrame();  // the first frame builds what later frames reuse
        stage.Draw(player);
        const bench::FrameTimes times =
            bench::TimeFrames(kFrames, [&] { player.advanceFrame(); }, [&] { stage.Draw(player); });
        const bench::Summary step = bench::Summarise(times.steps), draw = bench::Summarise(times.draws),
                             frame = bench::Summarise(times.frames);
        std::printf("%-26s %4dx%-4d %6.2f %8.2f %9.3f %9.3f %9.3f %9.3f %7.1f%%  %-6s %8.3f %7.1f%%\n", name.c_str(),
                    stage.Width(), stage.Height(), rate, budget, step.median, draw.median, draw.max, frame.median,
                    100 * frame.median / budget, frame.median <= kGoalShare * budget ? "met" : "MISSED", times.cpuMs,
                    100 * times.cpuMs / budget);
    } catch (const std::exception& error) {
        std::printf("%-26s cannot be played: %s\n", name.c_str(), error.what());
    }
}

}  // namespace

int main(int argc, char** argv) {
    const player::app::ComApartment com;
    player::app::SystemPlatform platform;
    std::printf("%d frames each after the first, at stage size; goal: a frame under %.0f%% of its budget\n", kFrames,
                kGoalShare * 100);
    std::printf("%-26s %9s %6s %8s %9s %9s %9s %9s %8s %7s %8s %8s\n", "movie", "stage", "fps", "budget", "step ms",
                "draw ms", "draw max", "frame ms", "of budget", "goal", "cpu ms", "of budget");
    std::printf("(medians; draw = render + copy for the window; frame = step + draw; cpu = this thread's processor\n"
                " time for a frame, the mean of all of them)\n");
    std::vector<std::filesystem::path> movies;
    for (const auto& entry : std::filesystem::directory_iterator(WindowsPath(JATEKOK_SOURCE_DIR "/assets/movies")))
        if (entry.path().extension() == ".swf") movies.push_back(entry.path());
    std::sort(movies.begin(), movies.end());
    for (const auto& movie : movies) Measure(movie, platform);
    if (argc > 1) std::printf("-- given on the command line\n");
    for (int i = 1; i < argc; ++i) Measure(argv[i][0] == '/' ? WindowsPath(argv[i]) : std::filesystem::path(argv[i]), platform);
    return 0;
}
