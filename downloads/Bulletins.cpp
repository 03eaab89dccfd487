#include "downloads/Bulletins.h"

#include "core/Configuration.h"
#include "core/FileUtilities.h"
#include "core/Settings.h"

#include <fstream>

std::wstring BulletinResultText(BulletinResult result)
{
    switch (result) {
    case BulletinResult::Decoded: return L"";
    case BulletinResult::NoAddress: return L"The bulletin server's address is not set (section Bulletins of Config.ini).";
    case BulletinResult::DownloadFailed: return L"The bulletin could not be downloaded.";
    case BulletinResult::NotDecoded: return L"The bulletin received holds no IAC FLEET analysis that can be decoded.";
    }
    return L"";
}

BulletinResult DownloadBulletin(IACFleetCode& code, const std::string& url, const std::filesystem::path& file,
                                bool analysis)
{
    code.Clear();
    if (url.empty())
        return BulletinResult::NoAddress;
    if (!DownloadToFileChecked(url, file, 1))
        return BulletinResult::DownloadFailed;
    std::ifstream in(file, std::ios::binary);
    std::string text(kIacTextLimit, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(std::size_t(in.gcount()));
    return code.Decode(text, analysis) ? BulletinResult::Decoded : BulletinResult::NotDecoded;
}

namespace {

BulletinResult DownloadDaysBulletin(const std::string& url, const char* name, bool analysis)
{
    if (DataFolder.empty()) {  // never beside the program
        TheIacFleetCode.Clear();
        return url.empty() ? BulletinResult::NoAddress : BulletinResult::DownloadFailed;
    }
    return DownloadBulletin(TheIacFleetCode, url, DataFolder / name, analysis);
}

}  // namespace

BulletinResult DownloadAnalysisBulletin()
{
    return DownloadDaysBulletin(Settings.Bulletins.AnalysisUrl, "IacAnalysis.txt", true);
}

BulletinResult DownloadForecastBulletin()
{
    return DownloadDaysBulletin(Settings.Bulletins.ForecastUrl, "IacForecast.txt", false);
}
