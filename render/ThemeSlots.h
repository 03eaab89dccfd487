#pragma once
#include "platform/gfx/Brush.h"

#include <array>
#include <cstdint>

// The colours the user chooses, one brush each, in slot order. Each is named
// after the settings section and key its colour comes from.
enum class ThemeSlotId {
    ToolbarsBackground,  // its opacity comes from [Toolbars] Opacity
    ToolbarsButton,      // the accent colour of the recoloured icons
    ToolbarsColorTooltipBckgrd,
    ToolbarsColorTooltipText,
    ToolbarsColorTooltime0,
    ToolbarsColorTooltime1,
    ToolbarsColorTooltime2,
    ToolbarsColorTooltime3,
    ToolbarsColorTooltime4,
    ToolbarsColorPanels,
    RouteColor,
    RoutingColorRouting,
    RoutingColorEngine,
    RoutingColorSailing,
    RoutingColorIsochrone,
    RoutingColorSegment,
    RoutingColorEllipse,
    GshhsColorCoast,
    GshhsColorLand,
    GshhsColorSea,
    MapColorMapGrid,
    GshhsColorCities,
    CurrentsColorTides,
    WindsColorGrid,
    WindsColorZones,
    WindsColorIsobars,
    CurrentsColorZones,
    MarksColor,
    TssColor,
    BarriersColor,
    MapColorDistance,
    BoatDataColorBoat,
    WavesColorZones,
};

constexpr std::size_t kThemeSlotCount = 33;

struct ThemeSlotKey {
    const char* section;
    const char* key;
};

// Where each slot's colour is stored in Config.ini, in slot order.
constexpr std::array<ThemeSlotKey, kThemeSlotCount> ThemeSlotKeys = {{
    {"Toolbars", "Background"},
    {"Toolbars", "Button"},
    {"Toolbars", "ColorTooltipBckgrd"},
    {"Toolbars", "ColorTooltipText"},
    {"Toolbars", "ColorTooltime0"},
    {"Toolbars", "ColorTooltime1"},
    {"Toolbars", "ColorTooltime2"},
    {"Toolbars", "ColorTooltime3"},
    {"Toolbars", "ColorTooltime4"},
    {"Toolbars", "ColorPanels"},
    {"Route", "Color"},
    {"Routing", "ColorRouting"},
    {"Routing", "ColorEngine"},
    {"Routing", "ColorSailing"},
    {"Routing", "ColorIsochrone"},
    {"Routing", "ColorSegment"},
    {"Routing", "ColorEllipse"},
    {"Gshhs", "ColorCoast"},
    {"Gshhs", "ColorLand"},
    {"Gshhs", "ColorSea"},
    {"Map", "ColorMapGrid"},
    {"Gshhs", "ColorCities"},
    {"Currents", "ColorTides"},
    {"Winds", "ColorGrid"},
    {"Winds", "ColorZones"},
    {"Winds", "ColorIsobars"},
    {"Currents", "ColorZones"},
    {"Marks", "Color"},
    {"Tss", "Color"},
    {"Barriers", "Color"},
    {"Map", "ColorDistance"},
    {"BoatData", "ColorBoat"},
    {"Waves", "ColorZones"},
}};

// One user colour: the colour as settings hold it (0x00BBGGRR), an opacity
// (used by the first slot only: [Toolbars] Opacity, 0..255) and its brush.
struct ThemeSlot {
    uint32_t colour = 0;
    int32_t opacity = 255;
    gfx::Brush brush;
};
