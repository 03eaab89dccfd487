#pragma once
#include "core/LonLat.h"
#include "dialogs/PositionEdits.h"
#include "dialogs/PositionFieldRows.h"

#include <functional>
#include <optional>

#include <wx/dialog.h>

struct Route;

// The waypoint window (635): the selected route point's position. "Take
// boat position" puts the boat's position into the fields; OK moves the
// point (the caller then computes the legs and writes the route's file).
class WaypointDialog : public wxDialog {
public:
    // The boat's position, none while it is not known.
    using BoatPosition = std::function<std::optional<LonLat>()>;
    WaypointDialog(wxWindow* owner, Route& route, int formatLatLon, BoatPosition boat);
    PositionEdit Accept();
    void TakeBoatPosition();

    PositionFieldRows position;

private:
    Route& route_;
    int format_;
    BoatPosition boat_;
};

// Modal over the owner; true when the point was moved.
bool RunWaypointDialog(wxWindow* owner, Route& route, int formatLatLon, WaypointDialog::BoatPosition boat);
