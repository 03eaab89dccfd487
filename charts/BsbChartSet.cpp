/*
 * Opens the charts found in the folders or named in the list file, then decides for a given view
 * which of them are drawn and in which part of it. Render runs SelectCharts first, which writes
 * each chart's selected flag and clipRegion, the state that RenderRegion and ReleaseUnselected
 * then read. SetViewPort has to come before that, because the scale limits of each chart are
 * worked out from canvasScaleFactor and viewWidth. A chart that fails to open is logged and left
 * out, and the rest go on loading.
 */
#include "charts/BsbChartSet.h"

#include "charts/CoverageRegion.h"
#include "core/FileNames.h"
#include "core/FileUtilities.h"
#include "core/ProgramLog.h"
#include "core/Viewport.h"
#include "platform/gfx/Canvas.h"
#include "render/RenderContext.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace {
// Native scales above this belong to world overviews: they claim the view.
constexpr int kWorldScale = 90000000;

std::string Lower(std::string text)
{
    // std::tolower is undefined for negative values other than EOF, and a UTF-8 byte above 127 is
    // negative where char is signed.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}
// A chart left out of the set, named in the program's log with the reason.
void LogSkipped(const Bsb& chart)
{
    ProgramLog::Line("BSB chart not read: " + chart.path + ": " + BsbHeaderText(chart.headerCode));
}
}  // namespace

BsbChartSet::BsbChartSet(const std::filesystem::path& file, const std::vector<std::string>& folderList, bool rebuild)
    : folders(folderList), listFile(file)
{
    loaded = rebuild || !FileExists(listFile) ? Rebuild() : LoadListFile();
}

BsbChartSet::~BsbChartSet() { Clear(); }

bool BsbChartSet::Clear()
{
    charts.clear();
    renderOrder.clear();
    selection.clear();
    loaded = false;
    return true;
}

bool BsbChartSet::Rebuild()
{
    std::error_code ec;
    std::filesystem::remove(listFile, ec);
    Clear();
    records.clear();
    for (const std::string& folder : folders) {
        std::vector<std::string> names;
        ListFilesNarrow(ToPath(folder) / "*", names);
        for (const std::string& fileName : names) {
            if (Lower(GetExtension(fileName)) != "kap") continue;
            auto chart = std::make_unique<Bsb>();
            if (chart->Open(PathToText(ToPath(folder) / fileName)))
                charts.push_back(std::move(chart));
            else
                LogSkipped(*chart);
        }
    }
    std::vector<ChartFileRecord> list;
    for (const auto& chart : charts) list.push_back(ChartFileRecord::FromChart(*chart));
    // The list is written before the emptiness test, so a scan that finds no chart still writes
    // its list and returns false.
    return WriteChartListFile(listFile, list) && !list.empty();
}

bool BsbChartSet::LoadListFile()
{
    Clear();
    records.clear();
    ReadChartListFile(listFile, records);
    // A record whose chart fails to open stays in records, so indexes into records and charts may
    // differ and the result can be true with no chart loaded.
    for (const ChartFileRecord& record : records) {
        auto chart = std::make_unique<Bsb>();
        if (chart->Open(record.path))
            charts.push_back(std::move(chart));
        else
            LogSkipped(*chart);
    }
    return !records.empty();
}

void BsbChartSet::SetViewPort(const Viewport& viewport, const ChartViewPort& vp)
{
    viewWidth = viewport.ClientWidth;
    viewHeight = viewport.ClientHeight;
    view = vp;
    // A 1920 pixel desktop 480 mm wide gives 1920 / 0.48 = 4000 pixels per metre.
    canvasScaleFactor =
        viewport.ScreenWidthMm > 0 ? viewport.DesktopWidth / (viewport.ScreenWidthMm / 1000.0) : 0.0;
}

VOSKRegion BsbChartSet::BuildChartRegion(const Bsb& chart, const ChartViewPort& vp, const Viewport& viewport) const
{
    const VOSKRegion screen(vp.rect);
    VOSKRegion r = screen;
    const int n = int(chart.coverageCopy.size());
    if (n >= 3) {
        r = BuildCoverageWxRegion(viewport, vp, screen, n, chart.coverageCopy.data(), chart.nativeScale);
        if (r.IsEmpty()) r = VOSKRegion(0, 0, 0, 0);
    }
    if (chart.nativeScale > kWorldScale) r = screen;
    r.ODoIntersect(screen);
    // RenderRegion skips the clip when clipRegion is not Ok, so such a region is replaced here by
    // one of zero size.
    if (!r.IsOk()) r = VOSKRegion(0, 0, 0, 0);
    return r;
}

bool BsbChartSet::SelectCharts(const ChartViewPort& vp, const Viewport& viewport)
{
    bool any = false;
    const double s = vp.chartScale;
    for (const auto& chart : charts) {
        const double a = chart->GetMaxUsableScale(canvasScaleFactor, viewWidth);
        const double b = chart->GetMinUsableScale(canvasScaleFactor, true);
        if (s > vp.chartMinScaleFactor * b && s < vp.chartMaxScaleFactor * a) {
            chart->clipRegion = BuildChartRegion(*chart, vp, viewport);
            chart->selected = !chart->clipRegion.IsEmpty();
        } else {
            chart->clipRegion = VOSKRegion(0, 0, 0, 0);
            chart->selected = false;
        }
        any = any || chart->selected;
    }
    selection.clear();
    renderOrder.clear();
    if (!any) return false;

    // A 1:50000 chart gets the key 0.00002 and a 1:10000 chart 0.0001, so the map runs from coarse
    // to fine; the index in the key keeps charts of equal scale apart.
    for (int i = 0; i < int(charts.size()); ++i)
        if (charts[i]->selected) selection[{1.0 / charts[i]->nativeScale, -i}] = i;
    // Finer charts cover coarser ones.
    VOSKRegion covered(0, 0, 0, 0);
    // Walking from the finest chart back, each one loses what finer charts took and then adds the
    // remainder to covered.
    for (auto it = selection.rbegin(); it != selection.rend(); ++it) {
        VOSKRegion& clip = charts[it->second]->clipRegion;
        if (!covered.IsEmpty()) clip.ODoSubtract(covered);
        covered.ODoUnionWithRegion(clip);
    }
    // Charts left with nothing are dropped. The finest one had nothing subtracted, so at least one
    // stays and the result is true.
    for (auto it = selection.begin(); it != selection.end();) {
        Bsb& chart = *charts[it->second];
        if (chart.clipRegion.IsEmpty()) {
            chart.selected = false;
            it = selection.erase(it);
        } else {
            renderOrder.push_back(it->second);
            ++it;
        }
    }
    return true;
}

void BsbChartSet::Render(RenderContext& rc, const ChartViewPort& vp, const Viewport& viewport, const VOSKRegion& region)
{
    Render(rc.Target, vp, viewport, region, rc.Red25);
}

void BsbChartSet::Render(gfx::Canvas& target, const ChartViewPort& vp, const Viewport& viewport,
                         const VOSKRegion& region, const gfx::Brush& highlightBrush)
{
    if (charts.empty() || !SelectCharts(vp, viewport)) return;
    // Regions are in window pixels and the canvas draws in DIPs; a scale of 0 or less counts as 1.
    const float sx = vp.dpiX > 0.0f ? vp.dpiX : 1.0f, sy = vp.dpiY > 0.0f ? vp.dpiY : 1.0f;
    for (const auto& [key, index] : selection) {
        Bsb& chart = *charts[index];
        chart.RenderRegion(target, vp, viewport, region);
        if (!chart.highlight) continue;
        for (VOSKRegionIterator it(chart.clipRegion); it.HaveRects(); it.Next()) {
            const RegionRect r = it.GetRect();
            // Whole rectangles: the region's rectangles meet without seams.
            target.FillRectangle({r.x / sx, r.y / sy, (r.x + r.width) / sx, (r.y + r.height) / sy}, highlightBrush);
        }
    }
}

void BsbChartSet::DrawOutlines(RenderContext& rc, const Viewport& viewport, const ChartViewPort& vp)
{
    if (!viewport.OutlinesRaster) return;
    for (const auto& chart : charts) chart->DrawOutline(rc, viewport, vp);
}

void BsbChartSet::ReleaseUnselected()
{
    // selected dates from the last SelectCharts, so call this after the view has been drawn.
    for (const auto& chart : charts)
        if (chart->IsReadyToRender() && !chart->selected) chart->ReleaseRasterData();
}
