#pragma once
#include "core/DateTime.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Recording of the received NMEA text into a log: the received sentences
// as they arrived, one a line, CR LF line ends, nothing added. With an
// exclusion list only whole pieces from one '$' or '!' to the next are
// kept, and those that begin with an excluded identifier ("$GPGSV",
// "!AIVDM") are left out.
class NmeaRecorder {
public:
    NmeaRecorder() = default;
    NmeaRecorder(const NmeaRecorder&) = delete;
    NmeaRecorder& operator=(const NmeaRecorder&) = delete;
    ~NmeaRecorder() { Close(); }

    // Opens the log for appending and turns recording on; false (recording
    // off) when the file cannot be opened.
    bool Start(const std::filesystem::path& path);
    // Recording off, the file flushed and closed.
    void Close();
    bool IsRecording() const { return recording_ && file_; }
    const std::filesystem::path& Path() const { return path_; }

    // The recording step of a received block; the file is flushed after
    // each, so that a crash loses at most the block being written.
    void Write(std::string_view block);

    std::vector<std::string> exclusions;  // identifiers not to record

    // An unfinished piece carried to the next block; longer than this it is
    // damaged text and dropped.
    static constexpr std::size_t PendingLimit = 4096;

private:
    void WriteWithoutCr(std::string_view text);

    bool recording_ = false;
    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    std::string pending_;
};

// [BoatData] RecordToExclude: identifiers joined by single blanks.
std::vector<std::string> SplitRecordToExclude(const std::string& text);
std::string JoinRecordToExclude(const std::vector<std::string>& identifiers);

// The file name proposed for a new log in `folder` on the (local) date of
// `now`: "2024-07-05.txt", or "2024-07-05 - n.txt" past the highest n there.
std::string ProposeNmeaLogName(const std::filesystem::path& folder, const DateTime& now);
