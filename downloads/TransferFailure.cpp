/*
 * Turns a finished download's result into a line for the user, choosing by status first and by
 * curl's code only when the status is not decisive. Different causes can share one table text: a
 * refused URL and curl code 3 both give 1109.
 */
#include "downloads/TransferFailure.h"

#include "core/LanguageTable.h"

namespace {

// libcurl's codes (curl.h) that a user can act on.
constexpr int kBadAddress = 3, kUnknownProxy = 5, kUnknownHost = 6, kRefused = 7, kWriteError = 23,
              kTimedOut = 28, kGotNothing = 52, kRecvError = 56, kTlsConnect = 35, kBadCertificate = 58,
              kPeerCertificate = 60;

} // namespace

std::wstring TransferFailureText(const net::DownloadResult& result)
{
    using net::DownloadStatus;
    switch (result.status) {
    case DownloadStatus::Ok:
    case DownloadStatus::Cancelled: return {};
    case DownloadStatus::RefusedUrl: return LanguageTable.Wide(1109);
    case DownloadStatus::HttpError:
        // The status number follows the translated text, so a 404 ends in " (HTTP 404)".
        return LanguageTable.Wide(1105) + L" (HTTP " + std::to_wstring(result.httpStatus) + L")";
    case DownloadStatus::WriteFailed: return LanguageTable.Wide(1108);
    case DownloadStatus::TooLarge: return LanguageTable.Wide(1107);
    // The one listed status that leaves the switch, because its cause is in curlCode.
    case DownloadStatus::TransferFailed: break;
    }
    switch (result.curlCode) {
    case kBadAddress: return LanguageTable.Wide(1109);
    case kWriteError: return LanguageTable.Wide(1108);
    case kUnknownHost:
    case kUnknownProxy: return LanguageTable.Wide(1101);
    case kRefused: return LanguageTable.Wide(1102);
    case kTimedOut:
    case kGotNothing:
    case kRecvError: return LanguageTable.Wide(1103);
    case kTlsConnect:
    case kPeerCertificate:
    case kBadCertificate: return LanguageTable.Wide(1104);
    // Any code not named above gets the general text, never an empty string, which would read as
    // success.
    default: return LanguageTable.Wide(1106);
    }
}
