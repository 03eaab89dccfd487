/*
 * Applies the typed coordinates of a mark or a route point to the selected object and reports the
 * outcome as a PositionEdit. Both edits check the selection, then parse into a local position, and
 * touch the object only when that succeeds.
 */
#include "dialogs/PositionEdits.h"

#include "core/CoordText.h"
#include "dialogs/PositionText.h"
#include "navobjects/Route.h"
#include "navobjects/UserMarks.h"

PositionEdit ParsePosition(std::string_view longitude, std::string_view latitude, LonLat& position)
{
    double lon = 0.0, lat = 0.0;
    if (!ParsePositionField(longitude, CoordKindLongitude, lon))
        return PositionEdit::BadLongitude;
    if (!ParsePositionField(latitude, CoordKindLatitude, lat))
        return PositionEdit::BadLatitude;
    // Assigned only after both fields parse, so a failure leaves the caller's position as it was.
    // With two bad fields the longitude is the one reported.
    position = {float(lon), float(lat)};
    return PositionEdit::Done;
}

PositionEdit ApplyMarkEdit(UserMarks& marks, const std::wstring& name, std::string_view longitude,
                           std::string_view latitude)
{
    if (marks.Selected < 0 || marks.Selected >= marks.Count())
        return PositionEdit::NothingSelected;
    LonLat p;
    if (const PositionEdit r = ParsePosition(longitude, latitude, p); r != PositionEdit::Done)
        return r;
    // Parsing comes before the rename, so a bad coordinate does not leave a new name on an unmoved
    // mark. NotWritten is returned after both changes, so it means a failed file write and not an
    // unchanged mark.
    marks.RenameSelected(name);
    marks.MoveSelected(p.lon, p.lat);
    return marks.WriteGpx() ? PositionEdit::Done : PositionEdit::NotWritten;
}

PositionEdit ApplyRoutePointEdit(Route& route, std::string_view longitude, std::string_view latitude)
{
    if (route.Selected < 0 || route.Selected >= int(route.Points.size()))
        return PositionEdit::NothingSelected;
    LonLat p;
    if (const PositionEdit r = ParsePosition(longitude, latitude, p); r != PositionEdit::Done)
        return r;
    route.Points[std::size_t(route.Selected)] = p;
    return PositionEdit::Done;
}

std::wstring PositionEditMessage(PositionEdit result)
{
    switch (result) {
    case PositionEdit::Done: return {};
    case PositionEdit::NothingSelected: return L"Nothing is selected.";
    case PositionEdit::BadLongitude: return L"The longitude is not a valid position.";
    case PositionEdit::BadLatitude: return L"The latitude is not a valid position.";
    case PositionEdit::NotWritten: return L"The file could not be written.";
    }
    return {};
}
