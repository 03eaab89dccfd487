#pragma once
// The GRIB service client: the login test that keeps the account and the
// download of a request's files into the GRIB folder. Both run on a worker
// thread (TransferJob.h); what they report is applied to the program's
// state on the user-interface thread.
#include "downloads/GribAccount.h"
#include "downloads/GribServiceProtocol.h"
#include "platform/Download.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The size no file the service sends reaches: a longer body is stopped as
// it comes, its partial file removed. The replies to the login and the
// request are lists of a few lines; GRIB files of the largest zone and
// model stay far below their limit.
constexpr std::uint64_t kGribServiceReplyLimit = std::uint64_t(1) << 20;   // 1 MB
constexpr std::uint64_t kGribServiceFileLimit = std::uint64_t(2) << 30;    // 2 GB

// The service, the credentials (in the clear in memory only) and the
// transfer options (CA file, progress with its stop). The credentials go
// to an https address only, its certificate checked.
struct GribServiceSession {
    std::string address;  // [GreatCircle] ServiceUrl
    std::string user, password;
    net::DownloadOptions options;
    std::uint64_t fileLimit = kGribServiceFileLimit;
};

// The message of a login or request refused for an http:// address.
extern const char* const kCredentialsNeedHttps;

// The GRIB service download of the Download gribs dialog: true when it
// starts, false once a transfer fails.
extern bool GribDownloadOk;
// Set when the user cancelled that download: no failure to report.
extern bool GribDownloadCancelled;
// Set when weather, wave or current files arrived whole; read and cleared
// by the reload of the downloaded data.
enum DownloadedKind { DownloadedWeather, DownloadedWaves, DownloadedCurrents };
extern std::array<bool, 3> DownloadedDataFlags;

struct LoginReport {
    bool answered = false;  // the service sent a reply
    GribAccount account;    // validity -1 when the reply holds no valid account
    std::string message;    // for the log and the dialog; never a credential
};
// Posts the login; a reply that holds a valid account is written to
// accountFile (only the account's own fields), one without removes it, and
// a failed transfer leaves it. The reply itself is kept nowhere.
LoginReport TestGribServiceLogin(const GribServiceSession& session, const std::filesystem::path& accountFile);

struct GribDownloadReport {
    bool ok = false;
    std::vector<std::string> arrived;  // names now in the GRIB folder
    std::array<bool, 3> kinds{};       // DownloadedKind of what arrived
    std::string message;
};
// Posts the request and fetches each file its reply names, into a staging
// folder inside gribsFolder. A packed file is unpacked there; each file
// must then be whole GRIB data (IsWholeGribFile) before it is renamed over
// the file of its name, else it is removed and the download fails. Files
// that passed before a failure stay. The staging folder is removed.
GribDownloadReport DownloadGribFiles(const GribServiceSession& session, const GribRequest& request,
                                     const std::filesystem::path& gribsFolder);

// "1 GRIB file downloaded", "3 GRIB files downloaded".
std::string GribFilesDownloadedText(std::size_t count);

// The kinds of data a parameter list asks for.
std::array<bool, 3> RequestedKinds(const std::string& parameters);

// On the user-interface thread: GribDownloadOk false after a failure, the
// flags of what arrived set.
void ApplyGribDownloadReport(const GribDownloadReport& report);
