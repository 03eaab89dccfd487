/*
 * Changes a few colour settings, saves them through one call and checks both ends of it: the theme
 * brushes and slots of the render context, and the keys and their order in the Config.ini written.
 */
#include "MapFrameFixture.h"
#include "core/IniFile.h"
#include "mapview/ColourSettings.h"

#include <fstream>
#include <iterator>

TEST_F(MapFrameTest, SavedColoursReachTheBrushesAndTheConfiguration)
{
    RenderFrame();  // the device resources exist
    // Red sits in the lowest byte: 229 * 65536 + 231 * 256 + 0 = 15066880.
    Settings.Toolbars.Button = 15066880;  // the default: 0, 231, 229
    Settings.Winds.ColorZones = 0x123456;
    Settings.Currents.ColorZones = 0x654321;
    // Opacity counts to 255, so 51 has to reach the background brush as 51 / 255 = 0.2.
    Settings.Toolbars.Opacity = 51;
    SaveColorSettings(MainRenderContext);
    const gfx::Color button = MainRenderContext.Theme(ThemeSlotId::ToolbarsButton).GetColor();
    EXPECT_EQ(button, (gfx::Color{0, 231 / 255.0f, 229 / 255.0f, 1}));
    EXPECT_FLOAT_EQ(MainRenderContext.Theme(ThemeSlotId::ToolbarsBackground).Opacity(), 0.2f);
    EXPECT_EQ(MainRenderContext.ThemeSlots[std::size_t(ThemeSlotId::WindsColorZones)].colour, 0x123456u);

    IniFile config;
    config.Open(data_ / "Config" / "Config.ini");
    EXPECT_EQ(config.ReadInt(L"Toolbars", L"Button", -1), 15066880);
    EXPECT_EQ(config.ReadInt(L"Currents", L"ColorZones", -1), 0x654321);
    EXPECT_EQ(config.ReadInt(L"Winds", L"ColorZones", -1), -1) << "written with all settings at shut-down";

    // A new file takes the keys in the order they are pushed: the opacity
    // beside the toolbar colours, the boat's three lines beside its colour.
    std::ifstream in(data_ / "Config" / "Config.ini", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const char* const order[] = {"[Toolbars]", "\nButton=", "\nOpacity=", "\nColorTooltipBckgrd=",
                                 "[BoatData]", "\nColorBoat=", "\nColorHdg=", "\nColorCog=",
                                 "\nColorTrace=", "[Waves]"};
    // Each search starts where the last key was found, so a key written too early is missed and
    // fails. The leading line break keeps a key from matching the end of a longer one.
    std::size_t at = 0;
    for (const char* key : order) {
        const std::size_t found = text.find(key, at);
        ASSERT_NE(found, std::string::npos) << key << " after " << at << "\n" << text;
        at = found;
    }
}
