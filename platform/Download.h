#pragma once
#include <filesystem>
#include <string>

// Downloads through libcurl: http and https only (redirects included), TLS
// certificates and host names verified, the HTTP status checked. The body
// goes to a temporary file beside the target, renamed over it only when the
// whole transfer succeeded, so a failed download never leaves a partial or
// clobbered file.
namespace net {

enum class DownloadStatus {
    Ok,
    RefusedUrl,      // not an http:// or https:// URL
    TransferFailed,  // connection, TLS, time-out or other transfer error
    HttpError,       // the server answered with a status outside 200-299
    WriteFailed,     // the temporary file could not be written or renamed
};

struct DownloadResult {
    DownloadStatus status = DownloadStatus::TransferFailed;
    long httpStatus = 0;   // 0 when no answer came
    std::string message;   // for the log: never holds the URL, which may carry credentials
    explicit operator bool() const { return status == DownloadStatus::Ok; }
};

struct DownloadOptions {
    long connectTimeoutSeconds = 30;
    long timeoutSeconds = 600;  // whole transfer
};

// True for URLs whose scheme is http or https (in any case).
bool IsWebUrl(const std::string& url);

DownloadResult DownloadToFile(const std::string& url, const std::filesystem::path& target,
                              const DownloadOptions& options = {});

} // namespace net
