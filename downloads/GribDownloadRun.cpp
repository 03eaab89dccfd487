/*
 * Runs a list of GRIB requests one after another on the worker of a TransferJob and merges their
 * reports into one. Start moves what the job needs into the lambda, so nothing there refers to the
 * caller's arguments; progress and the final report travel back through the job.
 */
#include "downloads/GribDownloadRun.h"

#include "core/Settings.h"

bool GribDownloadRun::Start(std::vector<GribRequest> requests, std::filesystem::path gribsFolder, Handlers handlers,
                            net::DownloadOptions options)
{
    if (job_.Running())
        return false;
    // Settings is read here, on the calling thread, and the job works from this copy.
    GribServiceSession session{Settings.GreatCircle.ServiceUrl, Settings.GreatCircle.Username,
                               Settings.GreatCircle.Password, std::move(options)};
    return job_.Start([session = std::move(session), requests = std::move(requests),
                       folder = std::move(gribsFolder), handlers = std::move(handlers)](TransferJob& job) mutable {
        GribDownloadReport all;
        all.ok = !requests.empty();
        if (requests.empty())
            all.message = "No model to download";
        const int n = int(requests.size());
        // The first failed request ends the loop; files of earlier requests stay in the merged
        // report.
        for (int i = 0; i < n && all.ok; ++i) {
            auto progress = handlers.progress;
            session.options.progress = job.Progress([progress, i, n](std::int64_t done, std::int64_t total) {
                if (progress)
                    progress(i, n, done, total);
            });
            GribDownloadReport one = DownloadGribFiles(session, requests[std::size_t(i)], folder);
            all.ok = one.ok;
            all.message = one.message;
            all.arrived.insert(all.arrived.end(), one.arrived.begin(), one.arrived.end());
            for (std::size_t k = 0; k < all.kinds.size(); ++k)
                all.kinds[k] = all.kinds[k] || one.kinds[k];
        }
        // Posted for an empty list as well, so finished hears of that failure too.
        job.Post([all = std::move(all), finished = handlers.finished] {
            ApplyGribDownloadReport(all);
            if (finished)
                finished(all);
        });
    });
}

void GribDownloadRun::Stop()
{
    // The cancel comes first, or the join would wait for the running transfer to end by itself.
    job_.Cancel();
    job_.Join();
}
