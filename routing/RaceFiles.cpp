/*
 * Reads the semicolon-separated text files of a race and keeps their contents in RacerList. The
 * dcc text comes first, since it creates the racers; the ids text then replaces their ids, and the
 * position reports fill in place, time, course and speed. Loading a report refuses an empty list,
 * and ends by fitting the view to two of the racers. Separately, the polygon of a cl10 file
 * becomes a barrier line that is stored in Barriers and written as GPX.
 */
#include "routing/RaceFiles.h"

#include "core/Configuration.h"
#include "core/FileNames.h"
#include "core/FileUtilities.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/TextConversions.h"
#include "navobjects/BarrierSet.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

// The order carries meaning: the racer from dcc line i sits at index i - 1, and reports read by
// row number rely on it. Sorting or removing entries would give positions to the wrong boats.
std::vector<RacerEntry> RacerList;
std::string RacePositionsFile;
std::string RacePositionsPath;
std::string RaceStamp;
void (*RaceFitView)(LonLat a, LonLat b) = nullptr;

namespace {

// Keeps the bytes as they are. Text meant for display or settings is converted from Windows-1252
// later, field by field, in Wide and Narrow.
bool ReadText(const std::filesystem::path& path, std::string& text)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadFileBytes(path, bytes))
        return false;
    text.assign(bytes.begin(), bytes.end());
    return true;
}

// The lines are views into text, which must outlive them. "a\r\nb\n" gives "a" and "b", with no
// empty line after the last newline, but blank lines in between are kept and so count in line
// numbers.
std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Empty fields are kept so that positions stay fixed: "a;;b" gives three fields, and an empty line
// gives one empty field.
std::vector<std::string_view> Fields(std::string_view line, char separator = ';')
{
    std::vector<std::string_view> fields;
    for (;;) {
        std::size_t end = line.find(separator);
        fields.push_back(line.substr(0, end));
        if (end == std::string_view::npos)
            return fields;
        line.remove_prefix(end + 1);
    }
}

// Field n counted from 1; a missing one is empty.
std::string_view Field(const std::vector<std::string_view>& fields, std::size_t n)
{
    return n >= 1 && n <= fields.size() ? fields[n - 1] : std::string_view{};
}

std::wstring Wide(std::string_view field) { return Windows1252ToWide(field); }
std::string Narrow(std::string_view field) { return WideToUtf8(Windows1252ToWide(field)); }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The whole field as a number, blanks around it allowed.
template <typename T>
std::optional<T> Parse(std::string_view s)
{
    s = Trim(s);
    // from_chars does not accept a leading plus sign.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    T value{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The end test refuses "12x", and ec reports a value too large for T. from_chars reads "inf"
    // and "nan" as floats, hence the isfinite test.
    if (s.empty() || ec != std::errc{} || end != s.data() + s.size() || !std::isfinite(double(value)))
        return std::nullopt;
    return value;
}

std::optional<int> Int(std::string_view s) { return Parse<int>(s); }
std::optional<float> Number(std::string_view s) { return Parse<float>(s); }

bool Digits(std::string_view s)
{
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return !s.empty();
}

// Reads month/day/year, a blank, then hour:minute:second. With lenient set the seconds may be
// missing and count as 0, so "3/14/24 9:05" gives 14 March 2024, 09:05:00; without it that field
// is refused.
std::optional<DateTime> ParseStamp(std::string_view field, bool lenient)
{
    field = Trim(field);
    const std::size_t blank = field.find(' ');
    if (blank == std::string_view::npos)
        return std::nullopt;
    const auto date = Fields(field.substr(0, blank), '/');
    const auto time = Fields(Trim(field.substr(blank + 1)), ':');
    if (date.size() != 3 || time.size() < (lenient ? 2u : 3u) || time.size() > 3)
        return std::nullopt;
    const auto month = Int(date[0]), day = Int(date[1]), year = Int(date[2]);
    const auto hour = Int(time[0]), minute = Int(time[1]);
    const auto second = time.size() == 3 ? Int(time[2]) : std::optional<int>(0);
    if (!month || !day || !year || !hour || !minute || !second)
        return std::nullopt;
    if (*month < 1 || *month > 12 || *day < 1 || *day > 31 || *year < 0 || *year > 9999 || *hour < 0 ||
        *hour > 23 || *minute < 0 || *minute > 59 || *second < 0 || *second > 59)
        return std::nullopt;
    DateTime t;
    t.Set(*day, *month, *year < 2000 ? *year + 2000 : *year, *hour, *minute, *second, 0);
    return t;
}

} // namespace

void LoadRaceDccText(std::string_view text, DccAccount account)
{
    // Cleared before the text is looked at, so an empty text leaves no racers.
    RacerList.clear();
    const auto lines = Lines(text);
    if (lines.empty())
        return;
    const auto header = Fields(lines[0]);
    // With another account mode the header's server and user are still taken when no server has
    // been set.
    if (account == DccAccount::Take || Settings.Race.Url.empty()) {
        const std::string url = Narrow(Field(header, 8));
        // The stored password belongs to the server it was typed for.
        if (url != Settings.Race.Url && !Settings.Race.Password.empty()) {
            Settings.Race.Password.clear();
            WriteSetting(L"Race", L"Password");
        }
        // Must follow the comparison above, which needs the former address to tell whether the
        // server changes.
        Settings.Race.Url = url;
        Settings.Race.Username = Narrow(Field(header, 9));
    }
    const std::string positions = Narrow(Field(header, 11));
    // A name that is refused empties the setting, so the one from an earlier dcc file does not
    // linger.
    RacePositionsFile = IsBareFileName(positions) ? positions : std::string();
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto f = Fields(lines[i]);
        RacerEntry r;
        // The line number serves as id until LoadRaceIdsText replaces it. Blank lines make a racer
        // too, which keeps line i at index i - 1.
        r.id = std::int32_t(i);
        r.name = Wide(Field(f, 1));
        r.secondText = Wide(Field(f, 2));
        r.colour = Int(Field(f, 6)).value_or(0);
        r.label = Wide(Field(f, 12));
        RacerList.push_back(std::move(r));
    }
}

void LoadRaceDccFile(DccAccount account)
{
    std::string text;
    if (ReadText(ToPath(RaceDccPath), text))
        LoadRaceDccText(text, account);
}

// Matches racers by exact name, both sides converted by Wide. Lines whose first field is no
// number, such as a heading, are skipped. If two racers share a name the first gets the id, and
// the result is true even when no name matched.
bool LoadRaceIdsText(std::string_view text)
{
    if (RacerList.empty())
        return false;
    for (std::string_view line : Lines(text)) {
        const auto f = Fields(line);
        const auto id = Int(Field(f, 1));
        if (!id)
            continue;
        const std::wstring name = Wide(Field(f, 2));
        for (RacerEntry& r : RacerList)
            if (r.name == name) {
                r.id = *id;
                break;
            }
    }
    return true;
}

namespace {

bool IsPlainText(std::string_view text)
{
    // The unsigned type lets bytes from 0x80 up, the accented letters of Windows-1252, pass as
    // text; as negative chars they would fall below 0x20.
    for (unsigned char c : text)
        if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F)
            return false;
    return true;
}

}  // namespace

bool LooksLikeRaceDcc(std::string_view text)
{
    if (!IsPlainText(text))
        return false;
    const auto lines = Lines(text);
    // A heading that reaches field 11, where LoadRaceDccText finds the positions file name, and at
    // least one line after it.
    return lines.size() >= 2 && Fields(lines[0]).size() >= 11;
}

bool LooksLikeRaceIds(std::string_view text)
{
    if (!IsPlainText(text))
        return false;
    for (std::string_view line : Lines(text)) {
        const auto f = Fields(line);
        if (Int(Field(f, 1)) && !Trim(Field(f, 2)).empty())
            return true;
    }
    return false;
}

std::optional<float> ParseRaceCoordinate(std::string_view field)
{
    field = Trim(field);
    const std::size_t dot = field.find('.');
    // Four digits and at least one more character must follow the point; the last character is the
    // hemisphere. "48.3000S" is 48 degrees 30 minutes south and gives -48.5.
    if (dot == std::string_view::npos || field.size() - dot - 1 < 5)
        return std::nullopt;
    const std::string_view after = field.substr(dot + 1);
    const auto degrees = Int(field.substr(0, dot));
    if (!degrees || *degrees < 0 || *degrees > 180 || !Digits(after.substr(0, 4)))
        return std::nullopt;
    const int minutes = (after[0] - '0') * 10 + (after[1] - '0');
    const int d = (after[2] - '0') * 10 + (after[3] - '0');
    float value = float(*degrees) + float(minutes) / 60.0f + float(d) * 0.0001f;
    const char hemisphere = after.back();
    // The sign comes from this letter; an ending other than S or W leaves the value positive.
    if (hemisphere == 'S' || hemisphere == 'W')
        value = -value;
    return value;
}

// Takes a line whole or not at all: number, boat, latitude, longitude, time, then heading/speed.
// With lenient set, an empty heading or speed counts as 0.
std::optional<RaceReportLine> ParseRaceReportLine(std::string_view line, bool lenient)
{
    const auto f = Fields(line);
    if (f.size() < 6)
        return std::nullopt;
    RaceReportLine r;
    const auto boat = Int(f[1]);
    const auto lat = ParseRaceCoordinate(f[2]), lon = ParseRaceCoordinate(f[3]);
    const auto time = ParseStamp(f[4], lenient);
    const auto motion = Fields(f[5], '/');
    if (!boat || !lat || !lon || !time || motion.size() != 2)
        return std::nullopt;
    auto part = [&](std::string_view s) -> std::optional<float> {
        if (lenient && Trim(s).empty())
            return 0.0f;
        return Number(s);
    };
    const auto heading = part(motion[0]), speed = part(motion[1]);
    if (!heading || !speed)
        return std::nullopt;
    r.number = Int(f[0]).value_or(0);
    r.boat = *boat;
    // The file gives latitude first, LonLat takes longitude first.
    r.position = {*lon, *lat};
    r.time = *time;
    r.heading = *heading;
    r.speed = *speed;
    return r;
}

// Skips the heading line and returns how many lines were taken. Without byId the boat number is
// the racer's row in the dcc list, counted from 1; with it, the id is looked up and lines are read
// leniently. A boat listed twice counts twice and keeps the later line, and racers not in the
// report keep what they had.
int ReadRaceReport(std::string_view text, bool byId)
{
    int taken = 0;
    const auto lines = Lines(text);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto line = ParseRaceReportLine(lines[i], byId);
        if (!line)
            continue;
        RacerEntry* racer = nullptr;
        if (!byId) {
            if (line->boat >= 1 && std::size_t(line->boat) <= RacerList.size())
                racer = &RacerList[std::size_t(line->boat) - 1];
        } else {
            for (RacerEntry& r : RacerList)
                if (r.id == line->boat) {
                    racer = &r;
                    break;
                }
        }
        if (!racer)
            continue;
        racer->raceNumber = line->number;
        racer->position = line->position;
        racer->positionTime = line->time;
        racer->course = line->heading;
        racer->speed = line->speed;
        ++taken;
    }
    return taken;
}

std::string RaceStampOf(const std::vector<RacerEntry>& racers)
{
    double sum = 0.0;
    int count = 0;
    for (const RacerEntry& r : racers)
        if (r.positionTime.year != 0) {
            sum += r.positionTime.dayCount;
            ++count;
        }
    if (count == 0)
        return {};
    DateTime t = DateTime::FromDayCount(sum / count);
    // A mean time within a quarter of an hour of the full hour is moved to it: 14:10 becomes 14:00
    // and 14:50 becomes 15:00, while 14:20 stays.
    if (t.minute < 15)
        t.Set(t.day, t.month, t.year, t.hour, 0, 0, 0);
    else if (t.minute > 45)
        t.Set(t.day, t.month, t.year, t.hour + 1, 0, 0, 0);  // carries into the next day
    char text[40];
    std::snprintf(text, sizeof text, "%04d%02d%02d_%02d%02d", t.year, t.month, t.day, t.hour, t.minute);
    return text;
}

std::optional<std::pair<LonLat, LonLat>> RaceFitCorners(const std::vector<RacerEntry>& racers)
{
    const std::size_t n = racers.size();
    // The second corner is the racer at index 1, 3 or 5, further down the list as the fleet grows:
    // 11 racers give index 3, the fourth. The test below refuses lists of no racer or one.
    const std::size_t other = n <= 10 ? 1 : n <= 20 ? 3 : 5;
    if (other >= n)
        return std::nullopt;
    return std::pair{racers[0].position, racers[other].position};
}

namespace {

void FitView()
{
    if (const auto corners = RaceFitCorners(RacerList); corners && RaceFitView)
        RaceFitView(corners->first, corners->second);
}

} // namespace

bool LoadRacePositions()
{
    std::string text;
    const std::filesystem::path path = ToPath(RacePositionsPath);
    if (RacerList.empty() || !ReadText(path, text))
        return false;
    // A report of which no line can be read changes nothing.
    if (ReadRaceReport(text, false) == 0)
        return false;
    RaceStamp = RaceStampOf(RacerList);
    if (!RaceStamp.empty()) {
        // The archive name puts the stamp before the extension: fleet.txt becomes
        // fleet_20240314_1500.txt.
        std::string name = PathToText(path.stem()) + "_" + RaceStamp;
        if (path.has_extension())
            name += PathToText(path.extension());
        // A failed copy is ignored, since the positions are already in RacerList and the load has
        // succeeded.
        std::error_code ec;
        // Never over an existing archive file.
        std::filesystem::copy_file(path, RacesFolder / ToPath(name), std::filesystem::copy_options::skip_existing,
                                   ec);
    }
    FitView();
    return true;
}

// Matches by id instead of row, and unlike LoadRacePositions leaves RaceStamp alone and makes no
// archive copy.
bool ParseRaceText(const std::filesystem::path& path)
{
    std::string text;
    if (RacerList.empty() || !ReadText(path, text))
        return false;
    if (ReadRaceReport(text, true) == 0)
        return false;
    FitView();
    return true;
}

// Field 21 of the second line holds the number of points including the closing one, and the pairs
// start at field 24, latitude first. A count of 5 reads four pairs from fields 24 to 31 and
// repeats the first as the fifth point. A pair that is no number ends the reading, and fewer than
// two points give an empty result.
std::vector<LonLat> ReadCl10Polygon(std::string_view text)
{
    const auto lines = Lines(text);
    if (lines.size() < 2)
        return {};
    const auto f = Fields(lines[1]);
    const auto n = Int(Field(f, 21));
    if (!n || *n < 2)
        return {};
    std::vector<LonLat> points;
    for (std::size_t i = 24; i + 1 <= f.size() && points.size() < std::size_t(*n - 1); i += 2) {
        const auto lat = Number(Field(f, i)), lon = Number(Field(f, i + 1));
        if (!lat || !lon)
            break;
        points.push_back({*lon, *lat});
    }
    if (points.size() < 2)
        return {};
    points.push_back(points.front());
    return points;
}

bool AddCl10Barrier(const std::filesystem::path& cl10, const std::filesystem::path& barriersFolder,
                    std::wstring& error)
{
    std::string text;
    if (!ReadText(cl10, text)) {
        error = L"The cl10 file cannot be read.";
        return false;
    }
    std::vector<LonLat> line = ReadCl10Polygon(text);
    if (line.empty()) {
        error = L"The cl10 file holds no course polygon.";
        return false;
    }
    const std::filesystem::path title = cl10.stem();
    // The line goes into Barriers before the write because WriteGpx takes it by index. Lines and
    // LineNames must stay the same length, so a failed write removes the last entry of both.
    Barriers.Lines.push_back(std::move(line));
    Barriers.LineNames.push_back(PathToWide(title));
    const int index = int(Barriers.Lines.size()) - 1;
    std::error_code ec;
    // The error code is not looked at: if the folder cannot be made, the write below fails and
    // reports it.
    std::filesystem::create_directories(barriersFolder, ec);
    // The ending is appended, not replaced, so leg.1.cl10 gives leg.1.gpx and keeps the part after
    // the inner full stop.
    if (!Barriers.WriteGpx(barriersFolder / (PathToText(title) + ".gpx"), index)) {
        Barriers.Lines.pop_back();
        Barriers.LineNames.pop_back();
        error = L"The barrier file cannot be written.";
        return false;
    }
    Barriers.SelectedLine = index;
    return true;
}
