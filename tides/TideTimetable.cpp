// The reference-port timetables: one text file per port in Data/Tides.
//
// A file is a heading line, then day lines (the day count of the day, 2 or
// more) each followed by that day's events "kind time-of-day height
// coefficient" (kind 0 a low water, any other a high water; time of day a
// fraction of the day, UTC). Events before the first day line and after the
// last one are not kept: the last day line only closes the day before it.
// Blank lines and lines that do not start with a number are skipped. A file
// holding a day outside 1980 to 2100, or a time of day that is not a
// fraction of the day, is refused like a file that cannot be read.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#include "core/ProgramLog.h"
#include "tides/TideStationList.h"

namespace {

// The last day a timetable can name: day lines count from 1980, up to 2100.
const long kLastTableDay = long(DayCountFromFields(1, 1, 2101, 0, 0, 0, 0)) - 1;

// Windows lists a folder in case-insensitive order of names.
bool LessIgnoringCase(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) < std::toupper(static_cast<unsigned char>(y));
    });
}

struct PortDays {
    std::vector<std::vector<TideEvent>> days;
    std::vector<long> dayNumbers;  // the day line of each kept day
};

bool Refuse(const std::filesystem::path& file, int lineNumber, const std::string& why)
{
    ProgramLog::Line("Tide timetable refused: " + file.string() + ", line " + std::to_string(lineNumber) + ": " +
                     why);
    return false;
}

bool ReadPort(const std::filesystem::path& file, PortDays& port)
{
    std::ifstream in(file);
    if (!in) return false;
    std::string line;
    std::getline(in, line);  // heading
    std::vector<TideEvent> events;
    long dayNumber = 0;
    std::vector<std::vector<TideEvent>> days;
    std::vector<long> numbers;
    for (int lineNumber = 2; std::getline(in, line); ++lineNumber) {
        const char* text = line.c_str();
        char* end = nullptr;
        errno = 0;
        const long lead = std::strtol(text, &end, 10);
        if (end == text || (errno == ERANGE && lead < 0)) continue;  // no leading number a line can use
        if (lead > kLastTableDay) return Refuse(file, lineNumber, "a day after 2100");
        if (lead >= 2) {
            days.push_back(std::move(events));
            numbers.push_back(dayNumber);
            events.clear();
            dayNumber = lead;
            continue;
        }
        int kind = 0;
        long double timeOfDay = 0;
        float height = 0, coefficient = 0;
        if (std::sscanf(text, "%i%Lg%f%f", &kind, &timeOfDay, &height, &coefficient) != 4) continue;
        if (!(timeOfDay >= 0 && timeOfDay <= 1))
            return Refuse(file, lineNumber, "a time of day that is no fraction of the day");
        TideEvent e;
        e.IsHighWater = kind != 0 ? 1 : 0;
        e.Time = static_cast<double>(dayNumber + timeOfDay);
        e.Height = height;
        e.Coefficient = coefficient;
        events.push_back(e);
    }
    // The first stored day holds the events before the first day line.
    if (!days.empty()) {
        days.erase(days.begin());
        numbers.erase(numbers.begin());
    }
    port.days = std::move(days);
    port.dayNumbers = std::move(numbers);
    return true;
}

}  // namespace

bool TideStationList::ReadTideTables(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = it->path().filename().string();
        if (name == "Thumbs.db") continue;
        names.push_back(name);
    }
    if (names.empty()) return false;
    std::sort(names.begin(), names.end(), LessIgnoringCase);
    std::erase_if(names, [](const std::string& n) { return n.find('.') == std::string::npos; });
    Timetable.clear();
    if (names.empty()) return false;

    long firstDayLine = 0, lastDayLine = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        PortDays port;
        if (!ReadPort(folder / names[i], port)) return false;
        if (i == 0 && !port.dayNumbers.empty()) firstDayLine = port.dayNumbers.front();
        if (i + 1 == names.size() && !port.dayNumbers.empty()) lastDayLine = port.dayNumbers.back();
        Timetable.push_back(std::move(port.days));
    }

    // A first or last day without an event falls back on its day line.
    const auto& first = Timetable.front();
    const double firstTime = !first.empty() && !first.front().empty() ? first.front().front().Time
                                                                       : static_cast<double>(firstDayLine);
    const auto& last = Timetable.back();
    const double lastTime = !last.empty() && !last.back().empty() ? last.back().front().Time
                                                                   : static_cast<double>(lastDayLine);
    FirstDay = static_cast<std::int32_t>(std::floor(firstTime));
    FirstDate = DateTime::FromDayCount(firstTime);
    LastDate = DateTime::FromDayCount(lastTime);
    return true;
}

TideHour TideStationList::TideHourAt(std::int32_t port, double t) const
{
    const TideHour none;
    if (port < 0 || static_cast<size_t>(port) >= Timetable.size() || !std::isfinite(t)) return none;
    const auto& days = Timetable[static_cast<size_t>(port)];
    const double whole = std::trunc(t);
    if (whole - FirstDay < 0.0 || whole - FirstDay >= static_cast<double>(days.size())) return none;
    const size_t day = static_cast<size_t>(whole - FirstDay);
    const auto& events = days[day];

    const TideEvent* next = nullptr;
    const TideEvent* previous = nullptr;
    auto after = std::find_if(events.begin(), events.end(), [t](const TideEvent& e) { return e.Time > t; });
    if (after != events.end()) {
        next = &*after;
        if (after != events.begin())
            previous = &*(after - 1);
        else if (day > 0 && !days[day - 1].empty())
            previous = &days[day - 1].back();
    } else {
        if (day + 1 < days.size() && !days[day + 1].empty()) next = &days[day + 1].front();
        if (!events.empty()) previous = &events.back();
    }
    if (!next || !previous) return none;

    TideHour h;
    h.NextIsHighWater = next->IsHighWater;
    h.Coefficient = previous->Coefficient;
    const double until = -24.0 * (next->Time - t);
    const double since = 24.0 * (t - previous->Time);
    h.HoursFromHighWater = next->IsHighWater ? until : since;
    h.HoursFromLowWater = next->IsHighWater ? since : until;
    return h;
}
