#pragma once
#include "core/LonLat.h"

#include <string>
#include <string_view>

class UserMarks;
struct Route;

// The edits of the mark (616) and waypoint (635) windows, from the texts of
// their fields (PositionText.h): nothing changes unless both coordinates
// parse.
enum class PositionEdit { Done, NothingSelected, BadLongitude, BadLatitude, NotWritten };

// The two fields as one position; Done or the field that does not parse.
PositionEdit ParsePosition(std::string_view longitude, std::string_view latitude, LonLat& position);

// The selected mark renamed and moved, then its file written (RenameSelected,
// MoveSelected, WriteGpx).
PositionEdit ApplyMarkEdit(UserMarks& marks, const std::wstring& name, std::string_view longitude,
                           std::string_view latitude);

// The selected route point moved; the caller then computes the legs and
// writes the route's file.
PositionEdit ApplyRoutePointEdit(Route& route, std::string_view longitude, std::string_view latitude);

// The message of a refused edit (empty for Done).
std::wstring PositionEditMessage(PositionEdit result);
