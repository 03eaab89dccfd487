#pragma once
// A GRIB service download of one or more requests on a worker thread, as
// the Download gribs and the Request a grib windows run it: progress and
// the end reported on the user-interface thread, a Cancel.
#include "downloads/GribServiceClient.h"
#include "downloads/TransferJob.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

class GribDownloadRun {
public:
    struct Handlers {
        // Request i of n, bytes done and total (0 while unknown).
        std::function<void(int request, int requests, std::int64_t done, std::int64_t total)> progress;
        // After ApplyGribDownloadReport: the report of all requests
        // (ok only when each one was).
        std::function<void(const GribDownloadReport&)> finished;
    };
    explicit GribDownloadRun(TransferJob::Poster post) : job_(std::move(post)) {}

    // Starts the requests one after the other with the settings' service
    // and credentials into gribsFolder; false while a run is going.
    bool Start(std::vector<GribRequest> requests, std::filesystem::path gribsFolder, Handlers handlers,
               net::DownloadOptions options = {});
    bool Running() const { return job_.Running(); }
    void Cancel() { job_.Cancel(); }
    // Cancels and waits: before the window goes.
    void Stop();

private:
    TransferJob job_;
};
