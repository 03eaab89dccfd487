#pragma once
// High and low waters found on the predicted height curve of a station.

#include <cstdint>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "core/LanguageTable.h"
#include "tides/TideStationList.h"

// The extremes around a moment, as NextHighLowWaters finds them.
struct HighLowWaters {
    std::string StationName;
    std::int32_t StationIndex = 0;
    double FirstTime = 0.0, SecondTime = 0.0;      // day counts
    double FirstHeight = 0.0, SecondHeight = 0.0;  // metres
    double Time = 0.0;                             // the moment asked
    double Height = 0.0;                           // the height then
    std::uint8_t Rising = 0;
    double Coefficient = 0.0;
    double HoursFromHighWater = 0.0, HoursFromLowWater = 0.0;  // signed as in TideHour
};

// One extreme of the curve.
struct TideExtreme {
    bool IsHighWater = false;
    double Time = 0.0;    // day count
    double Height = 0.0;  // metres
};

// The next maximum (or minimum) from u: the first 15-minute sample higher
// (lower) than both its neighbours, then the best whole minute within 15
// minutes of it. With atStart set the extreme may also lie in the first 15
// minutes, for a caller that knows the curve runs towards it at u. Resume
// (the extreme plus one minute) is where a following search starts.
// False when no extreme turns up within four days (a flat curve).
bool FindTideExtreme(const TideStationList& list, std::int32_t station, double u, bool maximum,
                     bool atStart, TideExtreme& extreme, double& resume);

// The extreme before and the one after t, the height at t and the hours from
// high and low water. False (the extremes left at t) on a flat curve.
bool NextHighLowWaters(const TideStationList& list, std::int32_t station, double t, HighLowWaters& out);

// The tide coefficient of a high water of height h metres: 2 (h - Z0) scaled
// by 120 / RangeUnit x 100.
double TideCoefficient(const TideStation& station, double h);

// Every extreme the searches meet from `from` to before `to`, in time order.
std::vector<TideExtreme> TideExtremesBetween(const TideStationList& list, std::int32_t station, double from,
                                            double to);

// Metres: two neighbouring extremes closer in height than this are a
// wobble on a stand of the tide, not tides of their own.
inline constexpr double TideStandFloor = 0.01;

// Takes out each such wobble with the neighbour it wobbles against, so that
// a stand of high (low) water counts once, at its highest (lowest) top; of
// equal tops the first stays.
void MergeTideStands(std::vector<TideExtreme>& extremes);

// The extremes of the UTC day holding dayCount, in time order, stands
// merged.
std::vector<TideExtreme> DayTideExtremes(const TideStationList& list, std::int32_t station, double dayCount);

// Appends the day's high and low waters as lines of text, times shifted by
// displayOffset days:
//   <high-water label> [ 06:12 ] - ( 5.43 m ) - Coeff : 87\r\n
//   <low-water label> [ 12:30 ] - ( 1.10 m )\r\n
// with the labels taken from entries 668 and 669 of the language.
void FormatTideTable(const TideStationList& list, std::int32_t station, const DateTime& day,
                     double displayOffset, const LanguageStrings& language, std::wstring& text);
// The same lines for the given extremes of the station.
void FormatTideExtremes(const TideStationList& list, std::int32_t station, const std::vector<TideExtreme>& extremes,
                        double displayOffset, const LanguageStrings& language, std::wstring& text);
