#pragma once
#include <filesystem>
#include <string>

// Downloads through libcurl: http and https only (redirects included), TLS
// certificates and host names verified, the HTTP status checked. The body
// goes to a temporary file beside the target, renamed over it only when the
// whole transfer succeeded, so a failed download never leaves a partial or
// clobbered file. FTP (plain ftp only, never redirected) has its own calls
// below, with the credentials passed apart from the address.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace net {

enum class DownloadStatus {
    Ok,
    RefusedUrl,      // not an http:// or https:// URL
    TransferFailed,  // connection, TLS, time-out or other transfer error
    HttpError,       // the server answered with a status outside 200-299
    WriteFailed,     // the temporary file could not be written or renamed
    Cancelled,       // the progress callback asked to stop
    TooLarge,        // the body passed the size limit
};

struct DownloadResult {
    DownloadStatus status = DownloadStatus::TransferFailed;
    long httpStatus = 0;   // 0 when no answer came
    std::string message;   // for the log: never holds the URL, which may carry credentials
    int curlCode = 0;      // libcurl's code of the transfer, 0 when it succeeded or never ran
    explicit operator bool() const { return status == DownloadStatus::Ok; }
};

struct DownloadOptions {
    long connectTimeoutSeconds = 10;
    long timeoutSeconds = 600;  // whole transfer
    // No byte for this long ends the transfer (a server that accepts the
    // connection and never answers, a link gone dead); 0: no such limit.
    long stallSeconds = 20;
    // A body longer than this fails as TooLarge before it is written
    // whole; 0: no limit.
    std::uint64_t maxBytes = 0;
    // Only https, redirects included: for a transfer that carries
    // credentials. An http:// address fails as RefusedUrl.
    bool httpsOnly = false;
    // Certificates to trust in place of the system's (tests' own CA); empty:
    // the file SSL_CERT_FILE names when it is set, else the system store.
    std::filesystem::path caFile;
    // Called as bytes arrive (done, total; total 0 while unknown), on the
    // transfer's thread; false stops the transfer (Cancelled).
    std::function<bool(std::int64_t done, std::int64_t total)> progress;
};

// One field of a multipart/form-data post: name and value.
using FormFields = std::vector<std::pair<std::string, std::string>>;

// libcurl's text for one of its codes (DownloadResult::curlCode).
std::string TransferErrorText(int curlCode);

// True for URLs whose scheme is http or https (in any case).
bool IsWebUrl(const std::string& url);
// True for URLs whose scheme is https (in any case).
bool IsHttpsUrl(const std::string& url);

DownloadResult DownloadToFile(const std::string& url, const std::filesystem::path& target,
                              const DownloadOptions& options = {});

// Posts the fields as a multipart/form-data form and keeps the reply's body
// as DownloadToFile keeps a download.
DownloadResult PostFormToFile(const std::string& url, const FormFields& fields, const std::filesystem::path& target,
                              const DownloadOptions& options = {});

// The FTP server: its text ("host", "host:port" or "host/folder"), the user
// and the password. Credentials go to libcurl as user and password, never
// into the address, so ":", "@" or "/" in them change nothing.
struct FtpServer {
    std::string host;
    std::string user;
    std::string password;
};

// True for a server text that names a place on a server: no scheme, no
// user part ("@"), no blank or control character, not empty.
bool IsFtpServerText(const std::string& host);

// ftp://host/name into the target (temporary file, then rename). The name
// is sent percent-encoded, so it stays one name on the server.
DownloadResult FtpDownloadToFile(const FtpServer& server, const std::string& name,
                                 const std::filesystem::path& target, const DownloadOptions& options = {});
// The names of ftp://host/ (names only), at most maxBytes of listing: a
// longer one fails with TooLarge and gives nothing.
DownloadResult FtpListNames(const FtpServer& server, std::string& names, std::size_t maxBytes,
                            const DownloadOptions& options = {});

} // namespace net
