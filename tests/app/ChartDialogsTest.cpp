// The Vector Chart window through the shell's dialog hooks: it opens as a
// child of the main window, a change composes the charts again and
// redraws, and the hook closes it.
#include "ToolkitFixture.h"

#include "app/ChartDialogs.h"
#include "app/DialogHooks.h"
#include "core/Viewport.h"
#include "dialogs/VectorChartDialog.h"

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

} // namespace
