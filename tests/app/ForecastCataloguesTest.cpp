// The forecast pages' catalogue list in the shell: two wind files of two
// runs and two grids made with ecCodes, the list against Config/Winds.xml
// (read with xmllint) after a date sort, an intensity, a lag and a move,
// the info tip against grib_get, the active row's rules, and the deletion
// of the last file falling back to the manual wind. The manual wind's
// dates against python3's datetime.
#include "ToolkitFixture.h"
#include "WindGribFixture.h"

#include "app/ForecastPagesWiring.h"
#include "app/GribListControls.h"
#include "weather/GribCatalog.h"
#include "core/Configuration.h"
#include "core/LanguageTable.h"
#include "core/RoutingConfig.h"
#include "core/Settings.h"
#include "core/TextConversions.h"
#include "core/Viewport.h"
#include "options/CatalogueList.h"
#include "options/ForecastPages.h"
#include "options/ForecastShell.h"
#include "options/OptionsShell.h"
#include "options/OptionsState.h"
#include "render/Toolbar.h"
#include "render/ToolbarSetup.h"
#include "support/ShellCommand.h"
#include "weather/CurrentLibrary.h"
#include "weather/ManualWind.h"
#include "weather/WaveLibrary.h"
#include "weather/WindLibrary.h"

#include <wx/settings.h>

#include <sstream>

namespace {

using windgrib::MakeWindFile;
using windgrib::Run;

// Four days separate the two runs, so a sort by run has one right answer. The grids differ in size
// and step as well, so an info tip that described the wrong file would not match.
const Run kOlder{"older.grb", 20240301, 1200, 5, 4, 0.5};
const Run kNewer{"newer.grb", 20240305, 600, 7, 6, 0.25};

class ForecastCatalogues : public ToolkitShellTest {
protected:
    // The order matters: the files must be in GribsFolder and the library emptied before Init
    // reads the folder, and the services are installed before the page is built from them. A
    // failed ASSERT here keeps the test body from running, so the tests use list_ without checking
    // it.
    void SetUp() override
    {
        ToolkitShellTest::SetUp();
        // A skip or return in the base SetUp ends that function alone, so this one has to stop by
        // itself.
        if (IsSkipped())
            return;
        if (!ToolExists("grib_filter") || !ToolExists("xmllint"))
            GTEST_SKIP() << "ecCodes or xmllint missing";
        ASSERT_TRUE(LoadLanguage(CORVANE_SOURCE_DIR, "English"));
        std::filesystem::create_directories(GribsFolder);
        ASSERT_TRUE(MakeWindFile(GribsFolder / kOlder.name, kOlder));
        ASSERT_TRUE(MakeWindFile(GribsFolder / kNewer.name, kNewer));
        Reset();
        // Starts with forecast files in use, so that the deletion test can see the flag change to
        // true.
        CurrentRoutingConfig.UniqueWind = false;
        const uint32_t colours[] = {0xFF0000, 0x00FF00};
        TheWindLibrary.Init(GribsFolder, Catalogue(), 2, colours, 5, 100);
        ASSERT_EQ(TheWindLibrary.entries.size(), 2u);
        InstallForecastPagesServices();
        // Drops callbacks left from elsewhere, then sets the one counted here. The lambda holds
        // this, so TearDown has to clear it before the fixture object is gone.
        OptionsShell = {};
        OptionsShell.redrawMainWindow = [this] { ++redraws_; };
        page_ = MakeWindsPage(frame_);
        // The cast gives null both when no window has this id and when the window is of another
        // class; the next line catches either case.
        list_ = dynamic_cast<CatalogueList*>(page_->FindWindow(2201));
        ASSERT_NE(list_, nullptr);
    }
    // This runs after a skipped SetUp too. The library is then left alone, while both shells are
    // emptied in either case, before the base fixture is taken down.
    void TearDown() override
    {
        if (!IsSkipped())
            Reset();
        ForecastShell = {};
        OptionsShell = {};
        ToolkitShellTest::TearDown();
    }
    // TheWindLibrary is a global shared by the tests, so it is emptied before Init and again after
    // the test; otherwise entries of one test would show up in the next.
    static void Reset()
    {
        TheWindLibrary.entries.clear();
        TheWindLibrary.dataObjects.clear();
        TheWindLibrary.activeIndex = 0;
    }
    // Init is given this path and Xml reads it, so the program and xmllint work on the same file.
    std::filesystem::path Catalogue() const { return data_ / "Config" / "Winds.xml"; }
    // One value per entry of the catalogue file, in its order.
    std::vector<std::string> Xml(const std::string& child) const
    {
        // The closing echo makes the shell command end with success and a line break even when
        // xmllint finds nothing; the blank line it may add is dropped below. An element without
        // text has no text() node and gives no value, so positions match the rows only while each
        // entry has some text in that child.
        std::istringstream out(CommandOutput("xmllint --xpath '//grib/" + child + "/text()' '" +
                                             Catalogue().string() + "' 2>/dev/null; echo"));
        std::vector<std::string> values;
        for (std::string line; std::getline(out, line);)
            if (!line.empty())
                values.push_back(line);
        return values;
    }
    // Reads the list control itself, top row first, as UTF-8, so that the result compares directly
    // with what Xml returns.
    std::vector<std::string> Cells(int column) const
    {
        std::vector<std::string> cells;
        for (long row = 0; row < list_->GetItemCount(); ++row)
            cells.push_back(list_->GetItemText(row, column).utf8_string());
        return cells;
    }
    // Cuts at the last dot, so "older.grb" gives "older". A name without a dot stays whole,
    // because substr then gets npos as its length.
    static std::vector<std::string> Stems(std::vector<std::string> names)
    {
        for (std::string& n : names)
            n = n.substr(0, n.rfind('.'));
        return names;
    }

    wxWindow* page_ = nullptr;
    CatalogueList* list_ = nullptr;
    // Counts the calls of redrawMainWindow. The tests ask for more than zero and do not fix how
    // many redraws an action causes.
    int redraws_ = 0;
};

TEST_F(ForecastCatalogues, TheListFollowsTheCatalogueFile)
{
    // Sorting first makes the row numbers below certain: row 0 is the newer run and row 1 the
    // older, whatever order Init gave.
    list_->HeaderClick(1);
    const std::vector<std::string> names = Xml("Name");
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], kNewer.name) << "the newest run first";
    // The file stores whole names while the list shows them without their extension, hence Stems
    // on the expected side.
    EXPECT_EQ(Cells(1), Stems(names));
    EXPECT_EQ(Cells(6), (std::vector<std::string>{"0", "1"}));

    // SetMenuRow names the row the next Command acts on. It serves one command, so it is set again
    // before each of the commands below.
    list_->SetMenuRow(1);
    // The intensity ids fall by one for each step down from 308 for 120%: 301 is seven steps of 5
    // lower, which is 85%.
    list_->Command(301);  // 85%
    EXPECT_EQ(Xml("Intensity"), (std::vector<std::string>{"100", "85"}));
    EXPECT_EQ(Cells(4)[1], "85");

    list_->SetMenuRow(0);
    // The lag ids run from 321 for +6 down to 309 for -6, so 318 is +3 and 315, used below, is 0.
    list_->Command(318);  // +3 hours
    EXPECT_EQ(Xml("Lag"), (std::vector<std::string>{"3", "0"}));
    EXPECT_EQ(Cells(5)[0], "3");
    list_->SetMenuRow(0);
    list_->Command(315);  // ===
    EXPECT_EQ(Xml("Lag")[0], "0");

    list_->SetMenuRow(1);
    list_->Command(322);  // to the top
    EXPECT_EQ(Xml("Name"), (std::vector<std::string>{kOlder.name, kNewer.name}));
    EXPECT_EQ(Cells(1), Stems(Xml("Name")));
    EXPECT_EQ(Xml("Intensity")[0], "85") << "the entry moved with its intensity";

    // A command without a menu row and without a selected row does nothing.
    list_->Command(308);
    // Command 308 would set 120%, so a value of 120 here would mean that it had picked a row on
    // its own.
    EXPECT_EQ(Xml("Intensity"), (std::vector<std::string>{"85", "100"}));
}

// "gfs.grb" and "gfs.grb2" would both be shortened to "gfs" and could not be told apart, so these
// two keep their extensions; "arpege" is unique and loses its own. The entries are local, so
// neither the library nor the catalogue file takes part.
TEST_F(ForecastCatalogues, FilesOfOneTitleShowTheirWholeNames)
{
    std::vector<GribEntry> entries(3);
    const char* names[] = {"gfs.grb", "gfs.grb2", "arpege.grb2"};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].Name = names[i];
        entries[i].Path = GribEntryLabel(names[i]);
    }
    list_->DeleteAllItems();
    FillGribEntryList(*list_, entries);
    EXPECT_EQ(Cells(1), (std::vector<std::string>{"gfs.grb", "gfs.grb2", "arpege"}));
}

TEST_F(ForecastCatalogues, TheInfoTipTellsTheRunAndTheGrid)
{
    // Row numbers serve as indexes into the library's entries, which holds because the list shows
    // them in the same order.
    for (long row = 0; row < list_->GetItemCount(); ++row) {
        const std::string name = TheWindLibrary.entries[std::size_t(row)].Name;
        // The count=1 condition limits grib_get to the first message; without it there would be
        // one line of output per message.
        std::istringstream oracle(CommandOutput("grib_get -w count=1 -p dataDate,dataTime,Ni,Nj,"
                                                "iDirectionIncrementInDegrees '" +
                                                (GribsFolder / name).string() + "'"));
        std::string date, time, ni, nj, step;
        ASSERT_TRUE(oracle >> date >> time >> ni >> nj >> step) << name;
        // The time is a number such as 600, which has to become "0600" before it can be cut into
        // "06" and "00".
        time = std::string(4 - time.size(), '0') + time;
        const std::string tip = WideToUtf8(list_->InfoTip(row));
        const std::string run = date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2) + " " +
                                time.substr(0, 2) + ":" + time.substr(2, 2) + " UTC";
        EXPECT_NE(tip.find("Run: " + run), std::string::npos) << tip;
        EXPECT_NE(tip.find("Points: " + ni + " \xC3\x97 " + nj), std::string::npos) << tip;
        EXPECT_NE(tip.find("Grid: " + step + "\xC2\xB0"), std::string::npos) << tip;
    }
    // The list has rows 0 and 1, so row 2 is just past the end and must give an empty tip.
    EXPECT_TRUE(list_->InfoTip(2).empty());
}

TEST_F(ForecastCatalogues, TheActiveRowStaysTickedAndANameClickActivates)
{
    const int active = TheWindLibrary.activeIndex;
    // The test does not assume which file Init made active; it takes the other of the two rows.
    const long other = active == 0 ? 1 : 0;
    // The tick is cleared by hand first, so the check below passes only if ClickTick puts it back.
    list_->CheckItem(active, false);
    list_->ClickTick(active, false);
    EXPECT_TRUE(list_->IsItemChecked(active));
    EXPECT_TRUE(TheWindLibrary.entries[std::size_t(active)].Selected);

    list_->ClickCell(other, 1);
    EXPECT_EQ(TheWindLibrary.activeIndex, other);
    EXPECT_TRUE(TheWindLibrary.entries[std::size_t(other)].Displayed);
    EXPECT_FALSE(TheWindLibrary.entries[std::size_t(active)].Displayed);
    EXPECT_TRUE(list_->IsItemChecked(other));
    EXPECT_EQ(list_->GetItemBackgroundColour(other), wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));

    // A tick on another row only flips its selection.
    list_->ClickTick(active, false);
    EXPECT_FALSE(TheWindLibrary.entries[std::size_t(active)].Selected);
    EXPECT_GT(redraws_, 0);

    // The header's tick column: all selected, then only the displayed one.
    list_->HeaderClick(0);
    EXPECT_TRUE(TheWindLibrary.entries[0].Selected && TheWindLibrary.entries[1].Selected);
    list_->HeaderClick(0);
    EXPECT_TRUE(TheWindLibrary.entries[std::size_t(other)].Selected);
    EXPECT_FALSE(TheWindLibrary.entries[std::size_t(active)].Selected);
}

TEST_F(ForecastCatalogues, DeletingTheLastFileForcesTheManualWind)
{
    // The toolbar is built by hand so that the MainBtn indexes are valid: buttons 32 wide placed
    // 40 apart, so button 2 spans 80 to 112. Isobars start switched on and the options category at
    // 3, so the results checked at the end have to come from the deletion.
    MainToolbar.Buttons.clear();
    for (int i = 0; i < MainToolbarCount; ++i)
        MainToolbar.Buttons.emplace_back(i, 0, L"", 40 * i, 0, 40 * i + 32, 32, true, L"");
    MainToolbar.Buttons[MainBtnIsobars].Checked = true;
    MainViewport.Winds.ShowIsobars = true;
    OptionsCategory = 3;
    OptionsTabSelection = {};
    // The first deletion leaves one file, which must not yet force the manual wind.
    list_->SetMenuRow(0);
    list_->Command(386);
    EXPECT_EQ(list_->GetItemCount(), 1);
    EXPECT_EQ(Xml("Name").size(), 1u);
    EXPECT_FALSE(CurrentRoutingConfig.UniqueWind);
    // The menu row was used up by the previous command, so this second delete must not touch the
    // remaining file.
    list_->Command(386);
    EXPECT_EQ(list_->GetItemCount(), 1) << "delete only from the row menu";

    list_->SetMenuRow(0);
    list_->Command(386);
    EXPECT_EQ(list_->GetItemCount(), 0);
    // Deleting removes the file from the disk as well as its entry from the list.
    EXPECT_TRUE(std::filesystem::is_empty(GribsFolder));
    EXPECT_TRUE(CurrentRoutingConfig.UniqueWind);
    EXPECT_TRUE(MainToolbar.Buttons[MainBtnWindArrows].Checked);
    EXPECT_TRUE(MainToolbar.Buttons[MainBtnWindGradient].Checked);
    EXPECT_FALSE(MainToolbar.Buttons[MainBtnIsobars].Checked);
    EXPECT_FALSE(MainViewport.Winds.ShowIsobars);
    EXPECT_EQ(OptionsCategory, 0);
    EXPECT_EQ(OptionsTabSelection[0], 1) << "the manual wind page";
}

// Local dates k: date 0 + the gaps; UTC = local - offset, as python3 counts
// them (days since 1980-01-01).
TEST(ManualWindDatesOracle, MonthEndsAndOffsets)
{
    if (!ToolExists("python3"))
        GTEST_SKIP() << "python3 missing";
    struct Case {
        int day, month, year, hour, minute, gap2, gap3;
        double offsetHours;
    };
    // The gaps cross month ends. 28 February 2024 at 23:00 plus 1 hour is 29 February at 00:00,
    // whereas 28 February 2023 at 20:15 plus 4 hours is 1 March at 00:15. 31 December 2024 at
    // 23:45 plus 1 hour falls in 2025.
    const Case cases[] = {
        {31, 1, 2024, 22, 30, 5, 24, -5}, {28, 2, 2024, 23, 0, 1, 168, 12}, {28, 2, 2023, 20, 15, 4, 3, 12},
        {31, 12, 2024, 23, 45, 1, 1, -5}, {30, 4, 2025, 0, 0, 168, 168, 0},
    };
    for (const Case& c : cases) {
        RoutingConfig r;
        r.WindDate0 = DateTime(c.day, c.month, c.year, c.hour, c.minute, 0, 0);
        r.DeltaHrs2 = c.gap2;
        r.DeltaHrs3 = c.gap3;
        // The gaps are chained: the third date counts from the second. From 31 January 22:30, gaps
        // of 5 and 24 hours give 1 February 03:30 and 2 February 03:30.
        const auto dates = ManualWindDates(r.WindDate0, c.gap2, c.gap3);
        r.WindDate1 = dates[1];
        r.WindDate2 = dates[2];
        // The offset is passed in days, so -5 hours becomes -5/24. UTC is local time minus the
        // offset, which makes 22:30 at -5 hours 03:30 of the next day.
        const ManualWindTimes utc = ManualWindScheduleTimes(r, c.offsetHours / 24.0);
        std::ostringstream script;
        // The script is passed to the shell inside double quotes, so it may hold single quotes
        // only. The space that begins the last two lines is Python's indentation of the loop body.
        script << "import datetime as d\n"
               << "a=d.datetime(" << c.year << "," << c.month << "," << c.day << "," << c.hour << "," << c.minute
               << ")\nb=a+d.timedelta(hours=" << c.gap2 << ")\nc=b+d.timedelta(hours=" << c.gap3 << ")\n"
               << "e=d.datetime(1980,1,1)\n"
               << "for t in (a,b,c):\n"
               << " u=t-d.timedelta(hours=" << c.offsetHours << ")\n"
               << " print(t.year,t.month,t.day,t.hour,t.minute,'%.9f'%((u-e).total_seconds()/86400))\n";
        std::istringstream out(CommandOutput("/usr/bin/python3 -c \"" + script.str() + "\""));
        for (int k = 0; k < 3; ++k) {
            int year = 0, month = 0, day = 0, hour = 0, minute = 0;
            double days = 0;
            ASSERT_TRUE(out >> year >> month >> day >> hour >> minute >> days) << c.day << "/" << c.month;
            const DateTime& t = dates[std::size_t(k)];
            EXPECT_EQ(std::vector<int>({t.year, t.month, t.day, t.hour, t.minute}),
                      std::vector<int>({year, month, day, hour, minute}))
                << "date " << k << " of " << c.day << "/" << c.month << "/" << c.year;
            // The unit is days, so the tolerance of 1e-6 is about 0.09 seconds, far less than the
            // one-minute steps of the dates.
            EXPECT_NEAR(utc.t[k], days, 1e-6) << "UTC time " << k;
        }
    }
}

} // namespace

namespace {

// The current and wave lists' own rules on a catalogue of plain entries: a
// click on the displayed source's tick (currents) or name (waves) switches
// it off and leaves no active entry.
class ForecastListRules : public ToolkitShellTest {
protected:
    // No GRIB file is needed here: the entries are blank apart from their flags and type. The fill
    // callbacks are set by hand, and this must happen before a test builds a page that uses them.
    void SetUp() override
    {
        ToolkitShellTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(LoadLanguage(CORVANE_SOURCE_DIR, "English"));
        for (auto* entries : {&TheCurrentLibrary.entries, &TheWaveLibrary.entries}) {
            entries->assign(2, GribEntry());
            for (GribEntry& e : *entries)
                e.Selected = e.Displayed = true;
            (*entries)[0].Type = 1;  // an atlas
            (*entries)[1].Type = 4;
        }
        // Row 1 is the active one in both lists, so a click on row 0 tests the rule for the other
        // rows.
        TheCurrentLibrary.activeIndex = TheWaveLibrary.activeIndex = 1;
        ForecastShell.currents.fill = [](wxListCtrl& l) { FillGribEntryList(l, TheCurrentLibrary.entries); };
        ForecastShell.waves.fill = [](wxListCtrl& l) { FillGribEntryList(l, TheWaveLibrary.entries); };
        ForecastShell.updateTimeBarFromWaveGrib = [this] { ++waveBars_; };
    }
    void TearDown() override
    {
        TheCurrentLibrary.entries.clear();
        TheWaveLibrary.entries.clear();
        TheCurrentLibrary.activeIndex = TheWaveLibrary.activeIndex = 0;
        // The wave callback holds this, so it must go before the fixture does.
        ForecastShell = {};
        ToolkitShellTest::TearDown();
    }
    int waveBars_ = 0;
};

TEST_F(ForecastListRules, TheDisplayedCurrentOrWaveIsSwitchedOff)
{
    auto* currents = dynamic_cast<CatalogueList*>(MakeCurrentsPage(frame_)->FindWindow(2202));
    ASSERT_NE(currents, nullptr);
    currents->ClickTick(1, false);
    EXPECT_EQ(TheCurrentLibrary.activeIndex, -1);
    EXPECT_FALSE(TheCurrentLibrary.entries[1].Selected || TheCurrentLibrary.entries[1].Displayed);
    EXPECT_FALSE(currents->IsItemChecked(1));
    currents->ClickTick(0, false);
    EXPECT_FALSE(TheCurrentLibrary.entries[0].Selected) << "another row only flips its selection";

    auto* waves = dynamic_cast<CatalogueList*>(MakeWavesPage(frame_)->FindWindow(2211));
    ASSERT_NE(waves, nullptr);
    // The same click that switched the current off must leave the wave list unchanged; here it
    // takes a click on a cell outside the tick column.
    waves->ClickTick(1, false);
    EXPECT_TRUE(waves->IsItemChecked(1)) << "the displayed wave file stays ticked";
    EXPECT_EQ(TheWaveLibrary.activeIndex, 1);
    waves->ClickCell(1, 2);
    EXPECT_EQ(TheWaveLibrary.activeIndex, -1);
    EXPECT_FALSE(TheWaveLibrary.entries[1].Displayed);
    EXPECT_FALSE(waves->IsItemChecked(1));
    EXPECT_GT(waveBars_, 0);
    // Without an active entry the rows keep the list's own colours.
    EXPECT_EQ(waves->GetItemBackgroundColour(1), waves->GetBackgroundColour());
}

TEST(ForecastMenus, TheListsOfferTheirValues)
{
    const auto values = [](const std::vector<CatalogueMenuItem>& items) {
        std::vector<int> v;
        for (const CatalogueMenuItem& item : items)
            v.push_back(item.value);
        return v;
    };
    EXPECT_EQ(values(WindCatalogueSpec().intensity), (std::vector<int>{120, 115, 110, 105, 100, 95, 90, 85, 80}));
    // The ends of the id ranges are pinned because the command handlers receive just the id; a
    // shifted range would apply another value than the one shown in the menu.
    EXPECT_EQ(WindCatalogueSpec().intensity.front().id, 308);
    EXPECT_EQ(WindCatalogueSpec().lag.front().id, 321);
    EXPECT_EQ(WindCatalogueSpec().lag.back().id, 309);
    EXPECT_EQ(values(WaveCatalogueSpec().lag), values(WindCatalogueSpec().lag)) << "whole hours -6 to +6";
    EXPECT_EQ(values(CurrentCatalogueSpec().intensity), (std::vector<int>{200, 175, 150, 125, 100, 90, 80, 70, 60}));
    EXPECT_EQ(CurrentCatalogueSpec().lag.front().value, 120);
    EXPECT_EQ(CurrentCatalogueSpec().lag.back().id, 335);
    EXPECT_EQ(CurrentCatalogueSpec().position.front().id, 253) << "the first position command";
    // The thirteen lags run from +6 to -6, so index 6 is the zero lag, shown as a mark instead of
    // a number.
    EXPECT_EQ(CatalogueMenuText(WindCatalogueSpec().lag[6]), L"===");
    // One hour and several hours take different words from the language table, entries 45 and 46.
    EXPECT_EQ(CatalogueMenuText(WindCatalogueSpec().lag[5]), L"+1 " + LanguageTable.Wide(45));
    EXPECT_EQ(CatalogueMenuText(WindCatalogueSpec().lag[0]), L"+6 " + LanguageTable.Wide(46));
}

} // namespace
