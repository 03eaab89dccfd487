#pragma once
#include <filesystem>
#include <string>

// The F8 key: the map window's current frame as a PNG in the download
// folder, named "Corvane " + the displayed time (style 11) + " - " + N + 1
// (N the highest number of such files there), confirmed by the notice of
// line 102 over the first time bar for one second. A failed write is
// reported and shows no notice.
void SaveWindowScreenshot();

// The file the next screenshot gets in `folder` at the displayed local time.
std::filesystem::path NextScreenshotPath(const std::filesystem::path& folder, double localDayCount);

void InstallScreenshot();
