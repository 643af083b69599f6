#pragma once
// One background thread on which the pictures are decoded one after another,
// in the order they were asked for, while the window is being built.
//
// One thread rather than one per picture: fourteen decoders at once gain
// nothing on a machine with two cores, and 32-bit Wine under user-mode
// emulation (where the shipped build is tested) loses a process as soon as
// two such threads run at the same time.
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "winkit/Graphics.h"

namespace winkit {

class PictureWorker {
public:
    PictureWorker() = default;
    PictureWorker(const PictureWorker&) = delete;
    PictureWorker& operator=(const PictureWorker&) = delete;
    // Jobs not yet begun are dropped; the one under way is finished.
    ~PictureWorker();

    // Queues job behind the others; it is called with the worker's own
    // decoder, and its result, or what it threw, arrives through the future.
    template <typename Job>
    auto Submit(Job job) -> std::future<decltype(job(std::declval<JpegDecoder&>()))> {
        using Result = decltype(job(std::declval<JpegDecoder&>()));
        auto task = std::make_shared<std::packaged_task<Result(JpegDecoder&)>>(std::move(job));
        auto result = task->get_future();
        Post([task](JpegDecoder& decoder) { (*task)(decoder); });
        return result;
    }

private:
    using Job = std::function<void(JpegDecoder&)>;
    void Post(Job job);
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread thread_;  // started with the first job
};

// The program's one picture worker.
PictureWorker& Pictures();

}  // namespace winkit
