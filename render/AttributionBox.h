#pragma once
#include "platform/gfx/GfxTypes.h"

#include <string_view>

class RenderContext;
namespace gfx {
class TextFormat;
}

// A credit line over the map (the coastline's, the tile source's): the box
// filled aliased with white at opacity 0.5, the text centred in it in black
// in the format's font.
void DrawAttributionBox(RenderContext& rc, const gfx::RectF& box, std::wstring_view text,
                        const gfx::TextFormat& format);
