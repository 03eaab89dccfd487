#pragma once
#include "charts/LatLonBox.h"
#include "charts/PlexaRecords.h"
#include "charts/VOSKRegion.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/PathGeometry.h"

#include <cstdint>
#include <string>
#include <vector>

class RenderContext;
struct ChartViewPort;
struct Viewport;
namespace gfx {
class Brush;
class Canvas;
class TextFormat;
}  // namespace gfx

// One tile placed in the view: view pixels, right and bottom exclusive.
struct PlexaTilePlacement {
    std::int32_t tileIndex = 0;
    std::int32_t left = 0, right = 0, top = 0, bottom = 0;
    std::int32_t width = 0, height = 0;
    bool visible = false;
};

// One chart file read through the chart library. The library handle is
// held only while needed: the chart set closes it after each render and the
// operations that need the library reopen the file.
class PlexaChartItem {
public:
    PlexaChartItem() = default;
    ~PlexaChartItem();
    PlexaChartItem(const PlexaChartItem&) = delete;
    PlexaChartItem& operator=(const PlexaChartItem&) = delete;

    // Reads the texts, datum, outline, extent and tile list; the handle stays
    // open. False (the caller discards the item) without a library, a
    // readable file, its information, a datum, or an outline point that
    // converts to a position.
    bool Open(const std::string& path);
    void Close();
    // Chart pixel (column, row) to degrees; reopens when closed.
    bool PixelToGeo(double x, double y, double& lon, double& lat);
    void ComputeExtent();
    // The outline in view pixels (even-odd fill) within the clip.
    VOSKRegion GetCoverageRegion(const VOSKRegion& clip, const Viewport& view);
    bool MeetsView(const ChartViewPort& vp) const;
    // The outline in view coordinates, shifted by a turn where a four-corner
    // chart straddles the view's edge. Points that do not convert are left out.
    std::vector<gfx::PointF> OutlineScreenPolygon(const Viewport& view);

    // Drawing.
    bool PushOutlineClip(gfx::Canvas& target, const Viewport& view);
    void PopOutlineClip(gfx::Canvas& target);
    void RenderTile(const PlexaTilePlacement& placement, gfx::Canvas& target, const Viewport& view);
    void DrawOutline(gfx::Canvas& target, const Viewport& view, const gfx::Brush& outline, const gfx::Brush& label,
                     const gfx::TextFormat& labelFormat);
    void DrawOutline(RenderContext& rc, const Viewport& view);

    std::int32_t NativeScale() const { return info.origScale; }
    bool IsOpen() const { return handle != nullptr; }

    std::string path;
    std::string title;
    PlexaChartHandle handle = nullptr;
    PlexaChartInfo info{};  // its texts are read only while opening
    std::string mapName, comment, scanDate;
    PlexaDatumInfo datum{};
    bool selected = false;
    bool highlighted = false;
    std::int32_t tileCount = 0;
    std::vector<PlexaTileInfo> tiles;  // image pointers null
    bool noClip = false;
    std::vector<PlexaOutlinePoint> outline;         // four-corner: reordered
    std::vector<PlexaOutlinePoint> libraryOutline;  // as the library gave it
    float west = 360.0f, east = -360.0f, south = 90.0f, north = -90.0f;
    LatLonBox extent;
    bool fourCorner = false;
    gfx::PathGeometry clipGeometry;
    bool clipPushed = false;

private:
    // Reopens the file when the handle is null; false when that fails.
    bool EnsureOpen();
};

// The class of a longitude relative to the view's bounds: 0 inside, -1 off
// the western side, +1 off the eastern side.
int PlexaLonClass(const Viewport& view, double lon);

// The highlight drawn over the tiles of a highlighted chart.
constexpr float kPlexaHighlightOpacity = 0.25f;
