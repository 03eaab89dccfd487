#pragma once
#include <string>
#include <string_view>
#include <vector>

struct RoutingPoint;

// The Result panel's texts (its rows 10 to 42): the summary of the track
// (time to go, distance, start, arrival) and the values of one point.

// " 005.0 °": a prefix " 00" below 10, " 0" below 100, else " ", then one
// decimal.
std::wstring DirectionText(double degrees);
// The sail name between blanks, padded with "=" on both sides to 15
// characters (the odd one on the right).
std::wstring SailCaption(std::wstring_view name);

// Rewrites the rows; `point` < 0 leaves the point rows (14 on) as they are.
// tzDays: days added to UTC for the dates.
void WriteResultPanel(const std::vector<RoutingPoint>& track, int point, double tzDays);
