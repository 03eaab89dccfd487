#include "mapview/ChartLayer.h"

#include "charts/ChartDatabase.h"
#include "charts/ChartViewPort.h"
#include "charts/CoastlineReader.h"
#include "core/Projections.h"
#include "core/Settings.h"
#include "core/Viewport.h"
#include "shellstate/ShellState.h"
#include "mapview/RenderFrame.h"
#include "render/AttributionBox.h"
#include "render/RenderContext.h"
#include "render/WrappedPicture.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

ChartLayerSources ChartSources;

namespace {

bool AnyChartKindOn() { return MainViewport.RasterActive || MainViewport.VectorActive || MbTilesShown; }

gfx::Color SeaColour() { return gfx::Color::FromColorRef(uint32_t(Settings.Gshhs.ColorSea)); }

void DrawCharts(RenderContext& rc)
{
    if (MainViewport.VectorActive)
        DrawVectorChartLayer(rc);
    else if (MainViewport.RasterActive)
        DrawRasterChartLayer(rc);
    else if (MbTilesShown && ChartSources.mbTiles)
        ChartSources.mbTiles(rc);
}

void DrawBathymetry(RenderContext& rc)
{
    if (BathymetryShown && ChartSources.bathymetry)
        ChartSources.bathymetry(rc);
}

// The chart cache's rows and columns wrap round (render/WrappedPicture.h);
// the uncovered strips of a move are composed on the spare picture first.
WrapOrigin ChartWrap;
gfx::Bitmap ChartSpare;

void CopyIntoChartCache(RenderContext& rc)
{
    rc.Target.Flush();
    CopyInBands(rc.ChartBitmap, rc.Target.TargetBitmap(), CurrentFrame.pixels);
    ChartWrap = {};
}

void DrawShoreline(RenderContext& rc)
{
    if (!MainViewport.ShowShorelines)
        return;
    RenderingCoastlines.DrawShore(rc, MainViewport, rc.Theme(ThemeSlotId::GshhsColorLand),
                                  rc.Theme(ThemeSlotId::GshhsColorSea), rc.Theme(ThemeSlotId::GshhsColorCoast));
    if (RenderingCoastlines.Level() == 5 && !MainViewport.TileMap.Active && RenderingCoastlines.ImportedLevel() &&
        MainViewport.EnableOSMGshhs)
        DrawCoastAttribution(rc);
}

// Tiles over the charts on land only.
void ComposeTilesOverCharts(RenderContext& rc)
{
    // The land mask, at one pixel a DIP on the offscreen target.
    bool maskMade = false;
    if (rc.OffscreenTarget) {
        rc.OffscreenTarget.BeginDraw();
        rc.OffscreenTarget.SetTransform(gfx::Matrix3x2::Identity());
        rc.OffscreenTarget.Clear({0, 0, 0, 0});
        RenderingCoastlines.FillLandPlain(rc, MainViewport);
        maskMade = gfx::Succeeded(rc.OffscreenTarget.EndDraw()) && bool(rc.OffscreenWicBitmap);
    }
    rc.Target.Clear({0, 0, 0, 0});
    if (ChartSources.webTiles)
        ChartSources.webTiles(rc);
    bool tilesCached = false;
    if (maskMade) {
        rc.Target.Flush();
        tilesCached = gfx::Succeeded(
            rc.ChartBitmap.CopyFromBitmap({0, 0}, rc.Target.TargetBitmap(), CurrentFrame.pixels));
    }
    gfx::Brush tiles;
    if (tilesCached)
        tiles = gfx::Brush::Pattern(rc.ChartBitmap, gfx::ExtendMode::Clamp, gfx::ExtendMode::Clamp,
                                    gfx::Interpolation::NearestNeighbor);
    rc.Target.Clear(SeaColour());
    DrawCharts(rc);
    DrawBathymetry(rc);
    if (tiles) {
        // The mask's pixels are DIPs of the map: its pixel size is the
        // destination.
        rc.Target.SetAntialiasMode(gfx::AntialiasMode::Aliased);
        const gfx::RectF whole{0, 0, float(CurrentFrame.pixels.right), float(CurrentFrame.pixels.bottom)};
        rc.Target.FillOpacityMask(rc.OffscreenWicBitmap, tiles, whole);
        rc.Target.SetAntialiasMode(gfx::AntialiasMode::PerPrimitive);
    }
}

// The S-57 charts project about the record's middle at its scale: given
// the view's own (the degree of the charts' sphere, the middle pixel in
// double from the offsets) they draw where the view puts every position,
// and a move of the view by whole pixels moves them by as many, where the
// record's shorter degree stretched them about a middle rounded to floats.
void ProjectAtTheViewsScale(ChartViewPort& vp, const Viewport& v)
{
    if (!(v.Zoom > 0.0 && v.DpiX > 0.0f && v.DpiY > 0.0f))
        return;
    vp.viewScalePpm = v.DpiX * v.Zoom / proj::MetresPerDegree;
    vp.centreLon = (double(v.ClientWidth / 2) / v.DpiX - v.TransX) / v.Zoom;
    vp.centreLat = InverseMercatorY((v.TransY - double(v.ClientHeight / 2) / v.DpiY) / v.Zoom);
}

// Where the chart cache was composed: a later view that differs only by a
// translation of whole pixels finds the picture there, moved.
struct ComposedView {
    bool kept = false;
    double zoom = 0, transX = 0, transY = 0;
    gfx::SizeU pixels;
    float scale = 0;
    int level = 0;
};
ComposedView Composed;

bool ViewWraps(const Viewport& v) { return !(v.West >= -180.0f && v.East <= 180.0f); }

// Whether what the layer draws at a place stays the same as the view moves:
// web tiles arrive while they are shown, the attribution keeps to the
// window's corner, and past the 180th meridian a chart may be drawn a turn
// of the earth away.
bool LayerMovesWithTheView(const Viewport& v)
{
    if (v.TileMap.Active || ViewWraps(v))
        return false;
    return !(v.ShowShorelines && RenderingCoastlines.Level() == 5 && RenderingCoastlines.ImportedLevel() &&
             v.EnableOSMGshhs);
}

void RememberComposedView(RenderContext& rc)
{
    const Viewport& v = MainViewport;
    Composed = {LayerMovesWithTheView(v), v.Zoom, v.TransX, v.TransY, rc.Target.PixelSize(), rc.Target.DeviceScale(),
                RenderingCoastlines.Level()};
}

} // namespace

void ComposeChartLayer(RenderContext& rc)
{
    if (MainViewport.TileMap.Active && AnyChartKindOn()) {
        ComposeTilesOverCharts(rc);
    } else {
        DrawShoreline(rc);
        DrawCharts(rc);
        DrawBathymetry(rc);
        if (MainViewport.TileMap.Active && ChartSources.webTiles)
            ChartSources.webTiles(rc);
    }
    CopyIntoChartCache(rc);
    RememberComposedView(rc);
    MainViewport.ViewChanged = MainViewport.ViewMoved = false;
}

bool MoveChartLayer(RenderContext& rc)
{
    const Viewport& v = MainViewport;
    const gfx::SizeU size = rc.Target.PixelSize();
    const float scale = rc.Target.DeviceScale();
    if (!Composed.kept || !LayerMovesWithTheView(v) || v.Zoom != Composed.zoom || size != Composed.pixels ||
        scale != Composed.scale || RenderingCoastlines.Level() != Composed.level || !rc.ChartBitmap)
        return false;
    // Whole pixels, up to the rounding of the offsets' sums.
    const double px = (v.TransX - Composed.transX) * scale, py = (v.TransY - Composed.transY) * scale;
    const double dx = std::round(px), dy = std::round(py);
    if (!(std::fabs(px - dx) < 1e-6 && std::fabs(py - dy) < 1e-6 && std::fabs(dx) < size.width &&
          std::fabs(dy) < size.height))
        return false;
    const gfx::Bitmap& cache = rc.ChartBitmap;
    if (!ChartSpare || ChartSpare.PixelSize().width != size.width || ChartSpare.PixelSize().height != size.height ||
        ChartSpare.DeviceScale() != cache.DeviceScale() || ChartSpare.Mode() != cache.Mode())
        ChartSpare = gfx::Bitmap::Create(size, cache.DeviceScale(), cache.Mode());
    if (!ChartSpare)
        return false;
    // The uncovered columns over the whole height, then the uncovered rows
    // beside them, in pixels.
    const int ix = int(dx), iy = int(dy);
    const std::uint32_t w = size.width, h = size.height, ax = std::uint32_t(std::abs(ix)),
                        ay = std::uint32_t(std::abs(iy));
    const gfx::RectU strips[2] = {ix > 0 ? gfx::RectU{0, 0, ax, h} : gfx::RectU{w - ax, 0, w, h},
                                  {ix > 0 ? ax : 0, iy > 0 ? 0 : h - ay, ix > 0 ? w : w - ax, iy > 0 ? ay : h}};
    gfx::Canvas canvas(ChartSpare);
    std::swap(rc.Target, canvas);
    rc.Target.BeginDraw();
    for (const gfx::RectU& strip : strips) {
        if (!(strip.left < strip.right && strip.top < strip.bottom))
            continue;
        rc.Target.SetTransform(gfx::Matrix3x2::Identity());
        rc.Target.PushAxisAlignedClip({float(strip.left) / scale, float(strip.top) / scale,
                                       float(strip.right) / scale, float(strip.bottom) / scale},
                                      gfx::AntialiasMode::Aliased);
        rc.Target.Clear(SeaColour());
        DrawShoreline(rc);
        DrawCharts(rc);
        DrawBathymetry(rc);
        rc.Target.SetTransform(gfx::Matrix3x2::Identity());
        rc.Target.PopAxisAlignedClip();
    }
    rc.Target.EndDraw();
    std::swap(rc.Target, canvas);
    ChartWrap.Move(ix, iy, size);
    for (const gfx::RectU& strip : strips)
        StoreWrapped(rc.ChartBitmap, ChartWrap, ChartSpare, strip);
    Composed.transX = v.TransX;
    Composed.transY = v.TransY;
    MainViewport.ViewMoved = false;
    return true;
}

void PaintChartCache(RenderContext& rc)
{
    if (rc.Target.Unrestricted()) {
        PaintWrapped(rc.Target, rc.ChartBitmap, ChartWrap, CurrentFrame.pixels, WrappedPaint::Copy);
        return;
    }
    if (!Unwrap(rc.ChartBitmap, ChartWrap, ChartSpare))
        return;
    rc.Target.DrawBitmap(rc.ChartBitmap, CurrentFrame.dips, 1.0f, gfx::Interpolation::Linear);
}

void DrawVectorChartLayer(RenderContext& rc)
{
    if (!MainViewport.VectorActive)
        return;
    if (MainViewport.TypeVector == 0) {
        ChartDatabase* db = ChartSources.s57Database;
        if (!db || !db->IsLoaded() || !ChartSources.s52Ready)
            return;
        ChartViewPort vp = MakeChartViewPort(MainViewport, Settings.Map.ChartMinScaleFactor,
                                             Settings.Map.ChartMaxScaleFactor);
        vp.opacity = Settings.Map.OpacityVector;
        ProjectAtTheViewsScale(vp, MainViewport);
        db->Render(rc, MainViewport, vp);
        // A cell whose reader died as it opened now (it changed since the build).
        for (const RefusedCell& cell : db->TakeRefusedCells())
            LogRefusedCell(cell);
        if (MainViewport.OutlinesVector)
            db->DrawOutlines(rc, MainViewport, vp);
        if (ChartMemoryIsShort(AvailablePhysicalMB, ProcessMemoryMB)) {
            // One release pass at a time, joined by the next (the database's
            // own guard), in place of a thread started and forgotten.
            if (ChartSources.releaseCharts)
                ChartSources.releaseCharts();
            else
                db->StartReleaseThread();
        }
    } else if (MainViewport.TypeVector == 1) {
        if (!ChartSources.cm93Render || !ChartSources.s52Ready)
            return;
        ChartSources.cm93Render(rc);
        if (MainViewport.OutlinesVector && ChartSources.cm93Outlines)
            ChartSources.cm93Outlines(rc);
    }
}

void DrawRasterChartLayer(RenderContext& rc)
{
    if (!MainViewport.RasterActive)
        return;
    if (MainViewport.TypeRaster == 0) {
        if (!ChartSources.bsbRender || !ChartSources.bsbRender(rc))
            return;
        if (ChartSources.bsbOutlines)
            ChartSources.bsbOutlines(rc);
        if (ChartMemoryIsShort(AvailablePhysicalMB, ProcessMemoryMB) && ChartSources.bsbReleaseUnselected)
            ChartSources.bsbReleaseUnselected(rc);
    } else if (MainViewport.TypeRaster == 1) {
        if (!ChartSources.plexaRender || !ChartSources.plexaRender(rc))
            return;
        if (ChartSources.plexaOutlines)
            ChartSources.plexaOutlines(rc);
    }
}

void DrawCoastAttribution(RenderContext& rc)
{
    const float width = CurrentFrame.dips.right;
    const float bottom = CurrentFrame.dips.bottom - 23.0f;  // above the status strip
    DrawAttributionBox(rc, {width - 130.0f, bottom - 13.0f, width, bottom}, OsmAttribution, rc.TextShell9);
}
