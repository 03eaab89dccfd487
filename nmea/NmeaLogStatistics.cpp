/*
 * Counts the sentences of a recorded NMEA log by address and formats the counts as a text report.
 * Read makes one pass over the file, tallying addresses and holding on to the first and the latest
 * GGA or RMC sentence, then takes the duration from the time fields of those two. The text
 * function turns the tallies into shares and rates, and the report function joins both steps with
 * labels from the language table.
 */
#include "nmea/NmeaLogStatistics.h"

#include "core/DateTime.h"
#include "core/LanguageTable.h"

#include <cstdio>
#include <fstream>

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Seconds of the day of the time field after the address, -1 when its six
// characters are not digits.
int TimeOfDaySeconds(const std::string& line)
{
    // Address and comma fill positions 0 to 6, so the digits are at 7 to 12: "$GPGGA,123519" gives
    // 12 * 3600 + 35 * 60 + 19 = 45319.
    if (line.size() < 13) return -1;
    for (size_t i = 7; i < 13; ++i)
        if (!IsDigit(line[i])) return -1;
    auto two = [&](size_t i) { return (line[i] - '0') * 10 + (line[i + 1] - '0'); };
    return two(7) * 3600 + two(9) * 60 + two(11);
}

}  // namespace

NmeaLogStatistics NmeaLogStatistics::Read(const std::filesystem::path& log)
{
    NmeaLogStatistics s;
    std::ifstream in(log, std::ios::binary);
    std::string line;
    while (in && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() <= 6) continue;
        // Counted before the address tests, so other text of this length also lowers the shares in
        // the report.
        ++s.lines;
        if (line[0] != '$' && line[0] != '!') continue;
        bool letters = true;
        for (size_t i = 1; i < 6; ++i) letters = letters && IsLetter(line[i]);
        if (!letters) continue;
        ++s.sentences[line.substr(0, 6)];
        const std::string code = line.substr(3, 3);
        if (code == "GGA" || code == "RMC") {
            // With a single time sentence the last one stays empty, reads as -1 below, and the
            // duration stays 0.
            if (s.firstTimeSentence.empty())
                s.firstTimeSentence = line;
            else
                s.lastTimeSentence = line;
        }
    }
    const int first = TimeOfDaySeconds(s.firstTimeSentence);
    const int last = TimeOfDaySeconds(s.lastTimeSentence);
    if (first >= 0 && last >= 0) {
        s.durationSeconds = last - first;
        // From 23:59:50 to 00:00:10 the difference is 10 - 86390 = -86380, which becomes 20
        // seconds. Whole days are not counted.
        if (s.durationSeconds < 0) s.durationSeconds += 86400;  // the log crosses midnight
    }
    return s;
}

std::string NmeaLogStatisticsText(const NmeaLogStatistics& s, const std::string& durationLabel,
                                  const std::string& linesLabel)
{
    const DateTime duration = DateTime::FromDayCount(double(s.durationSeconds) / 86400.0);
    std::string text = durationLabel + " " + duration.DurationText() + "\n";
    text += linesLabel + " " + std::to_string(s.lines) + "\n\n";
    for (const auto& [address, count] : s.sentences) {
        const float share = s.lines > 0 ? float(count) * 100.0f / float(s.lines) : 0.0f;
        // No rate without a duration.
        const float rate = s.durationSeconds > 0 ? float(count) / float(s.durationSeconds) : 0.0f;
        char line[128];
        std::snprintf(line, sizeof line, "%s : %5d\t(%2.1f %%)\t%2.1f Hz\n", address.c_str(), count, double(share),
                      double(rate));
        text += line;
    }
    return text;
}

std::string NmeaLogStatisticsReport(const std::filesystem::path& log, const LanguageStrings& language)
{
    return NmeaLogStatisticsText(NmeaLogStatistics::Read(log), language.Text(180), language.Text(693));
}
