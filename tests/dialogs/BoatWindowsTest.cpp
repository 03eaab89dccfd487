// The boat, polar and routing windows on the display, driven from inside
// their own loops: the boat comments, the lateral gap and a sail name with
// their refusals, the check list's toggles and first header, the polar
// editor's figures and refused spline, and the modeless results and
// comparison windows.
#include "core/IniFile.h"
#include "core/Settings.h"
#include "dialogs/BoatDialogs.h"
#include "dialogs/CheckListDialog.h"
#include "dialogs/PolarEditDialog.h"
#include "dialogs/RoutingResultsDialog.h"
#include "dialogs/TwoRecordsDialog.h"
#include "platform/ui/MessageBox.h"
#include "routing/Polar.h"
#include "routing/SailSet.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <fstream>
#include <functional>

namespace {

// Runs `drive` once the modal window with this template id runs its loop;
// a window `drive` leaves open is cancelled so the test goes on.
void WhenOpen(int id, std::function<void(wxDialog&)> drive)
{
    // CallAfter queues the call for the event loop, so WhenOpen has to come before the Run call,
    // whose modal loop then carries it out. The closure owns drive because it outlives this
    // function; what the tests capture by reference lives on, since the Run call blocks until the
    // window ends.
    wxTheApp->CallAfter([id, drive = std::move(drive)] {
        auto* dialog = dynamic_cast<wxDialog*>(wxWindow::FindWindowById(id));
        // A failed ASSERT leaves just this lambda, not the test that queued it.
        ASSERT_NE(dialog, nullptr) << "window " << id;
        drive(*dialog);
        if (dialog->IsModal())
            dialog->EndModal(wxID_CANCEL);
    });
}

void Press(wxWindow& dialog, int id)
{
    wxWindow* button = dialog.FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent e(wxEVT_BUTTON, id);
    e.SetEventObject(button);
    // ProcessEvent runs the handlers before it returns, so a test can look at the window's state
    // right after Press.
    button->GetEventHandler()->ProcessEvent(e);
}

void Type(wxWindow& dialog, int id, const wxString& text)
{
    auto* field = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(id));
    ASSERT_NE(field, nullptr) << id;
    // Replaces the whole text, so a second Type does not append to a refused entry.
    field->SetValue(text);
}

std::wstring Label(wxWindow& dialog, int id)
{
    wxWindow* w = dialog.FindWindow(id);
    // A missing control gives a text that no expected figure matches, so the test fails at the
    // comparison instead of on a null pointer.
    return w ? w->GetLabel().ToStdWstring() : L"(none)";
}

// A message box would block a test that runs unattended, so the handler records its text and
// answers OK. GoogleTest builds a new fixture for each test, so said starts out empty.
class BoatWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::SetMessageBoxHandler([this](const std::wstring&, const std::wstring& text, ui::BoxKind) {
            said.push_back(text);
            return int(ui::BoxOk);
        });
    }
    // The handler captures this fixture, so it has to go before the fixture does.
    void TearDown() override { ui::SetMessageBoxHandler({}); }
    std::vector<std::wstring> said;
    TempFolder folder{"boatwindows"};
};

TEST_F(BoatWindows, BoatCommentsLateralGapAndSailName)
{
    std::wstring comments[4] = {L"Coastal", L"", L"Night", L"Race"};
    WhenOpen(603, [](wxDialog& d) {
        // Field 1602 belongs to comments[1]; the first comment must come back unchanged.
        Type(d, 1602, "Offshore, two reefs");
        Press(d, wxID_OK);
    });
    EXPECT_TRUE(RunBoatConfigDialog(nullptr, comments));
    EXPECT_EQ(comments[1], L"Offshore, two reefs");
    EXPECT_EQ(comments[0], L"Coastal");
    WhenOpen(603, [](wxDialog& d) { Press(d, wxID_CANCEL); });
    EXPECT_FALSE(RunBoatConfigDialog(nullptr, comments));

    // A text that is no distance is refused and the window stays.
    const IniFile config(folder / "Config.ini");
    double gap = 1.0;
    bool stayed = false;
    WhenOpen(614, [&](wxDialog& d) {
        Type(d, 1601, "-2");
        Press(d, wxID_OK);
        // Read between the two presses: an accepted text would already have ended the modal loop.
        stayed = d.IsModal();
        Type(d, 1601, "2.5");
        Press(d, wxID_OK);
    });
    EXPECT_TRUE(RunLateralGapDialog(nullptr, gap, config));
    EXPECT_TRUE(stayed);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(gap, 2.5);
    EXPECT_EQ(IniFile(folder / "Config.ini").ReadDouble(L"Route", L"LateralGap", 0), 2.5);

    // A TAB in the name is refused; the sail added reaches the file's first
    // line as one more column.
    SailSet set;
    set.SetDefaults();
    const std::size_t before = set.configs.size();
    WhenOpen(625, [&](wxDialog& d) {
        Type(d, 1601, "M1\tJ3");
        Press(d, wxID_OK);
        Type(d, 1601, "Genoa 2");
        Press(d, wxID_OK);
    });
    EXPECT_TRUE(RunAddSailDialog(nullptr, set));
    // The list still holds the message about the gap of -2, so the refused TAB makes it two.
    EXPECT_EQ(said.size(), 2u);
    ASSERT_EQ(set.configs.size(), before + 1);
    ASSERT_TRUE(set.SaveAs(folder / "Boat.sail"));
    // Python splits the first line at its TABs and looks for the name as a whole column. It prints
    // the column count and then True or False; the check looks at the latter.
    const std::string first = CommandOutput("/usr/bin/python3 -c \"import sys; l = open(sys.argv[1], newline='').readline()"
                                            ".rstrip('\\r\\n').split('\\t'); print(len(l), 'Genoa 2' in l)\" '" +
                                            (folder / "Boat.sail").string() + "'");
    EXPECT_NE(first.find("True"), std::string::npos) << first;
    bool ok = false;
    SailSet back(folder / "Boat.sail", ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(back.configs.size(), set.configs.size());
}

TEST_F(BoatWindows, TheCheckListTogglesAtOnceAndItsFirstHeaderChecksAllThenNone)
{
    std::vector<std::pair<std::size_t, bool>> toggles;
    CheckList rows({{L"BTW", L"Bearing To Waypoint", true}, {L"DTW", L"Distance", false}, {L"CD", L"Current", true}});
    WhenOpen(623, [](wxDialog& d) {
        auto* list = dynamic_cast<wxListCtrl*>(d.FindWindow(2210));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetItemCount(), 3);
        EXPECT_EQ(list->GetColumnCount(), 3);
        // The check box sits in column 0, so the key is found in column 1.
        EXPECT_EQ(list->GetItemText(1, 1), "DTW");
        EXPECT_TRUE(list->IsItemChecked(0));
        // CheckItem sends the control's check event, so the window calls the toggle callback at
        // once, before OK is pressed.
        list->CheckItem(1, true);
        list->CheckItem(0, false);
        Press(d, wxID_OK);
    });
    const std::optional<CheckList> chosen =
        RunCheckListDialog(nullptr, 623, rows, L"Parameter", false,
                           [&](std::size_t row, bool checked) { toggles.emplace_back(row, checked); });
    // Toggles arrive in the order of the clicks, row 1 and then row 0, while the returned list
    // gives its keys in row order.
    EXPECT_EQ(toggles, (std::vector<std::pair<std::size_t, bool>>{{1, true}, {0, false}}));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->CheckedKeys(), (std::vector<std::string>{"DTW", "CD"}));

    // 618: the first header, twice; Cancel returns nothing.
    std::vector<int> counts;
    WhenOpen(618, [&](wxDialog& d) {
        auto* list = dynamic_cast<wxListCtrl*>(d.FindWindow(2210));
        ASSERT_NE(list, nullptr);
        for (int click = 0; click < 2; ++click) {
            // The header click is built by hand, with m_col telling the handler which header was
            // hit.
            wxListEvent e(wxEVT_LIST_COL_CLICK, list->GetId());
            e.SetEventObject(list);
            e.m_col = 0;
            list->GetEventHandler()->ProcessEvent(e);
            int checked = 0;
            for (int i = 0; i < list->GetItemCount(); ++i)
                checked += list->IsItemChecked(i);
            counts.push_back(checked);
        }
        // Space ticks the focused row and again clears it.
        list->SetItemState(1, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
        // The second header click left the list cleared, so the first Space ticks row 1 and the
        // second clears it. The focus has to be set before, because the key event built here names
        // no row.
        for (const bool expected : {true, false}) {
            wxListEvent space(wxEVT_LIST_KEY_DOWN, list->GetId());
            space.SetEventObject(list);
            space.m_code = WXK_SPACE;
            list->GetEventHandler()->ProcessEvent(space);
            EXPECT_EQ(list->IsItemChecked(1), expected);
        }
        // A last tick before Cancel: it is dropped with the rest, since the call returns no list.
        list->CheckItem(2, true);
        Press(d, wxID_CANCEL);
    });
    // No toggle callback is given, so ticking has to work without one.
    EXPECT_FALSE(RunCheckListDialog(nullptr, 618, rows, L"Parameter", true, {}));
    EXPECT_EQ(counts, (std::vector<int>{3, 0}));
}

TEST_F(BoatWindows, PolarEditorShowsItsFiguresAndSaysWhenTheSplineIsRefused)
{
    {
        // The row at 0 degrees is what gets the spline refused. The temporary stream closes at the
        // end of the statement, so Polar reads a complete file.
        std::ofstream(folder / "Zero.pol", std::ios::binary)
            << "TWS/TWA\t6\t12\r\n0\t0\t0\r\n90\t5.2\t7.1\r\n150\t3.9\t6.2\r\n";
    }
    Polar polar(folder / "Zero.pol", false);
    ASSERT_TRUE(polar.Usable());
    bool setting = false;
    int redraws = 0;
    // writeSplineSetting and saved are left empty, so the editor has to work without them, also
    // when it refuses the spline.
    PolarEditor::Services s;
    s.splineSetting = &setting;
    s.changed = [&] { ++redraws; };
    s.languageName = "French";
    s.polarsFolder = folder.path();
    WhenOpen(619, [&](wxDialog& d) {
        // The window opens at 45 degrees and 12 kt, between the rows at 0 and 90, so its labels
        // are compared with figures computed from the same polar.
        const PolarSpeedTexts t = PolarSpeedTextsOf(polar, 45, 12);
        EXPECT_EQ(Label(d, 1785), t.boatSpeed);
        EXPECT_EQ(Label(d, 1790), t.vmg);
        EXPECT_EQ(Label(d, 1783), t.aws);
        EXPECT_EQ(Label(d, 1782), t.awa);
        EXPECT_EQ(Label(d, 1784), t.bestVmg);

        auto* slider = dynamic_cast<wxSlider*>(d.FindWindow(1750));
        ASSERT_NE(slider, nullptr);
        // The position is a percentage: 110 scales the table by 1.1, and 7.1 becomes 7.81.
        slider->SetValue(110);
        wxCommandEvent moved(wxEVT_SLIDER, 1750);
        moved.SetEventObject(slider);
        slider->GetEventHandler()->ProcessEvent(moved);
        EXPECT_NEAR(polar.GetCell(2, 2), 7.1 * 1.1, 1e-5);
        // Computed anew, because t still holds the figures from before the edit.
        EXPECT_EQ(Label(d, 1785), PolarSpeedTextsOf(polar, 45, 12).boatSpeed) << "figures follow the edit";

        auto* spline = dynamic_cast<wxCheckBox*>(d.FindWindow(1760));
        ASSERT_NE(spline, nullptr);
        spline->SetValue(true);
        wxCommandEvent box(wxEVT_CHECKBOX, 1760);
        box.SetEventObject(spline);
        // A check box event carries its state in this integer, which IsChecked reads; SetValue
        // itself sends no event.
        box.SetInt(1);
        spline->GetEventHandler()->ProcessEvent(box);
        EXPECT_FALSE(spline->GetValue()) << "the box follows the refused spline";
        Press(d, wxID_CANCEL);
    });
    RunPolarEditDialog(nullptr, polar, std::move(s));
    ASSERT_EQ(said.size(), 1u);
    // The wording follows languageName, set to French above.
    EXPECT_EQ(said[0], L"L'interpolation par spline ne peut pas \u00EAtre appliqu\u00E9e \u00E0 cette polaire.");
    EXPECT_FALSE(setting);
    EXPECT_GE(redraws, 2);
}

TEST_F(BoatWindows, ModelessResultsAndComparisonWindows)
{
    int closed = 0;
    auto fill = [](wxListCtrl& list) {
        for (int i = 0; i < 2; ++i)
            list.InsertItem(i, "row");
    };
    OpenRoutingResultsDialog(nullptr, {L"Time", L"LAT", L"LON"}, fill, [&] { ++closed; });
    ASSERT_NE(RoutingResultsWindow, nullptr);
    auto* list = dynamic_cast<wxListCtrl*>(RoutingResultsWindow->FindWindow(2209));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetColumnCount(), 3);
    OpenRoutingResultsDialog(nullptr, {L"Time"}, fill, [&] { ++closed; });
    // The first window's callback has run by the time the second call returns, so the count is 1
    // while one window is open.
    EXPECT_EQ(closed, 1) << "the earlier window went first";
    RoutingResultsWindow->Close();
    // The deletion of a closed top-level window waits for idle time, so an idle pass is run by
    // hand before the pointer is checked.
    wxTheApp->ProcessIdle();
    EXPECT_EQ(RoutingResultsWindow, nullptr);
    EXPECT_EQ(closed, 2);

    // Settings is global, so the position starts from a known value instead of one left by another
    // test.
    Settings.Windows.AnalysisX = Settings.Windows.AnalysisY = 0;
    std::vector<NavData> samples(2);
    // A day has 86400 s, so the two samples lie 90 s apart and the time span row reads 90.
    samples[1].sampleTime.dayCount = 90.0 / 86400.0;
    const RecordStatistics stats = ComputeRecordStatistics(samples);
    wxDialog* first = OpenTwoRecordsDialog(nullptr, stats, stats);
    wxDialog* second = OpenTwoRecordsDialog(nullptr, stats, stats);
    ASSERT_NE(first, second);
    // Unlike the results window, a second comparison leaves the first one open, and the pointer
    // follows the latest.
    EXPECT_EQ(LastComparisonWindow, second);
    auto* table = dynamic_cast<wxListCtrl*>(second->FindWindow(2211));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetItemText(1, 1), "90");
    second->Move(140, 120);
    // A window manager may place the window elsewhere than asked, so the position is read back and
    // not assumed to be 140, 120.
    const wxPoint at = second->GetPosition();
    second->Close();
    wxTheApp->ProcessIdle();
    // Closing the latest window clears the pointer; it does not fall back to the first one, which
    // is still open.
    EXPECT_EQ(LastComparisonWindow, nullptr);
    EXPECT_EQ(Settings.Windows.AnalysisX, at.x);
    EXPECT_EQ(Settings.Windows.AnalysisY, at.y);
    EXPECT_TRUE(first->IsShown()) << "earlier windows stay";
    // Destroyed here so that the window does not outlive the test; the idle pass after it carries
    // out the deletion.
    first->Destroy();
    wxTheApp->ProcessIdle();
}

} // namespace
