/*
 * Wraps the FTP calls of net:: so that their outcome becomes a single integer in libcurl's
 * numbering, with 0 for success. Both public functions pass the transfer's result through Code,
 * which also prints a failure.
 */
#include "downloads/FtpTransfers.h"

#include "core/FileNames.h"
#include "platform/Download.h"

#include <cstdio>

namespace {

constexpr int kMalformedAddress = 3;  // CURLE_URL_MALFORMAT
constexpr int kWriteError = 23;       // CURLE_WRITE_ERROR

int Code(const net::DownloadResult& result)
{
    int code = 0;
    // A failure that libcurl did not report itself has curlCode 0, which would read as success; it
    // is given 3 for a refused address and 23 for anything else.
    if (!result)
        code = result.curlCode != 0                                       ? result.curlCode
               : result.status == net::DownloadStatus::RefusedUrl       ? kMalformedAddress
                                                                         : kWriteError;
    if (code != 0)
        std::fprintf(stderr, "curl told us %d\n", code);
    return code;
}

} // namespace

int FtpDownloadFile(const std::string& user, const std::string& password, const std::string& server,
                    const std::string& name, const std::filesystem::path& folder, const net::DownloadOptions& options)
{
    // Checked before the name is joined to folder, since a name with a path in it could lead
    // elsewhere.
    if (!IsBareFileName(name)) {
        std::fprintf(stderr, "curl told us %d\n", kMalformedAddress);
        return kMalformedAddress;
    }
    return Code(net::FtpDownloadToFile({server, user, password}, name, folder / name, options));
}

int FtpListDirectory(const std::string& user, const std::string& password, const std::string& server,
                     std::string& text, const net::DownloadOptions& options)
{
    return Code(net::FtpListNames({server, user, password}, text, kFtpListingLimit, options));
}
