/*
 * Pushes the colour settings into the theme slots and brushes of the render context, saves them,
 * and supplies the S-52 depth colours and dialog states. One table, ColourRows, pairs each slot
 * with its setting, and both saving and applying walk it, so a new colour needs one row there.
 * SaveColorSettings writes the keys first and then calls ApplyColorSettings, which fills the slots
 * before any brush is made, as the brushes take their colours from them. The S-52 functions stand
 * apart and share no state with the slots.
 */
#include "mapview/ColourSettings.h"

#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/Viewport.h"
#include "mapview/RenderFrame.h"
#include "render/RenderContext.h"

#include <string>

// Empty until its owner fills it in, so ApplyS52DepthStyle tests it before the first call.
std::function<void(std::string_view, Rgb8)> SetS52DepthColour;
bool ColorSettingsApplied = false;

namespace {

// Ties a theme slot to its setting. The pointer leads into the global Settings, so a row reads the
// value of the moment and owns nothing. With written false the colour is still pushed to its slot,
// but SaveColorSettings skips its key.
struct ColourRow {
    ThemeSlotId slot;
    int* value;
    bool written;
};

// In the order the settings are pushed and written.
std::array<ColourRow, kThemeSlotCount> ColourRows()
{
    AppSettings& s = Settings;
    using T = ThemeSlotId;
    return {{
        {T::ToolbarsBackground, &s.Toolbars.Background, true},
        {T::ToolbarsButton, &s.Toolbars.Button, true},
        {T::ToolbarsColorTooltipBckgrd, &s.Toolbars.ColorTooltipBckgrd, true},
        {T::ToolbarsColorTooltipText, &s.Toolbars.ColorTooltipText, true},
        {T::ToolbarsColorTooltime0, &s.Toolbars.ColorTooltime0, true},
        {T::ToolbarsColorTooltime1, &s.Toolbars.ColorTooltime1, true},
        {T::ToolbarsColorTooltime2, &s.Toolbars.ColorTooltime2, true},
        {T::ToolbarsColorTooltime3, &s.Toolbars.ColorTooltime3, true},
        {T::ToolbarsColorTooltime4, &s.Toolbars.ColorTooltime4, true},
        {T::ToolbarsColorPanels, &s.Toolbars.ColorPanels, true},
        {T::RouteColor, &s.Route.Color, true},
        {T::RoutingColorRouting, &s.Routing.ColorRouting, true},
        {T::RoutingColorEngine, &s.Routing.ColorEngine, true},
        {T::RoutingColorSailing, &s.Routing.ColorSailing, true},
        {T::RoutingColorIsochrone, &s.Routing.ColorIsochrone, true},
        {T::RoutingColorSegment, &s.Routing.ColorSegment, true},
        {T::RoutingColorEllipse, &s.Routing.ColorEllipse, true},
        {T::GshhsColorCoast, &s.Gshhs.ColorCoast, true},
        {T::GshhsColorLand, &s.Gshhs.ColorLand, true},
        {T::GshhsColorSea, &s.Gshhs.ColorSea, true},
        {T::MapColorMapGrid, &s.Map.ColorMapGrid, true},
        {T::GshhsColorCities, &s.Gshhs.ColorCities, true},
        {T::CurrentsColorTides, &s.Currents.ColorTides, true},
        {T::WindsColorGrid, &s.Winds.ColorGrid, true},
        {T::WindsColorZones, &s.Winds.ColorZones, false},
        {T::WindsColorIsobars, &s.Winds.ColorIsobars, true},
        {T::CurrentsColorZones, &s.Currents.ColorZones, true},
        {T::MarksColor, &s.Marks.Color, true},
        {T::TssColor, &s.Tss.Color, true},
        {T::BarriersColor, &s.Barriers.Color, true},
        {T::MapColorDistance, &s.Map.ColorDistance, true},
        {T::BoatDataColorBoat, &s.BoatData.ColorBoat, true},
        {T::WavesColorZones, &s.Waves.ColorZones, true},
    }};
}

// Widens both names character by character, which suits plain ASCII names only. The value is not
// passed along, just the section and key.
void Write(const char* section, const char* key)
{
    WriteSetting(std::wstring(section, section + std::char_traits<char>::length(section)),
                 std::wstring(key, key + std::char_traits<char>::length(key)));
}

} // namespace

void SaveColorSettings(RenderContext& rc)
{
    for (const ColourRow& row : ColourRows()) {
        if (row.written) {
            // ThemeSlotKeys is indexed by the slot's enum value, not by the row's position, so
            // rows may be reordered without mixing up the keys.
            const ThemeSlotKey& key = ThemeSlotKeys[std::size_t(row.slot)];
            Write(key.section, key.key);
        }
        // The keys without a brush of their own, each after its neighbour.
        if (row.slot == ThemeSlotId::ToolbarsButton)
            Write("Toolbars", "Opacity");
        if (row.slot == ThemeSlotId::BoatDataColorBoat)
            for (const char* key : {"ColorHdg", "ColorCog", "ColorTrace"})
                Write("BoatData", key);
    }
    ApplyColorSettings(rc);
}

// Runs with or without a render target: the slots are filled in either case, and only the way to
// the brushes differs.
void ApplyColorSettings(RenderContext& rc)
{
    for (const ColourRow& row : ColourRows())
        rc.ThemeSlots[std::size_t(row.slot)].colour = uint32_t(*row.value);
    rc.ThemeSlots[std::size_t(ThemeSlotId::ToolbarsBackground)].opacity = Settings.Toolbars.Opacity;
    ColorSettingsApplied = true;

    // With a target, each slot gets a new brush of its colour. Without one, the device resources
    // are created and build the brushes from the slots filled above, so the slots have to come
    // first.
    if (rc.Target) {
        for (ThemeSlot& slot : rc.ThemeSlots)
            slot.brush = gfx::Brush::Solid(gfx::Color::FromColorRef(slot.colour));
        // The brush was just replaced, so its opacity has to be set again. The setting runs from 0
        // to 255 and the brush takes a fraction: 255 gives 1.0, 128 about 0.5.
        rc.Theme(ThemeSlotId::ToolbarsBackground).SetOpacity(float(Settings.Toolbars.Opacity) / 255.0f);
    } else if (MapWindow) {
        rc.CreateDeviceResources(*MapWindow);
    }
    // Set after both branches, because either one has just made the land brush anew.
    rc.Theme(ThemeSlotId::GshhsColorLand).SetOpacity(MainViewport.OpacityCoast);
}

// One row for each style 0 to 10, its columns in the order of S52DepthTokens: DEPVS of style 0 is
// the fourth entry, {108, 180, 255}. Changing the order of the tokens means changing that of every
// row.
const std::array<std::array<Rgb8, 7>, 11> S52DepthStyles = {{
    {{{168, 147, 77}, {199, 187, 132}, {99, 171, 132}, {108, 180, 255}, {140, 198, 252}, {177, 214, 235}, {212, 234, 238}}},
    {{{177, 145, 57}, {201, 185, 122}, {131, 178, 149}, {115, 182, 239}, {152, 197, 242}, {186, 213, 225}, {212, 234, 238}}},
    {{{212, 203, 160}, {249, 237, 188}, {198, 221, 191}, {179, 202, 221}, {199, 222, 241}, {240, 246, 252}, {255, 255, 255}}},
    {{{229, 229, 230}, {209, 223, 164}, {254, 243, 169}, {255, 255, 255}, {231, 245, 248}, {204, 233, 241}, {204, 233, 241}}},
    {{{176, 158, 86}, {206, 197, 138}, {120, 183, 150}, {130, 189, 255}, {158, 206, 252}, {190, 222, 235}, {221, 241, 238}}},
    {{{255, 222, 98}, {253, 236, 118}, {115, 198, 115}, {119, 204, 255}, {136, 221, 255}, {221, 255, 255}, {255, 255, 255}}},
    {{{243, 183, 63}, {246, 201, 110}, {93, 176, 155}, {119, 204, 255}, {136, 221, 255}, {221, 255, 255}, {255, 255, 255}}},
    {{{208, 196, 101}, {248, 232, 112}, {152, 200, 0}, {88, 200, 248}, {128, 208, 248}, {176, 224, 248}, {248, 248, 248}}},
    {{{182, 157, 64}, {204, 197, 123}, {143, 191, 147}, {129, 195, 226}, {167, 224, 233}, {182, 235, 219}, {216, 244, 225}}},
    {{{181, 165, 80}, {215, 207, 142}, {122, 159, 121}, {45, 143, 214}, {117, 168, 218}, {194, 206, 232}, {234, 234, 234}}},
    {{{169, 162, 128}, {221, 217, 166}, {120, 183, 150}, {130, 189, 255}, {158, 206, 252}, {190, 222, 235}, {221, 241, 238}}},
}};

// The braces follow the field order text controls, anchoring enabled, anchoring checked. The
// comparison is case-sensitive: a small 'd' reaches the last return and enables everything.
VectorChartOptionStates VectorChartOptionsFor(char displayCategory)
{
    if (displayCategory == 'D')
        return {false, false, false};
    if (displayCategory == 'S')
        return {true, false, false};
    return {true, true, true};
}

bool ApplyS52DepthStyle()
{
    // The range test keeps the index within the 11 rows of S52DepthStyles, and either failure
    // returns before any colour is sent.
    const int style = Settings.S57.StyleOfPlib;
    if (!SetS52DepthColour || style < 0 || style > 10)
        return false;
    // Token i goes with column i: style 2 starts by sending CHBRN as {212, 203, 160}.
    for (std::size_t i = 0; i < S52DepthTokens.size(); ++i)
        SetS52DepthColour(S52DepthTokens[i], S52DepthStyles[std::size_t(style)][i]);
    return true;
}
