#include "mapview/ChartLayer.h"

#include "charts/ChartDatabase.h"
#include "charts/ChartViewPort.h"
#include "charts/CoastlineReader.h"
#include "core/Settings.h"
#include "core/Viewport.h"
#include "shellstate/ShellState.h"
#include "mapview/RenderFrame.h"
#include "render/AttributionBox.h"
#include "render/RenderContext.h"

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

void CopyIntoChartCache(RenderContext& rc)
{
    rc.Target.Flush();
    rc.ChartBitmap.CopyFromBitmap({0, 0}, rc.Target.TargetBitmap(), CurrentFrame.pixels);
}

void DrawShoreline(RenderContext& rc)
{
    if (!MainViewport.ShowShorelines)
        return;
    RenderingCoastlines.FillLand(rc, MainViewport, rc.Theme(ThemeSlotId::GshhsColorLand),
                                 rc.Theme(ThemeSlotId::GshhsColorSea));
    RenderingCoastlines.DrawCoastline(rc, MainViewport, rc.Theme(ThemeSlotId::GshhsColorCoast));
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
    MainViewport.ViewChanged = false;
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
