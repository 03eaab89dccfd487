#include "platform/Download.h"

#include <curl/curl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace net {
namespace {

void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlFree {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

struct Sink {
    int fd = -1;
    bool failed = false;
};

size_t WriteToSink(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<Sink*>(user);
    const size_t total = size * count;
    size_t done = 0;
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

DownloadResult Fail(DownloadStatus status, std::string message, long httpStatus = 0)
{
    DownloadResult result;
    result.status = status;
    result.message = std::move(message);
    result.httpStatus = httpStatus;
    return result;
}

} // namespace

bool IsWebUrl(const std::string& url)
{
    auto startsWith = [&](const char* scheme) {
        const size_t n = std::strlen(scheme);
        return url.size() > n && strncasecmp(url.c_str(), scheme, n) == 0;
    };
    return startsWith("http://") || startsWith("https://");
}

DownloadResult DownloadToFile(const std::string& url, const std::filesystem::path& target,
                              const DownloadOptions& options)
{
    if (!IsWebUrl(url))
        return Fail(DownloadStatus::RefusedUrl, "only http and https downloads are allowed");
    if (target.filename().empty())
        return Fail(DownloadStatus::WriteFailed, "no file name to download to");

    InitCurlOnce();
    std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
    if (!curl)
        return Fail(DownloadStatus::TransferFailed, "libcurl could not start");

    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    Sink sink;
    sink.fd = ::mkstemp(temp.data());
    if (sink.fd < 0)
        return Fail(DownloadStatus::WriteFailed, std::string("cannot create a file: ") + std::strerror(errno));
    ::fchmod(sink.fd, 0644);

    char error[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, options.timeoutSeconds);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Corvane");
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteToSink);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);

    const CURLcode code = curl_easy_perform(c);
    long httpStatus = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &httpStatus);
    const bool synced = ::fsync(sink.fd) == 0;
    const bool closed = ::close(sink.fd) == 0;

    DownloadResult result;
    result.httpStatus = httpStatus;
    if (sink.failed || (code == CURLE_OK && (!synced || !closed)))
        result = Fail(DownloadStatus::WriteFailed, "cannot write the downloaded file", httpStatus);
    else if (code != CURLE_OK)
        result = Fail(DownloadStatus::TransferFailed, error[0] ? error : curl_easy_strerror(code), httpStatus);
    else if (httpStatus < 200 || httpStatus > 299)
        result = Fail(DownloadStatus::HttpError, "server answered HTTP " + std::to_string(httpStatus), httpStatus);
    else if (std::rename(temp.c_str(), target.c_str()) != 0)
        result = Fail(DownloadStatus::WriteFailed, std::string("cannot rename the downloaded file: ") + std::strerror(errno),
                      httpStatus);
    else
        result.status = DownloadStatus::Ok;

    if (!result)
        ::unlink(temp.c_str());
    return result;
}

} // namespace net
