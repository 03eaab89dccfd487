// The Shortcuts window: its rows, its columns at the DPI factor, and one
// window at a time that keeps its place when it goes.
#include "core/LanguageTable.h"
#include "core/Settings.h"
#include "dialogs/ShortcutRows.h"
#include "dialogs/ShortcutsDialog.h"
#include "render/DpiScale.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/listctrl.h>

namespace {

// Collects the shortcut rows twice, first through a plain callback and then in the list control of
// the open window, and expects 44 both times. The language table is loaded first because rows and
// expected texts are read from it. DpiScale and the window's place in Settings are globals the
// dialog takes up when it opens, so they are set before that call, and closing writes the changed
// size back to Settings.
TEST(ShortcutsWindow, ItListsTheRowsInOrderAndKeepsItsPlaceWhenDestroyed)
{
    ASSERT_TRUE(LoadLanguage(CORVANE_SOURCE_DIR, "English"));
    std::vector<std::pair<std::wstring, std::wstring>> rows;
    FillShortcutRows(LanguageTable, [&](int row, const std::wstring& key, const std::wstring& action) {
        // The row number must equal the count gathered so far, so rows arrive from 0 upwards
        // without a gap or a repeat.
        EXPECT_EQ(row, int(rows.size()));
        rows.emplace_back(key, action);
    });
    ASSERT_EQ(rows.size(), 44u);
    EXPECT_EQ(rows[0], (std::pair<std::wstring, std::wstring>{LanguageTable.Wide(260), LanguageTable.Wide(271)}));
    EXPECT_EQ(rows[1].first, L"F1");
    EXPECT_EQ(rows[10], (std::pair<std::wstring, std::wstring>{L"1", LanguageTable.Wide(572) + L" 1"}));
    EXPECT_EQ(rows[39].first, L"\u00B2");
    EXPECT_EQ(rows[43], (std::pair<std::wstring, std::wstring>{L"T", L"Trace"}));
    // Rows run from 0 to 43, so 44 is the first index past the end and yields an empty text.
    EXPECT_TRUE(ShortcutKeyText(44, LanguageTable).empty());

    DpiScale = {1.5f, 1.5f};
    Settings.Windows.ShortcutsX = 40, Settings.Windows.ShortcutsY = 30;
    Settings.Windows.ShortcutsW = 400, Settings.Windows.ShortcutsH = 500;
    int closed = 0;
    const auto fill = [](wxListCtrl& list) {
        FillShortcutRows(LanguageTable, [&](int row, const std::wstring& key, const std::wstring& action) {
            list.InsertItem(row, wxString(key));
            list.SetItem(row, 1, wxString(action));
        });
    };
    OpenShortcutsDialog(nullptr, LanguageTable, false, fill, [&] { ++closed; });
    ASSERT_NE(ShortcutsDialog, nullptr);
    auto* list = static_cast<wxListCtrl*>(ShortcutsDialog->FindWindow(2208));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetItemCount(), 44);
    // At the factor 1.5 these widths stand for 90 and 210 unscaled, while the saved 400 x 500
    // comes back as it was stored.
    EXPECT_EQ(list->GetColumnWidth(0), 135);
    EXPECT_EQ(list->GetColumnWidth(1), 315);
    EXPECT_EQ(list->GetItemText(43, 1), "Trace");
    EXPECT_EQ(ShortcutsDialog->GetSize(), wxSize(400, 500));
    wxDialog* first = ShortcutsDialog;
    OpenShortcutsDialog(nullptr, LanguageTable, false, fill, {});
    EXPECT_EQ(ShortcutsDialog, first) << "one window";

    ShortcutsDialog->SetSize(60, 70, 410, 520);
    CloseShortcutsDialog();
    EXPECT_EQ(ShortcutsDialog, nullptr);
    // The second open call passed an empty callback, yet the count still rises: the callback of
    // the first call stayed in force.
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Settings.Windows.ShortcutsW, 410);
    EXPECT_EQ(Settings.Windows.ShortcutsH, 520);
    CloseShortcutsDialog();  // nothing open: nothing happens
    EXPECT_EQ(closed, 1);
    DpiScale = {1, 1};
}

} // namespace
