/*
 * Checks the repeater grid, from the text of a single number up to the drawn picture. The number
 * and colour functions are tested on their own; the other tests drive a panel through Init, the
 * column and row counts, SetCell and UpdateValues, and then read the text or position of a cell.
 * Values travel from a NavData sample through UpdateValues into the cells, and a quantity that is
 * not valid leaves an empty text. Layout is checked in whole pixels on a window 1000 wide, storage
 * by a round trip through an ini file.
 */
#include "WidgetFixture.h"

#include "core/FixedPositionText.h"
#include "core/IniFile.h"
#include "core/TextConversions.h"
#include "platform/Ini.h"
#include "render/RepeaterPanel.h"
#include "support/FileBytes.h"
#include "support/TempHome.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace {

using namespace widgets_test;

// Leading zeros appear only in the whole-number cases: 5.0 with 3 digits gives 005, but 5.5 with 2
// digits and 2 decimals gives 5.50, not 05.50. For type 2 the change to 360 depends on the rounded
// text and not on the value, as 0.2 is not zero and still has to read 360.
TEST(RepeaterNumber, PrintsByDigitsAndDecimalsAndShowsNorthAs360)
{
    struct Case {
        int type, digits, decimals;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {2, 3, 0, 359.6, "360"},   {2, 3, 0, 0.2, "360"},  // "000" reads 360
        {4, 3, 0, 5.0, "005"},     {4, 3, 0, 123.4, "123"},
        {7, 1, 0, 0.0, "0"},       {7, 1, 0, -35.0, "-35"},
        {7, 3, 0, 0.2, "000"},     {35, 3, 0, 0.0, "000"},  // signed angles keep 000
        {3, 2, 2, 5.5, "5.50"},    {3, 2, 2, 0.5, "0.50"},   {13, 0, 2, 1.234, "1.23"},
        {21, 4, 1, 1013.26, "1013.3"}, {16, 2, 2, -2.0, "-2.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatRepeaterNumber(c.type, c.digits, c.decimals, c.value), c.text) << c.type << " " << c.value;
}

// The ink is black or white by the background alone. A value keeps its own colour while it stands
// out and takes the ink otherwise, so a mere test for equal colours would not do: yellow differs
// from white and is still replaced by black.
TEST(RepeaterColours, CaptionsAndValuesStayReadableOnTheirBackground)
{
    struct Case {
        uint32_t background, value, ink, shown;  // 0x00BBGGRR
    };
    const Case cases[] = {
        {0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF},  // the defaults of an old file: black on black
        {0x000000, 0x0000FF, 0xFFFFFF, 0x0000FF},  // red on black as chosen
        {0xFFFFFF, 0xFFFFFF, 0x000000, 0x000000},  // white background: black captions
        {0xFFFFFF, 0x00FFFF, 0x000000, 0x000000},  // yellow on white hardly shows
        {0xFFFFFF, 0xFF0000, 0x000000, 0xFF0000},  // blue on white as chosen
        {0x402010, 0x402010, 0xFFFFFF, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RepeaterInkColour(c.background), c.ink) << std::hex << c.background;
        EXPECT_EQ(ReadableValueColour(c.value, c.background), c.shown) << std::hex << c.value << " on " << c.background;
    }
    // A cell without a stored colour shows white values.
    RepeaterPanel grid;
    gfx::OffscreenWindow window;
    grid.Init(&window, false, MainViewport);
    // There is no file at this path, so the colour comes from the defaults. Compare the 0 that
    // GetCellColor gives for a cell outside the grid.
    grid.Load(IniFile(std::filesystem::path("/nonexistent/Config.ini")));
    EXPECT_EQ(grid.GetCellColor(0, 0), kRepeaterValueColour);
}

// Gives each test a 4 by 4 panel, so that cell (0, 0) exists and is refreshed by UpdateValues.
class RepeaterTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // Set before Init and the two counts, which take the viewport for the layout. The grid
        // then starts 10 below this, at 102.
        MainViewport.TimeBarBottom = 92;
        grid.Init(&window, false, MainViewport);
        grid.SetColumnCount(4, MainViewport);
        grid.SetRowCount(4, MainViewport);
    }
    // Runs one value through the whole path: the type goes into cell (0, 0), the sample is copied
    // in, and the text is read back. It reuses the same cell, so each call replaces the type of
    // the call before. The format matters only to the position.
    std::wstring Show(int type, const NavData& s, double now = 0.0, int format = 0)
    {
        grid.SetCell(0, 0, type, 0);
        grid.UpdateValues(s, now, format);
        return grid.CellValueText(0, 0);
    }
    // Sets just the four quantities behind time to go, arrival and closure velocity, all valid, so
    // that a test can then clear one flag.
    static NavData Heading(double dtw, double sog, double btw, double cog)
    {
        NavData s;
        s.DTW = {dtw, true};
        s.SOG = {sog, true};
        s.BTW = {btw, true};
        s.COG = {cog, true};
        return s;
    }

    RepeaterPanel grid;
};

TEST_F(RepeaterTest, CopiesTheQuantityOfItsType)
{
    NavData s;
    s.BSP = {6.25, true};
    s.depth = {12.34, true};
    s.gribPRES = {1008.0, true};
    s.cSWD = {0.0, true};
    // The two ends of the range carry no flag of their own. Types 37 and 38 show them because cSWD
    // is valid, whatever its value of 0.
    s.swdRangeEnd = 275.0;
    s.swdRangeStart = 240.0;
    s.cSWS = {0.0, false};
    s.swsMaximum = 30.0;
    s.gpsLog = {3.5, true};
    s.rudder = {-4.0, true};
    s.HDG = {359.7, true};
    struct Case {
        int type;
        const wchar_t* text;  // empty: not valid
    };
    const Case cases[] = {
        {3, L"6.25"},  {9, L"12.3"},  {21, L"1008.0"}, {37, L"275"}, {38, L"240"},
        {41, L""},      // the maximum takes the validity of the surface wind speed
        {58, L"3.5"},  {57, L"-4.0"}, {2, L"360"},     {6, L""},     {59, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Show(c.type, s), c.text) << "type " << c.type;
}

// The decimals have to be chosen with rounding in mind: 99.95 at one decimal would print 100.0,
// but 100 is wanted, while 99.94 still prints 99.9. Type 13 starts with two decimals, types 11 and
// 58 with one, and those two keep it up to 999.95.
TEST_F(RepeaterTest, LogsAndDistanceDropDecimalsAsTheyGrow)
{
    struct Case {
        int type;
        double value;
        const wchar_t* text;
    };
    const Case cases[] = {
        {13, 120.4, L"120"}, {13, 12.34, L"12.3"}, {13, 1.234, L"1.23"}, {13, 99.95, L"100"},
        {11, 1234.6, L"1235"}, {11, 99.94, L"99.9"}, {58, 999.95, L"1000"}, {58, 5.0, L"5.0"}, {11, 0.0, L"0.0"},
    };
    for (const Case& c : cases) {
        // The same value goes into all three quantities, so the type alone decides which rule is
        // applied.
        NavData s;
        s.DTW = {c.value, true};
        s.waterLog = {c.value, true};
        s.gpsLog = {c.value, true};
        EXPECT_EQ(Show(c.type, s), c.text) << c.type << " " << c.value;
    }
}

// Time to go is distance over speed, written as hours, a point and minutes: 10 / 4 = 2.5 hours
// gives 2.30, and 09:00 plus that gives 11:30. Closure velocity is the speed times the cosine of
// the angle between bearing and course: 4 x cos(120) = -2, which leaves no time to go and no
// arrival.
TEST_F(RepeaterTest, TimeToGoArrivalAndClosureVelocity)
{
    const double now = DayCountFromFields(5, 3, 2024, 9, 0, 0, 0);
    struct Case {
        NavData sample;
        const wchar_t *ttg, *eta, *wcv;
    };
    const Case cases[] = {
        {Heading(10, 4, 90, 90), L"2.30", L"05/03/2024\n11:30:00", L"4.00"},
        {Heading(6, 4, 350, 350), L"1.30", L"05/03/2024\n10:30:00", L"4.00"},
        {Heading(10, 4, 210, 90), L"", L"", L"-2.00"},  // 120 off: moving away
        {Heading(10, 0, 90, 90), L"", L"", L""},         // not moving
        {Heading(5000, 2, 0, 0), L"2500", L"17/06/2024\n13:00:00", L"2.00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Show(RepeaterTTG, c.sample, now), c.ttg);
        EXPECT_EQ(Show(RepeaterETA, c.sample, now), c.eta);
        EXPECT_EQ(Show(RepeaterWCV, c.sample, now), c.wcv);
    }
    // The closure velocity goes blank as well, although speed and angle alone would give it.
    NavData noDistance = Heading(10, 4, 90, 90);
    noDistance.DTW.valid = false;
    EXPECT_EQ(Show(RepeaterTTG, noDistance, now), L"");
    EXPECT_EQ(Show(RepeaterWCV, noDistance, now), L"");
}

// These cells hold two lines parted by a line feed. The text is empty unless all it needs is
// valid: with pitch valid and roll not, neither is shown.
TEST_F(RepeaterTest, TwoTextCells)
{
    NavData s;
    EXPECT_EQ(Show(RepeaterPosition, s), L"");
    s.positionValid = true;
    // Longitude comes first in the position, but latitude is on the first line of the text.
    s.BoatPosition = {-4.25, 48.5};
    const std::wstring lat0 = Windows1252ToWide(FormatLatDmThousandths(48.5f));
    const std::wstring lon0 = Windows1252ToWide(FormatLonDmThousandths(-4.25f));
    EXPECT_EQ(Show(RepeaterPosition, s, 0, 0), lat0 + L"\n" + lon0);
    EXPECT_EQ(Show(RepeaterPosition, s, 0, 1),
              Windows1252ToWide(FormatLatDms(48.5f)) + L"\n" + Windows1252ToWide(FormatLonDms(-4.25f)));
    EXPECT_EQ(Show(RepeaterPosition, s, 0, 2), L"48.500000\n-4.250000");
    // Makes sure the degree sign survives the conversion from Windows-1252, which the comparisons
    // above cannot prove, as they use the same conversion.
    EXPECT_NE(lat0.find(L'\u00B0'), std::wstring::npos);

    EXPECT_EQ(Show(RepeaterDateTime, s, DayCountFromFields(31, 12, 2025, 23, 59, 58, 0)), L"31/12/2025\n23:59:58");
    s.pitch = {3.14159, true};
    s.roll = {-12.5, true};
    EXPECT_EQ(Show(RepeaterPitchRoll, s), L"3.14\n-12.50");
    s.roll.valid = false;
    EXPECT_EQ(Show(RepeaterPitchRoll, s), L"");
}

// Calls with an index or type out of range must change nothing, and getters must answer them with
// a neutral value. A row count of 17 is refused and not cut to 16, so the 4 from SetUp stays; 0 is
// a legal count.
TEST_F(RepeaterTest, SettersAndGettersStayInsideTheGrid)
{
    grid.SetColumnCount(5, MainViewport);
    grid.SetRowCount(17, MainViewport);
    EXPECT_EQ(grid.GetColumnCount(), 4);
    EXPECT_EQ(grid.GetRowCount(), 4);
    grid.SetRowCount(0, MainViewport);
    EXPECT_EQ(grid.GetRowCount(), 0);

    grid.SetCell(16, 0, 2, 0xFF);
    grid.SetCell(0, 4, 2, 0xFF);
    grid.SetCell(0, 0, 60, 0xFF);
    EXPECT_EQ(grid.GetCellType(0, 0), RepeaterEmpty);
    EXPECT_EQ(grid.GetCellColor(16, 0), 0u);
    EXPECT_FALSE(grid.IsCellValid(-1, 0));
    EXPECT_EQ(grid.GetCellType(0, 4), RepeaterEmpty);
    EXPECT_EQ(RepeaterPanel::GetTypeCaption(60), L"");
    EXPECT_EQ(RepeaterPanel::GetTypeCaption(10), L"WATER TEMP");
    EXPECT_EQ(RepeaterPanel::GetTypeUnit(26), L"\u00B0C");
    EXPECT_EQ(RepeaterPanel::GetTypeDigits(-1), 0);
    EXPECT_EQ(RepeaterPanel::GetTypeDecimals(21), 1);

    // The row count is 0 by now, yet cell (1, 1) can be set and read: the cells exist whatever
    // number of rows is shown.
    grid.SetCell(1, 1, 3, 0x00FF00);
    // NaN makes a cell invalid even when the caller passes true, whereas infinity is accepted.
    grid.SetCellValue(1, 1, true, std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(grid.IsCellValid(1, 1));
    grid.SetCellValue(1, 1, true, std::numeric_limits<double>::infinity());
    EXPECT_TRUE(grid.IsCellValid(1, 1));
    grid.SetCellValue(1, 1, false, 3.0);
    EXPECT_FALSE(grid.IsCellValid(1, 1));
    // The table is indexed by type, so each entry must stand at the place of its own id. A new
    // type put in the middle without renumbering breaks this.
    for (int i = 0; i < kRepeaterTypeCount; ++i)
        EXPECT_EQ(RepeaterTypes[std::size_t(i)].id, i);
}

// Two columns of 120 end at the right edge, so the grid starts at 760; three rows of 60 run from
// 102 to 282. Large cells are 150 by 75 and keep the right and top edges, which moves the left one
// to 700.
TEST_F(RepeaterTest, GridTouchesTheRightEdgeBelowTheTimeBars)
{
    grid.SetColumnCount(2, MainViewport);
    grid.SetRowCount(3, MainViewport);
    EXPECT_EQ(grid.GetRowCount(), 3);
    EXPECT_EQ(grid.GridLeft(), 1000 - 240);
    EXPECT_EQ(grid.GridTop(), 102);
    EXPECT_EQ(grid.GridRect(), (gfx::RectF{760, 102, 1000, 282}));
    struct Case {
        int x, y;
        bool inside;
        int row, column;
    };
    // The outer edges do not count as inside, but a line between cells belongs to the cell right
    // of it or below it: 880 = 760 + 120 is column 1 and 162 = 102 + 60 is row 1.
    const Case cases[] = {
        {761, 103, true, 0, 0}, {880, 162, true, 1, 1}, {999, 281, true, 2, 1},
        {760, 150, false, 0, 0}, {900, 282, false, 0, 0}, {1000, 150, false, 0, 0},
    };
    for (const Case& c : cases) {
        int row = -1, column = -1;
        EXPECT_EQ(grid.CellAtPoint(c.x, c.y, row, column), c.inside) << c.x << "," << c.y;
        if (c.inside) {
            EXPECT_EQ(row, c.row);
            EXPECT_EQ(column, c.column);
        }
    }
    grid.SetLargeCells(true, MainViewport);
    EXPECT_EQ(grid.CellWidth(), 150);
    EXPECT_EQ(grid.CellHeight(), 75);
    int left = -1, top = -1;
    ASSERT_TRUE(grid.GetRowOrigin(2, left, top));
    EXPECT_EQ(left, 1000 - 300);
    EXPECT_EQ(top, 102 + 150);
    // A row outside the count returns false and also sets both outputs to 0, so old values cannot
    // be taken for an origin.
    EXPECT_FALSE(grid.GetRowOrigin(3, left, top));
    EXPECT_EQ(left, 0);
    EXPECT_EQ(top, 0);
    EXPECT_FALSE(grid.GetRowOrigin(-1, left, top));
}

// Load brings stored counts into range, 9 columns to 4 and -3 rows to 0, where SetRowCount refuses
// a bad number. Cells are read for the whole 16 by 4 grid whatever the counts say, so R15C3 is
// there although no row is shown.
TEST_F(RepeaterTest, LoadHoldsStoredCountsToTheGridAndSaveWritesEveryCell)
{
    TempHome home;
    const std::filesystem::path file = home.path() / "Config.ini";
    std::ofstream(file) << "[Repeaters]\r\nNbCol=9\r\nNbRow=-3\r\nColorBkgd=4210752\r\n"
                           "[RepeaterR0C0]\r\nType=hdg\r\nColor=255\r\n"
                           "[RepeaterR1C2]\r\nType=HDG\r\nColor=65280\r\n"
                           "[RepeaterR15C3]\r\nType=Position\r\nColor=16711680\r\n"
                           "[RepeaterR2C0]\r\nType=Nothing we know\r\n";
    const IniFile ini(file);
    RepeaterPanel loaded;
    loaded.Init(&window, false, MainViewport);
    loaded.Load(ini);
    EXPECT_EQ(loaded.GetColumnCount(), 4);
    EXPECT_EQ(loaded.GetRowCount(), 0);
    EXPECT_EQ(loaded.GetBackgroundColor(), 4210752u);
    EXPECT_EQ(loaded.GetCellType(0, 0), RepeaterEmpty);  // the caption is case-sensitive
    // An unknown caption empties the type only; the colour stored beside it is kept.
    EXPECT_EQ(loaded.GetCellColor(0, 0), 255u);
    EXPECT_EQ(loaded.GetCellType(1, 2), RepeaterHDG);
    EXPECT_EQ(loaded.GetCellType(15, 3), RepeaterPosition);
    EXPECT_EQ(loaded.GetCellType(2, 0), RepeaterEmpty);
    loaded.UpdateValues(NavData{}, 0.0, 0);  // no row to refresh

    // The file now has the [Repeaters] section twice. The counts written by Save must still be the
    // ones that Load finds.
    std::ofstream(file, std::ios::app) << "[Repeaters]\r\n";
    loaded.SetRowCount(16, MainViewport);
    ASSERT_TRUE(loaded.Save(ini));
    const std::string text = ReadText(file);
    for (const char* section : {"[RepeaterR0C1]", "[RepeaterR15C3]", "[RepeaterR9C2]"})
        EXPECT_NE(text.find(section), std::string::npos) << section;
    // An empty cell is stored as a key with an empty value, not left out, and its colour of 255 is
    // written too.
    EXPECT_EQ(ini::Read(file, "RepeaterR0C0", "Type"), std::optional<std::string>(""));
    EXPECT_EQ(ini.ReadInt(L"RepeaterR0C0", L"Color", -1), 255);

    RepeaterPanel again;
    again.Init(&window, false, MainViewport);
    again.Load(ini);
    EXPECT_EQ(again.GetRowCount(), 16);
    EXPECT_EQ(again.GetColumnCount(), 4);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(again.GetCellType(r, c), loaded.GetCellType(r, c)) << r << "," << c;
            EXPECT_EQ(again.GetCellColor(r, c), loaded.GetCellColor(r, c)) << r << "," << c;
        }
    loaded.SetColumnCount(2, MainViewport);
    ASSERT_TRUE(loaded.SaveColumnCount(ini));
    EXPECT_EQ(ini.ReadInt(L"Repeaters", L"NbCol", 0), 2);
}

using RepeaterDrawing = DrawingTest;

// The picture is 300 wide, so two columns start at 60 and the first cell covers 60 to 180 by 10 to
// 70. The pixel checks give a clear failure where the image comparison would only report a
// difference.
TEST_F(RepeaterDrawing, Golden)
{
    Begin(300, 220);
    RepeaterPanel grid;
    MainViewport.TimeBarBottom = 0;
    grid.Init(&window, false, MainViewport);
    grid.SetColumnCount(2, MainViewport);
    grid.SetRowCount(3, MainViewport);
    grid.SetBackgroundColor(0x00402010);
    grid.SetCell(0, 0, 2, 0x0000FFFF);   // HDG
    grid.SetCell(0, 1, 3, 0x0000FF00);   // BSP
    grid.SetCell(1, 0, RepeaterDateTime, 0x00FFFFFF);
    grid.SetCell(1, 1, 13, 0x00FF8080);  // DTW
    grid.SetCell(2, 0, 9, 0x0000FF00);   // DEPTH, no value
    NavData s;
    s.HDG = {0.2, true};
    s.BSP = {6.5, true};
    s.DTW = {12.34, true};
    grid.UpdateValues(s, DayCountFromFields(5, 3, 2024, 9, 7, 3, 0), 0);
    grid.shown = true;
    grid.Draw(rc);
    End();
    EXPECT_EQ(grid.CellValueText(0, 0), L"360");
    // The first cell's value is drawn in its colour somewhere in the cell.
    bool yellow = false;
    // Cell colours are 0x00BBGGRR but Rgb gives 0xRRGGBB, so the cell's 0x0000FFFF is looked for
    // as 0xFFFF00.
    for (uint32_t y = 10; y < 60 && !yellow; ++y)
        for (uint32_t x = 61; x < 180 && !yellow; ++x)
            yellow = Rgb(x, y) == 0xFFFF00u;
    EXPECT_TRUE(yellow);
    EXPECT_EQ(Rgb(179, 120), 0xFFFFFFu);  // the line between the columns
    ExpectMatchesGolden(rc.Target.TargetBitmap(), "repeaters");
}

} // namespace
