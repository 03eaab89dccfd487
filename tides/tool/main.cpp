// Writes the high/low-water timetable of each reference port, predicted from
// its harmonic constants, into <folder>/<PORT NAME>.txt for the years asked.
//
//   tide_timetables <folder> <first year> <last year>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "tides/HighLowWaters.h"
#include "tides/TideStationList.h"

namespace {

// coefficients[i] belongs to events[i]; WritePort sizes the list to match the events before it
// fills it.
struct DayEvents {
    long day;
    std::vector<TideExtreme> events;
    std::vector<long> coefficients;
};

// The cast drops the fraction, so 87.9 becomes 87. A coefficient that is not finite, as a
// RangeUnit of zero gives, becomes 0, because casting it to long would be undefined. The result is
// never negative, which leaves -1 free as WritePort's mark for none yet.
long Coefficient(const TideStation& s, double height)
{
    const double c = std::fabs(TideCoefficient(s, height));
    return std::isfinite(c) ? static_cast<long>(c) : 0;
}

bool WritePort(const TideStationList& ports, int port, const std::filesystem::path& folder, long firstDay,
               long endDay)
{
    const TideStation& s = ports.Stations[static_cast<size_t>(port)];
    std::vector<DayEvents> days;
    for (long d = firstDay; d < endDay; ++d) days.push_back({d, DayTideExtremes(ports, port, d), {}});
    // A low water takes the coefficient of the high water after it (the
    // tide it rises into); the last ones that of the high water before.
    long following = -1;
    // Walking back in time makes the high water last met the next one after each low water, across
    // midnight too. For low, high (87), low at the end of the period this gives 87, 87, -1.
    for (auto day = days.rbegin(); day != days.rend(); ++day) {
        day->coefficients.resize(day->events.size());
        for (size_t i = day->events.size(); i-- > 0;) {
            const TideExtreme& e = day->events[i];
            if (e.IsHighWater) following = Coefficient(s, e.Height);
            day->coefficients[i] = following;
        }
    }
    long preceding = 0;
    for (DayEvents& day : days)
        for (size_t i = 0; i < day.events.size(); ++i) {
            if (day.events[i].IsHighWater) preceding = day.coefficients[i];
            // Only low waters after the period's last high water still hold -1 here, and they take
            // its coefficient. A port without any high water gets 0 throughout.
            if (day.coefficients[i] < 0) day.coefficients[i] = preceding;
        }

    const std::filesystem::path file = folder / (s.Name + ".txt");
    // The text goes to a temporary name first, so a failed write leaves an existing timetable as
    // it was. The inner block closes the stream before the rename.
    const std::filesystem::path temporary = folder / (s.Name + ".txt.tmp");
    {
        std::ofstream out(temporary, std::ios::binary);
        out << s.Name << " - high (1) and low (0) waters: kind, UTC fraction of the day, height (m), "
                         "coefficient\n";
        char line[64];
        for (const DayEvents& day : days) {
            // A day without events still gets its line: TideHourAt finds a day by its distance
            // from the first one, so no day may be left out.
            out << day.day << '\n';
            for (size_t i = 0; i < day.events.size(); ++i) {
                const TideExtreme& e = day.events[i];
                // The time is a fraction of the day, 06:00 being 0.25000. An event just before
                // midnight may round to 1.00000, which the timetable reader still accepts.
                std::snprintf(line, sizeof line, "%d %.5f %.2f %ld\n", e.IsHighWater ? 1 : 0,
                              e.Time - static_cast<double>(day.day), e.Height, day.coefficients[i]);
                out << line;
            }
        }
        // The reader keeps a day only when it meets the next day line, so without this one the
        // last day would be lost.
        out << endDay << '\n';  // closes the last day
        if (!out) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    return !ec;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <folder> <first year> <last year>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const int firstYear = std::atoi(argv[2]);
    const int lastYear = std::atoi(argv[3]);
    // atoi gives 0 for text that is no number, so such arguments are refused here too. With 2099
    // as the last year the closing day line is 1 January 2100, within the reader's limit.
    if (firstYear < 1981 || lastYear < firstYear || lastYear > 2099) {
        std::fprintf(stderr, "years from 1981 to 2099\n");
        return 2;
    }
    std::filesystem::create_directories(folder);
    TideStationList ports;
    ports.LoadReferencePorts();
    const long firstDay = std::lround(DateTime(1, 1, firstYear, 0, 0, 0, 0).dayCount);
    const long endDay = std::lround(DateTime(1, 1, lastYear + 1, 0, 0, 0, 0).dayCount);
    // The first port that fails ends the run; files of the ports before it stay written.
    for (int p = 0; p < static_cast<int>(ports.Stations.size()); ++p)
        if (!WritePort(ports, p, folder, firstDay, endDay)) {
            std::fprintf(stderr, "cannot write %s\n", ports.Stations[static_cast<size_t>(p)].Name.c_str());
            return 1;
        }
    return 0;
}
