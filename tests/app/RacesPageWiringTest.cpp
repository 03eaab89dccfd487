// The races page over the routing's race functions: a DCC file picked with
// "...", the last positions shown with "Display last positions", a cl10
// file turned into a barrier.
#include "ToolkitFixture.h"

#include "app/BoatPagesWiring.h"
#include "core/Configuration.h"
#include "core/FileNames.h"
#include "core/LanguageTable.h"
#include "core/Settings.h"
#include "core/Viewport.h"
#include "navobjects/BarrierSet.h"
#include "options/OptionsPage.h"
#include "options/RacesPage.h"
#include "platform/ui/FileChooser.h"
#include "routing/RaceFiles.h"
#include "shellstate/ShellState.h"

#include <wx/sizer.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

// Drives the races page through its rows' change callbacks, with no real dialog or mouse. The
// fixture installs the page's services and resets the global state the tests share: viewport,
// racer list and barriers. Each test writes its input file, puts a file chooser handler in place
// that returns it, and fires a row by its id. What the callback did is then read from the page's
// texts, the globals and the files on disk.
class RacesPageWiring : public ToolkitShellTest {
protected:
    void SetUp() override
    {
        ToolkitShellTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be tested for
        // here.
        if (IsSkipped())
            return;
        ASSERT_TRUE(LoadLanguage(CORVANE_SOURCE_DIR, "English"));
        InstallBoatPagesServices();
        // The tests add their page through GetSizer(), which would be null without this.
        frame_->SetSizer(new wxBoxSizer(wxHORIZONTAL));
        for (const fs::path& p : {RacesFolder, BarriersFolder, DownloadFolder})
            fs::create_directories(p);
        MainViewport.DpiX = MainViewport.DpiY = 1.0f;
        SetViewportClientSize(MainViewport, 1400, 900);
        RacerList.clear();
        Barriers = BarrierSet{};
    }
    void TearDown() override
    {
        // Takes out the test's handler, so that it cannot answer in a later test.
        ui::SetFileChooserHandler({});
        ToolkitShellTest::TearDown();
    }
    static void Click(OptionsPage* page, int id)
    {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        const PageRow* row = page->Row(id);
        ASSERT_TRUE(row && row->onChange);
        row->onChange(*page, *row);
    }
    static std::wstring Text(OptionsPage* page, int id) { return page->Control(id)->GetLabel().ToStdWstring(); }
    static void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
};

TEST_F(RacesPageWiring, APickedDccFileShowsItsBoatsAtTheirLastPositions)
{
    // Values unlike the file's, so that the checks below can see the change of server.
    Settings.Race.Url = "ftp.old.example";
    Settings.Race.Password = "typed-for-old";
    Write(RacesFolder / "Fastnet.dcc", "1;2;3;4;5;6;7;ftp.race.example;crew;10;pos.txt\n"
                                       "Albatros;A;;;;255;;;;;;Anne\nCormoran;C;;;;65280;;;;;;Yves\n");
    // Positions are degrees and minutes run together: 46.3000N is 46 degrees 30.00 minutes, hence
    // 46.5 below. Dates put the month first, and the label expected, 1045, lies halfway between
    // 10:40 and 10:50.
    Write(RacesFolder / "pos.txt", "header\n1;1;47.3512N;5.0712W;03/04/24 10:40:00;90/6\n"
                                   "2;2;46.3000N;3.0000W;03/04/24 10:50:00;180/7\n");
    auto* page = dynamic_cast<OptionsPage*>(MakeRacesPage(frame_));
    frame_->GetSizer()->Add(page);
    ui::SetFileChooserHandler([](const ui::FileChoice& c) {
        EXPECT_EQ(c.folder, RacesFolder);
        EXPECT_EQ(c.pattern, L"*.dcc");
        return RacesFolder / "Fastnet.dcc";
    });
    Click(page, 1040);
    EXPECT_EQ(Text(page, 1796), L"Fastnet");
    EXPECT_EQ(Settings.Race.Url, "ftp.race.example");
    EXPECT_TRUE(Settings.Race.Password.empty()) << "a new server asks for its password again";
    ASSERT_EQ(RacerList.size(), 2u);
    EXPECT_TRUE(page->Control(1080)->IsEnabled());

    // Known starting values: the click itself must raise the zoom and set the flag.
    MainViewport.Zoom = 1.0;
    RaceShown = false;
    Click(page, 1080);
    EXPECT_TRUE(RaceShown);
    ASSERT_TRUE(MapSources.raceCompetitors);
    // Compares addresses: the layer must get the list itself, not a copy.
    EXPECT_EQ(MapSources.raceCompetitors(), &RacerList) << "the competitors layer draws these boats";
    EXPECT_EQ(Text(page, 1798), L"20240304_1045");
    EXPECT_NEAR(RacerList[1].position.lat, 46.5, 1e-5);
    EXPECT_GT(MainViewport.Zoom, 1.0) << "the view fitted to the two boats";
    EXPECT_TRUE(fs::exists(RacesFolder / "pos_20240304_1045.txt"));
}

TEST_F(RacesPageWiring, ACl10FileBecomesABarrier)
{
    Write(DownloadFolder / "Leg 2.cl10", "first\n1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;4;x;y;"
                                         "47.1;-3.1;47.2;-3.2;47.3;-3.0\n");
    ui::SetFileChooserHandler([](const ui::FileChoice&) { return DownloadFolder / "Leg 2.cl10"; });
    auto* page = dynamic_cast<OptionsPage*>(MakeRacesPage(frame_));
    frame_->GetSizer()->Add(page);
    Click(page, 1079);
    ASSERT_EQ(Barriers.Lines.size(), 1u);
    // One point more than the three pairs written above.
    EXPECT_EQ(Barriers.Lines[0].size(), 4u);
    // Name and GPX file both take the picked file's stem, space included.
    EXPECT_EQ(Barriers.LineNames[0], L"Leg 2");
    EXPECT_TRUE(fs::exists(BarriersFolder / "Leg 2.gpx"));
}

} // namespace
