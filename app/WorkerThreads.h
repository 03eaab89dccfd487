#pragma once
#include <atomic>
#include <functional>
#include <thread>

// A worker thread of the shell (track playback, wind animation): its run
// flag is the one the user-interface thread clears to stop it, and the
// shut-down joins it before anything it uses is freed.
class WorkerThread {
public:
    ~WorkerThread() { Join(); }

    // Joins a finished run first; false while one still runs.
    bool Start(std::function<void(const std::atomic<bool>& running)> body);
    void RequestStop() { running_ = false; }
    // Clears the flag and waits for the thread.
    void Join();
    bool Running() const { return running_; }
    bool Joinable() const { return thread_.joinable(); }

private:
    std::atomic<bool> running_{false};
    std::thread thread_;
};

extern WorkerThread PlaybackWorker;
extern WorkerThread AnimationWorker;

// Every shell worker asked to stop, then joined.
void StopAndJoinWorkers();
