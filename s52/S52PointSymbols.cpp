// SY rules: a symbol at the object's reference point, vector symbols drawn
// offscreen and cropped to what they drew once per rotation, scale and
// colour table, raster symbols cut once per colour table.
#include "s52/S52plib.h"

#include "s52/RenderFromHPGL.h"
#include "vector/S57Obj.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <vector>

namespace {

// Sits in S52Symbol::renderCache while renderCacheKind is 1. A bitmap that could not be made is
// kept as well, so it is not tried again at each draw.
struct RasterCache {
    gfx::Bitmap bitmap;
    int colourTable = -1;
};

// A vector symbol drawn once for each rotation, scale and colour table it
// is shown at: what it drew, cropped, and where that lies from the pivot.
struct VectorDrawing {
    float rotation;
    float pixelsPerMillimetre;
    int32_t colourTable;
    gfx::Bitmap bitmap;  // empty when the definition drew nothing
    int fromPivotX = 0, fromPivotY = 0;

    VectorDrawing(float r, float ppmm, int32_t table) : rotation(r), pixelsPerMillimetre(ppmm), colourTable(table) {}
};
struct VectorCache {
    static constexpr std::size_t Most = 64;  // rotations are few; a lit area's sectors may bring more
    std::vector<VectorDrawing> drawings;
};

// The rotation written after the symbol name: "NAME8CHR,90)". At most nine
// characters are read.
double RuleRotation(std::string_view args)
{
    // The comma must follow exactly eight name characters, else the rotation is 0; text that is no
    // number also gives 0. From "SYMBOL01,90)" the loop collects "90" and stops at the bracket.
    if (args.size() <= 8 || args[8] != ',') return 0.0;
    std::string digits;
    for (std::size_t i = 9; i < args.size() && args[i] != ')' && digits.size() < 9; ++i) digits += args[i];
    return std::strtod(digits.c_str(), nullptr);
}

} // namespace

// Settles rotation and anchor, then goes by the definition letter. Raster symbols are drawn
// without the rotation, and a letter other than V or R draws nothing.
void S52plib::DrawPointSymbol(gfx::Canvas& target, ObjRazRules& rules, std::string_view args, S52Symbol* symbol,
                              const ChartViewPort& vp)
{
    if (!symbol || !rules.obj) return;
    S57Obj& obj = *rules.obj;
    double rotation = RuleRotation(args);
    // The object's own ORIENT replaces the rule's rotation, even when its text is no number and
    // reads as 0.
    if (obj.GetAttributeIndex("ORIENT") >= 0) {
        rotation = std::wcstod(obj.GetAttrValueAsString("ORIENT").c_str(), nullptr);
        if (obj.class_acronym == "LIGHTS") {
            // Half a turn is added: 90 becomes 270, and 200 becomes 380, then 20. Exactly 360
            // stays 360.
            rotation += 180.0;
            if (rotation > 360.0) rotation -= 360.0;
        }
    }
    const S52Pixel anchor = GeoToPixel(rules, obj.pos_y, obj.pos_x, vp);
    // A tenth of the view's width is allowed on each side, so a symbol anchored just outside can
    // still reach in. With x 0 and width 800, anchors from -80 to 880 pass.
    const int margin = int(0.1 * vp.rect.width);
    if (anchor.x < vp.rect.x - margin || anchor.x > vp.rect.x + vp.rect.width + margin ||
        anchor.y < vp.rect.y - margin || anchor.y > vp.rect.y + vp.rect.height + margin)
        return;
    if (symbol->definition == 'V')
        DrawVectorSymbol(target, rules, *symbol, anchor, vp, float(rotation));
    else if (symbol->definition == 'R')
        DrawRasterSymbol(target, rules, *symbol, anchor, vp);
}

// False means the box gave no usable size or a bitmap could not be created; a definition that
// draws nothing still returns true.
bool S52plib::DrawVectorSymbol(gfx::Canvas& target, ObjRazRules& rules, S52Symbol& symbol, S52Pixel anchor,
                               const ChartViewPort& vp, float rotation)
{
    // f is box units per pixel, at 100 units to the millimetre. The canvas is four times as large
    // as the box's right and lower edges ask for: at 5 pixels per millimetre f is 20, and an edge
    // at 400 gives 80 pixels.
    const double f = 100.0 / (PixelsPerMillimetre > 0 ? PixelsPerMillimetre : 3.0f);
    const int width = int(4 * (symbol.boxX + symbol.boxWidth) / f);
    const int height = int(4 * (symbol.boxY + symbol.boxHeight) / f);
    if (width <= 0 || height <= 0) return false;
    // renderCache has no type of its own, so the kind must be checked before the cast: 2 is a
    // VectorCache, 1 a RasterCache.
    auto* cache = symbol.renderCacheKind == 2 ? static_cast<VectorCache*>(symbol.renderCache.get()) : nullptr;
    if (!cache) {
        auto made = std::make_shared<VectorCache>();
        symbol.renderCache = made;
        symbol.renderCacheKind = 2;
        cache = made.get();
    }
    const VectorDrawing key{rotation, PixelsPerMillimetre, ColourTableIndex};
    VectorDrawing* drawing = nullptr;
    for (VectorDrawing& d : cache->drawings)
        if (d.rotation == key.rotation && d.pixelsPerMillimetre == key.pixelsPerMillimetre &&
            d.colourTable == key.colourTable)
            drawing = &d;
    if (!drawing) {
        if (cache->drawings.size() >= VectorCache::Most) cache->drawings.clear();
        // The entry is added before it is drawn, so each failure below takes it out again: left
        // behind, its empty bitmap would pass for a definition that drew nothing.
        drawing = &cache->drawings.emplace_back(key);
        // The pivot sits in the middle, so a symbol turned towards its upper
        // left keeps the room it has towards its lower right.
        const S52Pixel pivot{int32_t(width / 2), int32_t(height / 2)};
        gfx::Bitmap full = gfx::Bitmap::Create({uint32_t(width), uint32_t(height)});
        if (!full) {
            cache->drawings.pop_back();
            return false;
        }
        gfx::Canvas offscreen(full);
        // DrawnExtent is shared with the other drawing methods, so it is reset for the crop below
        // to measure this symbol alone.
        DrawnExtent.Reset();
        offscreen.BeginDraw();
        offscreen.Clear({0, 0, 0, 0});
        RenderFromHPGL hpgl(*this);
        hpgl.RenderOnTarget(offscreen, symbol.vector, symbol.colourRefs, pivot, {symbol.pivotX, symbol.pivotY}, rotation);
        offscreen.EndDraw();
        // A definition that drew nothing leaves nothing to place.
        if (!DrawnExtent.Empty()) {
            // Crops to the drawn pixels, held within the canvas; the 1 counts both end columns.
            // With minX 30, maxX 49 and width 80, w is the lesser of 20 and 50. A drawing wholly
            // past the right or lower edge leaves the bitmap empty.
            const int x0 = std::max(DrawnExtent.minX, 0), y0 = std::max(DrawnExtent.minY, 0);
            const int w = std::min(DrawnExtent.maxX - DrawnExtent.minX + 1, width - x0);
            const int h = std::min(DrawnExtent.maxY - DrawnExtent.minY + 1, height - y0);
            if (w > 0 && h > 0) {
                drawing->bitmap = gfx::Bitmap::Create({uint32_t(w), uint32_t(h)});
                if (!drawing->bitmap) {
                    cache->drawings.pop_back();
                    return false;
                }
                drawing->bitmap.CopyFromBitmap({0, 0}, full, gfx::RectU{uint32_t(x0), uint32_t(y0), uint32_t(x0 + w), uint32_t(y0 + h)});
                drawing->fromPivotX = x0 - pivot.x;
                drawing->fromPivotY = y0 - pivot.y;
            }
        }
    }
    if (!drawing->bitmap) return true;
    const int w = int(drawing->bitmap.PixelSize().width), h = int(drawing->bitmap.PixelSize().height);
    // Offset and size are in bitmap pixels, so they are divided by the view's dpi factors to match
    // the anchor: at 2, an offset of -10 becomes -5.
    const float dx = vp.dpiX > 0 ? vp.dpiX : 1.0f, dy = vp.dpiY > 0 ? vp.dpiY : 1.0f;
    const int32_t offX = int32_t(drawing->fromPivotX / dx), offY = int32_t(drawing->fromPivotY / dy);
    const float left = float(anchor.x + offX), top = float(anchor.y + offY);
    target.DrawBitmap(drawing->bitmap, {left, top, left + w / dx, top + h / dy}, ViewOpacity, gfx::Interpolation::Linear);
    if (rules.obj) WidenExtent(*rules.obj, int32_t(left), int32_t(top), int32_t(w / dx), int32_t(h / dy), vp);
    return true;
}

bool S52plib::DrawRasterSymbol(gfx::Canvas& target, ObjRazRules& rules, S52Symbol& symbol, S52Pixel anchor,
                               const ChartViewPort& vp)
{
    auto* cache = symbol.renderCacheKind == 1 ? static_cast<RasterCache*>(symbol.renderCache.get()) : nullptr;
    if (!cache || cache->colourTable != ColourTableIndex) {
        auto made = std::make_shared<RasterCache>();
        made->bitmap = daiLoaded ? BuildImageFromRows(symbol) : store.GetSymbolBitmap(symbol.name.data());
        made->colourTable = ColourTableIndex;
        symbol.renderCache = made;
        symbol.renderCacheKind = 1;
        cache = made.get();
    }
    if (!cache->bitmap) return true;
    const gfx::SizeU size = cache->bitmap.PixelSize();
    // The pivot is taken in bitmap pixels here, with no division by the dpi factors as for vector
    // symbols.
    const int32_t left = anchor.x - symbol.pivotX, top = anchor.y - symbol.pivotY;
    S57Obj* obj = rules.obj;
    if (obj && obj->geom_kind == 2) {
        // These are the lower left and upper right corners, as y grows downwards. For this kind
        // the symbol is drawn only when its whole box lies within the object's.
        double lat0, lon0, lat1, lon1;
        PixelToGeo(left, top + int32_t(size.height), vp, lat0, lon0);
        PixelToGeo(left + int32_t(size.width), top, vp, lat1, lon1);
        LatLonBox box;
        box.Set(lat0, lon0, lat1, lon1);
        if (!obj->bbox.Contains(box)) return true;
    }
    target.DrawBitmap(cache->bitmap,
                      {float(left), float(top), float(left + int32_t(size.width)), float(top + int32_t(size.height))},
                      ViewOpacity, gfx::Interpolation::Linear);
    if (obj && obj->geom_kind == 0) WidenExtent(*obj, left, top, int32_t(size.width), int32_t(size.height), vp);
    return true;
}
