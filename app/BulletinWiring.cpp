#include "app/BulletinWiring.h"

#include "app/Redraw.h"
#include "app/ShellHooks.h"
#include "app/ShowMessage.h"
#include "core/ProgramLog.h"
#include "core/Viewport.h"
#include "downloads/Bulletins.h"
#include "downloads/TransferJob.h"
#include "mapview/FrameLayers.h"
#include "platform/ui/PostToUi.h"

#include <memory>

namespace {

// The bulletin downloads run here, off the user-interface thread, so that a
// server slow to answer never holds the window; the decoded bulletin then
// replaces the one held, on that thread.
std::unique_ptr<TransferJob> BulletinJob;

void Fetch(const BulletinFetch& fetch)
{
    if (!BulletinJob)
        BulletinJob = std::make_unique<TransferJob>([](std::function<void()> fn) { ui::PostToUi(std::move(fn)); });
    if (BulletinJob->Running()) {
        ProgramLog::Line("bulletin download still running: the new one is not started");
        return;
    }
    BulletinJob->Start([fetch](TransferJob& job) {
        auto code = std::make_shared<IACFleetCode>();
        net::DownloadOptions options;
        options.progress = job.Progress(nullptr);
        auto why = std::make_shared<std::wstring>();
        const BulletinResult result = RunBulletinFetch(fetch, *code, options, why.get());
        if (job.Stopped())
            return;
        job.Post([code, result, why] {
            // A bulletin that did not come leaves the one shown in place.
            if (result == BulletinResult::Decoded) {
                TheIacFleetCode = std::move(*code);
                RedrawMainWindow();
                return;
            }
            ShowMessage(L"Corvane", BulletinResultText(result, *why), 0);
        });
    });
}

}  // namespace

void InstallBulletinHooks()
{
    Hooks.BulletinHeld = [] { return TheIacFleetCode.HoldsAnalysis() ? 1 : TheIacFleetCode.HoldsForecast() ? 2 : 0; };
    Hooks.ClearBulletin = [] { TheIacFleetCode.Clear(); };
    Hooks.DownloadAnalysisBulletin = [] { Fetch(AnalysisBulletinFetch()); };
    Hooks.DownloadForecastBulletin = [] { Fetch(ForecastBulletinFetch()); };
    RegisterLayer(LayerId::IacAnalysis, [](RenderContext& rc) {
        TheIacFleetCode.Draw(rc, MainViewport, !MainViewport.Winds.ShowIsobars);
    });
}

void StopBulletinDownload()
{
    if (BulletinJob) {
        BulletinJob->Cancel();
        BulletinJob->Join();
        BulletinJob.reset();
    }
}
