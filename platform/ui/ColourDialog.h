#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class wxColour;
class wxColourData;
class wxWindow;

// The two colour pickers of the dialogs and the options pages. Colours are
// the program's 0x00BBGGRR values (red in the low byte). Each picker keeps
// its 16 custom colours for the whole run, shared by all its calls, so a
// custom colour the user made is offered again next time.
namespace ui {

using ColourRef = std::uint32_t;
using CustomColours = std::array<ColourRef, 16>;

wxColour ToWxColour(ColourRef colour);
ColourRef FromWxColour(const wxColour& colour);

// The general picker: the system colour dialog over the main window, fully
// open, on `colour` and the general custom colours (a palette of 16 at the
// start). True with the new colour when confirmed; false and the colour
// unchanged when cancelled.
bool PickColor(ColourRef& colour);

// The repeater picker: the distinct colours of the grid's cells, in
// numeric order, go into its custom colours from the first place (at most
// 16; later places keep what they held); then as PickColor on them. Its
// custom colours start black.
bool PickRepeaterColor(ColourRef& colour, const std::vector<ColourRef>& cellColours);
void OfferCellColours(CustomColours& custom, std::vector<ColourRef> cellColours);

CustomColours& GeneralCustomColours();
CustomColours& RepeaterCustomColours();

// The dialog the pickers run: owner, the colour data in and out; true when
// confirmed. Tests put their own in place (empty: the toolkit's dialog).
using ColourDialogRunner = std::function<bool(wxWindow* owner, wxColourData& data)>;
void SetColourDialogRunner(ColourDialogRunner runner);

} // namespace ui
