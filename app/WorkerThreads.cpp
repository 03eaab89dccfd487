/*
 * Runs a body on a std::thread and hands it the atomic flag that Start sets and Join clears.
 */
#include "app/WorkerThreads.h"

WorkerThread PlaybackWorker;
WorkerThread AnimationWorker;

bool WorkerThread::Start(std::function<void(const std::atomic<bool>&)> body)
{
    if (running_)
        return false;
    // A finished body leaves its thread joinable, and assigning over a joinable std::thread would
    // call std::terminate.
    if (thread_.joinable())
        thread_.join();
    running_ = true;
    thread_ = std::thread([this, body = std::move(body)] {
        body(running_);
        running_ = false;
    });
    return true;
}

void WorkerThread::Join()
{
    running_ = false;
    // A thread cannot join itself, so a call from the body only clears the flag.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

void StopAndJoinWorkers()
{
    for (WorkerThread* worker : {&PlaybackWorker, &AnimationWorker})
        worker->RequestStop();
    for (WorkerThread* worker : {&PlaybackWorker, &AnimationWorker})
        worker->Join();
}
