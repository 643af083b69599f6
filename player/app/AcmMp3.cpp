/*
 * Decodes MP3 through the system's Audio Compression Manager. openAcmMp3 describes the first frame
 * to acmStreamOpen, asks for 16-bit PCM with the same channels and rate, and wraps the stream in
 * AcmMp3. Each decode converts one frame and appends its interleaved samples to out, and the
 * codec's state carries over between calls.
 */
#include "player/app/AcmMp3.h"

#include <windows.h>
#include <mmsystem.h>
#include <mmreg.h>
#include <msacm.h>

#include <cstring>

namespace player::app {

namespace {

// Room for the samples a frame gives and what a codec may hold back before it.
constexpr std::size_t kOutputFrames = 8;

class AcmMp3 : public audio::Mp3Codec {
public:
    // Output size in bytes is 8 frames × samples × channels × 2, so 1152 stereo samples give
    // 36864.
    AcmMp3(HACMSTREAM stream, const audio::Mp3Frame& first)
        : stream_(stream), output_(kOutputFrames * first.samples * static_cast<std::size_t>(first.channels) * 2) {}
    ~AcmMp3() override { acmStreamClose(stream_, 0); }
    AcmMp3(const AcmMp3&) = delete;
    AcmMp3& operator=(const AcmMp3&) = delete;

    bool decode(std::span<const std::uint8_t> frame, std::vector<std::int16_t>& out) override {
        // pbSrc takes a non-const pointer, so the frame is copied into a buffer this object owns.
        input_.assign(frame.begin(), frame.end());
        ACMSTREAMHEADER header{};
        header.cbStruct = sizeof header;
        header.pbSrc = input_.data();
        header.cbSrcLength = static_cast<DWORD>(input_.size());
        header.pbDst = output_.data();
        header.cbDstLength = static_cast<DWORD>(output_.size());
        if (acmStreamPrepareHeader(stream_, &header, 0) != 0) return false;
        const MMRESULT converted =
            acmStreamConvert(stream_, &header, started_ ? 0 : ACM_STREAMCONVERTF_START);
        started_ = true;
        const DWORD used = header.cbDstLengthUsed;
        acmStreamUnprepareHeader(stream_, &header, 0);
        // On any failure out is left unchanged; the sample count is the bytes used, two bytes per
        // sample.
        if (converted != 0 || used > output_.size()) return false;
        const std::size_t samples = used / 2;
        const std::size_t at = out.size();
        out.resize(at + samples);
        std::memcpy(out.data() + at, output_.data(), samples * 2);
        return true;
    }

private:
    HACMSTREAM stream_;
    std::vector<std::uint8_t> input_, output_;
    bool started_ = false;
};

}  // namespace

std::unique_ptr<audio::Mp3Codec> openAcmMp3(const audio::Mp3Frame& first) {
    MPEGLAYER3WAVEFORMAT in{};
    in.wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
    in.wfx.nChannels = static_cast<WORD>(first.channels);
    in.wfx.nSamplesPerSec = first.hertz;
    // kbps to bytes per second: 128 kbps gives 16000.
    in.wfx.nAvgBytesPerSec = static_cast<DWORD>(first.kbps) * 1000 / 8;
    in.wfx.nBlockAlign = 1;
    in.wfx.cbSize = MPEGLAYER3_WFX_EXTRA_BYTES;
    in.wID = MPEGLAYER3_ID_MPEG;
    in.fdwFlags = MPEGLAYER3_FLAG_PADDING_ISO;
    in.nBlockSize = static_cast<WORD>(first.bytes);
    in.nFramesPerBlock = 1;
    WAVEFORMATEX out{};
    out.wFormatTag = WAVE_FORMAT_PCM;
    out.nChannels = in.wfx.nChannels;
    out.nSamplesPerSec = first.hertz;
    out.wBitsPerSample = 16;
    // Two bytes per channel: stereo at 44100 Hz gives a block of 4 and 176400 bytes per second.
    out.nBlockAlign = static_cast<WORD>(2 * first.channels);
    out.nAvgBytesPerSec = first.hertz * out.nBlockAlign;
    HACMSTREAM stream = nullptr;
    if (acmStreamOpen(&stream, nullptr, &in.wfx, &out, nullptr, 0, 0, 0) != 0) return nullptr;
    return std::make_unique<AcmMp3>(stream, first);
}

}  // namespace player::app
