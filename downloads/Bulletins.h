#pragma once
// The day's IAC FLEET bulletins: fetched from the server addresses of the
// settings into the user's data folder, then decoded.

#include "downloads/IACFleetCode.h"

#include <filesystem>
#include <string>

enum class BulletinResult { Decoded, NoAddress, DownloadFailed, NotDecoded };

// The message shown for a result; empty for Decoded.
std::wstring BulletinResultText(BulletinResult result);

// Downloads the text at url into the file (refused when dated more than a
// second ahead), reads at most kIacTextLimit bytes of it and decodes it as
// the kind given. Whatever fails leaves the decoder cleared.
BulletinResult DownloadBulletin(IACFleetCode& code, const std::string& url, const std::filesystem::path& file,
                                bool analysis);

// TheIacFleetCode from [Bulletins] AnalysisUrl or ForecastUrl, into
// IacAnalysis.txt or IacForecast.txt of the user's data folder.
BulletinResult DownloadAnalysisBulletin();
BulletinResult DownloadForecastBulletin();
