// The Vector Chart window: what the display category offers, and what each
// control changes in the presentation library.
#include "core/Settings.h"
#include "dialogs/VectorChartDialog.h"
#include "dialogs/VectorChartOptions.h"
#include "s52/S52plib.h"
#include "shellstate/ShellState.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/spinctrl.h>

namespace {

// Covers the window from the rule that maps a display category to box states up to the live
// controls. The fixture builds a small presentation library, and the tests then act as the user by
// setting a control and sending its event by hand. Results are read from the library, from
// Settings and from a counter fed by the dialog's change callback. The library has to exist before
// the window opens, except where its absence is the point.
TEST(VectorChartWindow, TheCategoryDecidesTheBoxes)
{
    struct Case {
        int category;
        VectorChartOptionStates states;
    };
    const Case cases[] = {
        {'D', {false, false, false}},
        {'S', {true, false, false}},
        {'M', {true, true, true}},
        {'O', {true, true, true}},
        {1, {true, true, true}},
    };
    for (const Case& c : cases) {
        const VectorChartOptionStates s = VectorChartOptionsFor(c.category);
        EXPECT_EQ(s.boxesEnabled, c.states.boxesEnabled) << c.category;
        EXPECT_EQ(s.anchorChecked, c.states.anchorChecked) << c.category;
        EXPECT_EQ(s.anchorEnabled, c.states.anchorEnabled) << c.category;
    }
}

// Gives each test a fresh library and a counter at zero, since GoogleTest builds a new fixture
// object per test. The library and the window are globals, so TearDown has to clear both.
class VectorChartWindowRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both files must be in the folder before the library is constructed, because its loaded
        // flag is checked straight afterwards. S52RAZDS.RLE is only named in the path and never
        // written; loading succeeds without it.
        folder_.Write("chartsymbols.xml", "<chartsymbols><color-tables><color-table name='DAY_BRIGHT'>"
                                          "<color name='CHBLK' r='1' g='1' b='1'/></color-table></color-tables>"
                                          "</chartsymbols>");
        folder_.Write("s57objectclasses.csv", "\"Code\",\"ObjectClass\",\"Acronym\"\n75,Light,LIGHTS,x\n");
        TheS52plib = std::make_unique<S52plib>(folder_ / "S52RAZDS.RLE", false);
        ASSERT_TRUE(TheS52plib->loaded);
    }
    void TearDown() override
    {
        // The window goes before the library its controls work on. A test may have closed it
        // already, so a second close has to be harmless.
        CloseVectorChartDialog();
        TheS52plib.reset();
    }
    template <class T>
    T* Control(int id) const
    {
        // The cast gives null when the id is absent or belongs to another kind of control. The
        // helpers below use the result unchecked, so id and type must match.
        return dynamic_cast<T*>(VectorChartWindow->FindWindow(id));
    }
    void Click(int id) const
    {
        auto* box = Control<wxCheckBox>(id);
        // SetValue changes the box without sending an event, so the click is completed by building
        // the event and handing it to the box. The value is flipped first, as the handler would
        // find it after a real click.
        box->SetValue(!box->GetValue());
        wxCommandEvent e(wxEVT_CHECKBOX, id);
        e.SetEventObject(box);
        e.SetInt(box->GetValue());
        box->ProcessWindowEvent(e);
    }
    void Choose(int item) const
    {
        auto* list = Control<wxChoice>(1529);
        // SetSelection is silent as well. The event is given no index, so a handler learns the new
        // choice from the list control itself.
        list->SetSelection(item);
        wxCommandEvent e(wxEVT_CHOICE, 1529);
        e.SetEventObject(list);
        list->ProcessWindowEvent(e);
    }
    // True only if all the category boxes share the asked state. With a mixture both
    // AllBoxes(true) and AllBoxes(false) are false, so one is not the negation of the other.
    bool AllBoxes(bool enabled) const
    {
        for (int id : VectorChartCategoryBoxes)
            if (Control<wxCheckBox>(id)->IsEnabled() != enabled)
                return false;
        return true;
    }
    TempFolder folder_{"vectorchart"};
    int changes_ = 0;
};

TEST_F(VectorChartWindowRun, TheCategoryListSetsTheBoxesAndTheAnchorFlag)
{
    OpenVectorChartDialog(nullptr, [this] { ++changes_; });
    ASSERT_NE(VectorChartWindow, nullptr);
    EXPECT_EQ(VectorChartWindow->GetTitle(), "Vector Chart");
    // Category 'O' from the library: everything offered, anchorage shown.
    EXPECT_TRUE(AllBoxes(true));
    EXPECT_TRUE(Control<wxCheckBox>(VectorChartAnchorBox)->GetValue());
    EXPECT_TRUE(AnchorInfoShown);

    Choose(0);  // base
    // Item 0 of the list stands for 'D', and the choice has to reach both the library and the
    // saved settings.
    EXPECT_EQ(TheS52plib->DisplayCategory, 'D');
    EXPECT_EQ(Settings.S57.DisplayCategory, 'D');
    EXPECT_TRUE(AllBoxes(false));
    EXPECT_FALSE(Control<wxCheckBox>(VectorChartAnchorBox)->GetValue());
    EXPECT_FALSE(Control<wxCheckBox>(VectorChartAnchorBox)->IsEnabled());
    EXPECT_FALSE(AnchorInfoShown);

    Choose(1);  // standard
    EXPECT_TRUE(AllBoxes(true));
    // Under 'S' the other boxes are free, but the anchorage box stays locked, matching the middle
    // state of the rule tested above.
    EXPECT_FALSE(Control<wxCheckBox>(VectorChartAnchorBox)->IsEnabled());

    Choose(2);  // mariner's: the anchorage information can be hidden
    EXPECT_TRUE(Control<wxCheckBox>(VectorChartAnchorBox)->IsEnabled());
    Click(VectorChartAnchorBox);
    EXPECT_FALSE(AnchorInfoShown);
    EXPECT_TRUE(TheS52plib->IsInNoShowList("ACHARE"));
    // Three choices and one click make four calls; opening the window and filling its controls
    // adds none.
    EXPECT_EQ(changes_, 4);
}

TEST_F(VectorChartWindowRun, EachBoxChangesItsFlagAndRenewsTheHash)
{
    // Lights start out visible, so the first click hides them and the second brings them back.
    TheS52plib->ObjectClassList[std::size_t(TheS52plib->GetObjectClassIndex("LIGHTS"))].visibility = 1;
    OpenVectorChartDialog(nullptr, [this] { ++changes_; });
    ASSERT_NE(VectorChartWindow, nullptr);
    std::time_t now = 1000;
    // The library's clock is replaced by a counter that the test steps itself, so no real second
    // has to pass between two changes.
    TheS52plib->clock = [&] { return now; };
    TheS52plib->UpdateStateHash();
    uint32_t hash = TheS52plib->StateHash;
    // Compares the hash with the one remembered from the previous call, remembers the new one and
    // moves the clock on for the next change. It consumes the difference, so it is called once per
    // change; a second call in a row would return false.
    const auto renewed = [&] {
        ++now;
        const bool differs = TheS52plib->StateHash != hash;
        hash = TheS52plib->StateHash;
        return differs;
    };

    EXPECT_TRUE(LightsShown(*TheS52plib));
    EXPECT_TRUE(Control<wxCheckBox>(1309)->GetValue());
    now = 1001;
    Click(1309);
    EXPECT_TRUE(TheS52plib->IsInNoShowList("LIGHTS"));
    EXPECT_TRUE(renewed());
    Click(1309);
    EXPECT_FALSE(TheS52plib->IsInNoShowList("LIGHTS"));
    EXPECT_TRUE(renewed());

    // The old value is kept and its opposite expected, so the check holds whatever the library's
    // default is.
    const bool text = TheS52plib->ShowS57Text;
    Click(1310);
    EXPECT_EQ(TheS52plib->ShowS57Text, !text);
    EXPECT_EQ(Settings.S57.ShowS57Text, !text);
    EXPECT_TRUE(renewed());
    const bool depths = TheS52plib->ShowSoundg;
    Click(1305);
    EXPECT_EQ(TheS52plib->ShowSoundg, !depths);
    const bool labels = TheS52plib->ShowAtonText;
    Click(1306);
    EXPECT_EQ(TheS52plib->ShowAtonText, !labels);
    const bool descriptions = TheS52plib->ShowLightDescription;
    Click(1307);
    EXPECT_EQ(TheS52plib->ShowLightDescription, !descriptions);
    // Two clicks on the lights box and one on each of the four others make six.
    EXPECT_EQ(changes_, 6);

    // The safety contour sets parameters 3 and 4, the deep one 6.
    for (auto [id, value, params] : {std::tuple{1861, 12.0, std::vector<int>{3, 4}},
                                     std::tuple{1859, 25.0, std::vector<int>{6}},
                                     std::tuple{1862, 4.0, std::vector<int>{5}}}) {
        auto* spin = Control<wxSpinCtrlDouble>(id);
        // Setting the value sends no event here either, so the spin event is built by hand and
        // carries the same number as the control.
        spin->SetValue(value);
        wxSpinDoubleEvent e(wxEVT_SPINCTRLDOUBLE, id, value);
        e.SetEventObject(spin);
        spin->ProcessWindowEvent(e);
        for (int p : params)
            EXPECT_EQ(GetMarinerParam(p), value) << id;
    }
    EXPECT_EQ(Settings.S57.SafetyContour, 12.0);
    // The six clicks plus three spin values; setting two parameters at once for the safety contour
    // still counts as one change.
    EXPECT_EQ(changes_, 9);
}

TEST_F(VectorChartWindowRun, WithoutALibraryNothingCanBeChangedAndOneWindowIsOpenAtATime)
{
    // The library is dropped before the window opens, so the dialog has to cope with a null
    // pointer while it sets up its controls.
    TheS52plib.reset();
    OpenVectorChartDialog(nullptr, [this] { ++changes_; });
    ASSERT_NE(VectorChartWindow, nullptr);
    wxDialog* first = VectorChartWindow;
    OpenVectorChartDialog(nullptr, {});
    EXPECT_EQ(VectorChartWindow, first);
    EXPECT_TRUE(AllBoxes(false));
    EXPECT_FALSE(Control<wxChoice>(1529)->IsEnabled());
    CloseVectorChartDialog();
    EXPECT_EQ(VectorChartWindow, nullptr);
}

} // namespace
