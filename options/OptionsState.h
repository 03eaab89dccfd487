#pragma once
#include <array>

class OptionsDialog;

// The options dialog's state for the whole run; none of it is stored in a
// file. Categories: 0 Forecasts, 1 Routing, 2 Route, 3 Boat, 4 Chart,
// 5 Options.
constexpr int OptionsCategoryCount = 6;

// Picture states of the category buttons.
enum CategoryPictureState : int { PictureNormal = 0, PictureHover = 1, PictureSelected = 2 };

// The six category buttons: each one's picture state and the hovered one
// (-1 when none).
struct CategoryButtons {
    std::array<int, OptionsCategoryCount> state{};
    int hovered = -1;
};

extern int OptionsCategory;                                        // shown at opening; 0 at start
extern std::array<int, OptionsCategoryCount> OptionsTabSelection;  // item of each tab control, by category
extern CategoryButtons OptionsCategoryButtons;
extern OptionsDialog* OptionsWindow;  // the open dialog, else null

// Hand-over flags: the dialog was ended for another dialog or map mode and
// is to be opened again when that ends (ReopenOptions: polar editor and
// language change; ReopenOptionsAfterSails: the sail-set view).
extern bool ReopenOptions;
extern bool ReopenOptionsAfterSails;

// LiveMode as the dialog found it; Close, cancel and Start the routing give
// it back. Pages that start a live input set it.
extern bool OptionsSavedLiveMode;

// "To active waypoint" of the routing parameters page: memory only, false
// at start; Start the routing is enabled with it.
extern bool ToActiveWaypoint;

// The number of items of each category's tab control.
int OptionsTabItemCount(int category);

// An opener's choice of page: the category selected, the five others
// normal, and its tab control's item. A category outside 0..5 changes
// nothing; an item the tab control does not have gives item 0.
void PreselectOptionsPage(int category, int item);
