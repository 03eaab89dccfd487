#include "mapview/RenderFrame.h"

#include "core/Settings.h"
#include "core/Viewport.h"
#include "render/RenderContext.h"
#include "render/Toolbar.h"

const gfx::Window* MapWindow = nullptr;
long long RenderedFrames = 0;

void RenderFrame()
{
    RenderContext& rc = MainRenderContext;
    if (!MapWindow)
        return;
    if (!rc.Target && !gfx::Succeeded(rc.CreateDeviceResources(*MapWindow)))
        return;
    rc.Target.BeginDraw();
    rc.Target.Clear(gfx::Color::FromColorRef(uint32_t(Settings.Gshhs.ColorSea)));
    if (MainToolbar.Shown)
        MainToolbar.Draw(rc, -1, -1, MainViewport);
    if (!gfx::Succeeded(rc.Target.EndDraw()))
        rc.ReleaseDeviceResources();  // made again at the next frame
    ++RenderedFrames;
}
