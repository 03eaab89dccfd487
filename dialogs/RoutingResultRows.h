#pragma once
#include "core/RoutingPoint.h"

#include <functional>
#include <string>
#include <vector>

struct RoutingCsvOptions;

// The routing results window (622): one row per point of the track, with
// the routing CSV's columns and texts (every optional column; Sails only
// with a sail set), leading blanks dropped.
std::vector<std::wstring> RoutingResultColumns(const RoutingCsvOptions& options);
void FillRoutingResults(const std::vector<RoutingPoint>& track, const RoutingCsvOptions& options,
                        const std::function<void(int row, const std::wstring& first)>& insertRow,
                        const std::function<void(int row, int column, const std::wstring& text)>& setCell);
