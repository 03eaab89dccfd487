/*
 * Edits the position of a route's selected point. The fields start from that point and can be
 * refilled from the boat; the route itself changes only through Accept, so it must outlive the
 * dialog.
 */
#include "dialogs/WaypointDialog.h"

#include "dialogs/DialogButtons.h"
#include "navobjects/Route.h"

#include <wx/button.h>
#include <wx/sizer.h>

WaypointDialog::WaypointDialog(wxWindow* owner, Route& route, int formatLatLon, BoatPosition boat)
    : wxDialog(owner, 635, "Waypoint"), route_(route), format_(formatLatLon), boat_(std::move(boat))
{
    // With three points, 0 to 2 count as selected; for -1 or 3 the fields start from a default
    // LonLat.
    const bool selected = route.Selected >= 0 && route.Selected < int(route.Points.size());
    const LonLat point = selected ? route.Points[std::size_t(route.Selected)] : LonLat{};
    auto* grid = new wxFlexGridSizer(2, FromDIP(wxSize(8, 6)));
    grid->AddGrowableCol(1);
    position.Add(this, *grid, point, formatLatLon);

    auto* take = new wxButton(this, wxID_ANY, "Take boat position");
    // The function is tested before it is called, and the button's state is settled once, on
    // opening.
    take->Enable(boat_ && boat_().has_value());
    take->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { TakeBoatPosition(); });

    auto* content = new wxBoxSizer(wxVERTICAL);
    content->Add(grid, 1, wxEXPAND);
    content->Add(take, 0, wxTOP | wxALIGN_RIGHT, FromDIP(6));
    FinishOkCancelDialog(*this, content, [this] { return AcceptOrSay(this, Accept()); });
}

void WaypointDialog::TakeBoatPosition()
{
    // The position is asked for again here; if there is none now, the fields keep their text.
    if (const std::optional<LonLat> p = boat_ ? boat_() : std::nullopt)
        position.Show(*p, format_);
}

PositionEdit WaypointDialog::Accept()
{
    return ApplyRoutePointEdit(route_, position.LongitudeText(), position.LatitudeText());
}

bool RunWaypointDialog(wxWindow* owner, Route& route, int formatLatLon, WaypointDialog::BoatPosition boat)
{
    // Refuses before any window appears, so false means either no valid selection or a dialog not
    // ended with OK.
    if (route.Selected < 0 || route.Selected >= int(route.Points.size()))
        return false;
    WaypointDialog dialog(owner, route, formatLatLon, std::move(boat));
    dialog.CentreOnParent();
    return dialog.ShowModal() == wxID_OK;
}
