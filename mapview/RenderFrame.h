#pragma once
#include "core/Stopwatch.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/Window.h"

#include <functional>
#include <string>

// Draws one frame of the map window into MainRenderContext.Target, making
// the device resources for MapWindow first when they are missing. Only the
// user-interface thread calls it (through RedrawMainWindow).
//
// A complete render draws a full-window view (polar, sail set, meteogram)
// or the map: the sea colour, the chart layer (composed only when
// MainViewport.ViewChanged is set, otherwise painted from the chart cache),
// the background layers, a copy into the frame cache, then the overlays.
// A partial render (PartialRenderRequested) paints the frame cache and the
// partial overlays only. While the map is dragged a quick frame is drawn.
// The layers and their order are the tables of mapview/FrameLayers.h.
void RenderFrame();

// The window the frame is drawn for (the shell sets it; null: no frame).
extern const gfx::Window* MapWindow;

// Frames drawn so far (complete, partial or drag; not skipped ones).
extern long long RenderedFrames;

enum class FrameKind { None, Complete, Partial, Drag };

// What the frame being drawn is; the layers may read it.
struct FrameInfo {
    FrameKind kind = FrameKind::None;
    gfx::RectU pixels;  // the client rectangle
    gfx::RectF dips;    // the same in DIP
    // The weather layers' time (day count) and entries.
    double weatherTime = 0.0;
    int windEntry = -1, currentEntry = -1, waveEntry = -1;
};
extern FrameInfo CurrentFrame;

// The debug switches' timings: the render stopwatch (CHRONO_RENDER) and the
// routing-render stopwatch with its frame count (CHRONO_ROUTING), which the
// routing driver resets at the start of a run.
extern Stopwatch RenderStopwatch;
extern Stopwatch RoutingRenderStopwatch;
extern long long RoutingRenderFrames;

// The title shown with CHRONO_RENDER goes to WindowTitle and to this hook
// (the shell shows it); RENDER_PARTIAL's characters go to this one (the
// debug console; standard output by default).
extern std::function<void(const std::wstring&)> ShowRenderTitle;
extern std::function<void(char)> WriteRenderMark;
