/*
 * Works out which web-map tiles cover an area and downloads them into the cache on a background
 * thread. SetTileRequestArea orders the corners, TileDownloader::Start hands the request to a new
 * thread, and DownloadTileArea walks its levels, columns and rows there. Owner and thread signal
 * each other through two atomic flags: cancel, set by the owner, and done, set by the thread near
 * its end. Reap joins a thread once done is set, and Start refuses while one is left.
 */
#include "charts/TileDownloadThread.h"

#include "charts/WebTiles.h"

#include <algorithm>
#include <system_error>

net::DownloadOptions TileDownloadOptions()
{
    net::DownloadOptions options;
    options.connectTimeoutSeconds = 3;
    options.timeoutSeconds = 10;
    return options;
}

// The inner clamp keeps the upper bound at 3 or more, since std::clamp needs its bounds in order.
// The second argument wins a conflict: from 12 with to 5 gives 5, while ClampTileZoomTo(5, 12)
// gives 12.
int ClampTileZoomFrom(int zoomFrom, int zoomTo)
{
    return std::clamp(zoomFrom, FirstTileDownloadZoom, std::clamp(zoomTo, FirstTileDownloadZoom, LastTileDownloadZoom));
}

int ClampTileZoomTo(int zoomTo, int zoomFrom)
{
    return std::clamp(zoomTo, std::clamp(zoomFrom, FirstTileDownloadZoom, LastTileDownloadZoom), LastTileDownloadZoom);
}

long long CountTileArea(LonLat northWest, LonLat southEast, int zoomFrom, int zoomTo)
{
    long long count = 0;
    for (int z = zoomFrom; z <= zoomTo; ++z) {
        const int x1 = LonToTileX(northWest.lon, z), x2 = LonToTileX(southEast.lon, z);
        const int y1 = LatToTileY(northWest.lat, z), y2 = LatToTileY(southEast.lat, z);
        long long columns = (long long)x2 - x1 + 1;
        // From 170 to -170 degrees at z 3 the columns are 7 and 0: 0 - 7 + 1 = -6, plus 8 gives 2.
        if (x2 < x1)
            columns += 1LL << z;  // the box runs across 180 degrees
        count += ((long long)y2 - y1 + 1) * columns;
    }
    return count;
}

LonLatBox TileAreaOf(LonLat west, LonLat east)
{
    return {{west.lon, std::max(west.lat, east.lat)}, {east.lon, std::min(west.lat, east.lat)}};
}

void SetTileRequestArea(TileDownloadRequest& request, LonLat west, LonLat east)
{
    const LonLatBox box = TileAreaOf(west, east);
    request.northWest = box.northWest;
    request.southEast = box.southEast;
    // An east of -170 becomes 190, which is column 8 at z 3, so a loop starting at column 7 still
    // runs forwards.
    if (request.southEast.lon < request.northWest.lon)
        request.southEast.lon += 360.0f;
}

int TileProgressPosition(long long count, long long total)
{
    if (total <= 0)
        return 0;
    const long long n = std::clamp(count, 0LL, total);
    // The product is taken in long double, so a huge count cannot overflow it; 3 of 8 gives 3750.
    return int((long double)n * TileProgressRange / (long double)total);
}

bool DownloadTileArea(const TileDownloadRequest& request, const std::atomic<bool>& cancel,
                      const std::function<void(long long count)>& tile,
                      const std::function<void(int z, int x, int y)>& fetching)
{
    long long count = 0;
    for (int z = std::max(request.zoomFrom, 0); z <= std::min(request.zoomTo, MaxTileZoom); ++z) {
        const int x0 = LonToTileX(request.northWest.lon, z), x1 = LonToTileX(request.southEast.lon, z);
        const int y0 = LatToTileY(request.northWest.lat, z), y1 = LatToTileY(request.southEast.lat, z);
        for (int i = x0; i <= x1; ++i) {
            const int x = WrapTileColumn(i, z);
            std::error_code ec;
            std::filesystem::create_directories(TileCachePath(request.dataFolder, request.source, z, x, 0).parent_path(),
                                                ec);
            for (int y = y0; y <= y1; ++y) {
                if (cancel.load())
                    return false;
                const std::filesystem::path file = TileCachePath(request.dataFolder, request.source, z, x, y);
                if (tile)
                    tile(++count);
                if (fetching)
                    fetching(z, i, y);
                // The test comes after the count, so tiles already in the cache still move the
                // progress on.
                if (request.skipExisting && std::filesystem::is_regular_file(file, ec))
                    continue;
                // A failed download leaves the tile missing (or as it was).
                net::DownloadToFile(TileSourceUrl(request.source, request.host, z, x, y), file, request.options);
            }
        }
    }
    return true;
}

std::wstring TileDownloadStatusText(long long count, const std::wstring& word, long long total)
{
    return std::to_wstring(count) + L" " + word + L" / " + std::to_wstring(total);
}

TileDownloader::TileDownloader(Poster poster) : poster_(std::move(poster)) {}

TileDownloader::~TileDownloader()
{
    // Every flag is set before the first join; without it the join would wait for the whole
    // download.
    for (Job& job : jobs_)
        job.cancel->store(true);
    JoinAll();
}

void TileDownloader::Reap()
{
    std::erase_if(jobs_, [](Job& job) {
        if (!job.done->load())
            return false;
        // Once done is set the thread has at most its last post left, so the wait is short.
        // Erasing a job whose thread is still joinable would terminate the program.
        job.thread.join();
        return true;
    });
}

bool TileDownloader::Running() const
{
    return !jobs_.empty() && !jobs_.back().done->load() && !jobs_.back().cancel->load();
}

bool TileDownloader::Busy() const
{
    for (const Job& job : jobs_)
        if (!job.done->load())
            return true;
    return false;
}

bool TileDownloader::Start(TileDownloadRequest request, Callbacks callbacks)
{
    Reap();
    if (!jobs_.empty())
        return false;
    Job job;
    job.cancel = std::make_shared<std::atomic<bool>>(false);
    job.done = std::make_shared<std::atomic<bool>>(false);
    // The thread gets its own copies of the flags and the poster, so it does not touch this object
    // or jobs_.
    auto cancel = job.cancel, done = job.done;
    Poster post = poster_;
    job.thread = std::thread([request = std::move(request), callbacks = std::move(callbacks), cancel, done, post] {
        // Whatever reaches the dialog is dropped once the download is cancelled.
        auto tell = [&](std::function<void()> fn) {
            if (post && fn)
                post([cancel, fn = std::move(fn)] {
                    // Tested when the function runs, not when it is posted, so one already queued
                    // at the time of Cancel is dropped too.
                    if (!cancel->load())
                        fn();
                });
        };
        const long long total = request.total;
        const bool whole = DownloadTileArea(
            request, *cancel,
            [&](long long count) {
                if (callbacks.tile)
                    tell([tile = callbacks.tile, count, total] { tile(count, total); });
            },
            [&](int z, int x, int y) {
                if (callbacks.fetching)
                    tell([fetching = callbacks.fetching, z, x, y] { fetching(z, x, y); });
            });
        if (whole && callbacks.finished)
            tell(callbacks.finished);
        // done is set before the last post, so that an ended handler can call Start and have Reap
        // clear this job.
        done->store(true);
        if (post && callbacks.ended)
            post(callbacks.ended);
    });
    jobs_.push_back(std::move(job));
    return true;
}

void TileDownloader::Cancel()
{
    if (!jobs_.empty())
        jobs_.back().cancel->store(true);
}

// Sets no cancel flag, so it waits for the full download unless Cancel came first.
void TileDownloader::JoinAll()
{
    for (Job& job : jobs_)
        if (job.thread.joinable())
            job.thread.join();
    jobs_.clear();
}
