// The currents page's side in the shell against a fake current library: the
// import into the GRIB folder, activation, and the list view of a real
// toolkit list with check boxes; the options page's shortcut rows.
#include "ToolbarFixture.h"
#include "ProgramRunFixture.h"
#include "ToolkitFixture.h"

#include "app/CurrentAtlasList.h"
#include "app/ListRows.h"
#include "platform/ui/MessageBox.h"
#include "support/WriteLimit.h"

#include <wx/listctrl.h>

#include <fstream>

namespace {

// A current library of GribEntry records: what the shell asked it to do.
struct FakeCurrents {
    std::vector<GribEntry> entries;
    // Index into entries, -1 while no current is loaded.
    int active = -1;
    std::vector<std::filesystem::path> added;
    // Makes addFile and loadEntry fail without changing entries or active.
    bool refuse = false;
    std::vector<std::string> calls;

    // The hooks keep this object's address, and the entries hook hands out its own vector, so the
    // shell sees changes at once. The fake therefore has to stay where it is while the hooks are
    // in use.
    void Install()
    {
        CurrentCatalog.entries = [this] { return &entries; };
        CurrentCatalog.activeIndex = [this] { return active; };
        CurrentCatalog.addFile = [this](const std::filesystem::path& file, bool select) {
            if (refuse)
                return false;
            added.push_back(file);
            GribEntry e;
            e.Name = file.filename().string();
            // The newest file goes to the front, so after an import the new entry is number 0,
            // which is also what active becomes when it is selected.
            entries.insert(entries.begin(), e);
            if (select)
                active = 0;
            return true;
        };
        CurrentCatalog.loadEntry = [this](int n) {
            calls.push_back("load " + std::to_string(n));
            if (n < 0 || n >= int(entries.size()) || refuse)
                return false;
            active = n;
            return true;
        };
        CurrentCatalog.setIntensity = [this](int n, int percent) { entries[std::size_t(n)].Intensity = percent; };
        CurrentCatalog.setLag = [this](int n, int minutes) { entries[std::size_t(n)].Lag = minutes; };
        CurrentCatalog.moveEntry = [this](int n, int code) {
            // Code 1 moves an entry up, any other code down. At either end there is no neighbour,
            // and the list stays as it is.
            const int other = code == 1 ? n - 1 : n + 1;
            if (other >= 0 && other < int(entries.size()))
                std::swap(entries[std::size_t(n)], entries[std::size_t(other)]);
        };
    }
};

class CurrentImportTest : public ToolbarTest {
protected:
    void SetUp() override
    {
        // The base comes first: home_ and GribsFolder are used further down.
        ToolbarTest::SetUp();
        currents.Install();
        // The fake never sets an intensity itself, so a 115 on a new entry shows that the import
        // passed the default on.
        Settings.Currents.DefaultIntensity = 115;
        chosen_ = home_.path() / "Downloads";
        std::filesystem::create_directories(chosen_);
        std::filesystem::create_directories(GribsFolder);
    }
    FakeCurrents currents;
    std::filesystem::path chosen_;
};

TEST_F(CurrentImportTest, AnImportCopiesIntoTheGribFolderAndShowsTheCurrent)
{
    // The unnamed stream closes at the end of the statement, so the file is complete on disk
    // before the import reads it.
    std::ofstream(chosen_ / "tide_currents.grb2") << "new copy";
    Settings.Gribs.DisplayAfterSelection = true;
    // Starts disabled, so the check below proves that the import enabled it.
    B(MainBtnCurrents).Enabled = false;
    int cleared = 0;
    Hooks.ClearRoutingResults = [&] { ++cleared; };
    ASSERT_TRUE(ImportGribFileFrom(chosen_ / "tide_currents.grb2"));
    ASSERT_EQ(currents.added.size(), 1u);
    EXPECT_EQ(currents.added[0], GribsFolder / "tide_currents.grb2");
    EXPECT_EQ(programrun::ReadFile(GribsFolder / "tide_currents.grb2"), "new copy");
    EXPECT_EQ(currents.entries[0].Intensity, 115);
    EXPECT_TRUE(B(MainBtnCurrents).Enabled && B(MainBtnCurrents).Checked && MainViewport.Currents.ShowArrows);
    EXPECT_EQ(cleared, 1);

    // A file of that name already there is used as it is.
    std::ofstream(GribsFolder / "already.grb") << "kept";
    // Different contents under one name tell a kept file from an overwritten one.
    std::ofstream(chosen_ / "already.grb") << "other";
    Settings.Gribs.DisplayAfterSelection = false;
    // Both were switched on by the first import; cleared, they show that with
    // DisplayAfterSelection off nothing switches them on again.
    MainViewport.Currents.ShowArrows = B(MainBtnCurrents).Checked = false;
    ASSERT_TRUE(ImportGribFileFrom(chosen_ / "already.grb"));
    EXPECT_EQ(programrun::ReadFile(GribsFolder / "already.grb"), "kept");
    EXPECT_FALSE(B(MainBtnCurrents).Checked || MainViewport.Currents.ShowArrows);

    // A name beyond ASCII reaches the library as it is, not narrowed.
    const std::string name = "d\xC3\xA9troit_\xE2\x80\x93_courants.grb2";  // "détroit_–_courants.grb2"
    std::ofstream(chosen_ / name) << "utf-8";
    ASSERT_TRUE(ImportGribFileFrom(chosen_ / name));
    EXPECT_EQ(currents.added.back(), GribsFolder / name);
    EXPECT_EQ(programrun::ReadFile(GribsFolder / name), "utf-8");

    // Refused by the library: false, no copy left to be scanned at the next
    // start, and an error box says why.
    std::vector<std::wstring> boxes;
    // The handler refers to the local boxes and is taken out again right after the call.
    ui::SetMessageBoxHandler([&](const std::wstring& caption, const std::wstring& text, ui::BoxKind kind) {
        boxes.push_back(caption + L"|" + text + (kind == ui::BoxKind::Error ? L"|error" : L"|other"));
        return int(ui::BoxOk);
    });
    std::ofstream(chosen_ / "bad.grb") << "x";
    currents.refuse = true;
    const std::size_t before = currents.entries.size();
    EXPECT_FALSE(ImportGribFileFrom(chosen_ / "bad.grb"));
    ui::SetMessageBoxHandler({});
    // The import copies before it asks the library, so a refusal has to take the copy away again.
    EXPECT_FALSE(std::filesystem::exists(GribsFolder / "bad.grb"));
    EXPECT_EQ(currents.entries.size(), before);
    // The fake's refusal is a bare false, so the reason on the box's last line comes from the
    // program.
    EXPECT_EQ(boxes, (std::vector<std::wstring>{
                         L"Corvane|Wrong grib or grib doesn't contain currents\nbad.grb\nnot a GRIB file|error"}));
}

TEST_F(CurrentImportTest, ACopyCutShortLeavesNothingForTheCatalogue)
{
    // The disk fills up part-way: nothing stands under the real name and no
    // piece of the copy is left in the GRIB folder.
    std::ofstream(chosen_ / "large.grb2") << std::string(20000, 'g');
    {
        // The source was written in full beforehand; only the copy meets the limit, 4096 bytes
        // against 20000. The inner block ends the limit before the import is tried again.
        WriteLimit full(4096);
        EXPECT_FALSE(ImportGribFileFrom(chosen_ / "large.grb2"));
    }
    // The library is not even asked about a copy that failed.
    EXPECT_TRUE(currents.added.empty());
    for (const auto& entry : std::filesystem::directory_iterator(GribsFolder))
        ADD_FAILURE() << "left in the GRIB folder: " << entry.path().filename();

    // With room the same import succeeds, whole.
    ASSERT_TRUE(ImportGribFileFrom(chosen_ / "large.grb2"));
    EXPECT_EQ(std::filesystem::file_size(GribsFolder / "large.grb2"), 20000u);
    // A file that is not there is no import.
    EXPECT_FALSE(ImportGribFileFrom(chosen_ / "missing.grb"));
    EXPECT_FALSE(std::filesystem::exists(GribsFolder / "missing.grb"));
}

TEST_F(CurrentImportTest, ActivationLoadsTheEntryAndRefusesQuietly)
{
    currents.entries.resize(3);
    Settings.Gribs.DisplayAfterSelection = true;
    EXPECT_TRUE(ActivateCurrentAtlas(2));
    EXPECT_EQ(currents.active, 2);
    EXPECT_TRUE(MainViewport.Currents.ShowArrows && B(MainBtnCurrents).Checked);
    // The count is taken after the successful activation, so only a redraw by the refused one
    // could change it.
    const int presented = window_.presented;
    currents.refuse = true;
    // Cleared so that a refused activation switching the arrows on would be noticed.
    MainViewport.Currents.ShowArrows = false;
    EXPECT_FALSE(ActivateCurrentAtlas(1));
    EXPECT_FALSE(MainViewport.Currents.ShowArrows);
    EXPECT_EQ(window_.presented, presented);  // nothing redrawn
}

class CurrentListTest : public ToolkitShellTest {
protected:
    void SetUp() override
    {
        ToolkitShellTest::SetUp();
        // Without a frame there is no parent for the list, and list_ stays null.
        if (!frame_)
            return;
        list_ = new wxListCtrl(frame_, wxID_ANY, wxDefaultPosition, wxSize(600, 200), wxLC_REPORT);
        list_->EnableCheckBoxes();
        // Columns 0 to 6: Row shows column 0 through its check mark and reads the text of the
        // other six.
        for (int c = 0; c < 7; ++c)
            list_->AppendColumn(std::to_string(c));
        currents.Install();
        // Every entry gets its own values, so a mixed-up row or column shows. Only the middle one
        // is unselected, which lets a later test follow its check mark through a move.
        for (int i = 0; i < 3; ++i) {
            GribEntry e;
            e.Path = L"atlas " + std::to_wstring(i);
            e.Dx = 0.05 * (i + 1);
            e.Duration = DateTime::FromDayCount(1.5 + i);
            e.Intensity = 100 + i;
            e.Lag = -30 * i;
            e.Selected = i != 1;
            currents.entries.push_back(e);
        }
        currents.active = 0;
    }
    std::wstring Cell(long row, int column) const { return list_->GetItemText(row, column).ToStdWstring(); }
    std::wstring Row(long row) const
    {
        std::wstring s = list_->IsItemChecked(row) ? L"[x]" : L"[ ]";
        for (int c = 1; c < 7; ++c)
            s += L" " + Cell(row, c);
        return s;
    }

    // The frame is the list's parent and destroys it, so nothing is deleted here.
    wxListCtrl* list_ = nullptr;
    FakeCurrents currents;
};

TEST_F(CurrentListTest, TheListShowsTheCatalogueAndFollowsItsChanges)
{
    FillCurrentAtlasList(*list_);
    ASSERT_EQ(list_->GetItemCount(), 3);
    // Entry 0 lasts 1.5 days, shown as 36 hours; the next two, a day longer each, give 60 and 84.
    // The grid step is written with three decimals, and the last column is the row's own number.
    EXPECT_EQ(Row(0), L"[x] atlas 0 0.050 36 100 0 0");
    EXPECT_EQ(Row(1), L"[ ] atlas 1 0.100 60 101 -30 1");
    EXPECT_EQ(Row(2), L"[x] atlas 2 0.150 84 102 -60 2");

    // Another entry's intensity: its row, no redraw; the active one's: a redraw.
    const int presented = window_.presented;
    // Entry 0 is the active one, so a change to entry 2 updates the list and the catalogue but
    // leaves the map alone.
    SetAtlasIntensity(*list_, 2, 150);
    EXPECT_EQ(Cell(2, 4), L"150");
    EXPECT_EQ(currents.entries[2].Intensity, 150);
    EXPECT_EQ(window_.presented, presented);
    SetAtlasIntensity(*list_, 0, 90);
    EXPECT_EQ(window_.presented, presented + 1);

    SetAtlasLag(*list_, 1, 45);
    EXPECT_EQ(Cell(1, 5), L"45");
    EXPECT_EQ(currents.entries[1].Lag, 45);

    // A move rebuilds the list: every row shows its own place again.
    MoveCurrentAtlas(*list_, 2, 1);
    // Entries 2 and 1 have changed places, so the order is now atlas 0, atlas 2, atlas 1.
    ASSERT_EQ(list_->GetItemCount(), 3);
    EXPECT_EQ(Cell(1, 1), L"atlas 2");
    EXPECT_EQ(Cell(2, 1), L"atlas 1");
    for (long row = 0; row < 3; ++row)
        EXPECT_EQ(Cell(row, 6), std::to_wstring(row));
    // The check mark went along with its entry: atlas 1, unselected, now stands in row 2.
    EXPECT_FALSE(list_->IsItemChecked(2));
}

TEST_F(CurrentListTest, TheShortcutsPageTakesTwoColumnRows)
{
    AddListRow(0, L"F1", L"Help");  // no page yet: nowhere to go
    EXPECT_EQ(list_->GetItemCount(), 0);
    // AddListRow finds its list through this global, which is why the call before it had no
    // effect.
    OptionsShortcutsListView = list_;
    AddListRow(0, L"F1", L"Help");
    AddListRow(1, L"Ctrl+S", std::wstring(300, L'x'));
    // Row 7 of a list with two rows is dropped, neither appended nor padded with empty rows.
    AddListRow(7, L"far", L"past the end");
    ASSERT_EQ(list_->GetItemCount(), 2);
    EXPECT_EQ(Cell(0, 0), L"F1");
    EXPECT_EQ(Cell(0, 1), L"Help");
    // Of the 300 characters 255 remain: longer texts are cut, not refused.
    EXPECT_EQ(Cell(1, 1).size(), 255u);
    // The list belongs to this test's frame, so the global must not go on pointing to it.
    OptionsShortcutsListView = nullptr;
}

} // namespace
