// The sound tags: DefineSound, the SOUNDINFO of StartSound, StartSound2 and
// DefineButtonSound, the stream heads and their blocks. The coded samples
// stay raw for player/audio.

#include "player/format/Tags.h"

namespace player::format {
namespace {

// The numeric value of SoundFormat::Mp3, compared with the raw 4-bit format code of a shape; only
// MP3 sounds and stream blocks carry the extra seek and count fields read below.
constexpr std::uint8_t kMp3 = static_cast<std::uint8_t>(SoundFormat::Mp3);

// The shape is one byte read as bit fields in this order: 4 bits of format, 2 of rate code, then
// one bit for 16-bit samples and one for stereo; the rate code stays a code and is not turned into
// a frequency here.
SoundShape readShape(Reader& in) {
    SoundShape shape;
    shape.format = static_cast<std::uint8_t>(in.ub(4));
    shape.rateCode = static_cast<std::uint8_t>(in.ub(2));
    shape.sixteenBit = in.ub(1);
    shape.stereo = in.ub(1);
    return shape;
}

}  // namespace

DefineSound readDefineSound(Reader& in, const TagContext& context) {
    DefineSound sound;
    sound.shape = readShape(in);
    sound.sampleCount = in.u32();
    // Only an MP3 sound has the signed seek count after its sample count; for other formats
    // seekSamples keeps its default.
    if (sound.shape.format == kMp3) sound.seekSamples = in.s16();
    // Everything left in the tag is the coded sound, kept as a payload over the context's shared
    // storage.
    sound.data = context.payload(in.rest());
    return sound;
}

SoundInfo readSoundInfo(Reader& in) {
    SoundInfo info;
    in.ub(2);  // reserved
    info.syncStop = in.ub(1);
    info.syncNoMultiple = in.ub(1);
    // The flags come as envelope, loops, out, in, but their fields follow in the reverse order: in
    // point, out point, loop count, envelope.
    const bool hasEnvelope = in.ub(1), hasLoops = in.ub(1), hasOut = in.ub(1), hasIn = in.ub(1);
    if (hasIn) info.inPoint = in.u32();
    if (hasOut) info.outPoint = in.u32();
    if (hasLoops) info.loops = in.u16();
    if (hasEnvelope) {
        const std::uint8_t points = in.u8();
        // Each envelope point takes 8 bytes (a u32 position and two u16 levels), so 255 points
        // need 2040 bytes; checking before the resize keeps a bad count from allocating points the
        // tag cannot fill.
        if (in.remaining() < points * std::size_t{8}) in.fail("has an envelope longer than the tag");
        info.envelope.resize(points);
        for (SoundEnvelopePoint& point : info.envelope) {
            point.position44 = in.u32();
            point.left = in.u16();
            point.right = in.u16();
        }
    }
    return info;
}

StartSound readStartSound(Reader& in, int startVersion) {
    // Version 1 names the sound by character id; any other version names it by class name.
    StartSound start;
    if (startVersion == 1)
        start.soundId = in.u16();
    else
        start.className = in.string();
    start.info = readSoundInfo(in);
    return start;
}

SoundStreamHead readSoundStreamHead(Reader& in) {
    SoundStreamHead head;
    in.u8();  // the playback shape: advice to the player, which mixes everything itself
    head.shape = readShape(in);
    head.samplesPerFrame = in.u16();
    // The latency seek is read only for MP3 and only when two bytes remain, so a head that stops
    // after samplesPerFrame keeps the default.
    if (head.shape.format == kMp3 && in.remaining() >= 2) head.latencySeek = in.s16();
    return head;
}

// The shape passed in comes from the timeline's stream head, because a block does not say its own
// format.
SoundStreamBlock readSoundStreamBlock(Reader& in, const SoundShape& shape, const TagContext& context) {
    SoundStreamBlock block;
    if (shape.format == kMp3) {
        block.sampleCount = in.u16();
        block.seekSamples = in.s16();
    }
    block.data = context.payload(in.rest());
    return block;
}

void readDefineButtonSound(Reader& in, Button& button) {
    std::array<std::optional<ButtonSound>, 4> sounds;
    // A slot whose id is 0 stays empty and has no SOUNDINFO after it; the next u16 is the next
    // slot's id.
    for (auto& slot : sounds) {
        const CharacterId id = in.u16();
        if (id == 0) continue;
        slot = ButtonSound{id, readSoundInfo(in)};
    }
    // The four slots are given to the button only after all were read, so a read that throws
    // leaves the button's sounds as they were.
    button.sounds = std::move(sounds);
}

}  // namespace player::format
