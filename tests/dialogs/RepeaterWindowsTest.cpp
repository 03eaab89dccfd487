// The two repeater windows: what they write into Config.ini and the grid.
#include "core/IniFile.h"
#include "core/Viewport.h"
#include "dialogs/RepeaterDialogs.h"
#include "dialogs/RepeaterSettings.h"
#include "render/RepeaterPanel.h"
#include "support/ConfigParser.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>

#include <fstream>

namespace {

// Gives each test a fresh Config.ini of one column and two rows and a grid loaded from it, on an
// offscreen window 1200 wide. Saved values are read back through ConfigParser instead of the
// IniFile that wrote them.
class RepeaterWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file must be written before Load reads it. The temporary stream closes at the end of
        // this statement.
        std::ofstream(config_.Path()) << "[Repeaters]\r\nNbCol=1\r\nNbRow=2\r\nColorBkgd=0\r\n";
        grid_ = RepeaterPanel();
        grid_.Init(&window_, false, view_);
        grid_.Load(config_);
        grid_.Layout(view_);
    }
    TempFolder folder_;
    // Declared after folder_, because members are initialised in order of declaration and the path
    // is built from the folder.
    IniFile config_{folder_.path() / "Config.ini"};
    gfx::OffscreenWindow window_{{1200, 800}};
    Viewport view_;
    RepeaterPanel grid_;
};

TEST_F(RepeaterWindows, TheTypeDescriptionsFollowTheTypeTable)
{
    const auto texts = RepeaterTypeDescriptions();
    ASSERT_EQ(texts.size(), std::size_t(kRepeaterTypeCount));
    // The descriptions fill a choice by position, so an entry's index must equal its type id. A
    // table out of step would store a different type from the one picked.
    for (int i = 0; i < kRepeaterTypeCount; ++i)
        EXPECT_EQ(RepeaterTypes[std::size_t(i)].id, i) << "a choice's index is its type";
    EXPECT_EQ(texts[0], L"Date & Time");
}

TEST_F(RepeaterWindows, ACellsTypeAndColourGoIntoItsSection)
{
    struct Case {
        int row, column, type;
        std::uint32_t colour;
        bool ok;
    };
    // Rows run from 0 to 15 and columns from 0 to 3, whatever the number shown. Row 16 and column
    // 4 are the first values refused.
    const Case cases[] = {
        {0, 0, RepeaterHDG, 0x0000FF, true},
        {15, 3, RepeaterBTW, 0x00FF00, true},  // past the shown rows: kept all the same
        {1, 0, 999, 0x123456, true},           // an unknown type empties the cell
        {16, 0, RepeaterHDG, 0, false},
        {0, 4, RepeaterHDG, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplyRepeaterCell(grid_, config_, c.row, c.column, c.type, c.colour), c.ok) << c.row << c.column;
    const auto ini = ReadWithConfigParser(config_.Path());
    ASSERT_TRUE(ini);
    using Key = std::pair<std::string, std::string>;
    // Colours are stored as decimal numbers: 0x00FF00 becomes 65280 and 0x123456 becomes 1193046.
    // The unknown type 999 leaves an empty Type but still stores its colour. The grid's own counts
    // stay as they were.
    const std::pair<Key, std::string> expected[] = {
        {{"RepeaterR0C0", "Type"}, "HDG"},   {{"RepeaterR0C0", "Color"}, "255"},
        {{"RepeaterR15C3", "Type"}, "BTW"},  {{"RepeaterR15C3", "Color"}, "65280"},
        {{"RepeaterR1C0", "Type"}, ""},      {{"RepeaterR1C0", "Color"}, "1193046"},
        {{"Repeaters", "NbCol"}, "1"},       {{"Repeaters", "NbRow"}, "2"},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(ini->count(key) ? ini->at(key) : "<missing>", value) << key.first << "/" << key.second;
    EXPECT_EQ(grid_.GetCellType(1, 0), RepeaterEmpty);
}

TEST_F(RepeaterWindows, TheGridsCountsAndBackgroundAreWrittenAtOnceAndLaidOut)
{
    ASSERT_TRUE(ApplyRepeaterGrid(grid_, config_, view_, {3, 5, 0x203040}));
    // Five columns and seventeen rows are each one past the limit. Both calls come before the file
    // is read, so the values below also show that a refused call writes nothing.
    EXPECT_FALSE(ApplyRepeaterGrid(grid_, config_, view_, {5, 5, 0}));
    EXPECT_FALSE(ApplyRepeaterGrid(grid_, config_, view_, {3, 17, 0}));
    const auto ini = ReadWithConfigParser(config_.Path());
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->at({"Repeaters", "NbCol"}), "3");
    EXPECT_EQ(ini->at({"Repeaters", "NbRow"}), "5");
    EXPECT_EQ(ini->at({"Repeaters", "ColorBkgd"}), std::to_string(0x203040));
    EXPECT_EQ(grid_.GridWidth(), 3 * grid_.CellWidth());
    EXPECT_EQ(grid_.GridHeight(), 5 * grid_.CellHeight());
    // The grid is laid against the right side of the 1200 wide window, so its left edge moves by a
    // cell's width with every added column.
    EXPECT_EQ(grid_.GridLeft(), 1200 - 3 * grid_.CellWidth()) << "at the right edge";
}

TEST_F(RepeaterWindows, TheWindowsForgetTheirHandlesWhenTheyGo)
{
    int closed = 0;
    // The last callback counts closings. The test uses it to see that every cell window reports
    // its end, whether closed directly or replaced by another.
    RepeaterWindowServices s{&grid_, &config_, &view_, {}, {}, [&] { ++closed; }};
    OpenRepeaterCellDialog(nullptr, 0, 1, 900, 200, s);
    ASSERT_NE(RepeaterCellDialog, nullptr);
    EXPECT_EQ(RepeaterCellDialog->GetPosition().y, 200);
    // GetRight gives the last column inside the rectangle, so one is added to get the edge itself.
    EXPECT_EQ(RepeaterCellDialog->GetRect().GetRight() + 1, 900) << "its right edge at the row's left";
    OpenRepeaterCellDialog(nullptr, 0, 0, 900, 200, s);  // another cell: the first window goes
    EXPECT_EQ(closed, 1);
    CloseRepeaterCellDialog();
    EXPECT_EQ(RepeaterCellDialog, nullptr);
    EXPECT_EQ(closed, 2);
    OpenRepeaterCellDialog(nullptr, 0, 16, 900, 200, s);  // no such cell
    EXPECT_EQ(RepeaterCellDialog, nullptr);

    OpenRepeatersDialog(nullptr, s);
    ASSERT_NE(RepeatersDialog, nullptr);
    // Unlike the cell window, which is replaced on each opening, a second opening here keeps the
    // window already there. The saved pointer tells the two apart.
    wxDialog* first = RepeatersDialog;
    OpenRepeatersDialog(nullptr, s);
    EXPECT_EQ(RepeatersDialog, first) << "one window";
    CloseRepeatersDialog();
    EXPECT_EQ(RepeatersDialog, nullptr);
}

} // namespace
