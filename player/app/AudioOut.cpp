/*
 * Runs the waveOut device on its own thread, with Shared as the only state the two threads share.
 * feed appends samples to pending under the lock, and the device thread's take moves them into
 * each buffer the device has finished, padding with silence. The thread holds its own heap copy of
 * the shared_ptr, so Shared lives until both sides are done. alive tells the window's side whether
 * a device exists, and stopping, set by the destructor along with wake, ends the thread's loop.
 */
#include "player/app/AudioOut.h"

#include <mmsystem.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace player::app {

// How long closing waits for the device thread before leaving it to end alone.
constexpr DWORD kLongestCloseWait = 500;

AudioOut::Shared::Shared() {
    InitializeCriticalSection(&lock);
    wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
}

AudioOut::Shared::~Shared() {
    if (wake) CloseHandle(wake);
    DeleteCriticalSection(&lock);
}

AudioOut::AudioOut() : shared_(std::make_shared<Shared>()) {
    // The thread deletes this copy when it exits. If no thread starts, the copy is deleted here
    // and alive turns false, so wanted returns 0 and feed keeps nothing.
    auto* held = new std::shared_ptr<Shared>(shared_);
    if (shared_->wake) thread_ = CreateThread(nullptr, 0, threadMain, held, 0, nullptr);
    if (!thread_) {
        delete held;
        shared_->alive = false;
    }
}

AudioOut::~AudioOut() {
    EnterCriticalSection(&shared_->lock);
    shared_->stopping = true;
    LeaveCriticalSection(&shared_->lock);
    if (!thread_) return;
    SetEvent(shared_->wake);
    // A thread still busy after the wait runs on with its own reference to Shared; only its handle
    // is closed here.
    WaitForSingleObject(thread_, kLongestCloseWait);
    CloseHandle(thread_);
}

std::size_t AudioOut::wanted() {
    EnterCriticalSection(&shared_->lock);
    const std::size_t have = shared_->pending.size() / 2;
    const bool alive = shared_->alive;
    LeaveCriticalSection(&shared_->lock);
    // A frame is two samples: 800 pending samples are 400 frames, so 1324 - 400 = 924 frames are
    // wanted.
    return alive && have < kLeadFrames ? kLeadFrames - have : 0;
}

void AudioOut::feed(std::span<const std::int16_t> stereo) {
    Shared& s = *shared_;
    EnterCriticalSection(&s.lock);
    // Never more than a few buffers behind: what the device could not take is dropped.
    if (s.alive && s.pending.size() < 4 * 2 * kBufferFrames) s.pending.insert(s.pending.end(), stereo.begin(), stereo.end());
    LeaveCriticalSection(&s.lock);
}

void AudioOut::take(Shared& s, std::int16_t* into, std::size_t samples) {
    EnterCriticalSection(&s.lock);
    const std::size_t n = std::min(samples, s.pending.size());
    std::copy_n(s.pending.begin(), n, into);
    s.pending.erase(s.pending.begin(), s.pending.begin() + static_cast<std::ptrdiff_t>(n));
    LeaveCriticalSection(&s.lock);
    std::fill(into + n, into + samples, std::int16_t{0});  // late: a gap rather than a wait
}

DWORD WINAPI AudioOut::threadMain(void* held) {
    const std::unique_ptr<std::shared_ptr<Shared>> shared(static_cast<std::shared_ptr<Shared>*>(held));
    run(**shared);
    return 0;
}

// The device handle and its buffers live and die on this thread.
void AudioOut::run(Shared& shared) {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = 44100;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = 44100 * 4;
    HWAVEOUT device = nullptr;
    if (waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(shared.wake), 0, CALLBACK_EVENT) !=
        MMSYSERR_NOERROR) {
        EnterCriticalSection(&shared.lock);
        shared.alive = false;
        LeaveCriticalSection(&shared.lock);
        return;
    }
    std::array<std::vector<std::int16_t>, kBuffers> samples;
    std::array<WAVEHDR, kBuffers> headers{};
    bool failed = false;
    // Each of the three buffers starts queued with silence, so the device plays and signals
    // finished buffers from the start.
    for (int i = 0; i < kBuffers && !failed; ++i) {
        samples[i].assign(2 * kBufferFrames, 0);
        headers[i].lpData = reinterpret_cast<LPSTR>(samples[i].data());
        headers[i].dwBufferLength = static_cast<DWORD>(samples[i].size() * sizeof(std::int16_t));
        failed = waveOutPrepareHeader(device, &headers[i], sizeof(WAVEHDR)) != MMSYSERR_NOERROR ||
                 waveOutWrite(device, &headers[i], sizeof(WAVEHDR)) != MMSYSERR_NOERROR;
    }
    for (;;) {
        EnterCriticalSection(&shared.lock);
        const bool stopping = shared.stopping;
        LeaveCriticalSection(&shared.lock);
        if (stopping || failed) break;
        for (int i = 0; i < kBuffers && !failed; ++i) {
            if (!(headers[i].dwFlags & WHDR_DONE)) continue;
            take(shared, samples[i].data(), samples[i].size());
            // Clearing WHDR_DONE marks the buffer as back with the device, so a later pass does
            // not refill it before the device returns it.
            headers[i].dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
            failed = waveOutWrite(device, &headers[i], sizeof(WAVEHDR)) != MMSYSERR_NOERROR;
        }
        // The event comes with each finished buffer; the timeout guards against a device that stops sending it.
        WaitForSingleObject(shared.wake, 100);
    }
    waveOutReset(device);  // at once: what is queued is not played out
    // The reset has returned every buffer, so each prepared header can be unprepared before the
    // device is closed.
    for (WAVEHDR& header : headers)
        if (header.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(device, &header, sizeof(WAVEHDR));
    waveOutClose(device);
    EnterCriticalSection(&shared.lock);
    shared.alive = false;
    LeaveCriticalSection(&shared.lock);
}

}  // namespace player::app
