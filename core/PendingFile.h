#pragma once
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>

// A file written safely in pieces: the bytes go to a temporary file beside
// the target, which Commit flushes to disk and renames over the target. A
// file not committed is removed, and the target stays as it was.
class PendingFile {
public:
    explicit PendingFile(const std::filesystem::path& target);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    bool Opened() const { return file_ != nullptr; }
    bool Write(const void* data, std::size_t size);
    bool Commit();

private:
    std::filesystem::path target_;
    std::string temp_;
    std::FILE* file_ = nullptr;
};
