// The object query and the light sectors of the S-57 chart under the
// cursor: what the S57 Objects window writes, and the mouse move filling
// the light sectors the map draws. The chart is a test source over the
// objects of a cell written by GDAL's S-57 writer.
#include "MapMouseFixture.h"
#include "vector/QueryFixtures.h"

#include "app/S57ObjectQuery.h"
#include "app/ShellHooks.h"
#include "core/TextConversions.h"
#include "s52/S52plib.h"
#include "shellstate/LightSectorList.h"
#include "support/ShellCommand.h"
#include "vector/s57chart.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

namespace {

// What the chart was asked and what it answers.
struct ChartState {
    s57chart chart;
    std::vector<ObjRazRules*> answer;
    int asks = 0;
    float lat = 0, lon = 0, radius = 0;
};

class TestChart : public CursorChart {
public:
    explicit TestChart(ChartState& state) : state_(state) {}
    const s57chart& Chart() const override { return state_.chart; }
    std::vector<ObjRazRules*> ObjectsAtPosition(float lat, float lon, float radius) override
    {
        ++state_.asks;
        state_.lat = lat;
        state_.lon = lon;
        state_.radius = radius;
        return state_.answer;
    }

private:
    ChartState& state_;
};

class S57ObjectQuery : public MapMouseTest {
protected:
    void SetUp() override
    {
        MapMouseTest::SetUp();
        std::filesystem::create_directories(folder_.path() / "charts");
        cell_ = WriteQueryCell(folder_.path() / "charts");
        ASSERT_FALSE(cell_.empty()) << "GDAL's S-57 writer failed";
        objects_ = ReadCellObjects(cell_, 50.0, 5.0);
        records_ = std::make_unique<RecordList>(objects_);
        state_.chart.reference_lat = 50.0;
        state_.chart.reference_lon = 5.0;
        state_.chart.fullPath = cell_.wstring();
        state_.answer = records_->pointers;
        InstallS57ObjectQuery();
        S57ChartUnderCursor = [this](int x, int y) -> std::unique_ptr<CursorChart> {
            cursor_ = {x, y};
            return chartThere_ ? std::make_unique<TestChart>(state_) : nullptr;
        };
        LightSectorsAtCursor.clear();
    }
    void TearDown() override
    {
        S57ChartUnderCursor = {};
        TheS52plib.reset();
        LightSectorsAtCursor.clear();
        MapMouseTest::TearDown();
    }
    // A library whose object classes show LIGHTS.
    void MakeLibrary()
    {
        std::filesystem::create_directories(folder_ / "lib");
        folder_.Write("lib/chartsymbols.xml", "<chartsymbols><color-tables><color-table name='DAY_BRIGHT'>"
                                              "<color name='CHBLK' r='1' g='1' b='1'/></color-table>"
                                              "</color-tables></chartsymbols>");
        folder_.Write("lib/s57objectclasses.csv", "\"Code\",\"ObjectClass\",\"Acronym\"\n75,Light,LIGHTS,x\n");
        TheS52plib = std::make_unique<S52plib>(folder_ / "lib" / "S52RAZDS.RLE", false);
        ASSERT_TRUE(TheS52plib->loaded);
        // As the [S57] settings leave it.
        TheS52plib->ObjectClassList[std::size_t(TheS52plib->GetObjectClassIndex("LIGHTS"))].visibility = 1;
        ASSERT_TRUE(LightsShown(*TheS52plib));
    }

    EncTables enc_;
    TempFolder folder_{"s57query"};
    std::filesystem::path cell_;
    std::vector<std::unique_ptr<S57Obj>> objects_;
    std::unique_ptr<RecordList> records_;
    ChartState state_;
    bool chartThere_ = true;
    std::pair<int, int> cursor_{-1, -1};
};

TEST_F(S57ObjectQuery, TheWindowNamesTheClassesOfTheCellUnderTheCursor)
{
    // The classes as ogrinfo lists the cell's layers.
    std::set<std::string> classes;
    std::istringstream listing(CommandOutput("ogrinfo -ro -q '" + cell_.string() + "' 2>/dev/null"));
    const std::regex layer(R"(^\d+: ([A-Z]{6})( |$))");
    for (std::string line; std::getline(listing, line);)
        if (std::smatch m; std::regex_search(line, m, layer) && m[1] != "M_COVR")
            classes.insert(m[1]);
    ASSERT_EQ(classes, (std::set<std::string>{"BOYLAT", "DEPARE", "LIGHTS", "SOUNDG"}));

    MouseGeoPosition = {412, 287, 5.0f, 50.0f};
    MainViewport.TypeVector = 0;
    MainViewport.FormatLatLon = 2;
    RecordingSink sink;
    WriteObjectsUnderCursor(sink);
    EXPECT_EQ(cursor_, std::make_pair(412, 287));
    EXPECT_EQ(state_.asks, 1);
    EXPECT_EQ(state_.lat, 50.0f);
    EXPECT_EQ(state_.lon, 5.0f);
    EXPECT_GT(state_.radius, 0.0f);
    const std::string text = WideToUtf8(sink.text);
    // s57objectclasses.csv's names of the classes; soundings are left out.
    const std::pair<const char*, bool> names[] = {
        {"<b><12>Light\r\n", true}, {"<b><12>Buoy, lateral\r\n", true},
        {"<b><12>Depth area\r\n", true}, {"Sounding", false}};
    for (const auto& [name, shown] : names)
        EXPECT_EQ(text.find(name) != std::string::npos, shown) << name << "\n" << text;

    // No chart under the cursor, or the CM93 composite chart: nothing here.
    const int asked = state_.asks;
    for (int typeVector : {0, 1}) {
        chartThere_ = typeVector == 1;
        MainViewport.TypeVector = typeVector;
        RecordingSink none;
        WriteObjectsUnderCursor(none);
        EXPECT_TRUE(none.text.empty()) << typeVector;
    }
    EXPECT_EQ(state_.asks, asked);
    // Without a database the map command finds no S-57 chart.
    EXPECT_EQ(Hooks.S57ChartAt(412, 287), -1);
}

TEST_F(S57ObjectQuery, TheMouseMoveFillsTheLightSectorsOfTheLightUnderIt)
{
    MakeLibrary();
    MainViewport.TypeVector = 0;
    state_.answer = {records_->pointers[0], records_->pointers[1]};  // the sector pair at 50 N 5 E

    Move(300, 200);  // the setting off
    EXPECT_EQ(state_.asks, 0);
    EXPECT_TRUE(LightSectorsAtCursor.empty());

    Settings.S57.ShowLightSectors = true;
    Move(300, 200);
    EXPECT_EQ(state_.asks, 1);
    EXPECT_EQ(cursor_, std::make_pair(300, 200));
    EXPECT_EQ(state_.lat, MouseGeoPosition.lat);
    EXPECT_EQ(state_.lon, MouseGeoPosition.lon);
    EXPECT_GT(state_.radius, 0.0f);
    ASSERT_EQ(LightSectorsAtCursor.size(), 2u);
    for (const LightSector& s : LightSectorsAtCursor) {
        EXPECT_DOUBLE_EQ(s.lat, 50.0);
        EXPECT_DOUBLE_EQ(s.lon, 5.0);
    }

    Move(300, 200);  // the same position: not asked again
    EXPECT_EQ(state_.asks, 1);

    ToggleLightsShown(*TheS52plib);  // lights hidden: the sectors stay as they were
    Move(320, 220);
    EXPECT_EQ(state_.asks, 1);
    EXPECT_EQ(LightSectorsAtCursor.size(), 2u);

    ToggleLightsShown(*TheS52plib);
    chartThere_ = false;  // off the charts
    Move(340, 240);
    EXPECT_EQ(state_.asks, 1);
    EXPECT_EQ(LightSectorsAtCursor.size(), 2u);
    Settings.S57.ShowLightSectors = false;
}

} // namespace
