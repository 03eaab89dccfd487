#pragma once
// What the Vector Chart window offers for an S-52 display category.

// The five boxes that follow the display category, by control id:
// "Show text", "Show depths", "Buoy/Light labels", "Show light",
// "Lights descriptions"; then "Anchoring info".
inline constexpr int VectorChartCategoryBoxes[5] = {1310, 1305, 1306, 1309, 1307};
inline constexpr int VectorChartAnchorBox = 1304;

struct VectorChartOptionStates {
    bool boxesEnabled = true;   // the five boxes
    bool anchorChecked = true;  // "Anchoring info", and the flag behind it
    bool anchorEnabled = true;
};

// 'D' base, 'S' standard; any other letter offers everything.
VectorChartOptionStates VectorChartOptionsFor(int category);
