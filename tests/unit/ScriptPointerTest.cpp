// The script tables' cases that move the mouse or press keys (@pointer and
// @key steps, listed in build/.../script-fixtures/pointer.tsv), run
// in-process: the movie through the script machine bound to the display
// list, the steps given between frames as the window gives them (a key as
// a US keyboard types it), and the trace compared line for line with the
// table's. (PlayerWindow's test runs those of one frame under
// the real pointer.)
#include <gtest/gtest.h>

#include <filesystem>
#include <cctype>
#include <fstream>
#include <map>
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
    std::string keysym;   // a key step's
    int notches = 0;      // a wheel step's: up is positive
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
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Step step;
        if (!(fields >> step.after >> step.kind)) continue;
        if (step.kind == "key" ? bool(fields >> step.keysym) : bool(fields >> step.x >> step.y))
            if (step.kind != "wheel" || fields >> step.notches) steps.push_back(step);
    }
    return steps;
}

// A keysym as the US keyboard types it: the key's code, the characters it
// types, and the modifiers held ("shift+", "ctrl+").
struct KeyStroke {
    int code = 0;
    std::u32string typed;
    bool shift = false, control = false;
};

KeyStroke Stroke(std::string keysym) {
    KeyStroke k;
    for (;;) {
        if (keysym.rfind("shift+", 0) == 0) k.shift = true, keysym.erase(0, 6);
        else if (keysym.rfind("ctrl+", 0) == 0) k.control = true, keysym.erase(0, 5);
        else break;
    }
    static const std::map<std::string, std::pair<int, char32_t>> named = {
        {"Return", {13, U'\r'}}, {"BackSpace", {8, 8}},  {"Tab", {9, 9}},       {"Escape", {27, 27}},
        {"space", {32, U' '}},    {"Left", {37, 0}},      {"Up", {38, 0}},       {"Right", {39, 0}},
        {"Down", {40, 0}},        {"Home", {36, 0}},      {"End", {35, 0}},      {"Delete", {46, 0}},
        {"Insert", {45, 0}},      {"Prior", {33, 0}},     {"Next", {34, 0}},     {"comma", {188, U','}},
        {"period", {190, U'.'}},  {"minus", {189, U'-'}}, {"Shift_L", {16, 0}},  {"Control_L", {17, 0}}, {"Caps_Lock", {20, 0}},
        {"F1", {112, 0}},         {"F12", {123, 0}},      {"KP_5", {101, U'5'}}, {"KP_Add", {107, U'+'}}};
    if (const auto found = named.find(keysym); found != named.end()) {
        k.code = found->second.first;
        if (found->second.second) k.typed = {found->second.second};
    } else if (keysym.size() == 1 && std::isalnum(static_cast<unsigned char>(keysym[0]))) {
        const char c = keysym[0];
        k.code = std::toupper(static_cast<unsigned char>(c));
        if (std::isupper(static_cast<unsigned char>(c))) k.shift = true;
        k.typed = {char32_t(k.shift ? std::toupper(static_cast<unsigned char>(c)) : c)};
    } else {
        ADD_FAILURE() << "no in-process key for keysym " << keysym;
    }
    if (k.control) k.typed = k.code >= 'A' && k.code <= 'Z' ? std::u32string{char32_t(k.code - 'A' + 1)} : U"";
    return k;
}

// Pressed and released as the window passes them on: the modifiers first.
void Press(player::script::runtime::Runtime& runtime, const std::string& keysym) {
    const KeyStroke k = Stroke(keysym);
    if (k.shift) runtime.keyPressed(16, 0);
    if (k.control) runtime.keyPressed(17, 0);
    const int ascii = k.typed.empty() ? 0 : int(k.typed.front());
    runtime.keyPressed(k.code, ascii);
    if (!k.typed.empty()) runtime.charactersTyped(k.typed);
    runtime.keyReleased(k.code, ascii);
    if (k.control) runtime.keyReleased(17, 0);
    if (k.shift) runtime.keyReleased(16, 0);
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
    // Caps Lock turns on and off with each press, as the keyboard's light does.
    bool capsLock = false;
    // The clipboard, as the system's holds one text.
    std::string clipboard;
    outputs.copyText = [&clipboard](std::string_view text) { clipboard = text; };
    outputs.pasteText = [&clipboard] { return clipboard; };
    outputs.keyToggled = [&capsLock](int code) { return code == 20 && capsLock; };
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
            // Three lines a notch, as Windows sets it unless a person changes it.
            if (step.kind == "wheel") runtime.wheelTurned(step.notches * 3);
            if (step.kind == "key") {
                if (step.keysym == "Caps_Lock") capsLock = !capsLock;
                Press(runtime, step.keysym);
            }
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
