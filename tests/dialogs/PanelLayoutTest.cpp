// The reset of the layout: the stored window places written back to their
// defaults and the item panels at their default anchors.
#include "core/Configuration.h"
#include "core/LanguageTable.h"
#include "core/Settings.h"
#include "dialogs/PanelLayout.h"
#include "render/DpiScale.h"
#include "render/LegendPanels.h"
#include "support/ConfigParser.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The reset works on globals: the settings, the ini file, the scale and the panels. The test first
// moves them all away from their defaults, so a value that the reset leaves alone shows up as a
// failure.
TEST(PanelLayout, TheResetPutsWindowsAndPanelsBackAndWritesTheWindowKeys)
{
    ASSERT_TRUE(LoadLanguage(CORVANE_SOURCE_DIR, "English"));
    TempFolder folder;
    // The file starts with one old key and lacks the others, so both overwriting and adding are
    // covered.
    std::ofstream(folder.path() / "Config.ini") << "[Windows]\r\nControlX=9\r\n";
    ConfigIni = IniFile(folder.path() / "Config.ini");
    // Unequal factors, so that mixing up the horizontal and vertical scale would change the
    // results.
    DpiScale = {1.5f, 1.25f};
    auto& w = Settings.Windows;
    w.ControlX = 9, w.ControlY = 9, w.ShortcutsX = 9, w.ShortcutsY = 9, w.ShortcutsW = 9, w.ShortcutsH = 9;
    w.AnalysisX = 9, w.AnalysisY = 9, w.TideX = 9, w.TideY = 9, w.TideW = 9, w.TideH = 9;
    Settings.Toolbars.ShowTooltips = false;
    for (PanelPlacement& p : PanelPlacements)
        p = {333, 222, AnchorTopRight, false, true, false};
    gfx::OffscreenWindow window({1800, 1500});  // the result panel fits below 180
    ASSERT_TRUE(BuildLegendPanels(&window));
    for (ItemPanel* p : LegendPanels)
        p->visible = false;

    ResetPanelLayout();

    const auto ini = ReadWithConfigParser(folder.path() / "Config.ini");
    ASSERT_TRUE(ini);
    const std::pair<const char*, const char*> keys[] = {
        {"ControlX", "540"},  {"ControlY", "317"},  {"ShortcutsX", "0"}, {"ShortcutsY", "0"},
        {"ShortcutsW", "342"}, {"ShortcutsH", "652"}, {"AnalysisX", "0"}, {"AnalysisY", "0"},
        {"TideX", "0"},       {"TideY", "0"},       {"TideW", "1110"},   {"TideH", "600"},
    };
    // Counts before reading, because at() throws on an absent key and would end the test at the
    // first one.
    for (const auto& [key, value] : keys)
        EXPECT_EQ(ini->count({"Windows", key}) ? ini->at({"Windows", key}) : "<missing>", value) << key;
    // The settings in memory must agree with the file.
    EXPECT_EQ(w.TideW, 1110);
    EXPECT_EQ(w.ControlX, 540);
    EXPECT_TRUE(Settings.Toolbars.ShowTooltips);
    EXPECT_FALSE(ini->count({"Toolbars", "ShowTooltips"})) << "in memory only";

    struct Anchor {
        int panel, anchor, x, y;
    };
    // A coordinate of -1 is not checked; for those panels the anchor alone is compared.
    const Anchor anchors[] = {
        {PanelWind, AnchorBottomLeft, 0, -1},   {PanelCurrent, AnchorBottomLeft, 0, -1},
        {PanelResult, AnchorFree, 50, 180},     {PanelBoats, AnchorTopLeft, 0, 0},
        {PanelRoutings, AnchorBottomEdge, -1, -1},
    };
    for (const Anchor& a : anchors) {
        const ItemPanel& p = *LegendPanels[a.panel];
        EXPECT_TRUE(p.visible) << a.panel;
        EXPECT_EQ(p.anchor, a.anchor) << a.panel;
        // The anchor is held both in the panel and in its stored placement, and the two must
        // agree.
        EXPECT_EQ(PanelPlacements[a.panel].Place, a.anchor) << a.panel;
        if (a.x >= 0) {
            EXPECT_EQ(p.x, a.x) << a.panel;
        }
        if (a.y >= 0) {
            EXPECT_EQ(p.y, a.y) << a.panel;
        }
        EXPECT_TRUE(p.draggable) << a.panel;
        EXPECT_TRUE(p.noOverlap) << a.panel;
    }
    EXPECT_FALSE(LegendPanels[PanelWind]->vertical) << "the legends lie flat again";
    EXPECT_TRUE(LegendPanels[PanelResult]->tooltips);
    // Puts the globals back, so later tests in the same process see neither this scale nor an ini
    // file in the temporary folder.
    DpiScale = {1, 1};
    ConfigIni = IniFile();
}

} // namespace
