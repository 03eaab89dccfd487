#pragma once
#include "shellstate/ShellState.h"

#include <cstdint>
#include <string>
#include <vector>

class RenderContext;
struct NavData;

// The strip chart of one instrument over the last minutes, a panel 300 DIP
// wide at the left of the map: time runs upwards (newest at the bottom),
// the value across, the scale over the whole history.

// The value a sample gives the graph of a repeater type; false for a type
// the graph does not show or a sample without it.
bool HistoryGraphValue(int type, const NavData& sample, double& value);
// Headings and directions (the scale wraps through north); the other
// types are linear, AWA and cSWA included.
bool HistoryGraphIsAngle(int type);

// The scale ends of the history. `drawable` is false when no sample has a
// value or the ends meet (span 0): then neither scale nor curve is drawn.
struct HistoryGraphScale {
    bool drawable = false;
    double lo = 0.0, hi = 0.0, span = 0.0;
};
HistoryGraphScale ComputeHistoryGraphScale(int type, const std::vector<NavData>& history);

// A scale or cursor label: the type's digits (from two, zero-padded) and
// decimals as printf width and precision.
std::string FormatHistoryGraphLabel(int type, double value);

// The plotted points, newest first, in the plot's DIP rectangle; the walk
// stops at the first sample older than `minutes`.
std::vector<GraphSample> HistoryGraphCurve(int type, const std::vector<NavData>& history,
                                           const HistoryGraphScale& scale, const RectF4& plot, int minutes);

// The graph's length in minutes: [Repeaters] GraphDurationMin held to 1 .. 60.
int HistoryGraphMinutes(int setting);

struct HistoryGraphInput {
    const std::vector<NavData>* history = nullptr;  // oldest first
    int type = 0;                                    // RepeaterGraphKind
    std::uint32_t cellColour = 0xFFFFFF;             // of the clicked cell, 0x00BBGGRR
    std::uint32_t background = 0;                    // of the repeater grid
    int minutes = 5;
    double cursorTime = -1.0;                        // the read-out's sample, < 0 none
};

// Draws while RepeaterGraphShown; publishes RepeaterGraphControls and
// RepeaterGraphSamples for the mouse.
void DrawInstrumentHistoryGraph(RenderContext& rc, const HistoryGraphInput& input);
