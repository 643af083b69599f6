// The script tables (tests/scripts/*.cases), made into movies at build time
// (build/.../script-fixtures), each run as the conformance corpus runs a
// movie: Player.exe --frames N --trace FILE, and the trace compared line for
// line with the table's. One test per case, named after it, so that
// --gtest_filter=ScriptTraces.*/name runs one.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "PlayerRun.h"
#include "rig/Environment.h"
#include "support/ScratchFolder.h"
#include "winkit/TextConversion.h"

namespace {

struct ScriptCase {
    std::string name;
    int frames = 1;
    std::string table;
};

// gtest names the case by this when it fails.
void PrintTo(const ScriptCase& c, std::ostream* out) { *out << c.table << ": " << c.name; }

std::filesystem::path FixturePath(const std::string& file) {
    return std::filesystem::path(rig::BuildPath(L"script-fixtures")) / file;
}

std::vector<ScriptCase> Cases() {
    std::vector<ScriptCase> cases;
    std::ifstream index(FixturePath("cases.tsv"));
    std::string line;
    while (std::getline(index, line)) {
        std::istringstream fields(line);
        ScriptCase c;
        if (fields >> c.name >> c.frames >> c.table) cases.push_back(c);
    }
    return cases;
}

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ScriptTraces : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptTraces, TraceAsTheTableSays) {
    const ScriptCase& c = GetParam();
    SCOPED_TRACE(c.table + ", case " + c.name);
    testsupport::ScratchFolder folder;
    const std::filesystem::path trace = folder.path() / "trace.txt";
    const e2e::PlayerRun done = e2e::RunPlayer({L"--frames", std::to_wstring(c.frames), L"--trace", trace.wstring(),
                                                FixturePath(c.name + ".swf").wstring()},
                                               std::chrono::seconds(30));
    ASSERT_EQ(done.exitCode, 0u) << done.errors;
    EXPECT_EQ(ReadText(trace), ReadText(FixturePath(c.name + ".expected")));
}

// The tables are read when the program starts; without them the suite has
// one failing case that says so.
std::vector<ScriptCase> CasesOrMissing() {
    std::vector<ScriptCase> cases;
    try {
        cases = Cases();
    } catch (const std::exception&) {
        // Not started by ctest: no build tree to read; the case below says so.
    }
    if (cases.empty()) cases.push_back({"no_script_fixtures_built", 1, "cases.tsv"});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(, ScriptTraces, ::testing::ValuesIn(CasesOrMissing()),
                         [](const ::testing::TestParamInfo<ScriptCase>& info) { return info.param.name; });

}  // namespace
