/*
 * Holds one desktop DPI for the whole process, replaced only when both axes are positive.
 */
#include "platform/gfx/Window.h"

namespace gfx {
namespace {
Dpi& Current()
{
    static Dpi dpi;
    return dpi;
}
} // namespace

Dpi DesktopDpi() { return Current(); }

void SetDesktopDpi(Dpi dpi)
{
    if (dpi.x > 0 && dpi.y > 0)
        Current() = dpi;
}

} // namespace gfx
