#include "mapview/RenderFrame.h"

#include "shellstate/ShellState.h"
#include "core/DrawingWorkers.h"
#include "core/Settings.h"
#include "core/SystemUtilities.h"
#include "core/Viewport.h"
#include "mapview/ChartLayer.h"
#include "mapview/ColourSettings.h"
#include "mapview/FrameLayers.h"
#include "render/DpiScale.h"
#include "render/RenderContext.h"
#include "render/WrappedPicture.h"

#include <cstdio>
#include <iostream>

const gfx::Window* MapWindow = nullptr;
long long RenderedFrames = 0;
FrameInfo CurrentFrame;
Stopwatch RenderStopwatch;
Stopwatch RoutingRenderStopwatch;
long long RoutingRenderFrames = 0;
std::function<void(const std::wstring&)> ShowRenderTitle;
std::function<void(char)> WriteRenderMark = [](char c) { std::cout << c << std::flush; };

namespace {

// The cache bitmaps that hold a picture: a cache made again (new device
// resources, a resize) is empty until a complete render fills it.
const void* FilledFrameCache = nullptr;
const void* FilledChartCache = nullptr;

void MarkFrame(char c)
{
    if (DefineSwitches.RENDER_PARTIAL && WriteRenderMark)
        WriteRenderMark(c);
}

void ShowTiming(const char* kind, double seconds)
{
    char text[100] = {};
    std::snprintf(text, sizeof text, "%s Render - %d ms", kind, int(seconds * 1000.0));
    WindowTitle.assign(text, text + std::char_traits<char>::length(text));  // ASCII only
    if (ShowRenderTitle)
        ShowRenderTitle(WindowTitle);
}

void EndFrameDraw(RenderContext& rc)
{
    // Other results are not acted upon; a lost target is made again at the
    // next frame.
    if (rc.Target.EndDraw() == gfx::Status::RecreateTarget)
        rc.ReleaseDeviceResources();
}

// Copies what the target shows into the frame cache, in bands of rows on
// the drawing threads.
void CopyTargetInto(RenderContext& rc, gfx::Bitmap& cache)
{
    rc.Target.Flush();
    CopyInBands(cache, rc.Target.TargetBitmap(), CurrentFrame.pixels);
    if (&cache == &rc.FrameBitmap)
        FilledFrameCache = cache.Native();
}

void ChooseWeatherEntries()
{
    FrameInfo& f = CurrentFrame;
    f.windEntry = f.currentEntry = f.waveEntry = -1;
    if (IsochroneRedraw.active) {
        f.weatherTime = IsochroneRedraw.time;
        f.windEntry = IsochroneRedraw.windEntry;
        f.currentEntry = IsochroneRedraw.currentEntry;
        f.waveEntry = IsochroneRedraw.waveEntry;
        return;
    }
    f.weatherTime = CurrentTime.dayCount;
    const int points = MapSources.trackPointCount ? MapSources.trackPointCount() : 0;
    // A selection at or beyond the track's end reads no track point.
    const int selected = SelectedTrackPointNow();
    if (points > 0 && selected >= 0 && selected < points && MapSources.trackPointEntries &&
        MapSources.trackPointEntries(selected, f.windEntry, f.currentEntry, f.waveEntry))
        return;
    if (MapSources.activeEntries)
        MapSources.activeEntries(f.windEntry, f.currentEntry, f.waveEntry);
}

void DrawMap(RenderContext& rc)
{
    // The chart cache is opaque: painted over the whole target it leaves
    // nothing of a clear below it.
    const gfx::SizeU size = rc.Target.PixelSize();
    const bool filled = FilledChartCache == rc.ChartBitmap.Native();
    // A move of the view alone moves the cached picture and composes the
    // uncovered strips; anything else composes the layer whole.
    const bool cached = !MapPanned && !MainViewport.ViewChanged && filled &&
                        (!MainViewport.ViewMoved || MoveChartLayer(rc));
    const bool whole = CurrentFrame.pixels.left == 0 && CurrentFrame.pixels.top == 0 &&
                       CurrentFrame.pixels.right == size.width && CurrentFrame.pixels.bottom == size.height;
    if (!(cached && whole))
        rc.Target.Clear(gfx::Color::FromColorRef(uint32_t(Settings.Gshhs.ColorSea)), RunOnDrawingWorkers);
    if (MapPanned) {
        CurrentFrame.kind = FrameKind::Drag;
        DrawLayers(DragFrameLayers(), rc);
        return;
    }
    if (!cached) {
        ComposeChartLayer(rc);  // clears ViewChanged and ViewMoved
        FilledChartCache = rc.ChartBitmap.Native();
    } else
        PaintChartCache(rc);
    ChooseWeatherEntries();
    DrawLayers(BackgroundLayers(), rc);
    CopyTargetInto(rc, rc.FrameBitmap);
    DrawLayers(CompleteOverlayLayers(), rc);
}

void CompleteRender(RenderContext& rc)
{
    if (MapWindow->IsOccluded())
        return;
    MarkFrame('+');
    rc.Target.BeginDraw();
    rc.Target.SetTransform(gfx::Matrix3x2::Identity());
    if (PolarDiagramShown) {
        rc.Target.Clear({1, 1, 1, 1});
        DrawLayer(LayerId::PolarView, rc);  // the frame cache keeps the map
    } else if (PolarViewMode) {
        rc.Target.Clear({1, 1, 1, 1});
        DrawLayer(LayerId::SailSetView, rc);
        CopyTargetInto(rc, rc.FrameBitmap);
    } else if (MeteogramMode) {
        rc.Target.Clear({1, 1, 1, 1});
        DrawLayer(LayerId::MeteogramView, rc);
        CopyTargetInto(rc, rc.FrameBitmap);
    } else {
        DrawMap(rc);
    }
    EndFrameDraw(rc);
    ++RenderedFrames;
    if (DefineSwitches.CHRONO_RENDER) {
        RenderStopwatch.Stop();
        ShowTiming("Complete", RenderStopwatch.Elapsed());
    }
}

void PartialRender(RenderContext& rc)
{
    MarkFrame('.');
    rc.Target.BeginDraw();
    rc.Target.DrawBitmap(rc.FrameBitmap, CurrentFrame.dips, 1.0f, gfx::Interpolation::Linear);
    if (MeteogramMode)
        DrawLayer(LayerId::MeteogramPanel, rc);
    else
        DrawLayers(PartialOverlayLayers(), rc);
    EndFrameDraw(rc);
    ++RenderedFrames;
    if (DefineSwitches.CHRONO_RENDER)
        ShowTiming("Partial", SmoothedFrameSeconds());
    PartialRenderRequested = false;
}

} // namespace

void RenderFrame()
{
    if (!MapWindow)
        return;
    // Minimised, or a client area of no size: nothing drawn, nothing changed.
    if (Minimised || (MainWindow && MainWindow->IsIconic()))
        return;
    const gfx::SizeU size = MapWindow->ClientPixelSize();
    if (size.width == 0 || size.height == 0)
        return;

    if (DefineSwitches.CHRONO_RENDER)
        RenderStopwatch.Restart();
    if (DefineSwitches.CHRONO_ROUTING)
        RoutingRenderStopwatch.Start();

    RenderContext& rc = MainRenderContext;
    if (!rc.Target) {
        FilledFrameCache = FilledChartCache = nullptr;
        // The brushes are made from the context's copies of the colours.
        if (!ColorSettingsApplied)
            ApplyColorSettings(rc);
        if (!gfx::Succeeded(rc.CreateDeviceResources(*MapWindow))) {
            rc.ReleaseDeviceResources();
            return;
        }
    }
    if (rc.Target.PixelSize() != size) {
        // The size handler missed a change: the caches follow the window.
        rc.Resize(size.width, size.height);
        MainViewport.ViewChanged = true;
    }

    const float sx = DpiScale.x > 0.0f ? DpiScale.x : 1.0f;
    const float sy = DpiScale.y > 0.0f ? DpiScale.y : 1.0f;
    CurrentFrame.pixels = {0, 0, size.width, size.height};
    CurrentFrame.dips = {0, 0, size.width / sx, size.height / sy};

    bool partial = PartialRenderRequested;
    if (partial && FilledFrameCache != rc.FrameBitmap.Native()) {
        partial = false;  // nothing cached to paint yet: the whole frame
        PartialRenderRequested = false;
    }
    if (PolarViewMode) {
        PartialRenderRequested = false;
        partial = false;
    }
    CurrentFrame.kind = partial ? FrameKind::Partial : FrameKind::Complete;
    if (partial) {
        PartialRender(rc);
        return;
    }
    CompleteRender(rc);
    if (DefineSwitches.CHRONO_ROUTING) {
        RoutingRenderStopwatch.Stop();
        ++RoutingRenderFrames;
    }
}
