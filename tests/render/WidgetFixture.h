#pragma once
#include "core/Settings.h"
#include "core/Viewport.h"
#include "platform/gfx/Window.h"
#include "render/DpiScale.h"
#include "render/ItemPanel.h"
#include "render/RenderContext.h"
#include "render/TimeScaleBar.h"
#include "render/Toolbar.h"
#include "render/VerticalToolbar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace widgets_test {

inline const std::filesystem::path kSource = CORVANE_SOURCE_DIR;

// The widget globals back at their start state, a window of the given
// client size at 96 DPI, and the view's toolbar settings at their defaults.
class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gfx::SetDesktopDpi({96, 96});
        DpiScale = {1.0f, 1.0f};
        MainViewport = Viewport();
        MainViewport.DpiX = MainViewport.DpiY = 1.0f;
        MainViewport.SizeButtons = 32;
        MainViewport.SpaceBetweenButtons = 4;
        Settings = AppSettings();
        MainToolbar = Toolbar();
        RoutingToolbar = VerticalToolbar();
        TimeBar = TimeScaleBar();
        SecondTimeBar = TimeScaleBar();
        PanelList.Clear();
        window.SetClientPixelSize({1000, 700});
    }
    void TearDown() override
    {
        PanelList.Clear();
        MainToolbar = Toolbar();
        RoutingToolbar = VerticalToolbar();
    }

    gfx::OffscreenWindow window;
};

// A render context with a frame surface of the window's size, its fonts
// pinned to the program's own (tests/render/RenderTestEnvironment.cpp), and
// the toolbar colours at their settings defaults.
class DrawingTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        ASSERT_EQ(rc.Initialize(kSource), gfx::Status::Ok);
        const uint32_t colours[] = {16777215, 15066880, 6974058, 16777215, 11842740,
                                    14869218, 8388608,  8388863, 65535,    16777215};
        for (std::size_t i = 0; i < std::size(colours); ++i)
            rc.ThemeSlots[i].colour = colours[i];
        rc.ThemeSlots[0].opacity = 255;
    }
    void Begin(uint32_t w, uint32_t h, uint32_t background = 0x00FFFFFF)
    {
        window.SetClientPixelSize({w, h});
        rc.ReleaseDeviceResources();
        ASSERT_EQ(rc.CreateDeviceResources(window), gfx::Status::Ok);
        rc.Target.BeginDraw();
        rc.Target.Clear(gfx::Color::FromColorRef(background));
    }
    void End() { ASSERT_EQ(rc.Target.EndDraw(), gfx::Status::Ok); }
    // 0x00RRGGBB of a frame pixel (the frame is opaque where cleared).
    uint32_t Rgb(uint32_t x, uint32_t y) const { return rc.Target.TargetBitmap().PixelAt(x, y) & 0xFFFFFF; }

    RenderContext rc;
};

// Two 0x00RRGGBB colours within `tolerance` in every channel.
inline bool Close(uint32_t a, uint32_t b, int tolerance = 2)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

// Whole-picture comparison with a tolerance: at most `maxShare` of the
// pixels may differ by more than `channelTolerance` in any channel. With
// CORVANE_UPDATE_GOLDENS=1 the picture is written as the new golden.
void ExpectMatchesGolden(const gfx::Bitmap& picture, const std::string& name, int channelTolerance = 40,
                         double maxShare = 0.01);

} // namespace widgets_test
