/*
 * Makes unique temporary files by building a name from thread id, time and a counter, then
 * creating it exclusively on disk. The lock guards the last time value and the counter, so calls
 * within one second start from different numbers.
 */
#include "chartlib/TempNames.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

std::mutex TempNameLock;
// Time values are taken modulo 65536, so this start value matches none of them.
unsigned LastTime = 0x10000; // none yet
int Counter = 0;

} // namespace

std::string TempFolder()
{
    // TMPDIR is read once, on the first call; later changes have no effect.
    static const std::string folder = [] {
        const char* dir = std::getenv("TMPDIR");
        std::string f = dir && *dir ? dir : P_tmpdir;
        if (f.empty() || f.back() != '/')
            f += '/';
        return f;
    }();
    return folder;
}

std::string TempCandidate(const std::string& folder, const std::string& prefix, unsigned tid, unsigned t, int i,
                          const std::string& suffix)
{
    char fields[64];
    // Thread id 70000 leaves 4464, hex 1170; with t = 0x2b the fields are "1170002b", and
    // "1170002b_1" for i = 1.
    if (i == 0)
        std::snprintf(fields, sizeof fields, "%04x%04x", tid % 65536, t);
    else
        std::snprintf(fields, sizeof fields, "%04x%04x_%d", tid % 65536, t, i);
    return folder + prefix + fields + suffix;
}

std::string MakeTempFileName(const std::string& prefix, const std::string& suffix)
{
    std::lock_guard<std::mutex> lock(TempNameLock);
    const unsigned t = static_cast<unsigned>(std::time(nullptr) % 65536);
    if (t == LastTime) {
        ++Counter;
    } else {
        Counter = 0;
        LastTime = t;
    }
    const unsigned tid = static_cast<unsigned>(gettid());
    const std::string folder = TempFolder();
    for (int i = Counter;; ++i) {
        std::string candidate = TempCandidate(folder, prefix, tid, t, i, suffix);
        // O_EXCL makes creation fail if the name exists, in which case the loop tries the next
        // number.
        const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            close(fd);
            return candidate;
        }
        if (errno != EEXIST && errno != ELOOP)
            return candidate; // an unwritable folder: the caller's open fails and reports it
    }
}
