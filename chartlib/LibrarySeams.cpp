/*
 * Builds a working default for each library hook and keeps the set in one shared object; whoever
 * assigns a member through Seams() changes it for the whole process until ResetSeams() puts the
 * defaults back.
 */
#include "chartlib/LibrarySeams.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <unistd.h>

namespace {

std::string DefaultTempName(const std::string& prefix, const std::string& suffix)
{
    // The process id separates processes and the counter separates calls within one, also across
    // threads, so the names differ although no file is created here.
    static std::atomic<unsigned> counter{0};
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    if (ec)
        dir = "/tmp";
    const std::string name = prefix + std::to_string(getpid()) + "_" +
                             std::to_string(counter.fetch_add(1)) + suffix;
    return (dir / name).string();
}

std::string DefaultInstallFolder()
{
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

LibrarySeams MakeDefaults()
{
    LibrarySeams s;
    s.readParam = [](const std::string&) { return std::optional<std::string>{}; };
    s.showArchiveError = [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); };
    s.now = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
    s.tempName = DefaultTempName;
    s.installFolder = DefaultInstallFolder;
    return s;
}

} // namespace

LibrarySeams& Seams()
{
    // Built on first use, so it is ready even for callers that run during static initialisation.
    static LibrarySeams seams = MakeDefaults();
    return seams;
}

void ResetSeams()
{
    Seams() = MakeDefaults();
}
