// libFuzzer target: a file as the player meets it. Its trailer read as a
// projector image's (and the movie it names parsed), the whole file parsed
// as a movie, an uncompressed movie's body parsed once more through zlib,
// and the whole file run as action records by the script machine. Only
// PlayerError may come out; the records must keep the promises Records.h
// makes; both ways through the same body must read alike.

#include "player/PlayerError.h"
#include "player/audio/Mp3.h"
#include "player/audio/Pcm.h"
#include "player/format/Projector.h"
#include "player/format/Movie.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace player::format;

[[noreturn]] void broken(const char* promise) {
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

// Decoded sound is whole frames, never more than the bytes can code (a
// DefineSound's count bounds it further; an ADPCM frame costs at least 2 bits
// a channel).
void checkSound(const SoundShape& shape, std::span<const std::uint8_t> data, std::size_t maxFrames) {
    const player::audio::Pcm pcm = player::audio::decodeSound(shape, data, maxFrames);
    if (pcm.samples.size() % static_cast<std::size_t>(pcm.channels)) broken("sound frames are whole");
    if (pcm.frames() > maxFrames || pcm.frames() > data.size() * 4 + 1) broken("sound fits its bytes");
}

// Stands in for the platform's MP3 codec: as many samples as the frame's
// bytes say, sometimes none or a failure, so that every way a codec can
// answer is taken.
class ByteCodec : public player::audio::Mp3Codec {
public:
    bool decode(std::span<const std::uint8_t> frame, std::vector<std::int16_t>& out) override {
        if (frame.size() < 4) broken("an MP3 frame holds its header");
        if (frame.back() == 0x55) return false;
        out.insert(out.end(), static_cast<std::size_t>(frame[frame.size() / 2]) * 17, static_cast<std::int16_t>(frame[4]));
        return true;
    }
};

// MP3 bytes as a sound (its seek count and sample count applied) and as a
// stream given in pieces: whole sample frames come out, no more than the
// MP3 frames are owed.
void checkMp3(std::span<const std::uint8_t> data, std::size_t seekSamples, std::size_t maxFrames) {
    const player::audio::Mp3Opener opener = [](const player::audio::Mp3Frame&) { return std::make_unique<ByteCodec>(); };
    const player::audio::Pcm sound = player::audio::decodeMp3(data, opener, seekSamples, maxFrames);
    if (sound.samples.size() % static_cast<std::size_t>(sound.channels)) broken("MP3 frames are whole");
    if (sound.frames() > maxFrames || sound.frames() > (data.size() + 1) * 1152) broken("MP3 sound fits its bytes");
    player::audio::Pcm streamed;
    player::audio::Mp3Stream stream(opener);
    for (std::size_t at = 0; at < data.size(); at += 97) stream.append(data.subspan(at, std::min<std::size_t>(97, data.size() - at)), streamed);
    if (streamed.samples.size() % static_cast<std::size_t>(streamed.channels)) broken("MP3 stream frames are whole");
    if (stream.first() && streamed.frames() > (data.size() + 1) * stream.first()->samples) broken("MP3 stream fits its bytes");
}

void checkBitmap(const Bitmap& bitmap) {
    if (bitmap.encoding != BitmapEncoding::Pixels) return;
    if (bitmap.pixels.size() != std::size_t{bitmap.width} * bitmap.height * 4) broken("pixels hold width x height");
    for (std::size_t i = 0; i < bitmap.pixels.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            if (bitmap.pixels[i + c] > bitmap.pixels[i + 3]) broken("pixels are premultiplied");
}

void checkRecords(const ShapeRecords& records) {
    bool first = true;
    std::int32_t x = 0, y = 0;
    for (const ShapeRecord& record : records) {
        if (const auto* change = std::get_if<StyleChange>(&record)) {
            if (change->moveX.has_value() != change->moveY.has_value()) broken("a move has both coordinates");
            if (change->moveX) x = *change->moveX, y = *change->moveY;
        } else {
            const Edge& edge = std::get<Edge>(record);
            if (!first && (edge.fromX != x || edge.fromY != y)) broken("an edge starts where the pen is");
            x = edge.toX, y = edge.toY;
        }
        first = false;
    }
}

// What two reads of the same body must agree on.
struct Summary {
    int failure = 0;
    std::size_t frames = 0, tags = 0, characters = 0, exports = 0;
    bool truncated = false;
    std::vector<std::string> problems;
    std::map<std::uint16_t, std::uint32_t> skipped;
    bool operator==(const Summary&) const = default;
};

Summary parseChecked(std::span<const std::uint8_t> file) {
    Summary summary;
    try {
        const Movie movie = parseMovie(file);
        summary.frames = movie.root.frames.size();
        for (const Frame& frame : movie.root.frames) summary.tags += frame.tags.size();
        summary.characters = movie.dictionary.size();
        summary.exports = movie.exports.size();
        summary.truncated = movie.truncated;
        summary.problems = movie.problems;
        summary.skipped = movie.skippedTags;
        for (const auto& [id, character] : movie.dictionary) {
            if (const auto* bitmap = std::get_if<Bitmap>(&character)) checkBitmap(*bitmap);
            if (const auto* shape = std::get_if<Shape>(&character)) checkRecords(shape->records);
            if (const auto* morph = std::get_if<MorphShape>(&character)) {
                checkRecords(morph->startRecords);
                checkRecords(morph->endRecords);
            }
            if (const auto* font = std::get_if<Font>(&character))
                for (const Glyph& glyph : font->glyphs) checkRecords(glyph.shape);
            if (const auto* sound = std::get_if<DefineSound>(&character)) {
                checkSound(sound->shape, sound->data.bytes(), sound->sampleCount);
                if (sound->shape.format == static_cast<std::uint8_t>(SoundFormat::Mp3))
                    checkMp3(sound->data.bytes(), static_cast<std::size_t>(std::max<int>(sound->seekSamples, 0)), sound->sampleCount);
            }
        }
        if (movie.root.streamHead)
            for (const Frame& frame : movie.root.frames)
                for (const ControlTag& tag : frame.tags)
                    if (const auto* block = std::get_if<SoundStreamBlock>(&tag)) {
                        checkSound(movie.root.streamHead->shape, block->data.bytes(), SIZE_MAX);
                        if (movie.root.streamHead->shape.format == static_cast<std::uint8_t>(SoundFormat::Mp3))
                            checkMp3(block->data.bytes(), 0, SIZE_MAX);
                    }
    } catch (const player::PlayerError& error) {
        summary.failure = error.exitCode();
    }
    return summary;
}

std::vector<std::uint8_t> recompressed(std::span<const std::uint8_t> fws) {
    const auto body = fws.subspan(8);
    uLongf size = compressBound(static_cast<uLong>(body.size()));
    std::vector<std::uint8_t> cws(8 + size);
    if (compress2(cws.data() + 8, &size, body.data(), static_cast<uLong>(body.size()), 1) != Z_OK)
        broken("zlib compresses");
    cws.resize(8 + size);
    std::copy(fws.begin(), fws.begin() + 8, cws.begin());
    cws[0] = 'C';
    return cws;
}

}  // namespace

// FuzzActions.cpp
void fuzzActions(std::span<const std::uint8_t> code);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);

    if (size >= player::kTrailerSize) {
        try {
            const auto extent = player::locateMovie(size, file.last<player::kTrailerSize>());
            if (extent.offset + extent.size > size - player::kTrailerSize) broken("the movie lies inside the image");
            parseChecked(file.subspan(extent.offset, extent.size));
        } catch (const player::PlayerError&) {
        }
    }

    const Summary direct = parseChecked(file);

    constexpr std::size_t kLargestRecompressed = 64u << 10;
    if (size >= 8 && size <= kLargestRecompressed && data[0] == 'F' && data[1] == 'W' && data[2] == 'S') {
        if (!(parseChecked(recompressed(file)) == direct)) broken("FWS and CWS of the same body read alike");
    }

    fuzzActions(file);
    return 0;
}
