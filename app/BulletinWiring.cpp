#include "app/BulletinWiring.h"

#include "app/ShellHooks.h"
#include "app/ShowMessage.h"
#include "core/Viewport.h"
#include "downloads/Bulletins.h"
#include "mapview/FrameLayers.h"
#include "platform/ui/MessageBox.h"

namespace {

void Fetch(BulletinResult (*download)())
{
    ui::SetWaitCursor();
    const BulletinResult result = download();
    ui::SetArrowCursor();
    if (result != BulletinResult::Decoded)
        ShowMessage(L"Corvane", BulletinResultText(result), 0);
}

}  // namespace

void InstallBulletinHooks()
{
    Hooks.BulletinHeld = [] { return TheIacFleetCode.HoldsAnalysis() ? 1 : TheIacFleetCode.HoldsForecast() ? 2 : 0; };
    Hooks.ClearBulletin = [] { TheIacFleetCode.Clear(); };
    Hooks.DownloadAnalysisBulletin = [] { Fetch(DownloadAnalysisBulletin); };
    Hooks.DownloadForecastBulletin = [] { Fetch(DownloadForecastBulletin); };
    RegisterLayer(LayerId::IacAnalysis, [](RenderContext& rc) {
        TheIacFleetCode.Draw(rc, MainViewport, !MainViewport.Winds.ShowIsobars);
    });
}
