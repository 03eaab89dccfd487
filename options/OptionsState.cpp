/*
 * Defines the options dialog's run-long globals and lets an opener choose a page by setting the
 * category, button pictures and tab item together.
 */
#include "options/OptionsState.h"

#include "options/OptionsShell.h"
#include "options/RoutingPagesShell.h"

OptionsShellServices OptionsShell;
RoutingPagesServices RoutingPagesShell;

int OptionsCategory = 0;
std::array<int, OptionsCategoryCount> OptionsTabSelection{};
CategoryButtons OptionsCategoryButtons;
OptionsDialog* OptionsWindow = nullptr;
bool ReopenOptions = false;
bool ReopenOptionsAfterSails = false;
bool OptionsSavedLiveMode = false;
bool ToActiveWaypoint = false;

void PreselectOptionsPage(int category, int item)
{
    if (category < 0 || category >= OptionsCategoryCount)
        return;
    OptionsCategory = category;
    for (int k = 0; k < OptionsCategoryCount; ++k)
        OptionsCategoryButtons.state[std::size_t(k)] = k == category ? PictureSelected : PictureNormal;
    // Category 3 has eight items, so item 7 is kept, while 8 or -1 becomes 0.
    OptionsTabSelection[std::size_t(category)] = item >= 0 && item < OptionsTabItemCount(category) ? item : 0;
}
