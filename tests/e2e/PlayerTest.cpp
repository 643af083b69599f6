// The stand-in player as the launcher starts it: a projector image whose
// trailer names the movie in front of it. Good images open a window of the
// movie's stage size; bad ones get an error box and an exit code of their own.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "SourceTree.h"
#include "player/format/Projector.h"
#include "rig/Rig.h"
#include "support/ScratchFolder.h"

using namespace std::chrono_literals;
using Bytes = std::vector<unsigned char>;

namespace {

const Bytes& Player() {
    static const Bytes player = testsupport::ReadAll(rig::BuildPath(L"player\\Player-padded.exe"));
    return player;
}

Bytes Movie(const char* name) {
    return testsupport::ReadAll(e2e::SourcePath(std::string("assets/movies/") + name + ".swf"));
}

void AppendLittleEndian32(Bytes& bytes, std::uint32_t value) {
    bytes.resize(bytes.size() + 4);
    player::writeLittleEndian32(bytes.data() + bytes.size() - 4, value);
}

// Player, movie, then the trailer: signature and the size it announces.
Bytes Image(const Bytes& movie, std::uint32_t signature, std::uint32_t announced) {
    Bytes image = Player();
    image.insert(image.end(), movie.begin(), movie.end());
    AppendLittleEndian32(image, signature);
    AppendLittleEndian32(image, announced);
    return image;
}
Bytes Image(const Bytes& movie, std::uint32_t signature = player::kProjectorSignature) {
    return Image(movie, signature, static_cast<std::uint32_t>(movie.size()));
}

class PlayerImage : public ::testing::Test {
protected:
    rig::Process Start(const Bytes& image) {
        testsupport::WriteAll(folder_.path() / "Proba.exe", image);
        return rig::Process::Start({.program = (folder_.path() / "Proba.exe").wstring()});
    }
    testsupport::ScratchFolder folder_;
};

TEST_F(PlayerImage, ShowsEachKindOfMovieInAWindowOfItsStageSize) {
    struct Case {
        const char* movie;
        const wchar_t* title;  // the name the movie carries
        SIZE stage;
    };
    const Case cases[] = {{"Simon", L"Simon", {550, 400}},  // uncompressed
                          {"Mumu", L"Mumu", {355, 255}},    // compressed
                          {"Bile2", L"Bola", {360, 400}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.movie);
        rig::Process player = Start(Image(Movie(c.movie)));
        HWND window = rig::WaitForWindow(player.Id(), {.className = L"JatekokPlayer"}, 20s);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(rig::WindowText(window), c.title);
        const RECT client = rig::ClientRect(window);
        EXPECT_EQ(client.right - client.left, c.stage.cx);
        EXPECT_EQ(client.bottom - client.top, c.stage.cy);
        rig::Key(window, "alt+F4");
        ASSERT_TRUE(player.Wait(20s));
        EXPECT_EQ(player.ExitCode(), 0u);
    }
}

TEST_F(PlayerImage, RefusesABadImageWithAnErrorBoxAndItsOwnExitCode) {
    const Bytes simon = Movie("Simon");
    const Bytes notAMovie(64, 'x');
    Bytes corruptCompressed = {'C', 'W', 'S', 8};
    AppendLittleEndian32(corruptCompressed, 5000);
    corruptCompressed.insert(corruptCompressed.end(), 40, 0xEE);
    struct Case {
        const char* what;
        Bytes image;
        DWORD exitCode;
    };
    const Case cases[] = {
        {"no trailer at all", Player(), 3},
        {"wrong signature", Image(simon, 0xFA123457), 3},
        {"an empty movie", Image({}), 4},
        {"a size beyond the file",
         Image(simon, player::kProjectorSignature, static_cast<std::uint32_t>(simon.size() * 100)), 5},
        {"not a movie", Image(notAMovie), 6},
        {"a movie cut short", Image(Bytes(simon.begin(), simon.begin() + 12)), 7},
        {"compressed data that does not inflate", Image(corruptCompressed), 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig::Process player = Start(c.image);
        HWND box = rig::WaitForWindow(player.Id(), {.className = L"#32770", .text = L"Player"}, 20s);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(rig::FindWindowOf(player.Id(), {.className = L"JatekokPlayer"}), nullptr);
        bool hasIcon = false;
        for (HWND control : rig::Children(box, {.className = L"Static"}))
            hasIcon = hasIcon || (GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK) == SS_ICON;
        EXPECT_TRUE(hasIcon) << "no error icon";
        rig::Key(box, "Return");
        ASSERT_TRUE(player.Wait(20s));
        EXPECT_EQ(player.ExitCode(), c.exitCode);
    }
}

}  // namespace
