/*
 * Serves charts from memory: a test fills the driver's map of cells, charts come from NewChart and
 * are filled by Init, and the driver counts opens, keeps refusals and logs draws for the test to
 * read back. Mode 1 gives a chart its extent, and mode 0 adds scale and coverage and makes it
 * ready to render. Charts enter themselves in the driver's live set and leave it when destroyed,
 * so the driver must outlive them. MakeView is independent of this and derives a Viewport's edges
 * from its transform.
 */
#pragma once
// A small chart class and cell driver for testing the chart framework
// without S-57 cells, and a map view made from its transform.
#include "charts/ChartBase.h"
#include "platform/ui/PostToUi.h"
#include "charts/ChartDatabase.h"
#include "charts/ChartViewPort.h"
#include "core/Viewport.h"

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// What a fake cell holds, keyed by its path.
struct FakeCell {
    int scale = 50000;
    ChartExtent extent{};
    std::vector<CoveragePolygon> coverage;
    bool failHeader = false, failOpen = false;
    std::string refusal;  // given for a failed open: its reader died on it
};

// Takes west before south, while the extent is stored south, west, north, east and the coverage as
// latitude, longitude pairs. BoxCell(50000, -1, 50, 1, 52) gives the extent {50, -1, 52, 1} and
// the ring (52,-1), (52,1), (50,1), (50,-1), whose first point is not repeated at the end.
inline FakeCell BoxCell(int scale, double west, double south, double east, double north)
{
    FakeCell c;
    c.scale = scale;
    c.extent = {south, west, north, east};
    c.coverage = {{{float(north), float(west)}, {float(north), float(east)}, {float(south), float(east)},
                   {float(south), float(west)}}};
    return c;
}

class FakeChart : public ChartBase {
public:
    explicit FakeChart(std::set<const FakeChart*>* live = nullptr) : live_(live)
    {
        chartType = ChartTypeS57;
        chartFamily = ChartFamilyVector;
        nativeScale = 1;
        depthUnits = DepthMetres;
        if (live_) {
            std::lock_guard lock(LiveMutex());
            live_->insert(this);
        }
    }
    ~FakeChart() override
    {
        // A chart deleted while it draws is the fault the lock prevents.
        if (drawing) ++DeletedWhileDrawing();
        if (!ui::OnUiThread()) ++DeletedOffUiThread();
        if (live_) {
            std::lock_guard lock(LiveMutex());
            live_->erase(this);
        }
    }
    double GetMinUsableScale(double, bool) override { return 1.0; }
    double GetMaxUsableScale(double, int) override { return 1e9; }
    // Writes e even when it returns false; the extent counts once Init has set haveExtent.
    bool GetChartExtent(ChartExtent& e) override
    {
        e = extent;
        return haveExtent;
    }

    ChartExtent extent{};
    bool haveExtent = false;
    std::atomic<bool> drawing{false};
    // One mutex for the live sets of all charts, so a test that reads a set while other threads
    // make or delete charts must hold it too.
    static std::mutex& LiveMutex()
    {
        static std::mutex m;
        return m;
    }
    // Counts for the whole process and is not reset here, so a test has to allow for what earlier
    // ones left.
    static std::atomic<int>& DeletedWhileDrawing()
    {
        static std::atomic<int> n{0};
        return n;
    }
    static std::atomic<int>& DeletedOffUiThread()
    {
        static std::atomic<int> n{0};
        return n;
    }

private:
    std::set<const FakeChart*>* live_;
};

class FakeDriver : public ChartCellDriver {
public:
    std::unique_ptr<ChartBase> NewChart() override { return std::make_unique<FakeChart>(&live); }
    int Init(ChartBase& chart, const std::wstring& path, int mode) override
    {
        // Counted before the lookup, so an open of an unknown path counts as well.
        ++(mode == 1 ? headerOpens : fullOpens)[path];
        const auto it = cells.find(path);
        if (it == cells.end()) return 1;
        const FakeCell& c = it->second;
        // Refusals are keyed by address, which a later chart may reuse; clearing first keeps an
        // old reason from being told for this open.
        refusals[&chart].clear();
        if ((mode == 1 && c.failHeader) || (mode == 0 && c.failOpen)) {
            refusals[&chart] = c.refusal;
            return 1;
        }
        auto& fake = static_cast<FakeChart&>(chart);
        fake.fullPath = path;
        fake.description = path;
        fake.extent = c.extent;
        fake.haveExtent = true;
        if (mode == 0) {
            fake.nativeScale = c.scale;
            fake.coverage = c.coverage;
            fake.readyToRender = true;
        }
        return 0;
    }
    std::string Refusal(const ChartBase& chart) const override
    {
        const auto it = refusals.find(&chart);
        return it == refusals.end() ? std::string() : it->second;
    }
    bool RenderRegion(ChartBase& chart, RenderContext&, const ChartViewPort&, const VOSKRegion& region) override
    {
        auto& fake = static_cast<FakeChart&>(chart);
        fake.drawing = true;
        drawn.push_back({chart.fullPath, region});
        // Runs while the drawing flag is up, so a test can act in the middle of a draw.
        if (onDraw) onDraw();
        fake.drawing = false;
        return true;
    }

    std::map<std::wstring, FakeCell> cells;
    std::map<std::wstring, int> headerOpens, fullOpens;
    std::map<const ChartBase*, std::string> refusals;
    std::vector<std::pair<std::wstring, VOSKRegion>> drawn;
    std::function<void()> onDraw;
    std::set<const FakeChart*> live;
};

// A view of width x height DIPs (DPI 1) whose top-left corner is at
// (west, north), at `zoom` pixels per degree.
inline Viewport MakeView(double west, double north, double zoom, int width, int height, double scale = 50000)
{
    Viewport v;
    v.DpiX = v.DpiY = 1.0f;
    v.ClientWidth = width;
    v.ClientHeight = height;
    v.Zoom = zoom;
    v.TransX = -west * zoom;
    v.TransY = MercatorY(north) * zoom;
    v.West = float(west);
    // Not wrapped at 180: a view from 170 that is 70 degrees wide ends at 240.
    v.East = float(west + width / zoom);
    v.North = float(north);
    // YToLat works from the transform, so Zoom and TransY must be set before this.
    v.South = v.YToLat(height);
    v.CentreLon = (v.West + v.East) / 2;
    v.CentreLat = (v.North + v.South) / 2;
    v.ScaleDenominator = scale;
    return v;
}
