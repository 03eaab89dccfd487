#pragma once
// FTP transfers of the races page: a positions file and the listing of
// the server's folder, through libcurl. The user and the password go to
// libcurl apart from the address, which holds only ftp://, the server text,
// "/" and the file name (nothing after "/" for the listing); neither the
// address nor the credentials are written anywhere. Plain FTP sends the
// password in the clear: the race servers speak nothing else.
#include "platform/Download.h"

#include <filesystem>
#include <string>

// The listing cap: a longer listing fails and gives nothing.
constexpr std::size_t kFtpListingLimit = 1 << 20;

// Downloads ftp://server/name into folder/name. The name must be a bare
// file name (it may come from a DCC file or a listing); a failed transfer
// keeps the old file. 0 on success, else libcurl's code (a refused name or
// server text: CURLE_URL_MALFORMAT), also printed as "curl told us %d" on
// the error stream.
int FtpDownloadFile(const std::string& user, const std::string& password, const std::string& server,
                    const std::string& name, const std::filesystem::path& folder, const net::DownloadOptions& options = {});
// The names of the server's folder, appended to text; 0 on success, else
// as FtpDownloadFile.
int FtpListDirectory(const std::string& user, const std::string& password, const std::string& server,
                     std::string& text, const net::DownloadOptions& options = {});
