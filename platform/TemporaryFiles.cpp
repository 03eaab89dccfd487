/*
 * Names temporary files after the process that writes them, and uses that name later to find the
 * ones whose writer is gone. RemoveLeftovers walks one folder and deletes the regular files that
 * IsLeftover accepts. The pattern built by Prefix and the parsing in IsLeftover must change
 * together, or leftovers stop being recognised.
 */
#include "platform/TemporaryFiles.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace tempfiles {

std::string Prefix(const std::filesystem::path& target)
{
    return "." + target.filename().string() + ".tmp" + std::to_string(::getpid()) + "-";
}

bool IsLeftover(const std::string& fileName)
{
    // "." name ".tmp" digits "-" one or more letters or digits.
    if (fileName.size() < 2 || fileName[0] != '.')
        return false;
    // The last dash is the separator, since the unique part has none while the target's name may:
    // ".a-b.tmp42-x7" splits before "x7".
    const std::size_t dash = fileName.rfind('-');
    if (dash == std::string::npos || dash + 1 == fileName.size())
        return false;
    for (std::size_t i = dash + 1; i < fileName.size(); ++i) {
        const char c = fileName[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    }
    const std::size_t tmp = fileName.rfind(".tmp", dash);
    if (tmp == std::string::npos || tmp < 2 || tmp + 4 == dash)
        return false;
    long long pid = 0;
    for (std::size_t i = tmp + 4; i < dash; ++i) {
        if (fileName[i] < '0' || fileName[i] > '9' || pid > 1LL << 31)
            return false;
        pid = pid * 10 + (fileName[i] - '0');
    }
    // Zero must not reach kill, where it means the caller's whole process group. Our own number is
    // excluded because this process is running.
    if (pid <= 0 || pid == ::getpid())
        return false;
    // A process of that number still runs: its save may be under way.
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

int RemoveLeftovers(const std::filesystem::path& folder)
{
    std::error_code ec;
    int removed = 0;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // lstat looks at the entry itself, so a link to a regular file is not taken for one.
        struct stat st {};
        if (!IsLeftover(name) || ::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (::unlink(it->path().c_str()) == 0)
            ++removed;
    }
    return removed;
}

} // namespace tempfiles
