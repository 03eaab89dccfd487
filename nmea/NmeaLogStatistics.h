#pragma once
#include <filesystem>
#include <map>
#include <string>

class LanguageStrings;

// What an NMEA log holds: sentences counted by address ("$GPGGA",
// "!AIVDM"; '!' addresses sort first), lines, and the time between the
// first and the last GGA or RMC sentence.
struct NmeaLogStatistics {
    std::map<std::string, int> sentences;
    int lines = 0;            // lines longer than 6 characters
    std::string firstTimeSentence, lastTimeSentence;
    int durationSeconds = 0;  // 0 with fewer than two readable time sentences

    // Reads the log; a file that cannot be opened gives empty statistics.
    static NmeaLogStatistics Read(const std::filesystem::path& log);
};

// The report: the duration and line-count lines (after the two labels),
// then one line per address with its count, share and rate.
std::string NmeaLogStatisticsText(const NmeaLogStatistics& statistics, const std::string& durationLabel,
                                  const std::string& linesLabel);
// The same with the labels of the language table (lines 180 and 693).
std::string NmeaLogStatisticsReport(const std::filesystem::path& log, const LanguageStrings& language);
