/*
 * Runs blocking libcurl transfers over http, https and ftp and turns each into a DownloadResult.
 * The public calls check the address first, then the file transfers hand TransferToFile a lambda
 * that sets the address and what is sent. TransferToFile owns the temporary file and renames it
 * only after Outcome says Ok; the FTP listing collects into a string instead, with the same
 * SetCommonOptions and Outcome. The body flows through WriteToSink into a Sink, whose flags later
 * tell a local failure from one of the network. Each transfer has its own curl handle, so only
 * libcurl's one-time set-up is shared.
 */
#include "platform/Download.h"

#include "platform/TemporaryFiles.h"

#include <curl/curl.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace net {
namespace {

// Must run before curl_easy_init, which would otherwise do the global set-up itself, and that is
// not thread-safe in every libcurl. With call_once, threads that start their first transfers
// together wait for one set-up.
void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlFree {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

// Where the body goes and what went wrong on the way. WriteToSink uses `text` when it is set and
// `fd` otherwise. The two flags are needed because libcurl reports a full disk and a passed limit
// alike, as CURLE_WRITE_ERROR.
struct Sink {
    int fd = -1;            // the temporary file, or
    std::string* text = nullptr;  // the text the body is appended to
    std::size_t limit = 0;  // bytes of the body; 0 none
    std::uint64_t written = 0;
    bool failed = false;
    bool tooLarge = false;
};

// Called by libcurl for each piece of the body. Any return other than the full size of the piece
// stops the transfer; an empty piece returns 0, which is its full size and so counts as success.
size_t WriteToSink(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<Sink*>(user);
    const size_t total = size * count;
    // A body of exactly the limit passes: with limit 100 and 90 written, a piece of 10 is kept,
    // while a piece of 11 is refused whole and none of it is stored.
    if (sink->limit && sink->written + total > sink->limit) {
        sink->tooLarge = true;
        return 0;
    }
    sink->written += total;
    if (sink->text) {
        sink->text->append(data, total);
        return total;
    }
    size_t done = 0;
    // write may take fewer bytes than asked, so the rest is offered again; a call interrupted by a
    // signal is simply repeated.
    while (done < total) {
        const ssize_t n = ::write(sink->fd, data + done, total - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            sink->failed = true;
            return 0;  // makes curl stop with CURLE_WRITE_ERROR
        }
        done += static_cast<size_t>(n);
    }
    return total;
}

// A return other than 0 makes curl end with CURLE_ABORTED_BY_CALLBACK, which Outcome reports as
// Cancelled. It is installed only when options.progress is set, so the function is not checked
// here. The upload counts are ignored.
int OnProgress(void* user, curl_off_t downTotal, curl_off_t downNow, curl_off_t, curl_off_t)
{
    const auto* options = static_cast<const DownloadOptions*>(user);
    return options->progress(std::int64_t(downNow), std::int64_t(downTotal)) ? 0 : 1;
}

// Leaves curlCode at 0, which is right for a refusal before any transfer and for a rename that
// fails after a good one. Outcome fills the code in for the rest.
DownloadResult Fail(DownloadStatus status, std::string message, long httpStatus = 0)
{
    DownloadResult result;
    result.status = status;
    result.message = std::move(message);
    result.httpStatus = httpStatus;
    return result;
}

enum class Scheme { Web, Ftp };

// The settings every transfer shares: the allowed protocols, TLS checks,
// time-outs, the CA file and the progress callback.
void SetCommonOptions(CURL* c, Scheme scheme, const DownloadOptions& options, char* error, Sink& sink)
{
    // The same protocol list holds for the first address and for redirects, so a server cannot
    // redirect to ftp or file addresses, and with httpsOnly a redirect down to http fails too.
    if (scheme == Scheme::Web) {
        const char* protocols = options.httpsOnly ? "https" : "http,https";
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, protocols);
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    } else {
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    }
    // The first setting checks the certificate chain, the second, at 2, that the certificate names
    // the host asked for. One without the other would accept a valid certificate of some other
    // host.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // libcurl itself ignores OpenSSL's SSL_CERT_FILE: it is taken here.
    const char* certFile = std::getenv("SSL_CERT_FILE");
    // The caller's file wins, then a non-empty SSL_CERT_FILE. With neither, CURLOPT_CAINFO is left
    // alone and libcurl's own default applies.
    if (!options.caFile.empty())
        curl_easy_setopt(c, CURLOPT_CAINFO, options.caFile.c_str());
    else if (certFile && *certFile)
        curl_easy_setopt(c, CURLOPT_CAINFO, certFile);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, options.timeoutSeconds);
    // The stall limit ends a transfer that stays below 1 byte per second for stallSeconds, long
    // before the limit on the whole transfer would.
    if (options.stallSeconds > 0) {
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, options.stallSeconds);
    }
    // Without this libcurl may use SIGALRM for name look-up time-outs, which is not fit for a
    // program with several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Corvane");
    // libcurl keeps the bare pointers to the error buffer, the sink and the options, so all three
    // must outlive curl_easy_perform.
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteToSink);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    if (options.progress) {
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &options);
        // libcurl has progress switched off by default and would never call OnProgress without
        // this.
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    }
}

// The outcome of a finished perform: a transfer, write or status failure,
// or Ok.
DownloadResult Outcome(CURL* c, CURLcode code, const Sink& sink, bool written, const char* error, bool checkHttp)
{
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    DownloadResult result;
    // The order matters. The sink's flags come before the general curl code, since both end as
    // CURLE_WRITE_ERROR and would otherwise read as TransferFailed. `written` counts only when the
    // transfer itself went well, so a time-out stays a time-out even if the sync failed as well.
    if (code == CURLE_ABORTED_BY_CALLBACK)
        result = Fail(DownloadStatus::Cancelled, "the transfer was cancelled", status);
    else if (sink.tooLarge)
        result = Fail(DownloadStatus::TooLarge, "the server sent more than expected", status);
    else if (sink.failed || (code == CURLE_OK && !written))
        result = Fail(DownloadStatus::WriteFailed, "cannot write the downloaded file", status);
    else if (code != CURLE_OK)
        result = Fail(DownloadStatus::TransferFailed, error[0] ? error : curl_easy_strerror(code), status);
    else if (checkHttp && (status < 200 || status > 299))
        result = Fail(DownloadStatus::HttpError, "server answered HTTP " + std::to_string(status), status);
    else {
        result.status = DownloadStatus::Ok;
        result.httpStatus = status;
    }
    // Set last, because Fail builds a fresh result whose curlCode is 0.
    result.curlCode = int(code);
    return result;
}

// A body into a temporary file beside the target, renamed over it on
// success. `prepare` sets the address and what the request sends.
template <class Prepare>
DownloadResult TransferToFile(Scheme scheme, const std::filesystem::path& target, const DownloadOptions& options,
                              Prepare prepare)
{
    // A target such as "folder/" has no last part, so there would be no name to rename to.
    if (target.filename().empty())
        return Fail(DownloadStatus::WriteFailed, "no file name to download to");
    InitCurlOnce();
    std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
    if (!curl)
        return Fail(DownloadStatus::TransferFailed, "libcurl could not start");

    // The temporary file shares the target's folder because rename works only within one file
    // system. A bare "a.txt" has an empty parent, hence ".".
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    // mkstemp needs the six X at the end and overwrites them in place, so `temp` afterwards holds
    // the real name used by rename and unlink.
    std::string temp = (folder / (tempfiles::Prefix(target) + "XXXXXX")).string();
    Sink sink;
    sink.limit = std::size_t(options.maxBytes);
    sink.fd = ::mkstemp(temp.data());
    if (sink.fd < 0)
        return Fail(DownloadStatus::WriteFailed, std::string("cannot create a file: ") + std::strerror(errno));
    ::fchmod(sink.fd, 0644);

    char error[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    SetCommonOptions(c, scheme, options, error, sink);
    // Runs after the common settings so that it can override them, as PostFormToFile does to
    // switch redirects off.
    prepare(c);
    const CURLcode code = curl_easy_perform(c);
    // Both calls run whatever the transfer's outcome, so the descriptor is closed on each path
    // from here. Syncing before the rename keeps a crash from leaving the target's name on a file
    // without its data, and close can still report a late write error.
    const bool synced = ::fsync(sink.fd) == 0;
    const bool closed = ::close(sink.fd) == 0;

    DownloadResult result = Outcome(c, code, sink, synced && closed, error, scheme == Scheme::Web);
    if (result && std::rename(temp.c_str(), target.c_str()) != 0)
        result = Fail(DownloadStatus::WriteFailed, std::string("cannot rename the downloaded file: ") + std::strerror(errno),
                      result.httpStatus);
    if (!result)
        ::unlink(temp.c_str());
    return result;
}

// The bytes are taken as unsigned so that those from 0x80 up, as in UTF-8 text, pass instead of
// counting as negative and so below 0x20.
bool HasControlOrBlank(const std::string& text)
{
    for (unsigned char ch : text)
        if (ch <= 0x20 || ch == 0x7F)
            return true;
    return false;
}

// ftp://host/ and the name percent-encoded.
std::string FtpAddress(CURL* c, const std::string& host, const std::string& name)
{
    // The host goes in as it stands, so "host:2121" and "host/folder" keep their meaning, while a
    // name "a/b c" becomes "a%2Fb%20c". With an empty name the address ends in "/", which makes
    // libcurl list the folder.
    std::string url = "ftp://" + host + "/";
    if (!name.empty()) {
        char* escaped = curl_easy_escape(c, name.c_str(), int(name.size()));
        if (escaped) {
            url += escaped;
            curl_free(escaped);
        }
    }
    return url;
}

void SetFtpLogin(CURL* c, const FtpServer& server)
{
    curl_easy_setopt(c, CURLOPT_USERNAME, server.user.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, server.password.c_str());
}

} // namespace

std::string TransferErrorText(int curlCode) { return curl_easy_strerror(CURLcode(curlCode)); }

bool IsWebUrl(const std::string& url)
{
    auto startsWith = [&](const char* scheme) {
        const size_t n = std::strlen(scheme);
        return url.size() > n && strncasecmp(url.c_str(), scheme, n) == 0;
    };
    return startsWith("http://") || startsWith("https://");
}

bool IsHttpsUrl(const std::string& url)
{
    return url.size() > 8 && strncasecmp(url.c_str(), "https://", 8) == 0;
}

DownloadResult DownloadToFile(const std::string& url, const std::filesystem::path& target,
                              const DownloadOptions& options)
{
    if (!IsWebUrl(url))
        return Fail(DownloadStatus::RefusedUrl, "only http and https downloads are allowed");
    // Refuses before any connection is made; the protocol lists in SetCommonOptions hold the same
    // rule for redirects.
    if (options.httpsOnly && !IsHttpsUrl(url))
        return Fail(DownloadStatus::RefusedUrl, "only https is allowed for this transfer");
    return TransferToFile(Scheme::Web, target, options,
                          [&](CURL* c) { curl_easy_setopt(c, CURLOPT_URL, url.c_str()); });
}

DownloadResult PostFormToFile(const std::string& url, const FormFields& fields, const std::filesystem::path& target,
                              const DownloadOptions& options)
{
    if (!IsWebUrl(url))
        return Fail(DownloadStatus::RefusedUrl, "only http and https downloads are allowed");
    if (options.httpsOnly && !IsHttpsUrl(url))
        return Fail(DownloadStatus::RefusedUrl, "only https is allowed for this transfer");
    // Declared outside the lambda because the form must live until the transfer inside
    // TransferToFile has ended. It stays null when that returns before calling the lambda, which
    // curl_mime_free accepts.
    curl_mime* form = nullptr;
    DownloadResult result = TransferToFile(Scheme::Web, target, options, [&](CURL* c) {
        curl_easy_setopt(c, CURLOPT_URL, url.c_str());
        form = curl_mime_init(c);
        for (const auto& [name, value] : fields) {
            curl_mimepart* part = curl_mime_addpart(form);
            curl_mime_name(part, name.c_str());
            // The size is passed so that a value holding zero bytes is sent whole.
            curl_mime_data(part, value.data(), value.size());
        }
        curl_easy_setopt(c, CURLOPT_MIMEPOST, form);
        // A redirect of a post would send the form on: not followed.
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    });
    curl_mime_free(form);
    return result;
}

bool IsFtpServerText(const std::string& host)
{
    return !host.empty() && host.find('@') == std::string::npos && host.find("://") == std::string::npos &&
           host.front() != '/' && !HasControlOrBlank(host);
}

DownloadResult FtpDownloadToFile(const FtpServer& server, const std::string& name,
                                 const std::filesystem::path& target, const DownloadOptions& options)
{
    // An empty name would address the folder, and its listing would be saved as if it were the
    // file.
    if (!IsFtpServerText(server.host) || name.empty())
        return Fail(DownloadStatus::RefusedUrl, "not an FTP server and file name");
    return TransferToFile(Scheme::Ftp, target, options, [&](CURL* c) {
        const std::string url = FtpAddress(c, server.host, name);
        // libcurl copies string options, so `url` may end with the lambda, before the transfer
        // starts.
        curl_easy_setopt(c, CURLOPT_URL, url.c_str());
        SetFtpLogin(c, server);
    });
}

DownloadResult FtpListNames(const FtpServer& server, std::string& names, std::size_t maxBytes,
                            const DownloadOptions& options)
{
    if (!IsFtpServerText(server.host))
        return Fail(DownloadStatus::RefusedUrl, "not an FTP server");
    InitCurlOnce();
    std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
    if (!curl)
        return Fail(DownloadStatus::TransferFailed, "libcurl could not start");
    // Collected apart from `names`, which is appended to only on success, so a listing cut short
    // never reaches the caller.
    std::string listing;
    Sink sink;
    sink.text = &listing;
    sink.limit = maxBytes;
    char error[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    SetCommonOptions(c, Scheme::Ftp, options, error, sink);
    const std::string url = FtpAddress(c, server.host, "");
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_DIRLISTONLY, 1L);
    SetFtpLogin(c, server);
    const CURLcode code = curl_easy_perform(c);
    // No file is written here, so `written` is simply true, and the HTTP status range does not
    // apply to FTP replies.
    DownloadResult result = Outcome(c, code, sink, true, error, false);
    if (result)
        names += listing;
    return result;
}

} // namespace net
