#pragma once
// A render context without a display for the base-map layers: the fonts of
// the program's font file and a frame of the given size at 96 DPI; views
// come from MakeView (FakeCharts.h).
#include "FakeCharts.h"
#include "platform/gfx/Window.h"
#include "render/RenderContext.h"

#include <gtest/gtest.h>

inline constexpr uint32_t CitiesColour = 8404992;  // [Gshhs] ColorCities, 0x00BBGGRR

inline RenderContext& BaseMapContext(uint32_t width, uint32_t height)
{
    static RenderContext rc;
    static bool initialised = false;
    if (!initialised) {
        EXPECT_TRUE(gfx::Succeeded(rc.Initialize(CORVANE_SOURCE_DIR)));
        initialised = true;
    }
    gfx::SetDesktopDpi({96, 96});
    rc.ReleaseDeviceResources();
    rc.ThemeSlots[std::size_t(ThemeSlotId::GshhsColorCities)].colour = CitiesColour;
    const gfx::OffscreenWindow window({width, height});
    EXPECT_TRUE(gfx::Succeeded(rc.CreateDeviceResources(window)));
    return rc;
}
