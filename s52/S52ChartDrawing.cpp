// The chart's drawing calls into the library's passes.
#include "s52/PixelBuffer.h"
#include "s52/S52plib.h"

void S52LookupSource::ClearTextList() { lib_.ClearPlacedTexts(); }

void S52LookupSource::RenderObjectLines(ObjRazRules& rules, int priority) { lib_.AssignLinePriority(rules, priority); }

namespace {

// Copies only the header: the buffer points at the target's own pixels, so a fill lands straight
// in the target and the target must outlive the call. Fields not copied here, such as staggered
// and swapRedBlue, keep the defaults of PixelBuffer.
PixelBuffer BufferOf(const AreaFillTarget& target)
{
    PixelBuffer buffer;
    buffer.pixels = target.pixels;
    buffer.left = target.left;
    buffer.right = target.right;
    buffer.stride = target.stride;
    buffer.originX = target.originX;
    buffer.originY = target.originY;
    buffer.width = target.width;
    buffer.height = target.height;
    buffer.depth = target.depth;
    return buffer;
}

} // namespace

void S52LookupSource::RenderAreaToPixels(ObjRazRules& rules, const ChartViewPort& vp, AreaFillTarget& target)
{
    // The header is a local copy, so what the pass writes to the pixels reaches the target, while
    // a change to the header's fields does not.
    PixelBuffer buffer = BufferOf(target);
    lib_.DrawAreaFills(rules, vp, buffer);
}

// The order of the records decides what stays visible: each band fills them in that order, so a
// later area paints over an earlier one.
void S52LookupSource::RenderAreasToPixels(std::span<ObjRazRules* const> records, const ChartViewPort& vp,
                                          AreaFillTarget& target)
{
    PixelBuffer buffer = BufferOf(target);
    lib_.DrawAreaFillsInBands(records, vp, buffer);
}

void S52LookupSource::PrepareObjectPass(std::span<ObjRazRules* const> records, const ChartViewPort& vp,
                                        const gfx::RectF& clip)
{
    lib_.PrepareObjectLines(records, vp, clip);
}

void S52LookupSource::EndObjectPass() { lib_.DropPreparedLines(); }

void S52LookupSource::RenderObjectToCanvas(gfx::Canvas& canvas, ObjRazRules& rules, const ChartViewPort& vp)
{
    lib_.DrawObject(canvas, rules, vp);
}
