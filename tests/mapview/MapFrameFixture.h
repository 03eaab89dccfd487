/*
 * Gives map tests a working renderer whose global state starts the same each time. SetUp writes a
 * small configuration into a temporary home, loads it, resets the shared flags and places the
 * view; TearDown takes back what would outlive the test. In between, a test fills layer slots with
 * Register or Paint, calls Frame to render and get the names of the layers called, and reads
 * colours with Pixel.
 */
#pragma once
// A map window without a display: a fresh HOME with its configuration,
// the render context on an offscreen window, and the view at a known place.
#include "shellstate/ShellState.h"
#include "core/Configuration.h"
#include "core/ProgramLog.h"
#include "core/RoutingConfig.h"
#include "core/Settings.h"
#include "core/Viewport.h"
#include "mapview/ChartLayer.h"
#include "mapview/ColourSettings.h"
#include "mapview/FrameLayers.h"
#include "mapview/RenderFrame.h"
#include "mapview/StationsInView.h"
#include "render/DpiScale.h"
#include "render/RenderContext.h"
#include "render/TimeScaleBar.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class MapFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gfx::SetDesktopDpi({96, 96});
        data_ = home_.path() / "Documents" / "Corvane";
        std::filesystem::create_directories(data_ / "Config");
        std::ofstream(data_ / "Config" / "Config.ini") << "[Version]\nFirstOpening=0\n";
        // Opening the stream is enough to create the file, which stays empty.
        std::ofstream(data_ / "Config" / "Define.ini").flush();
        ASSERT_TRUE(LoadConfiguration(CORVANE_SOURCE_DIR, data_));
        // The render context is initialised once per process, while its device resources are
        // released after each test. A failed attempt leaves this false, so the next test tries
        // again.
        static bool initialised = false;
        if (!initialised) {
            ASSERT_TRUE(gfx::Succeeded(MainRenderContext.Initialize(CORVANE_SOURCE_DIR)));
            initialised = true;
        }
        ResetFlags();
        UseWindow(800, 600);
        SaveColorSettings(MainRenderContext);  // as the start-up's colour step
        // The observer captures this fixture, so TearDown has to clear it before the object goes
        // away.
        LayerCallObserver = [this](LayerId id) { calls_.push_back(LayerName(id)); };
    }
    void TearDown() override
    {
        LayerCallObserver = nullptr;
        for (LayerId id : registered_)
            RegisterLayer(id, nullptr);
        // Tests may store lambdas here that capture the fixture; fresh objects drop them.
        ChartSources = ChartLayerSources();
        MapSources = MapDataSources();
        MainRenderContext.ReleaseDeviceResources();
        // MapWindow points at the window_ member, which is destroyed with the fixture.
        MapWindow = nullptr;
        ProgramLog::Close();
    }

    void ResetFlags()
    {
        // These globals keep their values between tests in one process. A test that changes one
        // not listed here must restore it itself.
        PartialRenderRequested = MapPanned = PolarDiagramShown = PolarViewMode = MeteogramMode = false;
        IsochroneRedraw = IsochroneRedrawState();
        SweepRunning = MarkMoveMode = AreaBoxFirstCorner = AreaBoxHandleDrag = false;
        CoastGridMode = RasterGridMode = false;
        Minimised = false;
        MainWindow = nullptr;
        MouseGeoPosition = MousePosition();
        TimeBar.visible = false;
        NmeaReceiving[0] = NmeaReceiving[1] = false;
        LiveMode = false;
        DefineSwitches = DebugSwitches();
    }

    // The window, the DPI factors and the view: longitude 0 at x = 400,
    // latitude 0 at y = 300.
    void UseWindow(uint32_t width, uint32_t height, float dpi = 96)
    {
        gfx::SetDesktopDpi({dpi, dpi});
        // The resources are not created again here, so a test that draws directly calls
        // CreateDeviceResources after this.
        MainRenderContext.ReleaseDeviceResources();
        window_.SetClientPixelSize({width, height});
        MapWindow = &window_;
        DpiScale = {dpi / 96.0f, dpi / 96.0f};
        MainViewport.DpiX = DpiScale.x;
        MainViewport.DpiY = DpiScale.y;
        SetViewportClientSize(MainViewport, int(width), int(height));
        MainViewport.Zoom = 100;
        // The offsets are in DIPs, the size in pixels: 800 pixels give 400 at 96 dpi but 200 at
        // 192 dpi.
        MainViewport.TransX = width / DpiScale.x / 2;
        MainViewport.TransY = height / DpiScale.y / 2;
        // Comes last, because it updates the viewport from the values set above.
        Refresh();
    }
    void Refresh()
    {
        ViewUpdateInputs inputs;
        inputs.measureMemory = false;
        UpdateViewport(MainViewport, inputs);
    }

    // Fills the layer's slot for this test only.
    void Register(LayerId id, LayerFunction f)
    {
        RegisterLayer(id, std::move(f));
        // Remembered so that TearDown can empty the slot.
        registered_.push_back(id);
    }
    // A layer that paints the whole frame in one colour.
    void Paint(LayerId id, gfx::Color colour)
    {
        // The colour is captured by value, as the layer runs only after Paint has returned.
        Register(id, [colour](RenderContext& rc) {
            rc.Target.FillRectangle(CurrentFrame.dips, gfx::Brush::Solid(colour));
        });
    }

    std::vector<std::string> Frame()
    {
        // Cleared first, so the result holds this frame's calls alone, in call order.
        calls_.clear();
        RenderFrame();
        return calls_;
    }
    uint32_t Pixel(uint32_t x, uint32_t y) const { return MainRenderContext.Target.TargetBitmap().PixelAt(x, y); }

    TempHome home_;
    std::filesystem::path data_;
    gfx::OffscreenWindow window_;
    std::vector<std::string> calls_;
    std::vector<LayerId> registered_;
};

// 0xAARRGGBB of an opaque colour given 0x00BBGGRR.
inline uint32_t Argb(uint32_t colorRef)
{
    // Red and blue swap and alpha becomes opaque: 0x000000FF turns into 0xFFFF0000.
    return 0xFF000000u | ((colorRef & 0xFF) << 16) | (colorRef & 0xFF00) | ((colorRef >> 16) & 0xFF);
}
