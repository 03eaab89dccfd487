#pragma once
// A CM93 chart tree shown as one chart: one cm93chart per scale, made when
// first needed, and for every view the scale that fits it and has data at
// its centre.
#include "charts/ChartViewPort.h"
#include "vector/CM93Dictionary.h"
#include "vector/ObjectQueryText.h"
#include "vector/cm93chart.h"
#include "vector/s57chart.h"

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class RenderContext;

class cm93compchart : public s57chart {
public:
    cm93compchart();
    ~cm93compchart() override;

    double GetMinUsableScale(double canvasScaleFactor, bool allowOverZoom) override;
    double GetMaxUsableScale(double canvasScaleFactor, int canvasWidth) override;
    int GetNativeScale() const override;
    std::wstring GetName() const;

    // 0 done, 2 neither file nor folder, or no dictionary. Mode 0 opens
    // fully, 1 reads only the header, 2 only sets the prefix.
    int Init(const std::filesystem::path& path, int mode);
    void CreateHeaderData();

    int PickScaleIndex(const ChartViewPort& vp) const;
    int SelectScale(const ChartViewPort& vp, int scaleIndex, bool allowFiner);
    void SetVPParms(const ChartViewPort& vp);
    void RefreshScalePresence(double lat, double lon);
    // The composite and its scale charts take the scheme (1 day, 2 dusk,
    // 3 night) when it is not theirs yet.
    void FollowColourScheme(int scheme);
    // Destroys the scale charts a selection dropped (their caches written);
    // a dropped `current` goes back to its slot, or gives way to the chart
    // that took the slot since.
    void ReleaseDroppedCharts();

    static double NominalDisplayScale(int scaleIndex);

    // The quilt: the window part covered by `current`'s loaded coverage,
    // and the render region of every scale chart for the view.
    VOSKRegion GetCoverageRegion(const ChartViewPort& vp, const VOSKRegion& screen);
    void ComputeScaleRegions(const ChartViewPort& vp);
    // Draws the quilt into the context's window target; false when no
    // chart is current.
    bool DoRenderRegionViewOnD2D(RenderContext& rc, const ChartViewPort& vp, const VOSKRegion& region);
    bool RenderViewOnD2D(RenderContext& rc, const ChartViewPort& vp);
    // The coverage outlines of the scales finer than the chosen one.
    bool DrawCellOutlines(RenderContext& rc, const ChartViewPort& vp);
    // The scale chart that owns the position in the last quilt, or none.
    s57chart* ChartAtPoint(double lat, double lon, const ChartViewPort& vp);
    ListOfObjRazRules* GetObjectsAtPosition(float lat, float lon, float radius, const ChartViewPort& vp) override;
    // Fills the object-query text and gives the window title.
    void SetChartInfoText(const std::function<void(const std::wstring&)>& setTitle, RichTextSink& text, float lat,
                          float lon, float radius, const ChartViewPort& vp, const ObjectQueryStyle& style);
    // One coverage polygon in the context's green; false (nothing drawn)
    // when it would cross the window's wrap.
    bool DrawOutline(RenderContext& rc, const ChartViewPort& vp, std::vector<ChartPixel>& points,
                     const M_COVR_Desc& desc);

    // The slots that answer for `current` (nothing when none is current)
    // or for every scale chart.
    ThumbData* GetThumbData() override { return nullptr; }
    ThumbData* UpdateThumbShip(float, float) override { return nullptr; }
    void GetCanvasRegion(const ChartViewPort& vp, VOSKRegion& region) override;
    void GetPointPix(ObjRazRules* rules, const double* points, ChartPixel* pixels, int count) override;
    void GetPointPixSingle(ObjRazRules* rules, float y, float x, ChartPixel& pixel) override;
    void GetPixPoint(int x, int y, double& lat, double& lon, const ChartViewPort& vp) override;
    bool AdjustViewPort(const ChartViewPort& last, ChartViewPort& proposed) override;
    void UpdateLookups(s57chart* owner) override;
    std::unordered_map<int32_t, std::unique_ptr<VE_Element>>& GetEdgeTable() override;
    std::unordered_map<int32_t, std::unique_ptr<VC_Element>>& GetConnNodeTable() override;
    void InvalidateCache() override;
    void DeletePixelCache() override;

    std::unique_ptr<CM93Dictionary> dict;
    std::unique_ptr<cm93manager> manager;
    std::array<std::unique_ptr<cm93chart>, 8> scale_charts;
    std::array<std::uint8_t, 8> scale_present{};
    cm93chart* current = nullptr;
    int scale_index = -1;
    std::filesystem::path prefix;
    ChartViewPort last_view;
    // Charts dropped by a selection, kept alive while a caller may still
    // hold the `current` it saved.
    std::vector<std::unique_ptr<cm93chart>> dropped;

private:
    // The scale chart whose render region holds the position, after the
    // quilt of the view; `current` for a view that is not valid.
    cm93chart* OwnerAt(double lat, double lon, const ChartViewPort& vp);
    cm93chart* CreateScaleChart(int scaleIndex);
    // `current` = the chart kept aside, back in its slot when a selection
    // since dropped it.
    void RestoreCurrent(cm93chart* kept);
    // Walks to coarser scales from `scale_index`, handing each its patch of
    // the uncovered part until none is left; `current` is put back after.
    void PatchWithCoarserScales(const ChartViewPort& v, const VOSKRegion& screen, VOSKRegion& uncovered,
                                const std::function<void(cm93chart&, const VOSKRegion&)>& take);
};
