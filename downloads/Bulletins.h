#pragma once
// The day's IAC FLEET bulletins: fetched from the server addresses of the
// settings into the user's data folder, then decoded.

#include "downloads/IACFleetCode.h"
#include "platform/Download.h"

#include <filesystem>
#include <string>

enum class BulletinResult { Decoded, NoAddress, DownloadFailed, NotDecoded };

// The message shown for a result; empty for Decoded. A failed download
// adds why, when it is known.
std::wstring BulletinResultText(BulletinResult result, const std::wstring& why = {});

// Downloads the text at url into the file (refused when dated more than a
// second ahead, or longer than kIacTextLimit, all that is read of it) and
// decodes it as the kind given. Whatever fails leaves the decoder cleared.
// options: the transfer's time limits and its progress (a cancel); why,
// when given, gets why a download failed.
BulletinResult DownloadBulletin(IACFleetCode& code, const std::string& url, const std::filesystem::path& file,
                                bool analysis, net::DownloadOptions options = {}, std::wstring* why = nullptr);

// Where a day's bulletin comes from and goes, read from the settings (on
// the user-interface thread), so that the transfer itself can run on
// another thread into a decoder of its own.
struct BulletinFetch {
    std::string url;
    std::filesystem::path file;  // empty: no user's data folder
    bool analysis = true;
};
// [Bulletins] AnalysisUrl or ForecastUrl, into IacAnalysis.txt or
// IacForecast.txt of the user's data folder.
BulletinFetch AnalysisBulletinFetch();
BulletinFetch ForecastBulletinFetch();
BulletinResult RunBulletinFetch(const BulletinFetch& fetch, IACFleetCode& code, net::DownloadOptions options = {},
                                std::wstring* why = nullptr);

// TheIacFleetCode from either, on the calling thread.
BulletinResult DownloadAnalysisBulletin();
BulletinResult DownloadForecastBulletin();
