// MP3 frames found in the bytes (ISO/IEC 11172-3 and 13818-3 headers, and
// the MPEG-2.5 extension of the rates), each handed whole to the codec.

#include "player/audio/Mp3.h"

#include <algorithm>
#include <array>

namespace player::audio {

namespace {

constexpr std::size_t kHeaderBytes = 4;
// How far the codec's output and the frames given may drift apart: a few
// frames; past it the oldest samples go, so a codec that gives too much
// cannot grow memory, and one that gives too little owes no more than this.
constexpr std::size_t kMostDecodedFrames = 4;

// Layer III bit rates (kbit/s) by index 1..14, MPEG-1 and the two lower-rate versions.
constexpr std::array<int, 15> kKbpsMpeg1 = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr std::array<int, 15> kKbpsLower = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
constexpr std::array<std::uint32_t, 3> kHertzMpeg1 = {44100, 48000, 32000};

bool sameShape(const Mp3Frame& a, const Mp3Frame& b) { return a.hertz == b.hertz && a.channels == b.channels; }

}  // namespace

std::optional<Mp3Frame> mp3Frame(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kHeaderBytes) return std::nullopt;
    if (bytes[0] != 0xFF || (bytes[1] & 0xE0) != 0xE0) return std::nullopt;
    const int versionBits = (bytes[1] >> 3) & 3, layerBits = (bytes[1] >> 1) & 3;
    const int rateIndex = bytes[2] >> 4, hertzIndex = (bytes[2] >> 2) & 3;
    if (versionBits == 1 || layerBits != 1 || rateIndex == 0 || rateIndex == 15 || hertzIndex == 3) return std::nullopt;
    if ((bytes[3] & 3) == 2) return std::nullopt;  // reserved emphasis
    Mp3Frame frame;
    frame.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
    // MPEG-2 halves MPEG-1's rates, MPEG-2.5 quarters them.
    frame.hertz = kHertzMpeg1[static_cast<std::size_t>(hertzIndex)] >> (frame.version == 1 ? 0 : frame.version == 2 ? 1 : 2);
    frame.mode = bytes[3] >> 6;
    frame.channels = frame.mode == 3 ? 1 : 2;
    frame.kbps = (frame.version == 1 ? kKbpsMpeg1 : kKbpsLower)[static_cast<std::size_t>(rateIndex)];
    frame.samples = frame.version == 1 ? 1152 : 576;
    const std::size_t padding = (bytes[2] >> 1) & 1;
    frame.bytes = frame.samples / 8 * static_cast<std::size_t>(frame.kbps) * 1000 / frame.hertz + padding;
    return frame;
}

void Mp3Stream::append(std::span<const std::uint8_t> bytes, Pcm& pcm) {
    std::vector<std::uint8_t> joined = std::move(carry_);
    carry_.clear();
    std::span<const std::uint8_t> data = bytes;
    if (!joined.empty()) {
        joined.insert(joined.end(), bytes.begin(), bytes.end());
        data = joined;
    }
    std::size_t at = 0;
    while (data.size() - at >= kHeaderBytes) {
        const auto header = mp3Frame(data.subspan(at));
        if (header && (!first_ || sameShape(*header, *first_))) {
            if (header->bytes > data.size() - at) break;  // its end comes with the next bytes
            frame(data.subspan(at, header->bytes), *header, pcm);
            at += header->bytes;
            skipping_ = false;
            continue;
        }
        // Damaged bytes (or a frame of another shape): one frame of silence
        // for them, then the next frame found.
        if (first_ && !skipping_) {
            silence(pcm);
            skipping_ = true;
        }
        ++at;
    }
    carry_.assign(data.begin() + static_cast<std::ptrdiff_t>(at), data.end());
}

void Mp3Stream::frame(std::span<const std::uint8_t> bytes, const Mp3Frame& header, Pcm& pcm) {
    if (!first_) {
        first_ = header;
        if (opener_) codec_ = opener_(header);
    }
    const std::size_t before = decoded_.size();
    if (!codec_ || !codec_->decode(bytes, decoded_)) {
        decoded_.resize(before);
        silence(pcm);
        return;
    }
    release(pcm);
}

void Mp3Stream::silence(Pcm& pcm) {
    decoded_.resize(decoded_.size() + frameSamples(), 0);
    release(pcm);
}

std::size_t Mp3Stream::frameSamples() const { return first_->samples * static_cast<std::size_t>(first_->channels); }

void Mp3Stream::release(Pcm& pcm) {
    pcm.channels = first_->channels;
    pcm.hertz = first_->hertz;
    const std::size_t most = kMostDecodedFrames * frameSamples();
    due_ = std::min(due_ + frameSamples(), most);
    std::size_t given = std::min(due_, decoded_.size());
    given -= given % static_cast<std::size_t>(first_->channels);
    pcm.samples.insert(pcm.samples.end(), decoded_.begin(), decoded_.begin() + static_cast<std::ptrdiff_t>(given));
    decoded_.erase(decoded_.begin(), decoded_.begin() + static_cast<std::ptrdiff_t>(given));
    due_ -= given;
    if (decoded_.size() > most)
        decoded_.erase(decoded_.begin(), decoded_.begin() + static_cast<std::ptrdiff_t>(decoded_.size() - most));
}

Pcm decodeMp3(std::span<const std::uint8_t> data, const Mp3Opener& opener, std::size_t seekSamples,
              std::size_t maxFrames) {
    Pcm pcm;
    Mp3Stream stream(opener);
    stream.append(data, pcm);
    const std::size_t channels = static_cast<std::size_t>(pcm.channels);
    const std::size_t skipped = std::min(seekSamples, pcm.frames());
    pcm.samples.erase(pcm.samples.begin(), pcm.samples.begin() + static_cast<std::ptrdiff_t>(skipped * channels));
    if (pcm.frames() > maxFrames) pcm.samples.resize(maxFrames * channels);
    return pcm;
}

}  // namespace player::audio
