#include "dialogs/WaypointDialog.h"

#include "navobjects/Route.h"

#include <wx/button.h>
#include <wx/sizer.h>

WaypointDialog::WaypointDialog(wxWindow* owner, Route& route, int formatLatLon, BoatPosition boat)
    : wxDialog(owner, 635, "Waypoint"), route_(route), format_(formatLatLon), boat_(std::move(boat))
{
    const bool selected = route.Selected >= 0 && route.Selected < int(route.Points.size());
    const LonLat point = selected ? route.Points[std::size_t(route.Selected)] : LonLat{};
    auto* grid = new wxFlexGridSizer(2, FromDIP(wxSize(8, 6)));
    grid->AddGrowableCol(1);
    position.Add(this, *grid, point, formatLatLon);

    auto* take = new wxButton(this, wxID_ANY, "Take boat position");
    take->Enable(boat_ && boat_().has_value());
    take->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { TakeBoatPosition(); });

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 1, wxALL | wxEXPAND, FromDIP(10));
    column->Add(take, 0, wxLEFT | wxRIGHT | wxALIGN_RIGHT, FromDIP(10));
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, FromDIP(8));
    SetSizerAndFit(column);
    if (auto* ok = FindWindow(wxID_OK))
        static_cast<wxButton*>(ok)->SetDefault();
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        const PositionEdit r = Accept();
        if (r == PositionEdit::Done)
            EndModal(wxID_OK);
        else
            ShowPositionMessage(this, PositionEditMessage(r));
    }, wxID_OK);
}

void WaypointDialog::TakeBoatPosition()
{
    if (const std::optional<LonLat> p = boat_ ? boat_() : std::nullopt)
        position.Show(*p, format_);
}

PositionEdit WaypointDialog::Accept()
{
    return ApplyRoutePointEdit(route_, position.LongitudeText(), position.LatitudeText());
}

bool RunWaypointDialog(wxWindow* owner, Route& route, int formatLatLon, WaypointDialog::BoatPosition boat)
{
    if (route.Selected < 0 || route.Selected >= int(route.Points.size()))
        return false;
    WaypointDialog dialog(owner, route, formatLatLon, std::move(boat));
    dialog.CentreOnParent();
    return dialog.ShowModal() == wxID_OK;
}
