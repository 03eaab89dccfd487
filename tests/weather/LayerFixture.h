#pragma once
// The weather layers drawn without a display: a render context with the
// brushes the layers use, a frame bitmap, and a view at a known place.

#include "core/Viewport.h"
#include "render/RenderContext.h"
#include "weather/WeatherColorTables.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace fixtures {

// The one render context of the test program; its brushes are solid
// colours the tests know.
inline RenderContext& LayerContext()
{
    static RenderContext rc;
    static bool ready = false;
    if (!ready) {
        EXPECT_TRUE(gfx::Succeeded(rc.Initialize(CORVANE_SOURCE_DIR)));
        const auto solid = [](uint32_t rgb) { return gfx::Brush::Solid(gfx::Color::FromRgb(rgb)); };
        rc.White = solid(0xFFFFFF);
        rc.Black = solid(0x000000);
        rc.Red = solid(0xFF0000);
        rc.Blue = solid(0x0000FF);
        rc.Orange = solid(0xFFA500);
        rc.Theme(ThemeSlotId::WindsColorIsobars) = solid(0x808080);
        rc.Theme(ThemeSlotId::WindsColorGrid) = solid(0x595959);
        rc.Theme(ThemeSlotId::WindsColorZones) = solid(0x400040);
        rc.Theme(ThemeSlotId::WavesColorZones) = solid(0xFF8040);
        const WindColorScale scale = DefaultWindColorScale();
        rc.SetColorScale(scale.colours);
        for (uint32_t c : scale.colours)
            rc.ScaleBrushes.push_back(gfx::Brush::Solid(gfx::Color::FromColorRef(c)));
        ready = true;
    }
    return rc;
}

// A frame of width x height DIP (one pixel each) cleared to `background`
// (0xRRGGBB), being drawn.
inline RenderContext& BeginFrame(uint32_t width, uint32_t height, uint32_t background = 0xFFFFFF)
{
    RenderContext& rc = LayerContext();
    rc.Target = gfx::Canvas(gfx::Bitmap::Create({width, height}));
    rc.Target.BeginDraw();
    rc.Target.Clear(gfx::Color::FromRgb(background));
    return rc;
}

// A view of width x height DIP with its centre at (lon, lat) and `zoom`
// pixels a degree; the layers' settings at their defaults.
inline Viewport ViewAt(int width, int height, double lon, double lat, double zoom)
{
    Viewport v;
    v.DpiX = v.DpiY = 1.0f;
    v.ClientWidth = width;
    v.ClientHeight = height;
    v.Zoom = zoom;
    v.TransX = width / 2.0 - lon * zoom;
    v.TransY = height / 2.0 + MercatorY(lat) * zoom;
    ViewUpdateInputs in;
    in.measureMemory = false;
    UpdateViewport(v, in);
    v.OpacityWeather = 0.6f;
    v.Winds.ThicknessArrowBlack = v.Winds.ThicknessArrowColored = 2.0f;
    v.Winds.ShowWindBarbs = true;
    v.Winds.SpaceBetweenArrows = 50;
    v.Winds.LengthArrow = 15;
    v.Winds.LengthBarb = 10;
    return v;
}

// 0xRRGGBB of a frame pixel (the frame is opaque).
inline uint32_t FramePixel(const RenderContext& rc, int x, int y)
{
    return rc.Target.TargetBitmap().PixelAt(uint32_t(x), uint32_t(y)) & 0xFFFFFF;
}

// Straight colour c (0xAARRGGBB) at opacity over an opaque background, 0xRRGGBB.
inline uint32_t Over(uint32_t c, float opacity, uint32_t background)
{
    const double a = (c >> 24) / 255.0 * opacity;
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double fg = (c >> shift) & 0xFF, bg = (background >> shift) & 0xFF;
        out |= uint32_t(fg * a + bg * (1 - a) + 0.5) << shift;
    }
    return out;
}

// Channels differ by at most `tolerance`.
inline bool Near(uint32_t a, uint32_t b, int tolerance = 3)
{
    for (int shift = 0; shift <= 16; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

}  // namespace fixtures
