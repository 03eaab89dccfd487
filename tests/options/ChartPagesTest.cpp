// The chart pages: the clamps of their numbers, the tails of the vector
// page, the rebuilds after a folder dialog against fake chart sets and a
// fake cell driver, the CM93 count, the MBTiles rescan, the traffic-
// separation choice by name, and the vector page with and without the
// S-52 library.
#include "OptionsFixture.h"
#include "charts/FakeCharts.h"
#include "support/ConfigParser.h"
#include "support/ShellCommand.h"

#include "charts/S57Database.h"
#include "core/ChartFolderLists.h"
#include "core/DataFolderFiles.h"
#include "core/LanguageTable.h"
#include "dialogs/ChartFoldersDialog.h"
#include "navobjects/GpxFileSets.h"
#include "options/BathymetryPage.h"
#include "options/CoastlinesPage.h"
#include "options/RasterChartsPage.h"
#include "options/TileMapPage.h"
#include "options/ChartPageHooks.h"
#include "options/ChartRebuilds.h"
#include "options/OptionsPage.h"
#include "options/TssPage.h"
#include "options/VectorChartsPage.h"
#include "platform/ui/FolderChooser.h"
#include "render/Toolbar.h"
#include "s52/S52plib.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// The result points into the description's own rows, so the description must outlive it. An id
// without a row gives null, which callers have to check before use.
const PageRow* FindRow(const PageDescription& d, int id)
{
    for (const PageRow& r : d.rows)
        if (r.id == id)
            return &r;
    return nullptr;
}

// The code under test works on global settings, lists, hooks and toolbar buttons, so each test
// starts from values set here and hands them back cleared. A test adds the hooks, folders and fake
// driver it needs.
class ChartPagesTest : public OptionsFixture {
protected:
    void SetUp() override
    {
        OptionsFixture::SetUp();
        ASSERT_TRUE(WriteSettings(ConfigIni, true));
        // All hooks are dropped together, so a test sees just those it installs and none left from
        // another test.
        ChartPages = {};
        OptionsShell.redrawMainWindow = [this] { ++redraws; };
        MainToolbar.Buttons.clear();
        // The buttons are addressed by position, up to 19 in these tests, so all twenty must exist
        // even where a test looks at one.
        for (int i = 0; i < 20; ++i)
            MainToolbar.Buttons.emplace_back(i, 0, L"", 0, 0, 1, 1, true, L"");
        MainViewport.VectorActive = MainViewport.RasterActive = false;
        MainViewport.ViewChanged = false;
        AreaBoxShown = false;
        S57Database.reset();
        S57ChartCount = 0;
        S57CellDriver = nullptr;
        for (auto* list : {&BsbFolders, &Cm93Folders, &MbTilesFolders, &S57Folders, &PlexaFolders})
            list->clear();
        TssFolder = data.path() / "Tss";
        TssFile = data.path() / "Config" / "Tss.xml";
        TssFiles = {};
    }
    void TearDown() override
    {
        ChartPages = {};
        S57Database.reset();
        S57CellDriver = nullptr;
        TheS52plib.reset();
        MainToolbar.Buttons.clear();
        // A wxWidgets window is ended with Destroy, not delete, and takes its child pages with it.
        // The pointer is null in tests that never called Frame().
        if (frame)
            frame->Destroy();
        OptionsFixture::TearDown();
    }
    // Reads the ini file again from disk with a separate parser, so a value that was changed in
    // memory but not written does not pass. A missing file and a missing key both give "(none)".
    std::string Stored(const char* section, const char* key)
    {
        const auto entries = ReadWithConfigParser(ConfigIni.Path());
        if (!entries || !entries->count({section, key}))
            return "(none)";
        return entries->at({section, key});
    }
    // The hooks record what they were asked, in order.
    void RecordHooks(bool folderDialogChanges)
    {
        // The flag is captured by value because the hook runs long after RecordHooks has returned
        // and its parameter is gone.
        ChartPages.runFolderDialog = [this, folderDialogChanges](int id) {
            calls.push_back("dialog " + std::to_string(id));
            return folderDialogChanges;
        };
        ChartPages.setBusyCursor = [this] { calls.push_back("busy"); };
        ChartPages.setArrowCursor = [this] { calls.push_back("arrow"); };
        // The suffix records whether live mode was on at the moment of the pause. A test that
        // expects plain "pause 1000" therefore also demands that the rebuild had switched live
        // mode off by then.
        ChartPages.pause = [this](int ms) {
            calls.push_back("pause " + std::to_string(ms) + (LiveMode ? " live" : ""));
        };
        ChartPages.showBuildWindow = [this] { calls.push_back("show 634"); };
        ChartPages.hideBuildWindow = [this] { calls.push_back("hide 634"); };
        ChartPages.buildProgress = [this](int index, int count, const std::wstring&) {
            calls.push_back("progress " + std::to_string(index) + "/" + std::to_string(count));
        };
        // These two hooks only record the call and touch no button, so the toolbar afterwards
        // shows what the rebuild itself did.
        ChartPages.setMapTypeButtons = [this](int kind) { calls.push_back("map type " + std::to_string(kind)); };
        ChartPages.setVectorChartType = [this](int type) { calls.push_back("vector type " + std::to_string(type)); };
    }
    // The frame is made on first use and shared by the pages of one test, so tests without a page
    // create no window. It is never shown.
    wxFrame* Frame()
    {
        if (!frame) {
            frame = new wxFrame(nullptr, wxID_ANY, "chart pages");
            frame->SetSizer(new wxBoxSizer(wxHORIZONTAL));
        }
        return frame;
    }

    int redraws = 0;
    std::vector<std::string> calls;
    wxFrame* frame = nullptr;
};

// A step of -1 raises the value by one and a step of 1 lowers it: 4 becomes 5 and 7 becomes 6. A
// step that would leave the range returns the value as it was.
TEST_F(ChartPagesTest, NumbersStayInTheirRanges)
{
    auto& b = MainViewport.Bathymetry;
    // The limits of the bathymetry rows depend on the neighbouring contours, so these are set
    // before the rows are made. With shallow and safety both at -10, neither can move past the
    // other.
    b.ShallowContour = -10;
    b.SafetyContour = -10;
    b.DeepContour = -100;
    const PageDescription vector = VectorChartsRows();
    const PageDescription bathymetry = BathymetryRows();
    struct Case { const PageDescription* page; int id; double value; int delta; double expected; };
    const Case cases[] = {
        {&vector, 1862, 10, -1, 10},  {&vector, 1862, 0, 1, 0},  {&vector, 1862, 4, -1, 5},  // shallow 0..10
        {&vector, 1861, 20, -1, 20},  {&vector, 1861, 0, 1, 0},  {&vector, 1861, 7, 1, 6},   // safety 0..20
        {&vector, 1859, 30, -1, 30},  {&vector, 1859, 10, 1, 10},                            // deep 10..30
        {&vector, 1860, 5, -1, 5},    {&vector, 1860, 0, 1, 0},  {&vector, 1860, 4, -1, 5},  // CM93 0..5
        // Stored negative: the up arrow (-1) makes the value less negative.
        {&bathymetry, 1703, -10, 1, -10},  // shallow cannot go below safety
        {&bathymetry, 1703, -1, -1, 0},    {&bathymetry, 1703, 0, -1, 0},
        {&bathymetry, 1702, -10, -1, -10},  // safety cannot pass shallow
        {&bathymetry, 1702, -10, 1, -11},
        {&bathymetry, 1701, -100, 1, -100},  // deep never below -100
        {&bathymetry, 1704, -4000, 1, -4000}, {&bathymetry, 1704, 0, -1, 0}, {&bathymetry, 1704, -10, 1, -11},
    };
    for (const Case& c : cases) {
        const PageRow* row = FindRow(*c.page, c.id);
        // An ASSERT, since the row is dereferenced on the next line and a null would end the whole
        // test program.
        ASSERT_NE(row, nullptr) << c.id;
        EXPECT_EQ(StepValue(row->step, c.value, c.delta), c.expected) << c.id << " from " << c.value;
    }
    // Depths are stored negative and shown without the sign, so -12 reads as 12 m.
    EXPECT_EQ(FormatValue(FindRow(bathymetry, 1704)->form, -12), L"12 m");
    EXPECT_EQ(FormatValue(FindRow(bathymetry, 1703)->form, 0), L"0 m");
    EXPECT_EQ(FormatValue(FindRow(vector, 1861)->form, 10), L"10 m");
    // The style list: eleven names, the last one stored as 10.
    const PageRow* styles = FindRow(vector, 1531);
    // Also an ASSERT, because front() and back() must not be called on an empty list.
    ASSERT_EQ(styles->items.size(), 11u);
    EXPECT_EQ(styles->items.front(), L"IHO S-52");
    EXPECT_EQ(styles->items.back(), L"Corvane");
}

// Each tail adds to the one before it: Redraw marks the view and draws, Hash also renews the state
// hash, and Mariner also carries the two styles into the mariner parameters.
TEST_F(ChartPagesTest, TailsRedrawHashAndStyleParametersInTurn)
{
    TheS52plib = std::make_unique<S52plib>(fs::path(CORVANE_SOURCE_DIR) / "Data" / "Enc" / "S52RAZDS.RLE", false);
    S52plib& lib = *TheS52plib;
    std::time_t now = 1000;
    lib.clock = [&now] { return now; };
    // With these two codes the Mariner tail sets parameters 12 and 13 to 1. They are put back to 0
    // before each case, so a tail that does not write them is seen to leave 0.
    lib.SymbolStyle = 'L';
    lib.BoundaryStyle = 'O';
    MarinerParams[12] = MarinerParams[13] = 0;
    struct Case { VectorTail tail; bool hashRenewed; bool styleParams; };
    const Case cases[] = {{VectorTail::Redraw, false, false}, {VectorTail::Hash, true, false},
                          {VectorTail::Mariner, true, true}};
    for (const Case& c : cases) {
        lib.UpdateStateHash();
        const std::uint32_t before = lib.StateHash;
        // The library reads its time from this variable. Moving it on after the first hash gives a
        // renewed hash a different time from the one in before.
        now += 7;
        MarinerParams[12] = MarinerParams[13] = 0;
        MainViewport.ViewChanged = false;
        // The counter keeps growing over the cases, so each compares with the count just before
        // its own tail.
        const int drawn = redraws;
        RunVectorTail(c.tail);
        EXPECT_EQ(lib.StateHash != before, c.hashRenewed) << int(c.tail);
        EXPECT_EQ(MarinerParams[13], c.styleParams ? 1.0 : 0.0) << int(c.tail);
        EXPECT_EQ(MarinerParams[12], c.styleParams ? 1.0 : 0.0) << int(c.tail);
        EXPECT_TRUE(MainViewport.ViewChanged);
        EXPECT_EQ(redraws, drawn + 1);
    }
}

// Kind 0 is BSB and kind 1 is Plexa. The pressed kind wins when its set is ready, then the other
// kind if that one is ready, and with neither the current kind stays: pressed 0, none ready and
// current 1 gives 1.
TEST_F(ChartPagesTest, TypeRasterGoesToThePressedKindWhenItsSetIsReady)
{
    struct Case { int pressed; bool bsb, plexa; int current, expected; };
    const Case cases[] = {
        {0, true, true, 1, 0}, {0, false, true, 0, 1}, {0, false, false, 1, 1},
        {1, true, true, 0, 1}, {1, true, false, 1, 0}, {1, false, false, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TypeRasterAfterRebuild(c.pressed, c.bsb, c.plexa, c.current), c.expected)
            << c.pressed << c.bsb << c.plexa;
}

TEST_F(ChartPagesTest, AFolderDialogThatChangedNothingRebuildsNothing)
{
    RecordHooks(false);
    FakeDriver driver;
    // A driver is present on purpose, so the false results come from the unchanged dialog and not
    // from the lack of a driver.
    S57CellDriver = &driver;
    LiveMode = true;
    EXPECT_FALSE(RebuildS57Charts());
    EXPECT_FALSE(RebuildCm93Charts());
    EXPECT_FALSE(RebuildRasterCharts(0));
    EXPECT_FALSE(RebuildRasterCharts(1));
    // The dialog is the only call of each rebuild: no busy cursor, no pause and no build window
    // when nothing changed.
    EXPECT_EQ(calls, (std::vector<std::string>{"dialog 608", "dialog 606", "dialog 605", "dialog 609"}));
    EXPECT_TRUE(LiveMode);
    EXPECT_EQ(S57Database, nullptr);
    EXPECT_EQ(redraws, 0);
    EXPECT_FALSE(fs::exists(S57DatabaseFile(DataFolder)));
}

// Follows one S-57 rebuild from the dialog to the switched vector layer, then repeats it with an
// area box and again with no readable cell. The later runs build on the state the first one
// leaves.
TEST_F(ChartPagesTest, S57RebuildBuildsLoadsAndSwitchesTheVectorCharts)
{
    const fs::path charts = data.path() / "S57";
    fs::create_directories(charts / "sub");
    std::ofstream(charts / "FR1.000").put('x');
    std::ofstream(charts / "sub" / "FR2.000").put('x');
    FakeDriver driver;
    // The fake driver answers by full path, so the single byte in each file does not matter. The
    // box is given as west, south, east and north.
    driver.cells[(charts / "FR1.000").wstring()] = BoxCell(50000, -5, 47, -4, 48);
    driver.cells[(charts / "sub" / "FR2.000").wstring()] = BoxCell(20000, 10, 40, 11, 41);
    S57CellDriver = &driver;
    S57Folders = {charts.string() + "/"};
    // The dialog is replaced by a hook that changes nothing on disk, so the test writes the folder
    // list itself, as the real dialog does at each change.
    ASSERT_TRUE(WriteS57FolderList());
    RecordHooks(true);
    // The button goes in checked, so finding it unchecked afterwards proves that the rebuild
    // cleared it.
    MainToolbar.Buttons[15].Checked = MainToolbar.Buttons[15].Enabled = true;
    LiveMode = true;

    ASSERT_TRUE(RebuildS57Charts());
    // Progress is reported before each cell and once more at the end, which makes three calls for
    // two cells. The build window is closed before the map type and the chart type are set.
    EXPECT_EQ(calls, (std::vector<std::string>{"dialog 608", "busy", "pause 1000", "show 634", "progress 0/2",
                                               "progress 1/2", "progress 2/2", "hide 634", "map type 15",
                                               "vector type 0", "arrow"}));
    ASSERT_NE(S57Database, nullptr);
    EXPECT_EQ(S57ChartCount, 2);
    EXPECT_EQ(S57Database->EntryCount(), 2);
    EXPECT_TRUE(MainViewport.VectorActive);
    EXPECT_FALSE(MainToolbar.Buttons[15].Checked);  // cleared; the real SetMapTypeButtons sets it again
    EXPECT_TRUE(LiveMode);
    EXPECT_TRUE(MainViewport.ViewChanged);

    // With the area box shown only the cell under it, and the box goes.
    calls.clear();
    AreaBoxShown = true;
    // The corners span 6 to 3 degrees west and 46 to 49 north. That covers the first cell (5 to 4
    // west, 47 to 48 north), while the second, at 10 to 11 east, lies outside.
    AreaBox[0] = {-6.0f, 49.0f};
    AreaBox[1] = {-3.0f, 46.0f};
    ASSERT_TRUE(RebuildS57Charts());
    EXPECT_EQ(S57ChartCount, 1);
    EXPECT_EQ(S57Database->Entry(0).path, (charts / "FR1.000").wstring());
    EXPECT_FALSE(AreaBoxShown);

    // No cell found: the vector charts stay off.
    driver.cells.clear();
    // Both .000 files are still in the folder and only the driver no longer knows them. The
    // rebuild still returns true, so its result means that it ran and not that it found charts.
    ASSERT_TRUE(RebuildS57Charts());
    EXPECT_EQ(S57ChartCount, 0);
    EXPECT_FALSE(MainViewport.VectorActive);
}

// Without the object-class tables no cell can be read: the user is told
// what is missing, and the database there was is kept.
TEST_F(ChartPagesTest, S57RebuildWithoutTheClassTablesSaysWhatIsMissingAndKeepsTheDatabase)
{
    FakeDriver driver;
    S57CellDriver = &driver;
    S57Database = std::make_unique<ChartDatabase>(driver);
    // Kept for comparing addresses: a database that was thrown away and built anew would not pass
    // as the old one.
    const ChartDatabase* kept = S57Database.get();
    RecordHooks(true);
    // A text that is not empty stops the rebuild. The check comes after the dialog, which is why
    // "dialog 608" is still recorded.
    ChartPages.s57ReaderProblem = [] { return std::wstring(L"s57objectclasses.csv missing"); };
    std::wstring shown;
    OptionsShell.showMessage = [&](const std::wstring&, const std::wstring& text, int) {
        shown = text;
        return 0;
    };
    EXPECT_FALSE(RebuildS57Charts());
    EXPECT_EQ(shown, L"s57objectclasses.csv missing");
    EXPECT_EQ(calls, (std::vector<std::string>{"dialog 608"}));  // no build window, no build
    EXPECT_EQ(S57Database.get(), kept);
    // The hook refers to a local string of this test, so it has to go before that string does.
    OptionsShell.showMessage = nullptr;
}

// Cells written by GDAL's S-57 driver in nested folders, beside an update
// file and a text: the Create Database window is told of each cell that
// find finds, in its order, then of the end.
TEST_F(ChartPagesTest, TheBuildWindowIsToldOfEveryCellFindFinds)
{
    const fs::path charts = data.path() / "Cells";
    fs::create_directories(charts / "FR" / "Brest");
    fs::create_directories(charts / "GB");
    // One Python run writes all the paths it is given, each with a single depth area from 4 to 3
    // degrees west and 47 to 48 north. Setting ds to None closes the data source, which writes the
    // file.
    const std::string script =
        "import sys\nfrom osgeo import ogr\nfor path in sys.argv[1:]:\n"
        "    ds = ogr.GetDriverByName('S57').CreateDataSource(path)\n"
        "    layer = ds.GetLayerByName('DEPARE')\n"
        "    f = ogr.Feature(layer.GetLayerDefn())\n"
        "    f.SetField('DRVAL1', 5.0)\n"
        "    f.SetGeometry(ogr.CreateGeometryFromWkt('POLYGON((-4 47,-3 47,-3 48,-4 48,-4 47))'))\n"
        "    layer.CreateFeature(f)\n    ds = None\n";
    // The temporary stream is closed at the end of the statement, so the script is complete on
    // disk before Python starts.
    std::ofstream(data.path() / "cells.py") << script;
    int status = -1;
    CommandOutput("/usr/bin/python3 '" + (data.path() / "cells.py").string() + "' '" +
                      (charts / "FR" / "FR4B0001.000").string() + "' '" + (charts / "FR" / "Brest" / "fr5a.000").string() +
                      "' '" + (charts / "GB" / "GB3C0002.000").string() + "' 2>&1",
                  &status);
    // The GDAL bindings for Python are optional on a test machine, so their absence skips the test
    // and does not fail it.
    if (status != 0)
        GTEST_SKIP() << "python3-gdal cannot write S-57 cells";
    fs::copy_file(charts / "GB" / "GB3C0002.000", charts / "GB" / "GB3C0002.001");  // an update, no cell
    std::ofstream(charts / "README.TXT") << "not a cell\n";
    std::vector<std::wstring> found;
    // The expected list comes from find and sort, not from the code under test, and sort -f
    // ignores case because one cell has a lower-case name. The update and the text do not match
    // *.000, which leaves three.
    std::istringstream lines(CommandOutput("find '" + charts.string() + "' -type f -name '*.000' | sort -f"));
    for (std::string line; std::getline(lines, line);)
        found.push_back(fs::path(line).wstring());
    ASSERT_EQ(found.size(), 3u);

    FakeDriver driver;
    for (const std::wstring& cell : found)
        driver.cells[cell] = BoxCell(50000, -4, 47, -3, 48);
    S57CellDriver = &driver;
    S57Folders = {charts.string() + "/"};
    ASSERT_TRUE(WriteS57FolderList());
    RecordHooks(true);
    std::vector<std::wstring> told;
    int shown = -1;
    // Set after RecordHooks, which installs its own progress hook and would replace this one. Each
    // index must equal the number of paths told before it.
    ChartPages.buildProgress = [&](int index, int count, const std::wstring& path) {
        EXPECT_EQ(index, int(told.size()));
        shown = count;
        told.push_back(path);
    };
    ASSERT_TRUE(RebuildS57Charts());
    EXPECT_EQ(shown, int(found.size()));
    // The closing call has an index equal to the count, here 3 of 3, and an empty path, so one
    // empty entry is added to what find gave.
    found.push_back(L"");  // the end
    EXPECT_EQ(told, found);
    EXPECT_EQ(S57ChartCount, 3);
}

TEST_F(ChartPagesTest, Cm93CountsTheCellsOfTheFirstFolderWhenItIsACm93Tree)
{
    const fs::path tree = data.path() / "CM93";
    for (const char* cell : {"01230456", "02340567"})
        for (const char* scale : {"A", "C", "G"})
            fs::create_directories(tree / cell / scale);
    // Five of the eight files count: x1.A, x2.C, x3.C, x4.G and x5.Z. The extension need not match
    // the folder, as x5.Z lies under G, but H, txt and the two-letter AB are not taken.
    for (const char* file : {"01230456/A/x1.A", "01230456/C/x2.C", "01230456/C/x3.C", "02340567/G/x4.G",
                             "02340567/G/x5.Z", "02340567/G/notes.txt", "02340567/G/x6.H", "02340567/G/x7.AB"})
        std::ofstream(tree / file).put('x');
    const fs::path notTree = data.path() / "Other";
    // All else here looks like a proper tree, so the missing eighth digit alone makes the folder
    // fail.
    fs::create_directories(notTree / "1234567" / "A");  // seven digits
    std::ofstream(notTree / "1234567" / "A" / "y.A").put('x');
    EXPECT_TRUE(IsCM93ChartFolder(tree));
    EXPECT_FALSE(IsCM93ChartFolder(notTree));
    EXPECT_EQ(CountCm93CellFiles(tree), 5);

    RecordHooks(true);
    int made = 0;
    ChartPages.initCm93Charts = [&made] { ++made; };
    ChartPages.deleteCm93Composite = [this] { calls.push_back("delete composite"); };
    // Only the first folder counts: a tree behind another folder is not looked at.
    Cm93Folders = {notTree.string() + "/", tree.string() + "/"};
    ASSERT_TRUE(WriteCm93FolderList());
    // Both the setting and the file start at 9, which shows them parting: a first folder that is
    // no CM93 tree sets the value in memory to 0 and leaves the file alone.
    Settings.Map.CM93nCharts = 9;
    ConfigIni.WriteInt(L"Map", L"CM93nCharts", 9);
    ASSERT_TRUE(RebuildCm93Charts());
    EXPECT_EQ(Settings.Map.CM93nCharts, 0);
    EXPECT_EQ(Stored("Map", "CM93nCharts"), "9");  // not written
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(MainViewport.VectorActive);

    // Now the tree is the first folder, so its count goes to memory and file, the charts are made
    // once and the vector layer comes on.
    Cm93Folders = {tree.string() + "/"};
    ASSERT_TRUE(WriteCm93FolderList());
    calls.clear();
    ASSERT_TRUE(RebuildCm93Charts());
    EXPECT_EQ(Settings.Map.CM93nCharts, 5);
    EXPECT_EQ(Stored("Map", "CM93nCharts"), "5");
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(MainViewport.VectorActive);
    EXPECT_EQ(calls, (std::vector<std::string>{"dialog 606", "delete composite", "busy", "map type 15",
                                               "vector type 1", "arrow"}));
}

TEST_F(ChartPagesTest, RasterRebuildsSwitchTheLayersAndChooseTheKind)
{
    // Two fake chart sets, indexed by kind. Clearing one takes away ready but leaves exists, so
    // the test can tell an emptied set from one that was never made.
    bool ready[2] = {false, false};
    bool exists[2] = {false, false};
    std::vector<std::string> setCalls;
    RecordHooks(true);
    ChartPages.rasterSetExists = [&](int k) { return exists[k]; };
    ChartPages.rasterSetReady = [&](int k) { return exists[k] && ready[k]; };
    ChartPages.clearRasterSet = [&](int k) {
        setCalls.push_back("clear " + std::to_string(k));
        ready[k] = false;
    };
    ChartPages.rebuildRasterSet = [&](int k) {
        setCalls.push_back("rebuild " + std::to_string(k));
        exists[k] = ready[k] = true;
    };
    ChartPages.setBsbViewPort = [&] { setCalls.push_back("view"); };

    // BSB built while Plexa charts are ready too: BSB is the kind shown.
    exists[1] = ready[1] = true;
    BsbFolders = {(data.path() / "Bsb").string() + "/"};
    ASSERT_TRUE(WriteBsbFolderList());
    MainViewport.VectorActive = true;
    // The kind starts at Plexa and the vector layer is on, so both have to change for the checks
    // after the BSB rebuild to pass.
    MainViewport.TypeRaster = 1;
    LiveMode = true;
    ASSERT_TRUE(RebuildRasterCharts(0));
    // No "clear 0" comes first, because the BSB set does not exist yet. The Plexa set below does
    // exist and is cleared before it is rebuilt.
    EXPECT_EQ(setCalls, (std::vector<std::string>{"rebuild 0", "view"}));
    EXPECT_TRUE(MainViewport.RasterActive);
    EXPECT_FALSE(MainViewport.VectorActive);
    EXPECT_EQ(MainViewport.TypeRaster, 0);
    EXPECT_TRUE(MainToolbar.Buttons[16].Enabled);
    EXPECT_TRUE(LiveMode);
    EXPECT_EQ(calls.at(2), "pause 1000");  // live mode is off for the pause

    // Plexa rebuilt: Plexa is shown.
    setCalls.clear();
    PlexaFolders = {(data.path() / "Plexa").string() + "/"};
    ASSERT_TRUE(WritePlexaFolderList());
    ASSERT_TRUE(RebuildRasterCharts(1));
    EXPECT_EQ(setCalls, (std::vector<std::string>{"clear 1", "rebuild 1", "view"}));
    EXPECT_EQ(MainViewport.TypeRaster, 1);

    // Both lists emptied: the sets are cleared, not replaced, and the layer goes off.
    setCalls.clear();
    BsbFolders.clear();
    PlexaFolders.clear();
    ASSERT_TRUE(WriteBsbFolderList());
    ASSERT_TRUE(WritePlexaFolderList());
    ASSERT_TRUE(RebuildRasterCharts(0));
    ASSERT_TRUE(RebuildRasterCharts(1));
    // After the first the Plexa set is still ready, so the (cleared) BSB set takes the view.
    EXPECT_EQ(setCalls, (std::vector<std::string>{"clear 0", "view", "clear 1"}));
    // After the second rebuild neither set is ready, so no view is set and the layer goes off. The
    // kind stays as in the rows with two false flags of the TypeRasterAfterRebuild test.
    EXPECT_FALSE(MainViewport.RasterActive);
    EXPECT_EQ(MainViewport.TypeRaster, 1);  // kept
}

TEST_F(ChartPagesTest, MbTilesRescanAtEveryCloseTakesTheLowerCaseExtensionOnly)
{
    if (!ToolExists("/usr/bin/python3"))
        GTEST_SKIP() << "python3 is not installed";
    const fs::path folder = data.path() / "Tiles";
    fs::create_directories(folder);
    const std::string script =
        "import sqlite3, sys\n"
        "for path in sys.argv[1:]:\n"
        "    db = sqlite3.connect(path)\n"
        "    db.execute('create table metadata (name text, value text)')\n"
        "    db.execute('create table tiles (zoom_level integer, tile_column integer, tile_row integer, "
        "tile_data blob)')\n"
        "    db.execute(\"insert into metadata values ('name', 'test')\")\n"
        "    db.commit()\n";
    std::ofstream(data.path() / "make.py") << script;
    int status = -1;
    // The two files differ only in name and the case of the extension, so the extension alone
    // decides which one the scan takes.
    CommandOutput("/usr/bin/python3 '" + (data.path() / "make.py").string() + "' '" +
                      (folder / "Harbour.mbtiles").string() + "' '" + (folder / "Approach.MBTILES").string() + "'",
                  &status);
    ASSERT_EQ(status, 0);
    // The second folder does not exist and must not stop the scan of the first.
    MbTilesFolders = {folder.string() + "/", (data.path() / "missing").string() + "/"};
    ASSERT_TRUE(WriteMbTilesFolderList());
    RecordHooks(false);  // the dialog changed nothing: the rescan runs all the same
    MBTilesFiles.clear();
    RescanMbTiles();
    ASSERT_EQ(MBTilesFiles.size(), 1u);
    EXPECT_EQ(fs::path(MBTilesFiles[0]).filename(), "Harbour.mbtiles");
    EXPECT_TRUE(MainToolbar.Buttons[17].Enabled);

    fs::remove(folder / "Harbour.mbtiles");
    // Puts the layer on as if tiles were being shown. When the last file is gone, the rescan has
    // to disable and release the button, hide the layer and pass on the map type.
    MainToolbar.Buttons[17].Checked = true;
    MbTilesShown = true;
    RescanMbTiles();
    EXPECT_TRUE(MBTilesFiles.empty());
    EXPECT_FALSE(MainToolbar.Buttons[17].Enabled);
    EXPECT_FALSE(MainToolbar.Buttons[17].Checked);
    EXPECT_FALSE(MbTilesShown);
    EXPECT_EQ(calls.back(), "map type 17");
}

// A folder is stored with one closing slash, added when missing, so "/charts/b/" stays as it is.
TEST_F(ChartPagesTest, FolderListEdits)
{
    std::vector<std::string> folders;
    AddChartFolder(folders, "/charts/a");
    AddChartFolder(folders, "/charts/b/");
    AddChartFolder(folders, "/charts/c");
    EXPECT_EQ(folders, (std::vector<std::string>{"/charts/a/", "/charts/b/", "/charts/c/"}));
    // The indexes refer to the list before the removal, may come in any order and may repeat: 2
    // and 0 take out c and a, and the second 0 does not go on to remove b.
    EXPECT_TRUE(RemoveChartFolders(folders, {2, 0, 0}));
    EXPECT_EQ(folders, (std::vector<std::string>{"/charts/b/"}));
    // Indexes outside the list are ignored, and false tells the caller that nothing changed.
    EXPECT_FALSE(RemoveChartFolders(folders, {5, -1}));
    // The folder lists are found by the id of their dialog, and an id without a list gives null.
    EXPECT_EQ(ChartFolderList(608), &S57Folders);
    EXPECT_EQ(ChartFolderList(600), nullptr);
}

TEST_F(ChartPagesTest, TssItemsGoToTheirFilesByName)
{
    fs::create_directories(TssFolder);
    const char* gpx = "<?xml version=\"1.0\"?><gpx version=\"1.1\"><rte><rtept lat=\"50\" lon=\"1\"/>"
                      "<rtept lat=\"50.1\" lon=\"1.1\"/><rtept lat=\"50\" lon=\"1.2\"/></rte></gpx>";
    // Mixed upper and lower case makes the order in the list uncertain, so the test looks for the
    // entries by their text and not by position.
    for (const char* name : {"b.gpx", "A.gpx", "c.gpx"})
        std::ofstream(TssFolder / name) << gpx;
    auto* page = MakeTssPage(Frame());
    auto* list = dynamic_cast<wxListBox*>(page->FindWindow(2111));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 3u);
    // Choose "b" and "c" by their texts, wherever the list put them.
    for (unsigned i = 0; i < list->GetCount(); ++i)
        if (list->GetString(i) == "b" || list->GetString(i) == "c")
            list->SetSelection(int(i));
    wxCommandEvent toMap(wxEVT_BUTTON, 1118);
    // The event goes straight to the button's handler and is handled before the call returns, so
    // the results can be checked at once without an event loop.
    page->FindWindow(1118)->GetEventHandler()->ProcessEvent(toMap);
    // Each file holds one route of three points, and the two chosen files give one line each.
    EXPECT_EQ(TssFiles.Lines.size(), 2u);
    EXPECT_GE(redraws, 1);

    // The written XML is read by a separate tool. Where xmllint is not installed only this part is
    // left out.
    if (ToolExists("xmllint")) {
        const std::string names = CommandOutput("xmllint --xpath '//file/@name' '" + TssFile.string() + "'");
        EXPECT_NE(names.find("name=\"b\""), std::string::npos) << names;
        EXPECT_NE(names.find("name=\"c\""), std::string::npos) << names;
        EXPECT_EQ(names.find("name=\"A\""), std::string::npos) << names;
    }

    // A new file comes in unselected; the others keep their choice.
    std::ofstream(TssFolder / "B2.gpx") << gpx;
    // The new name belongs near "b" in the list, so positions after it can shift. A selection
    // restored by index and not by name could land on the wrong file.
    wxCommandEvent refresh(wxEVT_BUTTON, 1119);
    page->FindWindow(1119)->GetEventHandler()->ProcessEvent(refresh);
    ASSERT_EQ(list->GetCount(), 4u);
    for (unsigned i = 0; i < list->GetCount(); ++i) {
        const wxString name = list->GetString(i);
        EXPECT_EQ(list->IsSelected(int(i)), name == "b" || name == "c") << name;
    }

    // All selects only; None clears, writes and draws nothing.
    wxCommandEvent all(wxEVT_BUTTON, 1117);
    page->FindWindow(1117)->GetEventHandler()->ProcessEvent(all);
    // Four entries are now selected but still two lines are drawn: the selection takes effect with
    // button 1118 and not before.
    EXPECT_EQ(TssFiles.Lines.size(), 2u);
    wxCommandEvent none(wxEVT_BUTTON, 1116);
    page->FindWindow(1116)->GetEventHandler()->ProcessEvent(none);
    EXPECT_TRUE(TssFiles.Lines.empty());
    if (ToolExists("xmllint")) {
        // The file is still there and readable, with no file element left in it.
        EXPECT_EQ(std::stoi(CommandOutput("xmllint --xpath 'count(//file)' '" + TssFile.string() + "'")), 0);
    }
}

TEST_F(ChartPagesTest, VectorPageWithoutTheLibraryDisablesItsS52Controls)
{
    // The folder does not exist, so the library object is there but not loaded. The page has to
    // look at loaded and not only at the pointer.
    TheS52plib = std::make_unique<S52plib>(fs::temp_directory_path() / "no-such-folder" / "S52RAZDS.RLE", true);
    ASSERT_FALSE(TheS52plib->loaded);
    // Both settings are on, so the unticked boxes below cannot simply come from settings that are
    // off.
    Settings.S57.UseSCAMIN = true;
    MainViewport.OutlinesVector = true;
    auto* page = dynamic_cast<OptionsPage*>(MakeVectorChartsPage(Frame()));
    ASSERT_NE(page, nullptr);
    for (int id : {1302, 1301, 1303}) {
        auto* box = dynamic_cast<wxCheckBox*>(page->Control(id));
        ASSERT_NE(box, nullptr) << id;
        EXPECT_FALSE(box->IsEnabled()) << id;
        EXPECT_FALSE(box->GetValue()) << id;
    }
    for (int id : {1532, 1528, 1530, 1529}) {
        auto* list = dynamic_cast<wxChoice*>(page->FindWindow(id));
        ASSERT_NE(list, nullptr) << id;
        EXPECT_FALSE(list->IsEnabled()) << id;
        EXPECT_EQ(list->GetSelection(), wxNOT_FOUND) << id;
    }
    EXPECT_TRUE(static_cast<wxTextCtrl*>(page->FindWindow(3218))->GetValue().empty());
    EXPECT_TRUE(static_cast<wxTextCtrl*>(page->FindWindow(3079))->GetValue().empty());
    // These controls do not need the library and must stay usable without it.
    for (int id : {1862, 2810, 2607, 1531, 1038, 1032})
        EXPECT_TRUE(page->FindWindow(id)->IsEnabled()) << id;

    // The opacity slider writes its key.
    auto* slider = dynamic_cast<wxSlider*>(page->Control(2607));
    ASSERT_NE(slider, nullptr);
    slider->SetValue(40);
    // In wxWidgets SetValue sends no event, so the test builds one that carries the position
    // itself. The percentage is stored as a fraction: 40 gives 0.4.
    wxCommandEvent moved(wxEVT_SLIDER, 2607);
    moved.SetEventObject(slider);
    moved.SetInt(40);
    slider->GetEventHandler()->ProcessEvent(moved);
    EXPECT_FLOAT_EQ(Settings.Map.OpacityVector, 0.4f);
    EXPECT_EQ(Stored("Map", "OpacityVector"), "0.4");
    EXPECT_TRUE(MainViewport.ViewChanged);
    EXPECT_EQ(redraws, 1);

    // The safety contour: one key, both mariner parameters.
    Settings.S57.SafetyContour = 10;
    // Control 2809 is the spin button and 1861 the text beside it. A step of -1 raises the contour
    // from 10 to 11, and the file, both parameters and the text must all follow.
    page->Spin(2809, -1);
    EXPECT_EQ(Stored("S57", "SafetyContour"), "11");
    EXPECT_EQ(GetMarinerParam(3), 11.0);
    EXPECT_EQ(GetMarinerParam(4), 11.0);
    EXPECT_EQ(static_cast<wxTextCtrl*>(page->Control(1861))->GetValue(), "11 m");
}

TEST_F(ChartPagesTest, VectorPageWithTheLibraryShowsAndWritesItsCodes)
{
    TheS52plib = std::make_unique<S52plib>(fs::path(CORVANE_SOURCE_DIR) / "Data" / "Enc" / "S52RAZDS.RLE", false);
    ASSERT_TRUE(TheS52plib->loaded);
    S52plib& lib = *TheS52plib;
    lib.SymbolStyle = 'L';
    lib.BoundaryStyle = 'X';  // none of the items
    lib.SetDisplayCategory('S');
    // The header clicks further down need at least one row, so an entry is added when the library
    // brought none. Six characters are copied, without the closing zero.
    if (lib.ObjectClassList.empty()) {
        ObjectClassEntry e;
        std::copy_n("BOYLAT", 6, e.acronym.begin());
        lib.ObjectClassList.push_back(e);
    }
    S57ChartCount = 3;
    auto* page = dynamic_cast<OptionsPage*>(MakeVectorChartsPage(Frame()));
    ASSERT_NE(page, nullptr);
    auto* symbols = static_cast<wxChoice*>(page->FindWindow(1532));
    auto* boundaries = static_cast<wxChoice*>(page->FindWindow(1528));
    auto* category = static_cast<wxChoice*>(page->FindWindow(1529));
    auto* objects = static_cast<wxListCtrl*>(page->FindWindow(2210));
    // 'L' is the second item. The unknown code 'X' leaves its list without a selection and does
    // not fall back to the first item.
    EXPECT_EQ(symbols->GetSelection(), 1);
    EXPECT_EQ(boundaries->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(category->GetSelection(), 1);
    EXPECT_FALSE(objects->IsEnabled());
    EXPECT_EQ(static_cast<wxTextCtrl*>(page->FindWindow(3218))->GetValue(), "3 " + LanguageTable.Wide(126));

    // Category 'O' alone enables the object list; the code is written.
    LiveMode = true;
    // The fourth item stands for 'O'. SetSelection sends no event either, so the choice is
    // followed by one made by hand.
    category->SetSelection(3);
    wxCommandEvent chosen(wxEVT_CHOICE, 1529);
    chosen.SetEventObject(category);
    category->GetEventHandler()->ProcessEvent(chosen);
    EXPECT_EQ(lib.DisplayCategory, 'O');
    EXPECT_TRUE(objects->IsEnabled());
    // The codes are stored as character numbers, not as letters: 'O' is 79 and, further down, 'R'
    // is 82.
    EXPECT_EQ(Stored("S57", "DisplayCategory"), "79");
    EXPECT_EQ(redraws, 0);  // live mode redraws by itself
    EXPECT_TRUE(MainViewport.ViewChanged);

    symbols->SetSelection(0);
    wxCommandEvent style(wxEVT_CHOICE, 1532);
    style.SetEventObject(symbols);
    symbols->GetEventHandler()->ProcessEvent(style);
    EXPECT_EQ(lib.SymbolStyle, 'R');
    EXPECT_EQ(Stored("S57", "SymbolStyle"), "82");

    // The first header click ticks every class, the second clears them all.
    for (int expected : {1, 0}) {
        // wxListEvent has no setter for the column, so the public member is filled directly, here
        // with the first column.
        wxListEvent header(wxEVT_LIST_COL_CLICK, 2210);
        header.SetEventObject(objects);
        header.m_col = 0;
        objects->GetEventHandler()->ProcessEvent(header);
        for (const ObjectClassEntry& e : lib.ObjectClassList)
            ASSERT_EQ(e.visibility, expected);
        EXPECT_EQ(objects->IsItemChecked(0), expected == 1);
    }
}

// The colour scheme list speaks the user's language; the scheme chosen is
// shown at once and stored for the next start.
TEST_F(ChartPagesTest, TheColourSchemeListIsTranslatedAndStoresTheChoice)
{
    TheS52plib = std::make_unique<S52plib>(fs::path(CORVANE_SOURCE_DIR) / "Data" / "Enc" / "S52RAZDS.RLE", false);
    ASSERT_TRUE(TheS52plib->loaded);
    FakeDriver driver;
    S57CellDriver = &driver;
    // French is loaded only while the page is made, because its lists take their texts at that
    // moment. English returns before the first check of the page, so a failed check does not leave
    // the global table in French.
    ASSERT_TRUE(LoadLanguage(CORVANE_SOURCE_DIR, "French"));
    auto* page = dynamic_cast<OptionsPage*>(MakeVectorChartsPage(Frame()));
    ASSERT_TRUE(LoadLanguage(CORVANE_SOURCE_DIR, "English"));
    ASSERT_NE(page, nullptr);
    auto* scheme = static_cast<wxChoice*>(page->FindWindow(1535));
    ASSERT_NE(scheme, nullptr);
    ASSERT_EQ(scheme->GetCount(), 3u);
    EXPECT_EQ(scheme->GetString(0), wxString::FromUTF8("Jour"));
    EXPECT_EQ(scheme->GetString(1), wxString::FromUTF8("Crépuscule"));
    EXPECT_EQ(scheme->GetString(2), wxString::FromUTF8("Nuit"));
    EXPECT_EQ(scheme->GetSelection(), 0);

    // The items count from 0 and the schemes from 1, so the second item sends 2 to the driver and
    // to the file.
    scheme->SetSelection(1);
    wxCommandEvent chosen(wxEVT_CHOICE, 1535);
    chosen.SetEventObject(scheme);
    scheme->GetEventHandler()->ProcessEvent(chosen);
    EXPECT_EQ(driver.colourScheme, 2);
    EXPECT_EQ(Stored("S57", "ColorScheme"), "2");
    EXPECT_TRUE(MainViewport.ViewChanged);
    // Puts the global setting back to the first scheme, so this choice does not reach a later
    // test.
    Settings.S57.ColorScheme = 1;
}

TEST_F(ChartPagesTest, TheFolderDialogWritesItsListAtEachChange)
{
    const fs::path charts = data.path() / "Charts";
    fs::create_directories(charts);
    // Stands in for the system's folder window and answers at once with this folder, where true
    // means that one was chosen. It refers to a local path, so it is removed at the end of the
    // test.
    ui::SetFolderChooserHandler([&charts](fs::path& folder) {
        folder = charts;
        return true;
    });
    // Add..., then Close; the second run removes the folder.
    const auto press = [](int id) {
        // The running dialog is not handed out, so it is looked up by its id among the top-level
        // windows. When it is not there, the press does nothing.
        for (wxWindow* w : wxTopLevelWindows)
            if (w->GetId() == 608)
                if (wxWindow* button = w->FindWindow(id)) {
                    wxCommandEvent click(wxEVT_BUTTON, id);
                    click.SetEventObject(button);
                    button->GetEventHandler()->ProcessEvent(click);
                }
    };
    const auto run = [&press](std::function<void()> step) {
        wxTimer timer;
        // The dialog blocks its caller until it is closed, so the step is run by a timer from
        // inside the dialog's own event loop. The closing press must follow every step, or the
        // call would never return.
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            step();
            press(wxID_CANCEL);
        });
        timer.StartOnce(50);
        return RunChartFoldersDialog(nullptr, 608);
    };
    EXPECT_TRUE(run([&] { press(1001); }));
    ASSERT_EQ(S57Folders.size(), 1u);
    EXPECT_EQ(S57Folders[0], charts.string() + "/");
    // The list file is compared with the list in memory, which shows that the change reached the
    // disk too.
    EXPECT_EQ(ReadFolderList(ConfigFolder / "DirS57.xml"), S57Folders);

    EXPECT_FALSE(run([] {}));  // closed without a change
    EXPECT_TRUE(run([&] {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* list = w->GetId() == 608 ? dynamic_cast<wxListBox*>(w->FindWindow(1000)) : nullptr)
                list->SetSelection(0);
        // Removing works on the selected entry, so the list box gets its selection first.
        press(1002);
    }));
    EXPECT_TRUE(S57Folders.empty());
    EXPECT_TRUE(ReadFolderList(ConfigFolder / "DirS57.xml").empty());
    ui::SetFolderChooserHandler({});
}

// Sends a click or a toggle to the control of `id` under the page.
void Press(wxWindow* page, int id, wxEventType type = wxEVT_BUTTON)
{
    wxWindow* control = page->FindWindow(id);
    // This ASSERT leaves only this helper, and the calling test goes on after reporting the
    // failure.
    ASSERT_NE(control, nullptr) << id;
    wxCommandEvent event(type, id);
    event.SetEventObject(control);
    // A check box event carries the new state, which the handler may read from it, so callers set
    // the box first and press afterwards.
    if (auto* box = dynamic_cast<wxCheckBox*>(control))
        event.SetInt(box->GetValue());
    control->GetEventHandler()->ProcessEvent(event);
}

TEST_F(ChartPagesTest, CoastlineTileAndRasterPagesWriteAndCallTheirServices)
{
    // Coastlines: the import enables the high-resolution cells whatever it gave.
    int imports = 0, reopened = 0;
    ChartPages.importCoastlineShapefile = [&] { ++imports; };
    ChartPages.reopenDrawCoastlines = [&] { ++reopened; };
    std::vector<bool> highResolution;
    ChartPages.setHighResolutionCoastlines = [&](bool on) { highResolution.push_back(on); };
    MainViewport.EnableOSMGshhs = false;
    auto* coast = dynamic_cast<OptionsPage*>(MakeCoastlinesPage(Frame()));
    ASSERT_NE(coast, nullptr);
    // The import hook only counts and gives no result, yet the option, its key and the box all
    // have to be on afterwards.
    Press(coast, 1009);
    EXPECT_EQ(imports, 1);
    EXPECT_EQ(reopened, 1);
    EXPECT_TRUE(MainViewport.EnableOSMGshhs);
    EXPECT_EQ(Stored("Gshhs", "EnableOSMGshhs"), "1");
    EXPECT_TRUE(static_cast<wxCheckBox*>(coast->Control(1280))->GetValue());
    auto* hd = static_cast<wxCheckBox*>(coast->Control(1280));
    hd->SetValue(false);
    Press(coast, 1280, wxEVT_CHECKBOX);
    EXPECT_FALSE(MainViewport.EnableOSMGshhs);
    // Exactly one call is expected, from the check box: the import before it switched the option
    // on without going through this hook.
    EXPECT_EQ(highResolution, std::vector<bool>{false});
    auto* capitals = static_cast<wxCheckBox*>(coast->Control(1282));
    capitals->SetValue(true);
    Press(coast, 1282, wxEVT_CHECKBOX);
    EXPECT_EQ(Stored("Gshhs", "ShowCapitals"), "1");

    // Tile maps: the radios write ByInternet and renew the tooltip.
    int tooltips = 0;
    ChartPages.tileSourceName = [&] { ++tooltips; };
    MainViewport.TileMap.ByInternet = true;
    wxWindow* tiles = MakeTileMapPage(Frame());
    EXPECT_TRUE(static_cast<wxRadioButton*>(tiles->FindWindow(2509))->GetValue());
    static_cast<wxRadioButton*>(tiles->FindWindow(2510))->SetValue(true);
    Press(tiles, 2510, wxEVT_RADIOBUTTON);
    EXPECT_FALSE(MainViewport.TileMap.ByInternet);
    EXPECT_EQ(Stored("TileMap", "ByInternet"), "0");
    EXPECT_EQ(tooltips, 1);
    auto* sources = static_cast<wxChoice*>(tiles->FindWindow(1506));
    // An ASSERT, as the next line reads the item at index 7, the last of eight.
    ASSERT_EQ(sources->GetCount(), 8u);
    EXPECT_EQ(sources->GetString(7), "ArcGIS Maps");

    // Raster charts: without a ready set the outlines box is cleared and
    // disabled, and the setting keeps its value.
    MainViewport.OutlinesRaster = true;
    // Only kind 0 exists, and no hook says that a set is ready. The count hook would answer 4 for
    // either kind, so the "0" in field 3245 shows that a set which does not exist is not asked.
    ChartPages.rasterSetExists = [](int kind) { return kind == 0; };
    ChartPages.rasterChartCount = [](int) { return 4; };
    wxWindow* raster = MakeRasterChartsPage(Frame());
    auto* outlines = static_cast<wxCheckBox*>(raster->FindWindow(1255));
    EXPECT_FALSE(outlines->IsEnabled());
    EXPECT_FALSE(outlines->GetValue());
    EXPECT_TRUE(MainViewport.OutlinesRaster);
    EXPECT_EQ(static_cast<wxTextCtrl*>(raster->FindWindow(3052))->GetValue(), "4 " + LanguageTable.Wide(126));
    EXPECT_EQ(static_cast<wxTextCtrl*>(raster->FindWindow(3245))->GetValue(), "0 " + LanguageTable.Wide(126));
}

TEST_F(ChartPagesTest, BathymetryPageChoosesImportsAndKeepsItsDepthsInOrder)
{
    BathyFolder = data.path() / "Bathy";
    fs::create_directories(BathyFolder);
    // Only the first two names end in lower-case .dtm, so the list must hold two grids.
    for (const char* name : {"Gascogne.dtm", "Manche.dtm", "notes.DTM", "Manche.txt"})
        std::ofstream(BathyFolder / name).put('x');
    Settings.Bathymetry.File = "manche";
    auto& b = MainViewport.Bathymetry;
    // The stored depths must keep their order: shallow is never below safety, and safety is never
    // below deep.
    b.ShallowContour = -10;
    b.SafetyContour = -20;
    b.DeepContour = -50;
    b.SafetyDepth = -10;
    int loads = 0;
    std::string imported;
    ChartPages.loadBathymetryFile = [&] { ++loads; };
    // Plays the import: it leaves a grid file in the folder and returns its name without the
    // extension, or an empty name when the user cancelled.
    ChartPages.importBathymetryGrid = [&] {
        if (!imported.empty())
            std::ofstream(BathyFolder / (imported + ".dtm")).put('x');
        return imported;
    };
    auto* page = dynamic_cast<OptionsPage*>(MakeBathymetryPage(Frame()));
    ASSERT_NE(page, nullptr);
    auto* grids = static_cast<wxChoice*>(page->Control(1501));
    ASSERT_EQ(grids->GetCount(), 2u);
    EXPECT_EQ(grids->GetStringSelection(), "Manche");  // the prefix, case ignored
    EXPECT_EQ(static_cast<wxTextCtrl*>(page->Control(1704))->GetValue(), "10 m");

    // A cancelled import releases button 19 and leaves the rest.
    BathymetryShown = true;
    MainToolbar.Buttons[19].Checked = true;
    Press(page, 1008);
    EXPECT_FALSE(BathymetryShown);
    EXPECT_FALSE(MainToolbar.Buttons[19].Checked);
    EXPECT_EQ(Settings.Bathymetry.File, "manche");
    EXPECT_EQ(loads, 0);

    // An import: the new grid chosen and loaded, each grid once in the list.
    imported = "Iroise";
    // The same button as in the cancelled run, with a name to return this time. The list goes from
    // two to three entries, so it is filled anew and not added to itself.
    Press(page, 1008);
    EXPECT_EQ(Settings.Bathymetry.File, "Iroise");
    ASSERT_EQ(grids->GetCount(), 3u);
    EXPECT_EQ(grids->GetStringSelection(), "Iroise");
    EXPECT_EQ(loads, 1);

    // Safety depth written whole, CheckDepth at once, LoadAtStartup only assigned.
    page->Spin(2707, 1);
    // The step of 1 goes downwards, from -10 to -11, and the file gets the number without a
    // fraction.
    EXPECT_EQ(b.SafetyDepth, -11.0f);
    EXPECT_EQ(Stored("Bathymetry", "SafetyDepth"), "-11");
    auto* check = static_cast<wxCheckBox*>(page->Control(1234));
    check->SetValue(true);
    Press(page, 1234, wxEVT_CHECKBOX);
    EXPECT_EQ(Stored("Bathymetry", "CheckDepth"), "1");
    // The text before the click is kept for comparison, which also covers a key that does not
    // exist: "(none)" must then stay "(none)".
    const std::string startup = Stored("Bathymetry", "LoadAtStartup");
    auto* atStart = static_cast<wxCheckBox*>(page->Control(1218));
    atStart->SetValue(!atStart->GetValue());
    Press(page, 1218, wxEVT_CHECKBOX);
    EXPECT_TRUE(Settings.Bathymetry.LoadAtStartup);
    EXPECT_EQ(Stored("Bathymetry", "LoadAtStartup"), startup);

    // The shallow contour cannot pass below the safety contour.
    b.ShallowContour = b.SafetyContour = -20;
    // With both at -20, a step down would put shallow at -21 and the step up below would put
    // safety at -19. Each stops at the other, so the order holds from both sides.
    page->Spin(2709, 1);
    EXPECT_EQ(b.ShallowContour, -20);
    page->Spin(2706, -1);
    EXPECT_EQ(b.SafetyContour, -20);
}

} // namespace
