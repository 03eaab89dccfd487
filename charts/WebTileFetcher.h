#pragma once
#include "platform/Download.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// One tile of the view to fetch: its address and its cache file.
struct WebTileJob {
    std::string url;
    std::filesystem::path file;
};

// Fetches the tiles of the map view into the cache on worker threads, so
// that the window keeps drawing while a tile server is slow or silent. The
// layer hands over the view's tiles at each draw and draws what is cached
// now; after a tile has arrived, `arrived` runs on the user-interface
// thread (through the poster) and the layer is drawn again. The tiles of a
// view are fetched once: the same tiles asked again (the redraw after an
// arrival) start nothing; a new view replaces the tiles still waiting, while
// those on their way finish. Stop cancels everything, transfers under way
// included, and joins the threads.
class WebTileFetcher {
public:
    using Poster = std::function<void(std::function<void()>)>;

    WebTileFetcher(Poster post, std::function<void()> arrived, net::DownloadOptions options, int threads = 8);
    ~WebTileFetcher();
    WebTileFetcher(const WebTileFetcher&) = delete;
    WebTileFetcher& operator=(const WebTileFetcher&) = delete;

    void Request(std::vector<WebTileJob> tiles);
    // No tile waits and none is on its way.
    bool Idle() const;
    void Stop();

private:
    void Work();

    Poster post_;
    std::function<void()> arrived_;
    net::DownloadOptions options_;
    int threadCount_;
    std::vector<std::thread> threads_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<WebTileJob> waiting_;
    std::set<std::string> onTheWay_;
    std::vector<std::string> lastAsked_;
    bool stopping_ = false;
    std::atomic<bool> cancel_{false};
    // One redraw pending at a time, however many tiles arrive meanwhile.
    std::shared_ptr<std::atomic<bool>> arrivalPosted_ = std::make_shared<std::atomic<bool>>(false);
};
