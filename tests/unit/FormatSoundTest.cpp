// The sound tags read into records, and damaged ones dropped alone.

#include "SwfWriter.h"
#include "player/format/Movie.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

using namespace swfw;
using namespace player::format;

namespace {

// Adds the closing end() tag and wraps the tags with movie(6, ...) before parsing, so each test
// lists only the tags it is about.
Movie parseTags(const Bytes& tags) { return parseMovie(movie(6, tags + end())); }

// format, rate, 16-bit, stereo as the format packs them in one byte.
Bytes shape(unsigned format, unsigned rate, bool sixteen, bool stereo) {
    // Example: shape(1, 2, true, true) is 1 << 4 | 2 << 2 | 2 | 1 = 0x1B, so the format takes the
    // top four bits and the rate the next two.
    return u8(format << 4 | rate << 2 | (sixteen ? 2 : 0) | (stereo ? 1 : 0));
}

// SOUNDINFO with every part: in 100, out 5000, 3 loops, two envelope points.
const Bytes kFullInfo = u8(0x1F) + u32(100) + u32(5000) + u16(3) + u8(2) + u32(0) + u16(0) + u16(32768) + u32(4410) +
                        u16(32768) + u16(0);

// Collects the control tags of one type from a frame, copied, in the order they were read.
template <class T>
std::vector<T> tagsOf(const Frame& frame) {
    std::vector<T> found;
    for (const ControlTag& t : frame.tags)
        if (const T* p = std::get_if<T>(&t)) found.push_back(*p);
    return found;
}

TEST(FormatSounds, DefineSoundKeepsItsShapeCountAndBytes) {
    const Movie m = parseTags(tag(14, u16(7) + shape(1, 2, true, true) + u32(1234) + raw("\x40\x01\x02")) +
                              tag(14, u16(8) + shape(2, 3, true, false) + u32(1152) + u16(0xFFFE) + raw("\xff\xfb")));
    // gtest builds the message only when the assertion fails, so front() is reached only when
    // problems is not empty.
    ASSERT_TRUE(m.problems.empty()) << m.problems.front();
    const DefineSound* adpcm = m.find<DefineSound>(7);
    ASSERT_TRUE(adpcm);
    EXPECT_EQ(adpcm->shape, (SoundShape{1, 2, true, true}));
    EXPECT_EQ(adpcm->sampleCount, 1234u);
    EXPECT_EQ(adpcm->data.size(), 3u);
    // MP3 data opens with the samples to leave out, which are not part of the frames.
    const DefineSound* mp3 = m.find<DefineSound>(8);
    ASSERT_TRUE(mp3);
    // 0xFFFE read as a signed 16-bit value gives -2, and those two bytes are not counted in data.
    EXPECT_EQ(mp3->seekSamples, -2);
    EXPECT_EQ(mp3->data.size(), 2u);
}

TEST(FormatSounds, StartSoundsCarryEverySoundInfoField) {
    // One frame gets three StartSound records: one with the full info, one with a lone flags byte,
    // and one whose tag names its sound by class.
    const Movie m = parseTags(tag(15, u16(7) + kFullInfo) + tag(15, u16(7) + u8(0x30)) +
                              tag(89, str("Chime") + u8(0)) + showFrame());
    ASSERT_TRUE(m.problems.empty()) << m.problems.front();
    ASSERT_EQ(m.root.frames.size(), 1u);
    const auto starts = tagsOf<StartSound>(m.root.frames[0]);
    ASSERT_EQ(starts.size(), 3u);
    const SoundInfo& full = starts[0].info;
    EXPECT_EQ(starts[0].soundId, 7);
    EXPECT_FALSE(full.syncStop);
    EXPECT_TRUE(full.syncNoMultiple);
    EXPECT_EQ(full.inPoint, 100u);
    EXPECT_EQ(full.outPoint, 5000u);
    EXPECT_EQ(full.loops, 3);
    // Envelope points are read as position, then left, then right: the first point is 0, 0, 32768
    // and the second 4410, 32768, 0.
    ASSERT_EQ(full.envelope.size(), 2u);
    EXPECT_EQ(full.envelope[1].position44, 4410u);
    EXPECT_EQ(full.envelope[1].left, 32768);
    EXPECT_EQ(full.envelope[0].right, 32768);
    EXPECT_TRUE(starts[1].info.syncStop);
    EXPECT_TRUE(starts[1].info.syncNoMultiple);
    // With only the flags byte no in point is read, and loops is 1 rather than 0.
    EXPECT_FALSE(starts[1].info.inPoint);
    EXPECT_EQ(starts[1].info.loops, 1);
    EXPECT_EQ(starts[2].className, "Chime");
}

TEST(FormatSounds, StreamHeadsAndBlocksPerTimeline) {
    // The root streams MP3 (blocks open with their counts); a sprite streams PCM.
    const Bytes mp3Head = tag(45, u8(0x2E) + shape(2, 3, true, true) + u16(3675) + u16(0xFFF0));
    const Bytes sprite =
        tag(39, u16(5) + u16(1) + tag(18, u8(0x0A) + shape(3, 2, true, false) + u16(1837)) + tag(19, raw("\1\2\3\4")) +
                    showFrame() + end());
    // The block inside the sprite stays in the sprite's timeline, so the root's first frame holds
    // only the block that follows the sprite.
    const Movie m = parseTags(mp3Head + sprite + tag(19, u16(1152) + u16(0xFFF8) + raw("\xff\xfb\x90")) + showFrame() +
                              tag(19, u16(0) + u16(0)) + showFrame());
    ASSERT_TRUE(m.problems.empty()) << m.problems.front();
    ASSERT_TRUE(m.root.streamHead);
    EXPECT_EQ(m.root.streamHead->shape, (SoundShape{2, 3, true, true}));
    EXPECT_EQ(m.root.streamHead->samplesPerFrame, 3675);
    EXPECT_EQ(m.root.streamHead->latencySeek, -16);
    ASSERT_EQ(m.root.frames.size(), 2u);
    const auto blocks = tagsOf<SoundStreamBlock>(m.root.frames[0]);
    ASSERT_EQ(blocks.size(), 1u);
    // 1152 samples and then 0xFFF8, which is -8, open the block; only the three bytes after them
    // are data.
    EXPECT_EQ(blocks[0].sampleCount, 1152);
    EXPECT_EQ(blocks[0].seekSamples, -8);
    EXPECT_EQ(blocks[0].data.size(), 3u);
    // A block whose count and seek are both 0 is still kept as a block.
    EXPECT_EQ(tagsOf<SoundStreamBlock>(m.root.frames[1]).size(), 1u);

    const Sprite* clip = m.find<Sprite>(5);
    ASSERT_TRUE(clip && clip->timeline.streamHead);
    EXPECT_EQ(clip->timeline.streamHead->shape.format, 3);
    // at() throws if the sprite has no frame, which fails the test instead of reading out of
    // range.
    const auto spriteBlocks = tagsOf<SoundStreamBlock>(clip->timeline.frames.at(0));
    ASSERT_EQ(spriteBlocks.size(), 1u);
    EXPECT_EQ(spriteBlocks[0].data.size(), 4u);  // PCM blocks are all samples
}

TEST(FormatSounds, ButtonSoundsByTransition) {
    const Bytes button = tag(34, u16(3) + u8(0) + u16(0) + u8(0x0F) + u16(1) + u16(1) + matrix() + cxform({}, {}) + u8(0));
    // Sound ids in slot order are 0, 9, 0, 10; an id of 0 leaves its slot empty and has no info
    // byte after it, while 9 and 10 are each followed by one.
    const Movie m = parseTags(button + tag(17, u16(3) + u16(0) + u16(9) + u8(0) + u16(0) + u16(10) + u8(0x10)));
    ASSERT_TRUE(m.problems.empty()) << m.problems.front();
    const Button* b = m.find<Button>(3);
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->sounds[static_cast<int>(ButtonSoundSlot::OverUpToIdle)]);
    ASSERT_TRUE(b->sounds[static_cast<int>(ButtonSoundSlot::IdleToOverUp)]);
    EXPECT_EQ(b->sounds[static_cast<int>(ButtonSoundSlot::IdleToOverUp)]->soundId, 9);
    EXPECT_FALSE(b->sounds[static_cast<int>(ButtonSoundSlot::OverUpToOverDown)]);
    ASSERT_TRUE(b->sounds[static_cast<int>(ButtonSoundSlot::OverDownToOverUp)]);
    EXPECT_TRUE(b->sounds[static_cast<int>(ButtonSoundSlot::OverDownToOverUp)]->info.syncNoMultiple);
}

// Each damaged tag is dropped with a reason; the tags around it stay.
TEST(FormatSounds, DamagedSoundTagsAreDroppedAlone) {
    const Bytes button = tag(34, u16(3) + u8(0) + u16(0) + u8(0x0F) + u16(1) + u16(1) + matrix() + cxform({}, {}) + u8(0));
    const struct {
        const char* what;
        Bytes tags;
    } cases[] = {
        {"DefineSound without its count", tag(14, u16(7) + shape(1, 2, true, true) + u16(1))},
        {"MP3 DefineSound without its seek count", tag(14, u16(7) + shape(2, 2, true, true) + u32(10) + u8(1))},
        {"StartSound cut in its in point", tag(15, u16(7) + u8(0x01) + u16(5))},
        {"envelope longer than the tag", tag(15, u16(7) + u8(0x08) + u8(200) + u32(0) + u16(1) + u16(1))},
        {"block before any stream head", tag(19, raw("\1\2"))},
        {"stream head cut short", tag(18, u8(0) + shape(1, 1, true, false))},
        {"button sound for no button", tag(17, u16(44) + u16(0) + u16(0) + u16(0) + u16(0))},
        {"button sound cut in its third info", button + tag(17, u16(3) + u16(0) + u16(0) + u16(9) + u8(0x04))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case sits between a valid definition of sound 1 and a StartSound for it, so a parse
        // that swallowed a neighbour would lose one of them.
        const Movie m = parseTags(tag(14, u16(1) + shape(3, 3, true, false) + u32(2) + raw("\1\0\2\0")) + c.tags +
                                  tag(15, u16(1) + u8(0)) + showFrame());
        // Exactly one problem per case: the damaged tag alone is reported.
        EXPECT_EQ(m.problems.size(), 1u);
        EXPECT_TRUE(m.find<DefineSound>(1));
        ASSERT_EQ(m.root.frames.size(), 1u);
        const auto starts = tagsOf<StartSound>(m.root.frames[0]);
        ASSERT_FALSE(starts.empty());
        // The closing StartSound for sound 1 must survive as the last start of the frame.
        EXPECT_EQ(starts.back().soundId, 1);
        // Only the last case defines button 3, and its damaged sound tag must leave every slot
        // empty, including those read before the cut.
        if (const Button* b = m.find<Button>(3)) {
            for (const auto& sound : b->sounds) EXPECT_FALSE(sound);  // all or nothing
        }
    }
}

}  // namespace
