/*
 * Finds the chart files in a list of folders and, for a given view, works out which charts and
 * which of their tiles to draw. SelectCharts is the centre: it fills scaleMap, then placements,
 * then coveredRegion and displayList, each step building on the ones before, and Render draws from
 * what it left. These members refer to a chart by its index in charts, so they hold only while
 * that vector is unchanged. Drawing the outlines uses none of this selection and goes through the
 * whole vector.
 */
#include "charts/PlexaChartSet.h"

#include "charts/BoundingBox.h"
#include "charts/ChartViewPort.h"
#include "core/FileNames.h"
#include "core/FileUtilities.h"
#include "core/Viewport.h"
#include "platform/gfx/Canvas.h"
#include "render/RenderContext.h"

#include <chrono>
#include <thread>

namespace {

// Changes only the bytes A to Z, so the bytes of letters outside ASCII pass through untouched and
// the locale plays no part.
std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

} // namespace

// The first band that s reaches decides. A view at 50000 takes native scales above 37500 and below
// 600000; one at exactly 40000 falls to the last band and takes those above 40000 and below
// 320000.
bool PlexaScaleWindow(float s, float c)
{
    if (s >= 1000000.0f)
        return 0.5f * s < c && c < 10.0f * s;
    if (s > 500000.0f)
        return 0.75f * s < c && c < 16.0f * s;
    if (s > 40000.0f)
        return 0.75f * s < c && c < 12.0f * s;
    return s < c && c < 8.0f * s;
}

PlexaChartSet::PlexaChartSet(const std::vector<std::string>& folderList) { ScanFolders(folderList); }

// Charts keep the order of the folders and of the listing within each. A file that Open refuses
// leaves no entry, as its item is destroyed with the unique_ptr.
bool PlexaChartSet::ScanFolders(const std::vector<std::string>& folderList)
{
    folders = folderList;
    charts.clear();
    for (const std::string& folder : folders) {
        std::vector<std::string> names, chartNames;
        ListFilesNarrow(ToPath(folder) / "*", names);
        for (const std::string& name : names) {
            const std::string extension = LowerAscii(GetExtension(name));
            if (extension.size() == 5 && extension == "plexa")
                chartNames.push_back(name);
        }
        // The counter is compared before it is raised, so the pause comes after the 22nd file of a
        // folder and after every further 22, whether or not those files opened.
        int tried = 0;
        for (const std::string& name : chartNames) {
            auto chart = std::make_unique<PlexaChartItem>();
            if (chart->Open(PathToText(ToPath(folder) / name)))
                charts.push_back(std::move(chart));
            // A long folder leaves the interface a breath now and then.
            if (tried++ > 20) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                tried = 0;
            }
        }
    }
    hasCharts = !charts.empty();
    return hasCharts;
}

// The index lists go together with the charts they point into; folders stays.
bool PlexaChartSet::Clear()
{
    charts.clear();
    scaleMap.clear();
    placements.clear();
    displayList.clear();
    hasCharts = false;
    return true;
}

// Placements and the display list are rebuilt only once some chart qualifies. When none does they
// keep their earlier contents, so a caller must go by the result.
bool PlexaChartSet::SelectCharts(const Viewport& view, const ChartViewPort& vp)
{
    if (charts.empty())
        return false;
    const float s = vp.chartScale;
    bool any = false;
    for (auto& chart : charts) {
        const float c = float(chart->NativeScale());
        // From 1000000 upward the scale alone decides; below that a chart must also meet the view.
        chart->selected = PlexaScaleWindow(s, c) && (s >= 1000000.0f || chart->MeetsView(vp));
        any = any || chart->selected;
    }
    if (!any)
        return false;

    // Charts of one native scale each get a key of their own, one below the
    // last one taken.
    scaleMap.clear();
    // The map sorts by key, so walking it runs from the finest chart to the coarsest. Three charts
    // at 50000 take the keys 50000, 49999 and 49998; without the step down each would replace the
    // one before.
    for (std::size_t i = 0; i < charts.size(); ++i) {
        if (!charts[i]->selected)
            continue;
        std::int32_t key = charts[i]->NativeScale();
        while (scaleMap.count(key))
            --key;
        scaleMap[key] = std::int32_t(i);
    }

    placements.clear();
    const BoundingBox viewBox(0.0, 0.0, vp.pixWidth, vp.pixHeight);
    for (const auto& [key, index] : scaleMap) {
        PlexaChartItem& chart = *charts[std::size_t(index)];
        PlexaChartPlacement placement;
        placement.chartIndex = index;
        for (std::int32_t t = 0; t < std::int32_t(chart.tiles.size()); ++t) {
            const PlexaTileInfo& tile = chart.tiles[std::size_t(t)];
            if (tile.width <= 0 || tile.height <= 0)
                continue;
            // Two opposite corners place the tile: its top left pixel and the point just past its
            // bottom right, which is why right and bottom are exclusive. PixelToGeo reopens a
            // closed chart, so the handle may be open from here until Render closes it.
            double lon1 = 0, lat1 = 0, lon2 = 0, lat2 = 0;
            if (!chart.PixelToGeo(tile.t4, tile.t5, lon1, lat1) ||
                !chart.PixelToGeo(tile.t4 + tile.width, tile.t5 + tile.height, lon2, lat2))
                continue;  // a tile without a place is not drawn
            const ChartPixel a = GeoToPixel(view, lat1, lon1), b = GeoToPixel(view, lat2, lon2);
            if (viewBox.Intersect(BoundingBox(a.x, a.y, b.x, b.y), 0.0) == 2)
                continue;
            placement.tiles.push_back({t, a.x, b.x, a.y, b.y, b.x - a.x, b.y - a.y, true});
        }
        placements.push_back(std::move(placement));
    }

    const VOSKRegion screen(0, 0, vp.pixWidth + 1, vp.pixHeight + 1);
    coveredRegion = VOSKRegion(0, 0, 0, 0);
    // This must run finest first: a tile is tested against the area claimed by the tiles before
    // it, those of its own chart included. In the reverse order coarse tiles would claim the area
    // and hide finer ones.
    for (PlexaChartPlacement& placement : placements) {
        const VOSKRegion coverage = charts[std::size_t(placement.chartIndex)]->GetCoverageRegion(screen, view);
        for (PlexaTilePlacement& tile : placement.tiles) {
            VOSKRegion r(tile.left, tile.top, tile.width, tile.height);
            r.ODoIntersect(coverage);
            int bx = 0, by = 0, bw = 0, bh = 0;
            if (r.IsEmpty() || !r.ODoGetExtents(bx, by, bw, bh))
                bx = by = bw = bh = 0;
            auto in = [&](int x, int y) { return coveredRegion.ODoPointIn(x, y) != VOSKRegion::Out; };
            // Tests the four corner pixels of the clipped tile's extents, hence the -1 on the far
            // sides: with bx 10 and bw 5 the columns tested are 10 and 14.
            if (in(bx, by) && in(bx, by + bh - 1) && in(bx + bw - 1, by) && in(bx + bw - 1, by + bh - 1)) {
                tile.visible = false;  // finer charts cover it
            } else {
                // r is already cut to the chart's outline, so the part of a tile beyond that
                // outline does not hide coarser charts.
                r.ODoIntersect(screen);
                coveredRegion.ODoUnionWithRegion(r);
                tile.visible = true;
            }
        }
    }
    displayList.clear();
    for (auto it = placements.rbegin(); it != placements.rend(); ++it) {
        it->visible = false;
        for (const PlexaTilePlacement& tile : it->tiles)
            it->visible = it->visible || tile.visible;
        if (it->visible)
            displayList.push_back(it->chartIndex);
    }
    return !displayList.empty();
}

void PlexaChartSet::Render(gfx::Canvas& target, const ChartViewPort& vp, const Viewport& view)
{
    if (charts.empty() || !SelectCharts(view, vp))
        return;
    // Walking backwards lets finer charts paint over coarser ones where they overlap.
    for (auto it = placements.rbegin(); it != placements.rend(); ++it) {
        if (!it->visible)
            continue;
        PlexaChartItem& chart = *charts[std::size_t(it->chartIndex)];
        if (!chart.noClip)
            chart.PushOutlineClip(target, view);
        for (const PlexaTilePlacement& tile : it->tiles)
            if (tile.visible)
                chart.RenderTile(tile, target, view);
        if (!chart.noClip)
            chart.PopOutlineClip(target);
    }
    // Charts with nothing visible are closed too, since placing their tiles may have reopened
    // them.
    for (const PlexaChartPlacement& placement : placements)
        charts[std::size_t(placement.chartIndex)]->Close();
}

void PlexaChartSet::Render(RenderContext& rc, const ChartViewPort& vp, const Viewport& view)
{
    Render(rc.Target, vp, view);
}

void PlexaChartSet::DrawOutlines(gfx::Canvas& target, const Viewport& view, const gfx::Brush& outline,
                                 const gfx::Brush& label, const gfx::TextFormat& labelFormat)
{
    if (!view.OutlinesRaster)
        return;
    for (auto& chart : charts)
        chart->DrawOutline(target, view, outline, label, labelFormat);
}

void PlexaChartSet::DrawOutlines(RenderContext& rc, const Viewport& view)
{
    if (!view.OutlinesRaster)
        return;
    for (auto& chart : charts)
        chart->DrawOutline(rc, view);
}
