/*
 * Replaces a file in one step: the constructor opens a uniquely named sibling, Write appends to
 * it, and Commit syncs, closes and renames it. A non-empty temp_ names a file that the destructor
 * still has to remove.
 */
#include "core/PendingFile.h"

#include "platform/TemporaryFiles.h"

#include <sys/stat.h>
#include <unistd.h>

PendingFile::PendingFile(const std::filesystem::path& target) : target_(target)
{
    // Sharing the target's directory keeps both names on one file system, which rename needs.
    std::string name = (target.parent_path() / (tempfiles::Prefix(target) + "XXXXXX")).string();
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return;
    ::fchmod(fd, 0644);
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        ::close(fd);
        ::unlink(name.c_str());
        return;
    }
    temp_ = name;
}

PendingFile::~PendingFile()
{
    if (file_)
        std::fclose(file_);
    if (!temp_.empty())
        ::unlink(temp_.c_str());
}

bool PendingFile::Write(const void* data, std::size_t size)
{
    return size == 0 || (file_ && std::fwrite(data, 1, size, file_) == size);
}

bool PendingFile::Commit()
{
    if (!file_)
        return false;
    // fsync sees only what fflush has already passed to the system.
    const bool flushed = std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!flushed || !closed || std::rename(temp_.c_str(), target_.c_str()) != 0)
        return false;
    temp_.clear();
    return true;
}
