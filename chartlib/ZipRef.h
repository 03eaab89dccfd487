#pragma once
// Cache of open chart archives: one counted ZipRef per normalised path; an
// archive read stays open after its charts close until a sweep finds it idle.
#include "chartlib/Paths.h"

#include <cstdint>
#include <string>
#include <zip.h>

class ZipRef {
public:
    explicit ZipRef(std::string path);
    zip_t* GetArchive(bool writing);
    void Release();

    const std::string& Path() const { return path_; }
    int Count() const { return count_; }
    bool IsOpen() const { return archive_ != nullptr; }
    bool OpenedForWriting() const { return writing_; }

private:
    friend ZipRef* ZipRefAcquire(const std::string& path);
    friend void ZipRefSweep(std::int64_t idle, std::int64_t extra);
    void CloseArchive();

    std::string path_;
    int count_ = 0;
    zip_t* archive_ = nullptr;
    bool writing_ = false;
    std::int64_t lastUse_;
};

ZipRef* ZipRefAcquire(const std::string& path);
void ZipRefSweep(std::int64_t idle, std::int64_t extra);
// The timer's work: returns the delay in ms until the next tick (30 s after
// load, then 300 s); the exports run it from their timer.
int ZipRefTimerProc();
int ZipRefFirstTimerDelay();
void ShowArchiveError(const std::string& text);

// Temporary files of entries written into an archive; removed once it closes.
void NoteArchiveTempFile(zip_t* archive, const std::string& path);
// Closes the archive (libzip writes pending entries) and removes its temporary files.
int CloseZipArchive(zip_t* archive);
