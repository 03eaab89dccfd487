#pragma once
#include "core/LonLat.h"
#include "platform/Download.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Time-outs of one tile: a tile server that does not answer holds up the
// map (or the download) for seconds, not minutes.
net::DownloadOptions TileDownloadOptions();

// What the tile-maps dialog asks for: an area (north-west corner first) over
// a range of zoom levels, of one source, into the tile cache of the data
// folder. The source and its host are taken when the download starts.
struct TileDownloadRequest {
    int zoomFrom = 3, zoomTo = 3;
    LonLat northWest, southEast;
    long long total = 0;        // tiles of the request, for the status text
    bool skipExisting = false;  // "Download if not present"
    int source = 0;             // [TileMap] Type
    std::string host;           // its server
    std::filesystem::path dataFolder;
    net::DownloadOptions options = TileDownloadOptions();
};

// The download thread of the tile-maps dialog. Each download runs on a
// thread of its own with its own cancel flag; what it tells the dialog is
// posted to the user-interface thread. A cancelled download stops before its
// next tile and tells nothing more, while a new one may already run; every
// thread is joined by JoinAll or the destructor.
class TileDownloader {
public:
    // Runs a function on the user-interface thread (the shell's PostToUi).
    using Poster = std::function<void(std::function<void()>)>;
    struct Callbacks {
        // Before each tile: the tiles counted so far (from 1) and the total.
        std::function<void(long long count, long long total)> tile;
        // After the last zoom level; not after a cancel.
        std::function<void()> finished;
    };

    explicit TileDownloader(Poster poster);
    ~TileDownloader();
    TileDownloader(const TileDownloader&) = delete;
    TileDownloader& operator=(const TileDownloader&) = delete;

    // False, starting nothing, while the download started last still runs.
    bool Start(TileDownloadRequest request, Callbacks callbacks);
    // Cancels the download started last; does not wait for it.
    void Cancel();
    bool Running() const;
    void JoinAll();

private:
    struct Job {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> cancel, done;
    };
    void Reap();

    Poster poster_;
    std::vector<Job> jobs_;
};

// The thread's work, on the calling thread: the levels, columns and rows of
// the request, each tile downloaded into its cache file (the cache folders
// made as needed), cancel polled before every tile. `tile` is called before
// each tile is fetched; false when cancelled.
bool DownloadTileArea(const TileDownloadRequest& request, const std::atomic<bool>& cancel,
                      const std::function<void(long long count)>& tile);

// "12 tiles / 40": the status text of the dialog, with the word of the
// language table between count and total.
std::wstring TileDownloadStatusText(long long count, const std::wstring& word, long long total);
