/*
 * Writes the map window's last drawn frame to a numbered PNG and then shows a short notice. The
 * flag ScreenshotSaved stands for the notice: it is cleared and the window redrawn before the
 * frame is taken, set again after a successful write, and cleared by a one-shot timer.
 */
#include "app/Screenshot.h"

#include "app/Redraw.h"
#include "app/ShellHooks.h"
#include "app/ShowMessage.h"
#include "core/Configuration.h"
#include "core/DateTime.h"
#include "core/LanguageTable.h"
#include "core/NumberedFileName.h"
#include "core/ProgramLog.h"
#include "core/Settings.h"
#include "core/TextConversions.h"
#include "render/RenderContext.h"
#include "shellstate/ShellState.h"

#include <wx/timer.h>

namespace {

// Clears the notice a second after it was shown.
class NoticeTimer : public wxTimer {
public:
    void Notify() override
    {
        ScreenshotSaved = false;
        RedrawMainWindow();
    }
};

// Null until the first successful screenshot, then reused, so a later screenshot can stop a
// countdown still running.
NoticeTimer* noticeTimer = nullptr;

} // namespace

std::filesystem::path NextScreenshotPath(const std::filesystem::path& folder, double localDayCount)
{
    const std::string base = "Corvane " + DateTime::FromDayCount(localDayCount).FormatLocalized(11, LanguageTable);
    // Counts on from the highest number and leaves gaps alone: with 1 and 3 present the next file
    // is 4.
    const int n = HighestFileNumberInFolder(folder, base, "png");
    return folder / (base + " - " + std::to_string(n + 1) + ".png");
}

void SaveWindowScreenshot()
{
    // The notice of an earlier screenshot is not part of the window's picture.
    if (ScreenshotSaved) {
        if (noticeTimer) noticeTimer->Stop();
        ScreenshotSaved = false;
        RedrawMainWindow();
    }
    // A reference to the render target's own bitmap, not a copy, so the PNG must be written before
    // the notice is drawn.
    const gfx::Bitmap& frame = MainRenderContext.Target.TargetBitmap();
    // The desktop's Downloads folder need not exist yet.
    std::error_code ec;
    std::filesystem::create_directories(DownloadFolder, ec);
    const std::filesystem::path path = NextScreenshotPath(DownloadFolder, CurrentTime.dayCount + TimeZoneOffset);
    // The native bitmap is tested first, so WritePng is not called without one; both failures
    // share the message below.
    if (!frame.Native() || frame.WritePng(path) != gfx::Status::Ok) {
        ProgramLog::Line("Screenshot not written: " + path.string());
        ShowMessage(L"Corvane", L"The screenshot cannot be written: " + Utf8ToWide(path.string()), 0);
        return;
    }
    ScreenshotSaved = true;
    RedrawMainWindow();
    if (!noticeTimer) noticeTimer = new NoticeTimer;
    noticeTimer->StartOnce(1000);
}

void InstallScreenshot() { Hooks.SaveWindowScreenshot = SaveWindowScreenshot; }
