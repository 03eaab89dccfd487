#pragma once
#include "platform/gfx/GfxTypes.h"
#include "tides/HighLowWaters.h"

#include <cstdint>
#include <vector>

class DialogRenderContext;
class TideStationList;

// The tide window's picture (631): one station's predicted height over the
// local day holding the displayed time, with its high and low waters.

struct TideDay {
    double start = 0.0;   // UTC day count of the local midnight
    double offset = 0.0;  // local time minus UTC, days
    std::vector<double> heights;        // metres, every kSampleMinutes from start to start + 1
    std::vector<TideExtreme> extremes;  // of the local day, in time order
    double low = 0.0, high = 0.0;       // the height scale
};
inline constexpr int kTideSampleMinutes = 5;

// False for an index outside the list.
bool TideStationExists(const TideStationList& list, std::int32_t station);

// The local day holding `time` (a UTC day count) at `offset` days.
TideDay ComputeTideDay(const TideStationList& list, std::int32_t station, double time, double offset);

// Where the picture puts a time and a height, in DIP of a picture of
// width x height DIP.
struct TidePlot {
    gfx::RectF box;  // the curve's frame
    double start = 0.0, low = 0.0, high = 1.0;
    float X(double time) const;
    float Y(double height) const;
};
TidePlot TidePlotFor(const TideDay& day, float width, float height);

// Draws the day into the context's target (its whole DIP size): a white
// ground, the hour and metre grid, the curve in blue, high waters in red
// and low waters in green with their local times.
void DrawTideDay(DialogRenderContext& context, const TideDay& day);
