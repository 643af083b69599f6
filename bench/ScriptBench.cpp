// How long the player's frames take when scripts do the work, against the
// frame's time budget (1 / frame rate), on the movies that
// assets/tools/make_bench_movies.py writes at build time:
//
// - script_loop.swf: every frame a million turns of arithmetic and property
//   access (a clip's _x written and read back). Each frame is timed, the
//   first too: the script is the frame. Also given per turn.
// - clips_200.swf: 200 clips each moved by its onEnterFrame handler; the
//   first frame (which sets the handlers) untimed, then 120 frames.
//
// A frame is the step (advanceFrame: the scripts and the display list) and
// the drawing (render into a stage-sized canvas, copy for the window).
//
//   bench_scripts [MOVIE.swf ...]     (default: the two; Unix paths through Wine)

#include <windows.h>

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
#include "player/runtime/Runtime.h"

namespace {

struct Plan {
    const char* file;
    int frames;        // timed
    bool timeFirst;    // the first frame counts
    double turns;      // loop turns a frame, for the cost of one (0: none)
};

constexpr Plan kPlans[] = {
    {"script_loop.swf", 6, true, 1e6},
    {"clips_200.swf", 120, false, 0},
};

void Measure(const std::filesystem::path& path, const Plan& plan, player::app::SystemPlatform& platform) {
    const std::string name = path.filename().string();
    try {
        player::format::Movie movie = player::format::parseMovie(bench::ReadAll(path));
        // The scripts run as in the player: traces dropped, time one frame's period a frame.
        int framesRun = 0;
        const double movieRate =
            (movie.header.frameRate == 0 ? player::app::kFullSpeedRate : movie.header.frameRate) / 256.0;
        player::script::runtime::Outputs outputs;
        outputs.trace = [](std::string_view) {};
        outputs.command = [](std::string_view, std::string_view) {};
        outputs.clock = [&framesRun, movieRate] { return framesRun * 1000.0 / movieRate; };
        player::script::runtime::Runtime runtime(movie.header.version, std::move(outputs));
        player::display::MoviePlayer player(std::move(movie), platform, &runtime);
        runtime.attach(player);
        bench::StageDrawing stage(player);
        const double budget = 1000.0 / movieRate;

        if (!plan.timeFirst) {
            player.advanceFrame();
            ++framesRun;
            stage.Draw(player);
        }
        const bench::FrameTimes times = bench::TimeFrames(
            plan.frames,
            [&] {
                player.advanceFrame();
                ++framesRun;
            },
            [&] { stage.Draw(player); });
        const bench::Summary step = bench::Summarise(times.steps), draw = bench::Summarise(times.draws),
                             frame = bench::Summarise(times.frames);
        std::printf("%-18s %6d %6.1f %8.2f %10.3f %10.3f %10.3f %10.3f %10.3f %9.1f%% %10.3f", name.c_str(),
                    plan.frames, movieRate, budget, step.median, step.min, step.max, draw.median, frame.median,
                    100 * frame.median / budget, times.cpuMs);
        if (plan.turns > 0)
            std::printf("  %.1f ns a turn (cpu %.1f)", 1e6 * step.median / plan.turns, 1e6 * times.cpuMs / plan.turns);
        std::printf("\n");
    } catch (const std::exception& error) {
        std::printf("%-18s cannot be played: %s\n", name.c_str(), error.what());
    }
}

}  // namespace

int main(int argc, char** argv) {
    const player::app::ComApartment com;
    player::app::SystemPlatform platform;
    std::printf("%-18s %6s %6s %8s %10s %10s %10s %10s %10s %10s %10s\n", "movie", "frames", "fps", "budget", "step ms",
                "step min", "step max", "draw ms", "frame ms", "of budget", "cpu ms");
    std::printf("(medians unless named; draw = render + copy for the window; frame = step + draw; cpu = this\n"
                " thread's processor time for a frame, the mean of all of them)\n");
    const std::filesystem::path folder = bench::WindowsPath(JATEKOK_BENCH_MOVIES);
    for (const Plan& plan : kPlans) {
        bool given = argc <= 1;
        std::filesystem::path path = folder / plan.file;
        for (int i = 1; i < argc; ++i) {
            const std::filesystem::path named = argv[i][0] == '/' ? bench::WindowsPath(argv[i]) : argv[i];
            if (named.filename() == plan.file) {
                path = named;
                given = true;
            }
        }
        if (given) Measure(path, plan, platform);
    }
    return 0;
}
