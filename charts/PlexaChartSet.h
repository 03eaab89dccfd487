#pragma once
#include "charts/PlexaChartItem.h"
#include "charts/VOSKRegion.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class RenderContext;
struct ChartViewPort;
struct Viewport;
namespace gfx {
class Canvas;
}

// The tiles of one selected chart placed in the view.
struct PlexaChartPlacement {
    std::int32_t chartIndex = 0;
    std::vector<PlexaTilePlacement> tiles;
    bool visible = false;
};

// Every Plexa chart of the user's Plexa folders. Each render selects the
// charts whose native scale suits the view, places their tiles, hides the
// tiles that finer charts already cover, draws the rest coarsest first and
// closes the charts' library handles again.
class PlexaChartSet {
public:
    explicit PlexaChartSet(const std::vector<std::string>& folders);
    ~PlexaChartSet() = default;
    PlexaChartSet(const PlexaChartSet&) = delete;
    PlexaChartSet& operator=(const PlexaChartSet&) = delete;

    // The "*.plexa" files (extension in any case) of each folder; true when
    // one opened.
    bool ScanFolders(const std::vector<std::string>& folders);
    bool Clear();
    // True when at least one chart is to be drawn.
    bool SelectCharts(const Viewport& view, const ChartViewPort& vp);
    void Render(gfx::Canvas& target, const ChartViewPort& vp, const Viewport& view);
    void Render(RenderContext& rc, const ChartViewPort& vp, const Viewport& view);
    // Outlines and titles of every chart, when the view's OutlinesRaster is on.
    void DrawOutlines(gfx::Canvas& target, const Viewport& view, const gfx::Brush& outline,
                      const gfx::Brush& label, const gfx::TextFormat& labelFormat);
    void DrawOutlines(RenderContext& rc, const Viewport& view);

    std::vector<std::unique_ptr<PlexaChartItem>> charts;
    std::vector<std::int32_t> displayList;  // coarsest first
    bool hasCharts = false;
    std::vector<std::string> folders;
    std::map<std::int32_t, std::int32_t> scaleMap;  // native-scale key -> chart index
    std::vector<PlexaChartPlacement> placements;    // finest first
    VOSKRegion coveredRegion;
};

// Whether a chart of native scale c suits a view of scale denominator s
// (the coverage test aside): every bound strict.
bool PlexaScaleWindow(float s, float c);
