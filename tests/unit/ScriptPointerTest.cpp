// The script tables' cases that move the mouse (@pointer steps, listed in
// build/.../script-fixtures/pointer.tsv), run in-process: the movie through
// the script machine bound to the display list, the pointer's steps given
// between frames as the window gives them, and the trace compared line for
// line with the table's. (PlayerWindow's test runs those of one frame under
// the real pointer.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "DisplayFixtures.h"
#include "player/format/Movie.h"
#include "player/runtime/Runtime.h"
#include "rig/Environment.h"

namespace {

struct PointerCase {
    std::string name;
    int frames = 1;
    std::string table;
};

void PrintTo(const PointerCase& c, std::ostream* out) { *out << c.table << ": " << c.name; }

struct Step {
    int after = 1;  // root frames run before it
    std::string kind;
    double x = 0, y = 0;  // stage pixels
};

std::filesystem::path FixturePath(const std::string& file) {
    return std::filesystem::path(rig::BuildPath(L"script-fixtures")) / file;
}

std::vector<PointerCase> Cases() {
    std::vector<PointerCase> cases;
    std::ifstream index(FixturePath("pointer.tsv"));
    std::string line;
    while (std::getline(index, line)) {
        std::istringstream fields(line);
        PointerCase c;
        if (fields >> c.name >> c.frames >> c.table) cases.push_back(c);
    }
    return cases;
}

std::vector<Step> Steps(const std::string& name) {
    std::vector<Step> steps;
    std::ifstream in(FixturePath(name + ".pointer"));
    Step step;
    while (in >> step.after >> step.kind >> step.x >> step.y) steps.push_back(step);
    return steps;
}

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ScriptPointer : public ::testing::TestWithParam<PointerCase> {};

TEST_P(ScriptPointer, TraceAsTheTableSays) {
    const PointerCase& c = GetParam();
    const std::string bytes = ReadText(FixturePath(c.name + ".swf"));
    ASSERT_FALSE(bytes.empty()) << "no movie for " << c.name;
    player::format::Movie movie = player::format::parseMovie(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));

    std::string trace;
    player::script::runtime::Outputs outputs;
    outputs.trace = [&trace](std::string_view line) { (trace += line) += '\n'; };
    player::script::runtime::Runtime runtime(movie.header.version, std::move(outputs));
    fixtures::NoPlatform platform;
    player::display::MoviePlayer player(std::move(movie), platform, &runtime);
    runtime.attach(player);

    const std::vector<Step> steps = Steps(c.name);
    ASSERT_FALSE(steps.empty()) << "no pointer steps for " << c.name;
    std::size_t next = 0;
    for (int frame = 1; frame <= c.frames; ++frame) {
        player.advanceFrame();
        for (; next < steps.size() && steps[next].after == frame; ++next) {
            const Step& step = steps[next];
            const double x = step.x * 20, y = step.y * 20;
            if (step.kind == "move") player.pointerMove(x, y);
            if (step.kind == "down") player.pointerDown(x, y);
            if (step.kind == "up") player.pointerUp(x, y);
        }
    }
    EXPECT_EQ(next, steps.size()) << "steps after the last frame";
    EXPECT_EQ(trace, ReadText(FixturePath(c.name + ".expected")));
}

std::vector<PointerCase> CasesOrMissing() {
    std::vector<PointerCase> cases;
    try {
        cases = Cases();
    } catch (const std::exception&) {
        // Not started by ctest: no build tree to read; the case below says so.
    }
    if (cases.empty()) cases.push_back({"no_pointer_fixtures_built", 1, "pointer.tsv"});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(, ScriptPointer, ::testing::ValuesIn(CasesOrMissing()),
                         [](const ::testing::TestParamInfo<PointerCase>& info) { return info.param.name; });

}  // namespace
