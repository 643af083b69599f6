// What the display list starts on the mixer: a button's sounds on its four
// transitions, a removed clip's sounds, and a timeline's stream through
// steps, loops and jumps.

#include "DisplayFixtures.h"
#include "player/audio/Mixer.h"

#include <gtest/gtest.h>

using namespace fixtures;
using player::display::MoviePlayer;

namespace {

namespace condition = format::button_condition;

// A sound of 16-bit samples at 44.1 kHz, all `level`, a second long.
format::DefineSound constant(std::int16_t level, std::uint32_t frames = 44100) {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t i = 0; i < frames; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(level));
        bytes.push_back(static_cast<std::uint8_t>(level >> 8));
    }
    return format::DefineSound{format::SoundShape{3, 3, true, false}, frames, 0, format::Payload(std::move(bytes))};
}

format::SoundStreamBlock block(std::int16_t level) {
    return format::SoundStreamBlock{0, 0, constant(level, 3675).data};  // one frame at 12 fps
}

std::int16_t heard(MoviePlayer& player) {
    std::vector<std::int16_t> out(2 * 100);
    player.mixer().mix(out);
    return out[2 * 99];
}

struct ButtonSoundCase {
    const char* steps;  // m(ove), d(own), u(p); i(nside) or o(utside)
    std::int16_t level;  // the sum of the sounds of the transitions made
};

class ButtonSounds : public testing::TestWithParam<ButtonSoundCase> {};

TEST_P(ButtonSounds, EachTransitionPlaysItsSound) {
    format::Timeline root = timeline({{place(1, 30)}});
    auto m = movie(std::move(root));
    m.dictionary.emplace(10, rectangle(0, 0, 2000, 2000, {}));
    format::Button b = button(10, 10, 10, 10);
    const std::pair<format::ButtonSoundSlot, std::int16_t> sounds[] = {{format::ButtonSoundSlot::OverUpToIdle, 8000},
                                                                       {format::ButtonSoundSlot::IdleToOverUp, 1000},
                                                                       {format::ButtonSoundSlot::OverUpToOverDown, 2000},
                                                                       {format::ButtonSoundSlot::OverDownToOverUp, 4000}};
    for (const auto& [slot, level] : sounds) {
        const auto id = static_cast<format::CharacterId>(50 + level / 1000);
        m.dictionary.emplace(id, constant(level));
        b.sounds[static_cast<std::size_t>(slot)] = format::ButtonSound{id, {}};
    }
    m.dictionary.emplace(30, b);
    NoPlatform platform;
    MoviePlayer player(std::move(m), platform);
    player.advanceFrame();
    const std::string steps = GetParam().steps;
    for (std::size_t i = 0; i + 1 < steps.size(); i += 3) {
        const double at = steps[i + 1] == 'i' ? 1000 : 3000;
        if (steps[i] == 'm') player.pointerMove(at, at);
        if (steps[i] == 'd') player.pointerDown(at, at);
        if (steps[i] == 'u') player.pointerUp(at, at);
    }
    EXPECT_EQ(heard(player), GetParam().level);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ButtonSounds,
                         testing::Values(ButtonSoundCase{"mi", 1000}, ButtonSoundCase{"mi mo", 9000},
                                         ButtonSoundCase{"mi di", 3000}, ButtonSoundCase{"mi di ui", 7000},
                                         ButtonSoundCase{"mi di mo", 3000}));

TEST(SoundPlay, ARemovedClipsSoundsPlayOnAndItsStreamStops) {
    format::Timeline clipFrames = timeline({{format::StartSound{60, {}, {}}, block(2000)}, {block(2000)}});
    clipFrames.streamHead = format::SoundStreamHead{format::SoundShape{3, 3, true, false}, 3675, 0};
    auto m = movie(timeline({{place(1, 20)}, {removeAt(1)}}));
    m.dictionary.emplace(20, sprite(std::move(clipFrames)));
    m.dictionary.emplace(60, constant(1000));
    NoPlatform platform;
    MoviePlayer player(std::move(m), platform);
    player.advanceFrame();
    EXPECT_EQ(heard(player), 3000);
    player.advanceFrame();
    EXPECT_EQ(heard(player), 1000);
}

TEST(SoundPlay, AStreamFollowsItsTimelineThroughLoopsAndJumps) {
    format::Timeline root = timeline({{block(1000)}, {block(2000)}, {block(3000)}});
    root.streamHead = format::SoundStreamHead{format::SoundShape{3, 3, true, false}, 3675, 0};
    NoPlatform platform;
    MoviePlayer player(movie(std::move(root)), platform);
    std::vector<std::int16_t> out(2 * 3675);
    // Frame by frame, each frame's block follows the last, round the loop too.
    for (std::int16_t level : {1000, 2000, 3000, 1000, 2000}) {
        player.advanceFrame();
        player.mixer().mix(out);
        EXPECT_EQ(out[0], level);
        EXPECT_EQ(out.back(), level);
    }
    // Two frames queued, then a jump: what was queued goes.
    player.advanceFrame();
    player.root().gotoFrame(2);
    player.mixer().mix(out);
    EXPECT_EQ(out[0], 2000);
    // Stopped: the stream runs dry.
    player.root().stop();
    player.advanceFrame();
    player.mixer().mix(out);
    EXPECT_EQ(out[0], 0);
}

}  // namespace
