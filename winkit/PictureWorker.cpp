#include "winkit/PictureWorker.h"

namespace winkit {

PictureWorker::~PictureWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void PictureWorker::Post(Job job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_one();
}

void PictureWorker::Run() {
    // Lives and dies on this thread, which is the only one that decodes.
    JpegDecoder decoder;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job(decoder);  // a packaged task: what it throws goes to its future
    }
}

PictureWorker& Pictures() {
    static PictureWorker worker;
    return worker;
}

}  // namespace winkit
