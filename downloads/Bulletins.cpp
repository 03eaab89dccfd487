/*
 * Fetches an IAC FLEET bulletin to a file, reads that file back and decodes it, and words the
 * outcome for the user. The BulletinFetch functions take address and target from Settings and
 * DataFolder, RunBulletinFetch turns away a fetch without a target file, and DownloadBulletin does
 * the transfer and the decoding. The two parameterless functions at the end run the whole path
 * into the shared TheIacFleetCode.
 */
#include "downloads/Bulletins.h"

#include "core/Configuration.h"
#include "core/FileUtilities.h"
#include "core/LanguageTable.h"
#include "core/Settings.h"
#include "downloads/TransferFailure.h"

#include <fstream>

std::wstring BulletinResultText(BulletinResult result, const std::wstring& why)
{
    switch (result) {
    case BulletinResult::Decoded: return L"";
    case BulletinResult::NoAddress: return L"The bulletin server's address is not set (section Bulletins of Config.ini).";
    case BulletinResult::DownloadFailed: {
        std::wstring text = LanguageTable.Wide(1100);
        if (text.empty())
            text = L"The bulletin could not be downloaded:";
        return why.empty() ? text : text + L" " + why + L".";
    }
    case BulletinResult::NotDecoded: return L"The bulletin received holds no IAC FLEET analysis that can be decoded.";
    }
    return L"";
}

BulletinResult DownloadBulletin(IACFleetCode& code, const std::string& url, const std::filesystem::path& file,
                                bool analysis, net::DownloadOptions options, std::wstring* why)
{
    // Cleared before the first check, so that no early return leaves an older bulletin in the
    // decoder.
    code.Clear();
    if (url.empty())
        return BulletinResult::NoAddress;
    // Replaces a limit set by the caller, to match the buffer read below.
    options.maxBytes = kIacTextLimit;
    const net::DownloadResult transfer = net::DownloadToFile(url, file, options);
    if (!transfer) {
        if (why)
            *why = TransferFailureText(transfer);
        return BulletinResult::DownloadFailed;
    }
    // This refusal leaves why untouched, as the transfer itself succeeded.
    if (!FileTimeNotAfterNowPlus(file, 1))
        return BulletinResult::DownloadFailed;
    std::ifstream in(file, std::ios::binary);
    // A file shorter than the buffer ends the read early, which is normal here; gcount then gives
    // the length really read.
    std::string text(kIacTextLimit, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(std::size_t(in.gcount()));
    return code.Decode(text, analysis) ? BulletinResult::Decoded : BulletinResult::NotDecoded;
}

BulletinFetch AnalysisBulletinFetch()
{
    // An empty DataFolder is passed on as it is: appending the name would give a relative path,
    // and RunBulletinFetch could no longer tell that the folder is missing.
    return {Settings.Bulletins.AnalysisUrl, DataFolder.empty() ? DataFolder : DataFolder / "IacAnalysis.txt", true};
}

BulletinFetch ForecastBulletinFetch()
{
    return {Settings.Bulletins.ForecastUrl, DataFolder.empty() ? DataFolder : DataFolder / "IacForecast.txt", false};
}

BulletinResult RunBulletinFetch(const BulletinFetch& fetch, IACFleetCode& code, net::DownloadOptions options,
                                std::wstring* why)
{
    if (fetch.file.empty()) {  // never beside the program
        code.Clear();
        return fetch.url.empty() ? BulletinResult::NoAddress : BulletinResult::DownloadFailed;
    }
    return DownloadBulletin(code, fetch.url, fetch.file, fetch.analysis, std::move(options), why);
}

BulletinResult DownloadAnalysisBulletin() { return RunBulletinFetch(AnalysisBulletinFetch(), TheIacFleetCode); }

BulletinResult DownloadForecastBulletin() { return RunBulletinFetch(ForecastBulletinFetch(), TheIacFleetCode); }
