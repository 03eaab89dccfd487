/*
 * Builds the two coordinate fields of a position window, fills them with formatted text and hands
 * back what the user typed. Add must come before Show, which uses both field pointers unchecked,
 * while the text getters give an empty string for a field not yet made. AcceptOrSay turns the
 * outcome of an edit into a yes or no for the window, with a message on refusal.
 */
#include "dialogs/PositionFieldRows.h"

#include "core/CoordText.h"
#include "dialogs/PositionText.h"

#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

wxTextCtrl* AddRow(wxWindow* parent, wxFlexGridSizer& grid, const wxString& label)
{
    grid.Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    auto* field = new wxTextCtrl(parent, wxID_ANY, "", wxDefaultPosition, parent->FromDIP(wxSize(180, -1)));
    grid.Add(field, 1, wxEXPAND);
    return field;
}

std::string Text(const wxTextCtrl* field) { return field ? field->GetValue().utf8_string() : std::string(); }

} // namespace

void PositionFieldRows::Add(wxWindow* parent, wxFlexGridSizer& grid, LonLat position, int formatLatLon)
{
    latitude = AddRow(parent, grid, "Latitude");
    longitude = AddRow(parent, grid, "Longitude");
    Show(position, formatLatLon);
}

void PositionFieldRows::Show(LonLat position, int formatLatLon)
{
    // ChangeValue, unlike SetValue, sends no text event, so filling the fields is not taken for
    // typing.
    longitude->ChangeValue(wxString::FromUTF8(FormatPositionField(position.lon, CoordKindLongitude, formatLatLon)));
    latitude->ChangeValue(wxString::FromUTF8(FormatPositionField(position.lat, CoordKindLatitude, formatLatLon)));
}

std::string PositionFieldRows::LongitudeText() const { return Text(longitude); }
std::string PositionFieldRows::LatitudeText() const { return Text(latitude); }

bool AcceptOrSay(wxWindow* window, PositionEdit result)
{
    if (result == PositionEdit::Done)
        return true;
    wxMessageBox(wxString(PositionEditMessage(result)), "Corvane", wxOK | wxICON_ERROR, window);
    return false;
}
