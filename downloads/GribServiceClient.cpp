/*
 * Carries out the two calls that send credentials, the login test and the download of a request's
 * files, then folds a download's outcome into the program's flags. Both calls refuse an address
 * that is not https before posting, and write what they receive into a StagingFolder, whose
 * destructor clears up on each way out. The login turns its reply into an account file. The
 * download parses its reply into names, then fetches, unpacks, checks and renames one file at a
 * time. Results travel in report objects; only ApplyGribDownloadReport writes the global flags.
 */
#include "downloads/GribServiceClient.h"

#include "core/FileUtilities.h"
#include "downloads/GribFileCheck.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

bool GribDownloadOk = false;
bool GribDownloadCancelled = false;
std::array<bool, 3> DownloadedDataFlags{};

const char* const kCredentialsNeedHttps =
    "Not sent: the service address is http, and the user name and password go only over https";

namespace {

constexpr std::uintmax_t kMaxReplyBytes = kGribServiceReplyLimit;

// The options of a call that carries the credentials: https only, the
// reply capped.
net::DownloadOptions CredentialOptions(const GribServiceSession& session)
{
    // This is a copy, so the https rule and the small cap hold for the credential calls alone; the
    // file downloads start again from the session's own options.
    net::DownloadOptions options = session.options;
    options.httpsOnly = true;
    options.maxBytes = kGribServiceReplyLimit;
    return options;
}

// "1 MB", "2 GB".
std::string SizeText(std::uint64_t bytes)
{
    // Whole units, rounded down by the shift: 2 << 30 bytes gives "2 GB", while one and a half GB
    // gives "1 GB".
    return bytes >= (std::uint64_t(1) << 30) ? std::to_string(bytes >> 30) + " GB" : std::to_string(bytes >> 20) + " MB";
}

// Only for the calls that carry credentials, since the size it quotes is the reply limit; the file
// downloads word their own message with the session's file limit.
std::string TransferFailure(const net::DownloadResult& got, const char* what)
{
    if (got.status == net::DownloadStatus::TooLarge)
        return std::string(what) + " passed " + SizeText(kGribServiceReplyLimit) + ": the transfer was stopped";
    if (got.status == net::DownloadStatus::RefusedUrl)
        return kCredentialsNeedHttps;
    return got.message;
}

// A folder of our own inside the GRIB folder, removed with what it holds.
class StagingFolder {
public:
    explicit StagingFolder(const std::filesystem::path& parent)
    {
        // mkdtemp overwrites the six X in place, so the pattern must be a writable string. Being
        // inside the parent keeps a later rename into that folder on one file system. On failure
        // path_ stays empty, which callers must test before using it.
        std::string pattern = (parent / ".download-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~StagingFolder()
    {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the folder while the other object still uses it.
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

bool ReadSmallFile(const std::filesystem::path& file, std::string& text)
{
    std::error_code ec;
    // The size is tested before reading, so no more than the reply limit is loaded into memory.
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxReplyBytes)
        return false;
    std::ifstream in(file, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    // The comparison is strict: a name that is nothing but ".gz" has no stem and does not count as
    // packed.
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The staged file unpacked when packed; its path, or empty when that failed.
std::filesystem::path Unpacked(const std::filesystem::path& folder, const std::string& name)
{
    // With neither suffix, out stays the staged file and NotThisKind counts as success, so a plain
    // file goes on to the GRIB check unchanged.
    std::filesystem::path out = folder / name;
    DecompressResult result = DecompressResult::NotThisKind;
    if (EndsWith(name, ".bz2"))
        result = DecompressBz2File(folder, name, out);
    else if (EndsWith(name, ".gz"))
        result = DecompressGzFile(folder, name, out);
    return result == DecompressResult::Failed ? std::filesystem::path() : out;
}

// Takes the report as filled so far: files that arrived before the failure, and their kinds, stay
// in what the caller gets.
GribDownloadReport Failed(GribDownloadReport report, std::string message)
{
    report.ok = false;
    report.message = std::move(message);
    return report;
}

} // namespace

LoginReport TestGribServiceLogin(const GribServiceSession& session, const std::filesystem::path& accountFile)
{
    LoginReport report;
    const std::string url = ServiceCallUrl(session.address, "login");
    if (url.empty()) {
        report.message = "The GRIB service has no http or https address";
        return report;
    }
    if (!net::IsHttpsUrl(url)) {
        report.message = kCredentialsNeedHttps;
        return report;
    }
    // A bare file name has an empty parent path, which stands for the current folder.
    const std::filesystem::path folder = accountFile.parent_path().empty() ? "." : accountFile.parent_path();
    StagingFolder staging(folder);
    if (staging.path().empty()) {
        report.message = "Cannot write in " + folder.string();
        return report;
    }
    const std::filesystem::path reply = staging.path() / "reply.xml";
    const net::DownloadResult got =
        net::PostFormToFile(url, LoginForm(session.user, session.password), reply, CredentialOptions(session));
    if (!got) {
        report.message = "Login failed: " + TransferFailure(got, "The reply");
        return report;
    }
    // Set before the reply is judged, so the caller can tell a login the service turned down from
    // a transfer that failed.
    report.answered = true;
    std::string text;
    if (!ReadSmallFile(reply, text) || ParseGribAccountText(text, report.account) == -1) {
        // Parsing may have filled some fields, so the account goes back to its defaults. The
        // removal error is ignored because there may be no file to remove.
        report.account = GribAccount();
        std::error_code ec;
        std::filesystem::remove(accountFile, ec);
        report.message = "The GRIB service knows no valid account for this login";
        return report;
    }
    // A user text that repeats a credential is not kept.
    const std::string& u = report.account.userText;
    // The tests for empty strings matter: find("") succeeds at position 0, so an empty user or
    // password would otherwise clear every user text.
    if ((!session.password.empty() && u.find(session.password) != std::string::npos) ||
        (!session.user.empty() && u.find(session.user) != std::string::npos))
        report.account.userText.clear();
    if (!WriteGribAccount(accountFile, report.account)) {
        report.message = "Cannot write " + accountFile.string();
        return report;
    }
    report.message = "Account valid for " + std::to_string(report.account.validity) + " days";
    return report;
}

std::string GribFilesDownloadedText(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " GRIB file downloaded" : " GRIB files downloaded");
}

std::array<bool, 3> RequestedKinds(const std::string& parameters)
{
    // Names other than the four tested count as weather: "wind curr" sets weather and currents. An
    // empty list sets nothing.
    std::array<bool, 3> kinds{};
    std::istringstream in(parameters);
    for (std::string name; in >> name;) {
        if (name == "curr")
            kinds[DownloadedCurrents] = true;
        else if (name == "swh" || name == "wvdir" || name == "swdir")
            kinds[DownloadedWaves] = true;
        else
            kinds[DownloadedWeather] = true;
    }
    return kinds;
}

GribDownloadReport DownloadGribFiles(const GribServiceSession& session, const GribRequest& request,
                                     const std::filesystem::path& gribsFolder)
{
    GribDownloadReport report;
    const std::string url = ServiceCallUrl(session.address, "request");
    if (url.empty())
        return Failed(report, "The GRIB service has no http or https address");
    if (!net::IsHttpsUrl(url))
        return Failed(report, kCredentialsNeedHttps);
    // The error is not looked at here: if the folder could not be made, the staging folder cannot
    // be made either, and that is reported.
    std::error_code made;
    std::filesystem::create_directories(gribsFolder, made);
    StagingFolder staging(gribsFolder);
    if (staging.path().empty())
        return Failed(report, "Cannot write in " + gribsFolder.string());

    const std::filesystem::path reply = staging.path() / "request.txt";
    net::DownloadResult got =
        net::PostFormToFile(url, RequestForm(session.user, session.password, request), reply, CredentialOptions(session));
    if (!got)
        return Failed(report, "Request failed: " + TransferFailure(got, "The reply"));
    std::string text;
    std::vector<std::string> names;
    if (!ReadSmallFile(reply, text) || !ParseFileListReply(text, names))
        return Failed(report, "The GRIB service's reply names no file of the GRIB folder");
    // Frees the reply's name in the staging folder for a listed file that may also be called
    // request.txt.
    std::filesystem::remove(reply);

    // These downloads send no user or password, so they use the session's options as they are,
    // with only the size cap replaced.
    net::DownloadOptions fileOptions = session.options;
    fileOptions.maxBytes = session.fileLimit;
    for (const std::string& name : names) {
        const std::filesystem::path staged = staging.path() / name;
        got = net::DownloadToFile(ServiceFileUrl(session.address, name), staged, fileOptions);
        if (got.status == net::DownloadStatus::TooLarge)
            return Failed(report, name + ": larger than " + SizeText(session.fileLimit) +
                                      ", which no GRIB file is; the download was stopped");
        if (!got)
            return Failed(report, name + ": " + got.message);
        const std::filesystem::path file = Unpacked(staging.path(), name);
        // The check comes before the rename, so a truncated or foreign file does not replace a
        // good one of the same name.
        if (file.empty() || !IsWholeGribFile(file)) {
            std::error_code ec;
            std::filesystem::remove(file.empty() ? staged : file, ec);
            return Failed(report, name + ": not a whole GRIB file");
        }
        // The name comes from the path Unpacked returned, not from the reply, so an unpacked file
        // lands under its unpacked name.
        const std::filesystem::path target = gribsFolder / file.filename();
        std::error_code ec;
        std::filesystem::rename(file, target, ec);
        if (ec)
            return Failed(report, "Cannot write " + target.string());
        report.arrived.push_back(file.filename().string());
        // Taken from what was asked for, not from the file's content, and set only once a file is
        // in place; a failure on the first file leaves all kinds false.
        report.kinds = RequestedKinds(request.parameters);
    }
    report.ok = true;
    report.message = GribFilesDownloadedText(report.arrived.size());
    return report;
}

void ApplyGribDownloadReport(const GribDownloadReport& report)
{
    // Success does not set the flag to true here; it only stays as it was when the download
    // started.
    if (!report.ok)
        GribDownloadOk = false;
    // Combined with "or", so kinds from an earlier download that the reload has not yet read are
    // kept. This also runs after a failure, for the files that arrived before it.
    for (std::size_t k = 0; k < DownloadedDataFlags.size(); ++k)
        DownloadedDataFlags[k] = DownloadedDataFlags[k] || report.kinds[k];
}
