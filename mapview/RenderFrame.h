#pragma once
#include "platform/gfx/Window.h"

// Draws one frame of the map window into MainRenderContext.Target, making
// the device resources for MapWindow first when they are missing. Only the
// user-interface thread calls it.
//
// For now a stand-in for the frame compositor: the sea colour over the
// whole map and the main toolbar. The map view replaces this file with the layer walk.
void RenderFrame();

// The window the frame is drawn for (the shell sets it; null: no frame).
extern const gfx::Window* MapWindow;

// Frames drawn so far (complete or partial).
extern long long RenderedFrames;
