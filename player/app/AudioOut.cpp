#include "player/app/AudioOut.h"

#include <mmsystem.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace player::app {

AudioOut::AudioOut() {
    InitializeCriticalSection(&lock_);
    wake_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (wake_) thread_ = CreateThread(nullptr, 0, threadMain, this, 0, nullptr);
    if (!thread_) alive_ = false;
}

AudioOut::~AudioOut() {
    EnterCriticalSection(&lock_);
    stopping_ = true;
    LeaveCriticalSection(&lock_);
    if (thread_) {
        SetEvent(wake_);
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
    }
    if (wake_) CloseHandle(wake_);
    DeleteCriticalSection(&lock_);
}

std::size_t AudioOut::wanted() {
    EnterCriticalSection(&lock_);
    const std::size_t have = pending_.size() / 2;
    const bool alive = alive_;
    LeaveCriticalSection(&lock_);
    return alive && have < kLeadFrames ? kLeadFrames - have : 0;
}

void AudioOut::feed(std::span<const std::int16_t> stereo) {
    EnterCriticalSection(&lock_);
    // Never more than a few buffers behind: what the device could not take is dropped.
    if (alive_ && pending_.size() < 4 * 2 * kBufferFrames) pending_.insert(pending_.end(), stereo.begin(), stereo.end());
    LeaveCriticalSection(&lock_);
}

void AudioOut::take(std::int16_t* into, std::size_t samples) {
    EnterCriticalSection(&lock_);
    const std::size_t n = std::min(samples, pending_.size());
    std::copy_n(pending_.begin(), n, into);
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
    LeaveCriticalSection(&lock_);
    std::fill(into + n, into + samples, std::int16_t{0});  // late: a gap rather than a wait
}

DWORD WINAPI AudioOut::threadMain(void* self) {
    static_cast<AudioOut*>(self)->run();
    return 0;
}

// The device handle and its buffers live and die on this thread.
void AudioOut::run() {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = 44100;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = 44100 * 4;
    HWAVEOUT device = nullptr;
    if (waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(wake_), 0, CALLBACK_EVENT) !=
        MMSYSERR_NOERROR) {
        EnterCriticalSection(&lock_);
        alive_ = false;
        LeaveCriticalSection(&lock_);
        return;
    }
    std::array<std::vector<std::int16_t>, kBuffers> samples;
    std::array<WAVEHDR, kBuffers> headers{};
    bool failed = false;
    for (int i = 0; i < kBuffers && !failed; ++i) {
        samples[i].assign(2 * kBufferFrames, 0);
        headers[i].lpData = reinterpret_cast<LPSTR>(samples[i].data());
        headers[i].dwBufferLength = static_cast<DWORD>(samples[i].size() * sizeof(std::int16_t));
        failed = waveOutPrepareHeader(device, &headers[i], sizeof(WAVEHDR)) != MMSYSERR_NOERROR ||
                 waveOutWrite(device, &headers[i], sizeof(WAVEHDR)) != MMSYSERR_NOERROR;
    }
    for (;;) {
        EnterCriticalSection(&lock_);
        const bool stopping = stopping_;
        LeaveCriticalSection(&lock_);
        if (stopping || failed) break;
        for (int i = 0; i < kBuffers && !failed; ++i) {
            if (!(headers[i].dwFlags & WHDR_DONE)) continue;
            take(samples[i].data(), samples[i].size());
            headers[i].dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
            failed = waveOutWrite(device, &headers[i], sizeof(WAVEHDR)) != MMSYSERR_NOERROR;
        }
        // The event comes with each finished buffer; the timeout guards against a device that stops sending it.
        WaitForSingleObject(wake_, 100);
    }
    waveOutReset(device);  // at once: what is queued is not played out
    for (WAVEHDR& header : headers)
        if (header.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(device, &header, sizeof(WAVEHDR));
    waveOutClose(device);
    EnterCriticalSection(&lock_);
    alive_ = false;
    LeaveCriticalSection(&lock_);
}

}  // namespace player::app
