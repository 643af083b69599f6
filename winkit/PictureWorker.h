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

namespace winkit {

class PictureWorker {
public:
    PictureWorker() = default;
    PictureWorker(const PictureWorker&) = delete;
    PictureWorker& operator=(const PictureWorker&) = delete;
    // Jobs not yet begun are dropped; the one under way is finished.
    ~PictureWorker();

    // Queues job behind the others; its result, or what it threw, arrives
    // through the future.
    template <typename Job>
    auto Submit(Job job) -> std::future<decltype(job())> {
        auto task = std::make_shared<std::packaged_task<decltype(job())()>>(std::move(job));
        auto result = task->get_future();
        Post([task] { (*task)(); });
        return result;
    }

private:
    void Post(std::function<void()> job);
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;  // started with the first job
};

// The program's one picture worker, with COM initialised on its thread.
PictureWorker& Pictures();

}  // namespace winkit
