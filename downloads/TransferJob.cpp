/*
 * Runs one piece of work at a time on a thread, with two atomics shared between owner and worker:
 * stop_ asks the work to end, running_ tells that it has.
 */
#include "downloads/TransferJob.h"

#include <chrono>

TransferJob::~TransferJob()
{
    Cancel();
    Join();
    *alive_ = false;
}

bool TransferJob::Start(std::function<void(TransferJob&)> work)
{
    if (running_)
        return false;
    // A finished thread stays joinable, and assigning over it would terminate the program.
    Join();
    stop_ = false;
    running_ = true;
    thread_ = std::thread([this, work = std::move(work)] {
        work(*this);
        running_ = false;
    });
    return true;
}

void TransferJob::Join()
{
    if (thread_.joinable())
        thread_.join();
}

void TransferJob::Post(std::function<void()> fn)
{
    if (!post_)
        return;
    // The flag is captured by shared_ptr, so it can be read after the job is gone.
    post_([alive = alive_, fn = std::move(fn)] {
        if (*alive)
            fn();
    });
}

std::function<bool(std::int64_t, std::int64_t)>
TransferJob::Progress(std::function<void(std::int64_t, std::int64_t)> report)
{
    // At most a few reports a second reach the window.
    auto last = std::make_shared<std::chrono::steady_clock::time_point>();
    return [this, report = std::move(report), last](std::int64_t done, std::int64_t total) {
        const auto now = std::chrono::steady_clock::now();
        if (report && now - *last > std::chrono::milliseconds(200)) {
            *last = now;
            Post([report, done, total] { report(done, total); });
        }
        return !stop_.load();
    };
}
