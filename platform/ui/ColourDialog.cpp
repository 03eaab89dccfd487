/*
 * Runs one modal colour dialog for two pickers that differ in their set of custom colours. Both
 * pass a reference to a static array into Pick, which fills the dialog data from it, runs the
 * installed runner or the toolkit's dialog, and writes the custom colours back. The repeater
 * picker first puts the cell colours into its set.
 */
#include "platform/ui/ColourDialog.h"

#include "platform/ui/MainFrame.h"

#include <wx/colordlg.h>
#include <wx/colour.h>
#include <wx/colourdata.h>

#include <algorithm>
#include <set>

namespace ui {
namespace {

// Red goes in the low byte: Rgb(213, 107, 217) is 0x00D96BD5.
ColourRef Rgb(int red, int green, int blue) { return ColourRef(red) | ColourRef(green) << 8 | ColourRef(blue) << 16; }

ColourDialogRunner& Runner()
{
    static ColourDialogRunner runner;
    return runner;
}

bool RunToolkitDialog(wxWindow* owner, wxColourData& data)
{
    wxColourDialog dialog(owner, &data);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    data = dialog.GetColourData();
    return true;
}

bool Pick(ColourRef& colour, CustomColours& custom)
{
    wxColourData data;
    data.SetChooseFull(true);
    data.SetColour(ToWxColour(colour));
    for (int i = 0; i < 16; ++i)
        data.SetCustomColour(i, ToWxColour(custom[std::size_t(i)]));
    wxWindow* owner = MainFrameWindow();
    // An empty std::function tests false, which selects the toolkit's dialog.
    const bool confirmed = Runner() ? Runner()(owner, data) : RunToolkitDialog(owner, data);
    // The custom colours live on whatever the answer: the dialog may have
    // changed them before it was cancelled.
    for (int i = 0; i < 16; ++i)
        if (const wxColour c = data.GetCustomColour(i); c.IsOk())
            custom[std::size_t(i)] = FromWxColour(c);
    if (!confirmed)
        return false;
    colour = FromWxColour(data.GetColour());
    return true;
}

} // namespace

wxColour ToWxColour(ColourRef c)
{
    return wxColour((unsigned char)(c & 0xFF), (unsigned char)(c >> 8 & 0xFF), (unsigned char)(c >> 16 & 0xFF));
}

ColourRef FromWxColour(const wxColour& c) { return Rgb(c.Red(), c.Green(), c.Blue()); }

CustomColours& GeneralCustomColours()
{
    static CustomColours colours = {
        Rgb(213, 107, 217), Rgb(246, 75, 154), Rgb(221, 67, 79),   Rgb(217, 108, 105),
        Rgb(250, 181, 90),  Rgb(254, 254, 0),  Rgb(201, 217, 49),  Rgb(64, 165, 43),
        Rgb(255, 255, 255), Rgb(138, 81, 220), Rgb(85, 75, 232),   Rgb(83, 165, 205),
        Rgb(122, 219, 235), Rgb(132, 244, 222), Rgb(44, 208, 157), Rgb(58, 151, 108),
    };
    return colours;
}

CustomColours& RepeaterCustomColours()
{
    static CustomColours colours{};
    return colours;
}

void SetColourDialogRunner(ColourDialogRunner runner) { Runner() = std::move(runner); }

void OfferCellColours(CustomColours& custom, std::vector<ColourRef> cellColours)
{
    // The set sorts and drops duplicates: cells 5, 3, 5 put 3 and 5 in the first two places and
    // leave the other fourteen alone. Past 16 distinct values the highest are left out.
    const std::set<ColourRef> distinct(cellColours.begin(), cellColours.end());
    std::size_t i = 0;
    for (auto it = distinct.begin(); it != distinct.end() && i < custom.size(); ++it)
        custom[i++] = *it;
}

bool PickColor(ColourRef& colour) { return Pick(colour, GeneralCustomColours()); }

bool PickRepeaterColor(ColourRef& colour, const std::vector<ColourRef>& cellColours)
{
    // Done at each call, so the cell colours overwrite whatever the user put in those first places
    // last time.
    OfferCellColours(RepeaterCustomColours(), cellColours);
    return Pick(colour, RepeaterCustomColours());
}

} // namespace ui
