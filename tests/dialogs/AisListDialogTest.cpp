/*
 * Drives the AIS target list dialog without user input: the tests open it on a vector of targets,
 * change the targets or the sort setting, call RefillAisListDialog and read the rows back. The
 * dialog gets a pointer to the targets, a function that returns the selected MMSI and one that is
 * told of a choice. Settings.Ais.SortColumn decides the order, and as it is shared between tests,
 * those that open the dialog set it first.
 */
#include "dialogs/AisListDialog.h"

#include "core/Settings.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/listctrl.h>

#include <array>
#include <string>
#include <vector>

namespace {

AisTarget Target(std::uint32_t mmsi, const char* name, const char* aisClass, double range, double bearing)
{
    AisTarget t;
    t.MMSI = mmsi;
    t.mmsiText = std::to_string(mmsi);
    t.name = name;
    t.aisClass = aisClass;
    t.range = range;
    t.bearing = bearing;
    return t;
}

std::array<std::wstring, 10> Row(wxListCtrl& view, long row)
{
    std::array<std::wstring, 10> texts;
    for (int c = 0; c < 10; ++c)
        texts[size_t(c)] = view.GetItemText(row, c).ToStdWstring();
    return texts;
}

TEST(AisListDialog, ShowsTheSortedTargetsWithTheSelectedRowAndClearsItsHandleOnClose)
{
    std::vector<AisTarget> targets;
    targets.push_back(Target(244123456, "BRISE", "B", 0.5, 270.0));
    targets.back().cpaValid = true;
    targets.back().CPA = 0.25;
    // A negative TCPA with a valid CPA is shown as "Away"; the second target does not set cpaValid
    // and its two cells are empty.
    targets.back().TCPA = -3;
    targets.back().courseOverGround = 0.0f;
    targets.back().speedOverGround = 0.0f;
    targets.push_back(Target(227006760, "ZZ", "A", 1.234, 45.4));  // "ZZ": no name yet
    targets.back().courseOverGround = 123.4f;
    targets.back().speedOverGround = 5.6f;
    targets.back().navigationalStatusText = "At anchor";

    Settings.Ais.SortColumn = 2;  // MMSI, ascending
    std::uint32_t selected = 244123456;
    std::vector<std::uint32_t> chosen;
    OpenAisListDialog(nullptr, {&targets, [&] { return selected; }, [&](std::uint32_t m) { chosen.push_back(m); }});
    ASSERT_NE(AisListWindow, nullptr);
    wxListCtrl* view = AisListView();
    ASSERT_NE(view, nullptr);

    ASSERT_EQ(view->GetItemCount(), 2);
    using Texts = std::array<std::wstring, 10>;
    EXPECT_EQ(Row(*view, 0), (Texts{L"", L"227006760", L"A", L"1.23", L"45", L"", L"", L"123", L"5.6", L"At anchor"}));
    EXPECT_EQ(Row(*view, 1), (Texts{L"BRISE", L"244123456", L"B", L"0.50", L"270", L"0.25", L"Away", L"0", L"0.0", L"-"}));
    // BRISE was pushed first but sorts second, and its item data is the row, 1, not the index 0 it
    // was pushed at.
    EXPECT_EQ(view->GetItemData(1), 1);
    EXPECT_EQ(view->GetItemState(1, wxLIST_STATE_SELECTED), wxLIST_STATE_SELECTED);
    EXPECT_EQ(view->GetItemState(0, wxLIST_STATE_SELECTED), 0);
    EXPECT_TRUE(chosen.empty()) << "the fill's own selection is not a choice";

    // Descending by MMSI; the selected target aged out: no row selected.
    Settings.Ais.SortColumn = AisListSortAfterClick(Settings.Ais.SortColumn, 1);
    // The setting holds the column number plus one, with a minus sign for descending: column 1 is
    // 2, then -2.
    EXPECT_EQ(Settings.Ais.SortColumn, -2);
    selected = 1;
    EXPECT_EQ(RefillAisListDialog(), -1);
    EXPECT_EQ(view->GetItemText(0, 1), "244123456");
    EXPECT_EQ(view->GetSelectedItemCount(), 0);

    CloseAisListDialog();
    EXPECT_EQ(AisListWindow, nullptr);
    // A refill after closing finds no window and returns -1, the same as for no selected row.
    EXPECT_EQ(RefillAisListDialog(), -1);
}

// The live tick refills the list while the user reads it: the rows keep
// their scroll position and the selected target, and take the new values.
TEST(AisListDialog, ARefillKeepsTheScrollPositionAndTheSelectionAndShowsTheNewValues)
{
    std::vector<AisTarget> targets;
    for (std::uint32_t i = 0; i < 300; ++i)
        targets.push_back(Target(227000000 + i, "SHIP", "A", 1.0 + i, 10));
    Settings.Ais.SortColumn = 2;
    // The MMSIs rise with the index, so this target is at row 250 as long as more than 250 are
    // left.
    std::uint32_t selected = 227000250;
    OpenAisListDialog(nullptr, {&targets, [&] { return selected; }, [](std::uint32_t) {}});
    AisListWindow->SetSize(600, 300);
    wxListCtrl* view = AisListView();
    ASSERT_NE(view, nullptr);
    wxYield();
    // Going to the end first makes the second call scroll back up, which puts row 240 near the top
    // with later rows below it.
    view->EnsureVisible(299);
    view->EnsureVisible(240);
    wxYield();
    const long top = view->GetTopItem();
    ASSERT_GT(top, 100);

    struct Case {
        std::size_t count;  // targets after the change
        long row;           // the selected target's row, -1 when gone
    } cases[] = {{300, 250}, {301, 250}, {280, 250}, {240, -1}};
    // Resizing to 301 appends MMSI 227000999, which sorts last and moves no row; 280 cuts behind
    // the selected row; 240 removes it.
    for (const Case& c : cases) {
        targets.resize(c.count, Target(227000999, "NEW", "B", 999, 10));
        for (AisTarget& t : targets)
            t.range += 0.5;
        EXPECT_EQ(RefillAisListDialog(), c.row) << c.count;
        EXPECT_EQ(view->GetItemCount(), long(c.count));
        // With 240 rows the last one is 239, so the old top row may no longer be possible and is
        // not checked.
        if (c.count > 240)
            EXPECT_EQ(view->GetTopItem(), top) << c.count << " rows: the list jumped";
        // The range of targets[5] starts at 6 and grows by 0.5 a round, so the cell reads 6.50,
        // 7.00, 7.50 and 8.00.
        EXPECT_EQ(view->GetItemText(5, 3).ToStdWstring(), std::to_wstring(int(targets[5].range)) +
                                                              (targets[5].range - int(targets[5].range) == 0.5
                                                                   ? L".50" : L".00"));
        EXPECT_EQ(view->GetSelectedItemCount(), c.row == -1 ? 0 : 1) << c.count;
        if (c.row != -1)
            EXPECT_EQ(view->GetItemState(c.row, wxLIST_STATE_SELECTED), wxLIST_STATE_SELECTED);
    }
    CloseAisListDialog();
}

TEST(AisListDialog, AColumnClickSortsByItAndTheSecondClickTurnsTheOrder)
{
    struct Case { int state; int column; int next; };
    // In the last row -10 is column 9 descending; a click on column 3 starts that one ascending,
    // at 4.
    const Case cases[] = {
        {2, 1, -2},   // MMSI again: descending
        {-2, 1, 2},
        {2, 0, 1},    // a new column: ascending
        {-10, 3, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AisListSortAfterClick(c.state, c.column), c.next) << c.state << " " << c.column;
}

} // namespace
