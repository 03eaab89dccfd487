#pragma once
// What the chart library takes from its exports layer (settings, messages,
// clock, temporary names). Each seam has a stand-in until the exports set it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct LibrarySeams {
    // Text value of a library setting (ReadParam), none when unset.
    std::function<std::optional<std::string>(const std::string& key)> readParam;
    // Reports that must not stop the work ("POSTPONED" window); stderr here.
    std::function<void(const std::string& text)> showArchiveError;
    // Seconds, for the archive cache's idle times.
    std::function<std::int64_t()> now;
    // A new temporary file path with this prefix and suffix.
    std::function<std::string(const std::string& prefix, const std::string& suffix)> tempName;
    // The library's install folder, holding Data/.
    std::function<std::string()> installFolder;
};

LibrarySeams& Seams();
void ResetSeams();
