/*
 * Turns settings, typed text, record samples or a server's listing into the value or text a page
 * shows, with no window and no stored state. The step functions move a setting by one arrow press,
 * and the text functions put the result in words. Input that cannot be used gives -1, an empty
 * string or nothing, so the caller has to test for it.
 */
#include "options/BoatPageRules.h"

#include "core/FileNames.h"
#include "core/LanguageTable.h"
#include "nmea/NmeaInputs.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <iterator>
#include <sstream>

namespace {

wchar_t Fold(wchar_t c) { return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c))); }

} // namespace

int FirstItemBeginningWith(const std::vector<std::wstring>& items, const std::wstring& name)
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::wstring& item = items[i];
        // A shorter item cannot match, and std::equal would read past its end. An empty name
        // matches the first item.
        if (item.size() < name.size())
            continue;
        if (std::equal(name.begin(), name.end(), item.begin(), [](wchar_t a, wchar_t b) { return Fold(a) == Fold(b); }))
            return int(i);
    }
    return -1;
}

std::wstring TraceTimestepText(int seconds)
{
    if (seconds == 3600)
        return L"1" + UnitSuffix3;
    if (seconds <= 30)
        return std::to_wstring(seconds) + UnitSuffix1;
    return std::to_wstring(seconds / 60) + UnitSuffix2;
}

int StepBaudRate(int rate, int delta)
{
    const int count = int(std::size(SerialBaudRates));
    int index = count;
    for (int i = 0; i < count; ++i)
        if (SerialBaudRates[i] == rate)
            index = i;
    // With N rates, an unknown rate starts at N: delta 1 gives N - 1, and delta -1 gives N + 1,
    // clamped to N - 1. The long long keeps the subtraction from overflowing.
    const long long to = std::clamp<long long>(static_cast<long long>(index) - delta, 0, count - 1);
    return SerialBaudRates[to];
}

int StepNmeaTimeStep(int seconds, int delta)
{
    int s = seconds;
    // Up from 4 gives 5, from 5 gives 10, from 60 gives 120; down from 120 gives 60, from 60 gives
    // 55, from 5 gives 4.
    if (delta < 0)
        s += s < 5 ? 1 : s < 60 ? 5 : 60;
    else if (delta > 0)
        s -= s > 60 ? 60 : s > 5 ? 5 : 1;
    return std::max(s, 1);
}

std::wstring NmeaTimeStepText(int seconds)
{
    if (seconds < 60)
        return std::to_wstring(seconds) + UnitSuffix1;
    return std::to_wstring(seconds / 60) + UnitSuffix2;
}

std::wstring AnalysisOffsetText(int hours)
{
    return (hours < 0 ? L"- " : L"+ ") + std::to_wstring(std::abs(hours)) + UnitSuffix3;
}

std::optional<long long> RecordDurationSeconds(const std::vector<NavData>& samples)
{
    if (samples.size() < 2)
        return std::nullopt;
    const double days = samples.back().sampleTime.dayCount - samples.front().sampleTime.dayCount;
    const double seconds = std::round(days * 86400.0);
    // A NaN or infinite time must stop here, since casting it to an integer is undefined.
    if (!std::isfinite(seconds))
        return std::nullopt;
    return static_cast<long long>(seconds);
}

std::wstring RecordDurationText(std::optional<long long> seconds)
{
    return seconds ? std::to_wstring(*seconds) + UnitSuffix1 : std::wstring();
}

std::string PositionsFileFromListing(const std::string& listing)
{
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        line.erase(std::remove_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }),
                   line.end());
        if (line.size() <= 3 || line.find(".txt") == std::string::npos)
            continue;
        // The first line that passes decides: if it is not a bare name, later lines are not tried.
        return IsBareFileName(line) ? line : std::string();
    }
    return {};
}

std::optional<int> NetworkPortFromText(const std::wstring& text)
{
    // Five digits reach 99999 at most, so the sum below cannot overflow an int.
    if (text.empty() || text.size() > 5)
        return std::nullopt;
    int port = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9')
            return std::nullopt;
        port = port * 10 + int(c - L'0');
    }
    if (port < 1 || port > 65535)
        return std::nullopt;
    return port;
}
