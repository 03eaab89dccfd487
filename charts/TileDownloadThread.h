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

// The zoom levels the tile-maps dialog offers: the first 3 to the last, the
// last the first to 19.
constexpr int FirstTileDownloadZoom = 3, LastTileDownloadZoom = 19;
int ClampTileZoomFrom(int zoomFrom, int zoomTo);
int ClampTileZoomTo(int zoomTo, int zoomFrom);

// Tiles of a box (north-west corner first) over the zoom levels: columns
// times rows at each level, the columns of a box across the 180th meridian
// (east of a smaller column than west) counted round it.
long long CountTileArea(LonLat northWest, LonLat southEast, int zoomFrom, int zoomTo);

// A box of the map (west corner first, as the area box keeps it) with its
// latitudes in order: north-west, then south-east.
LonLatBox TileAreaOf(LonLat west, LonLat east);
// The request's corners from the box: north-west first, and east of a box
// across the 180th meridian beyond 180 degrees, so that the download walks
// its columns in order.
void SetTileRequestArea(TileDownloadRequest& request, LonLat west, LonLat east);

// The progress bar's position for `count` tiles of `total`, on a scale of
// TileProgressRange whatever the total.
constexpr int TileProgressRange = 10000;
int TileProgressPosition(long long count, long long total);

// The download thread of the tile-maps dialog. Each download runs on a
// thread of its own with its own cancel flag; what it tells the dialog is
// posted to the user-interface thread. A cancelled download stops before its
// next tile and tells nothing more but its end; a new one starts only once
// the last has ended. Every thread is joined by JoinAll or the destructor.
class TileDownloader {
public:
    // Runs a function on the user-interface thread (the shell's PostToUi).
    using Poster = std::function<void(std::function<void()>)>;
    struct Callbacks {
        // Before each tile: the tiles counted so far (from 1) and the total.
        std::function<void(long long count, long long total)> tile;
        // After the last zoom level; not after a cancel.
        std::function<void()> finished;
        // Before each tile: the tile being fetched (level, column, row).
        std::function<void(int z, int x, int y)> fetching;
        // When the thread ends, cancelled or not.
        std::function<void()> ended;
    };

    explicit TileDownloader(Poster poster);
    ~TileDownloader();
    TileDownloader(const TileDownloader&) = delete;
    TileDownloader& operator=(const TileDownloader&) = delete;

    // False, starting nothing, while the download started last has not
    // ended, cancelled or not.
    bool Start(TileDownloadRequest request, Callbacks callbacks);
    // Cancels the download started last; does not wait for it.
    void Cancel();
    // The download started last runs and is not cancelled.
    bool Running() const;
    // A thread has not ended yet.
    bool Busy() const;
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
// each tile is fetched, `fetching` with its level, column (unwrapped) and
// row; false when cancelled.
bool DownloadTileArea(const TileDownloadRequest& request, const std::atomic<bool>& cancel,
                      const std::function<void(long long count)>& tile,
                      const std::function<void(int z, int x, int y)>& fetching = {});

// "12 tiles / 40": the status text of the dialog, with the word of the
// language table between count and total.
std::wstring TileDownloadStatusText(long long count, const std::wstring& word, long long total);
