#pragma once
#include "charts/Bsb.h"
#include "charts/ChartFileRecord.h"
#include "charts/ChartViewPort.h"
#include "charts/VOSKRegion.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class RenderContext;
struct Viewport;
namespace gfx {
class Brush;
class Canvas;
}  // namespace gfx

// The BSB/KAP charts of the user's raster chart folders. The folders are
// scanned once and the charts found are listed in "Config/DatabaseBSB";
// later starts read that list instead (each chart's header is still read).
// Every frame selects the charts whose scale suits the view and that show
// in it, gives each the part of the view no finer chart covers, and draws
// them coarsest first.
class BsbChartSet {
public:
    // Scans the folders when `rebuild` is set or the list file is missing,
    // else reads the list file; `loaded` is the result.
    BsbChartSet(const std::filesystem::path& listFile, const std::vector<std::string>& folders, bool rebuild);
    ~BsbChartSet();
    BsbChartSet(const BsbChartSet&) = delete;
    BsbChartSet& operator=(const BsbChartSet&) = delete;

    bool Clear();
    // The folders' "*.kap" files (extension in any case), each folder in the
    // order of its listing; true when the list file was written with at least
    // one chart.
    bool Rebuild();
    // True when the list file held at least one record.
    bool LoadListFile();

    // The view size and the display's pixels per metre, which place the
    // charts' scale window.
    void SetViewPort(const Viewport& view, const ChartViewPort& vp);
    void Render(RenderContext& rc, const ChartViewPort& vp, const Viewport& view, const VOSKRegion& region);
    void Render(gfx::Canvas& target, const ChartViewPort& vp, const Viewport& view, const VOSKRegion& region,
                const gfx::Brush& highlightBrush);
    // False when no chart is selected.
    bool SelectCharts(const ChartViewPort& vp, const Viewport& view);
    VOSKRegion BuildChartRegion(const Bsb& chart, const ChartViewPort& vp, const Viewport& view) const;
    // Every chart's outline, when the view's OutlinesRaster is on.
    void DrawOutlines(RenderContext& rc, const Viewport& view, const ChartViewPort& vp);
    // The rows of the charts that are ready but not drawn in the view.
    void ReleaseUnselected();

    std::vector<std::unique_ptr<Bsb>> charts;
    std::vector<int> renderOrder;  // the last selection, coarsest first
    std::vector<ChartFileRecord> records;
    bool loaded = false;
    std::vector<std::string> folders;
    std::filesystem::path listFile;
    int viewWidth = 0, viewHeight = 0;
    double canvasScaleFactor = 0.0;  // display pixels per metre; 0 until SetViewPort
    ChartViewPort view;
    // By 1 / native scale, then by chart index from the last: among charts
    // of one scale the later one comes first (drawn under the others).
    std::map<std::pair<double, int>, int> selection;
};
