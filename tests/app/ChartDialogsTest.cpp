// The Vector Chart window through the shell's dialog hooks: it opens as a
// child of the main window, a change composes the charts again and
// redraws, and the hook closes it; the A and L keys' switches reach the
// S-52 library.
#include "ToolkitFixture.h"

#include "app/ChartDialogs.h"
#include "app/DialogHooks.h"
#include "core/Viewport.h"
#include "dialogs/VectorChartDialog.h"
#include "s52/S52plib.h"
#include "shellstate/ShellState.h"
#include "support/TempFolder.h"

#include <wx/checkbox.h>
#include <wx/dialog.h>

namespace {

class ChartDialogsTest : public ToolkitShellTest {};

TEST_F(ChartDialogsTest, TheVectorChartWindowOpensRedrawsAndCloses)
{
    InstallChartDialogs();
    ASSERT_FALSE(DialogIsOpen(633));
    OpenDialog(633);
    ASSERT_TRUE(DialogIsOpen(633));
    EXPECT_EQ(VectorChartWindow->GetParent(), frame_);
    EXPECT_EQ(VectorChartWindow->GetTitle(), "Vector Chart");

    const int presented = window_.presented;
    auto* box = dynamic_cast<wxCheckBox*>(VectorChartWindow->FindWindow(1310));
    ASSERT_NE(box, nullptr);
    wxCommandEvent click(wxEVT_CHECKBOX, 1310);
    click.SetEventObject(box);
    box->ProcessWindowEvent(click);
    EXPECT_GT(window_.presented, presented);

    CloseDialog(633);
    EXPECT_FALSE(DialogIsOpen(633));
}

TEST_F(ChartDialogsTest, TheAnchorAndLightKeysSwitchTheLibrary)
{
    TempFolder folder;
    folder.Write("chartsymbols.xml", "<chartsymbols><color-tables><color-table name='DAY_BRIGHT'>"
                                     "<color name='CHBLK' r='1' g='1' b='1'/></color-table></color-tables>"
                                     "</chartsymbols>");
    folder.Write("s57objectclasses.csv", "\"Code\",\"ObjectClass\",\"Acronym\"\n75,Light,LIGHTS,x\n");
    TheS52plib = std::make_unique<S52plib>(folder / "S52RAZDS.RLE", false);
    ASSERT_TRUE(TheS52plib->loaded);
    InstallChartDialogs();

    const bool lights = LightsShown(*TheS52plib);
    Hooks.ToggleLightsDisplay();
    EXPECT_NE(LightsShown(*TheS52plib), lights);
    Hooks.ToggleLightsDisplay();
    EXPECT_EQ(LightsShown(*TheS52plib), lights);

    TheS52plib->DisplayCategory = 'O';
    Hooks.SetAnchorInfoShown(false);
    EXPECT_TRUE(TheS52plib->IsInNoShowList("ACHARE"));
    Hooks.SetAnchorInfoShown(true);
    EXPECT_FALSE(TheS52plib->IsInNoShowList("ACHARE"));
    TheS52plib.reset();
    Hooks.ToggleLightsDisplay();  // no library: nothing happens
}

} // namespace
