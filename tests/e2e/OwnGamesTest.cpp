// The launcher built with a person's own files (the ctest fixture
// own_games_tree builds own-games/tree/Jatekok.exe): another GUI program as
// the player, Cannon's movie as "mumu.SWF", Word's as "GBALL.swf" and Twins'
// picture as "Mumu.JPG". Each lands under the game's own resource name, the
// rest keep their stand-ins, and a tile starts the person's player with the
// movie behind it.
#include <cstdint>
#include <string>
#include <vector>

#include "LauncherFixture.h"
#include "SourceTree.h"
#include "StoredLayout.h"
#include "player/format/Projector.h"
#include "winkit/TextConversion.h"

using namespace std::chrono_literals;

namespace {

using Bytes = std::vector<unsigned char>;

// The launcher built from the files under own-games\own, relative to the build folder.
const wchar_t* const OwnTree = L"own-games\\tree\\Jatekok.exe";

// OwnFile reads inputs from the build folder and SourceFile reads from the source tree, so each
// case compares built output with the files it was made from.
Bytes OwnFile(const wchar_t* relative) {
    return testsupport::ReadAll(rig::BuildPath(std::wstring(L"own-games\\own\\") + relative));
}
Bytes SourceFile(const char* relative) { return testsupport::ReadAll(e2e::SourcePath(relative)); }

// Read from the program file itself, in the language the launcher's
// resources are written in.
class ProgramResources {
public:
    // Loading it as a data file and image resource lets the resources be read without running its
    // code. A failed load leaves module_ null, which Loaded reports.
    explicit ProgramResources(const std::wstring& program)
        : module_(LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {
    }
    ~ProgramResources() {
        if (module_) FreeLibrary(module_);
    }
    ProgramResources(const ProgramResources&) = delete;
    ProgramResources& operator=(const ProgramResources&) = delete;

    bool Loaded() const { return module_ != nullptr; }
    Bytes RawData(const wchar_t* name) const {
        // Type 10 is RT_RCDATA. Only the Hungarian-language entry is looked up, so a name that
        // exists only in another language gives an empty vector.
        HRSRC found = FindResourceExW(module_, MAKEINTRESOURCEW(10), name, MAKELANGID(LANG_HUNGARIAN, SUBLANG_DEFAULT));
        if (!found) return {};
        const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(module_, found)));
        // The bytes are copied out, so the result outlives the module freed by the destructor.
        return {bytes, bytes + SizeofResource(module_, found)};
    }

private:
    HMODULE module_;
};

TEST(OwnGames, ResourcesCarryTheGivenFilesAndTheStandInsForTheRest) {
    const ProgramResources program(rig::BuildPath(OwnTree));
    ASSERT_TRUE(program.Loaded()) << "no own-games/tree/Jatekok.exe";
    const struct {
        const wchar_t* resource;
        Bytes expected;
        const char* from;
    } cases[] = {
        {L"player", OwnFile(L"OwnPlayer.exe"), "the own player, not padded"},
        {L"Mumu", SourceFile("assets/movies/Cannon.swf"), "mumu.SWF"},
        {L"GBall", SourceFile("assets/movies/Word.swf"), "GBALL.swf"},
        {L"Image7", SourceFile("assets/pictures/Twins.jpg"), "Mumu.JPG, in Mumu's picture control"},
        {L"Image6", SourceFile("assets/pictures/GBall.jpg"), "GBall's stand-in picture: none given"},
        {L"Cannon", SourceFile("assets/movies/Cannon.swf"), "Cannon's stand-in movie"},
        {L"Word", SourceFile("assets/movies/Word.swf"), "Word's stand-in movie"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(winkit::Utf8(entry.resource));
        // An empty expected file would compare equal to a missing resource, which is also empty,
        // so an empty file fails here first.
        ASSERT_FALSE(entry.expected.empty());
        EXPECT_TRUE(program.RawData(entry.resource) == entry.expected) << "is not " << entry.from;
    }
}

class OwnGamesLauncher : public LauncherFixture {};

TEST_F(OwnGamesLauncher, TileStartsTheOwnPlayerWithTheGamesOwnMovie) {
    ASSERT_NO_FATAL_FAILURE(StartLauncher({.program = OwnTree, .until = LaunchOptions::Until::Answering}));
    const RECT picture = e2e::layout::PictureRect(e2e::layout::TileOf(L"Mumu"));
    // Centre of Mumu's picture on the stored layout, moved into screen coordinates before the
    // click.
    const POINT middle = OnScreen(POINT{(picture.left + picture.right) / 2, (picture.top + picture.bottom) / 2});
    rig::Click(middle.x, middle.y);

    HWND ownPlayer = nullptr;
    // The assignment inside the predicate keeps the handle found on the successful poll.
    ASSERT_TRUE(rig::WaitUntil([&] { return (ownPlayer = FindWindowW(L"OwnPlayer", nullptr)) != nullptr; }, 20s))
        << "the own player did not start";
    // The expected image is the player's bytes, then the movie, then a trailer built from the
    // movie's length, in that order.
    Bytes expected = OwnFile(L"OwnPlayer.exe");
    const Bytes movie = SourceFile("assets/movies/Cannon.swf");
    expected.insert(expected.end(), movie.begin(), movie.end());
    const player::Trailer trailer = player::projectorTrailer(static_cast<std::uint32_t>(movie.size()));
    expected.insert(expected.end(), trailer.begin(), trailer.end());
    EXPECT_TRUE(testsupport::ReadAll(ProjectorImage()) == expected)
        << "Proba.exe is not the own player, mumu.SWF and the trailer";

    // The player is closed and its window awaited first, so the final check sees whether the
    // launcher answers again after the game.
    rig::Key(ownPlayer, "alt+F4");
    ASSERT_TRUE(rig::WaitUntil([&] { return !IsWindow(ownPlayer); }, 10s)) << "the own player did not end";
    EXPECT_TRUE(Answers(window_, 10s)) << "the launcher did not come back after the game";
}

}  // namespace
