/*
 * A button that shows a colour as its background and replaces it when its picker confirms another.
 */
#include "dialogs/ColourSwatch.h"

#include "platform/ui/ColourDialog.h"

ColourSwatch::ColourSwatch(wxWindow* parent, std::uint32_t colour, Picker picker)
    : wxButton(parent, wxID_ANY, "      ", wxDefaultPosition, parent->FromDIP(wxSize(60, -1))),
      colour_(colour), picker_(std::move(picker))
{
    SetColour(colour);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // The picker works on a copy, so a cancelled choice leaves colour_ as it was.
        std::uint32_t c = colour_;
        if (!picker_ || !picker_(c))
            return;
        SetColour(c);
        // Runs after SetColour, so a handler that reads Colour() gets the new value.
        if (Changed)
            Changed();
    });
}

void ColourSwatch::SetColour(std::uint32_t colour)
{
    colour_ = colour;
    SetBackgroundColour(ui::ToWxColour(colour));
    Refresh();
}
