/*
 * Moves tile jobs from the caller's thread to workers through a queue guarded by one mutex.
 * Request fills waiting_; a worker takes a job out, keeps its url in onTheWay_ while it downloads
 * with the mutex released, then erases it. stopping_ is read under the mutex, whereas cancel_ is
 * atomic because the progress callback reads it without the lock.
 */
#include "charts/WebTileFetcher.h"

#include <algorithm>

WebTileFetcher::WebTileFetcher(Poster post, std::function<void()> arrived, net::DownloadOptions options, int threads)
    : post_(std::move(post)), arrived_(std::move(arrived)), options_(std::move(options)),
      threadCount_(std::max(threads, 1))
{
    options_.progress = [this](std::int64_t, std::int64_t) { return !cancel_; };
}

WebTileFetcher::~WebTileFetcher() { Stop(); }

void WebTileFetcher::Request(std::vector<WebTileJob> tiles)
{
    std::vector<std::string> asked;
    asked.reserve(tiles.size());
    for (const WebTileJob& t : tiles)
        asked.push_back(t.url);
    std::lock_guard lock(mutex_);
    // Urls are compared in order. A tile that failed is therefore not tried again until a
    // different list has been asked.
    if (stopping_ || asked == lastAsked_)
        return;
    lastAsked_ = std::move(asked);
    waiting_.clear();
    for (WebTileJob& t : tiles)
        if (!onTheWay_.count(t.url))
            waiting_.push_back(std::move(t));
    // The threads start with the first tiles asked for.
    while (int(threads_.size()) < threadCount_ && !waiting_.empty())
        threads_.emplace_back([this] { Work(); });
    wake_.notify_all();
}

bool WebTileFetcher::Idle() const
{
    std::lock_guard lock(mutex_);
    return waiting_.empty() && onTheWay_.empty();
}

void WebTileFetcher::Stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        cancel_ = true;
        waiting_.clear();
    }
    wake_.notify_all();
    // Joined with the mutex free, since a worker needs it to leave its wait or finish its job.
    for (std::thread& t : threads_)
        if (t.joinable())
            t.join();
    threads_.clear();
}

void WebTileFetcher::Work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (stopping_)
            return;
        WebTileJob job = std::move(waiting_.front());
        waiting_.pop_front();
        onTheWay_.insert(job.url);
        lock.unlock();
        std::error_code ec;
        std::filesystem::create_directories(job.file.parent_path(), ec);
        const bool fetched = bool(net::DownloadToFile(job.url, job.file, options_));
        // Of several tiles finishing together, just the one that turns the flag from false to true
        // posts. The callback shares ownership of the flag and clears it before arrived runs, so a
        // tile landing during the redraw posts again.
        if (fetched && !cancel_ && !arrivalPosted_->exchange(true))
            post_([posted = arrivalPosted_, arrived = arrived_] {
                posted->store(false);
                if (arrived)
                    arrived();
            });
        lock.lock();
        onTheWay_.erase(job.url);
    }
}
