#pragma once
// One transfer on a worker thread for a dialog: the work gets a stop flag
// (its transfers' progress callback asks it), and what it reports reaches
// the user-interface thread through the poster the dialog gives (PostToUi).
// Posted functions run only while the job's owner lives: the job's
// destructor stops the work, joins the thread and disowns what is still
// queued.
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class TransferJob {
public:
    using Poster = std::function<void(std::function<void()>)>;

    explicit TransferJob(Poster post) : post_(std::move(post)) {}
    ~TransferJob();
    TransferJob(const TransferJob&) = delete;
    TransferJob& operator=(const TransferJob&) = delete;

    // Runs work on a new thread, after an earlier one has ended; false
    // while one still runs. work may call Post and Stopped.
    bool Start(std::function<void(TransferJob&)> work);
    bool Running() const { return running_; }
    // Asks the running work to stop; its transfers end as cancelled.
    void Cancel() { stop_ = true; }
    bool Stopped() const { return stop_; }
    // Waits for the thread.
    void Join();

    // From the worker: fn runs on the user-interface thread, unless the
    // job is gone by then.
    void Post(std::function<void()> fn);
    // A progress callback for net::DownloadOptions that reports through
    // report (on the user-interface thread) and stops when cancelled.
    std::function<bool(std::int64_t, std::int64_t)> Progress(std::function<void(std::int64_t, std::int64_t)> report);

private:
    Poster post_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> running_{false};
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};
