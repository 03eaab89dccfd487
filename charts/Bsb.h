#pragma once
#include "charts/BsbFile.h"
#include "charts/ChartBase.h"
#include "charts/ChartViewPort.h"
#include "charts/VOSKRegion.h"
#include "core/DateTime.h"
#include "core/RasterGeoref.h"
#include "platform/gfx/Bitmap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

class RenderContext;
struct Viewport;
namespace gfx {
class Brush;
class Canvas;
class TextFormat;
}  // namespace gfx

// One "REF/" line: a raster pixel and its position. The errors are those of
// the georeference check, in degrees.
struct BsbRefPoint {
    int used = 1, valid = 1;
    float x = 0.0f, y = 0.0f;
    float lat = 0.0f, lon = 0.0f;
    float lonError = 0.0f, latError = 0.0f;
};

// A "WPX", "WPY", "PWX" or "PWY" header polynomial: the ten terms of
// EvalGeorefPolynomial in its first ten coefficients.
struct BsbPolynomial {
    std::array<double, 12> c{};
    int order = 0;
    int count = 0;  // coefficients read
};

// Where decoding a row may start for the 512 columns of a tile: the byte
// offset (in the row's bytes) of the run that covers the tile's first column,
// and the column at which that run starts. A run that covers the first
// columns of several tiles is noted once, for the first of them, so a row
// holds no more tiles than runs, whatever its width.
struct RowTile {
    std::int32_t tile = 0;
    std::uint32_t offset = 0;
    std::int32_t column = 0;
};

struct RowCacheEntry {
    std::vector<std::uint8_t> bytes;    // the row as stored, up to the next row
    std::vector<RowTile> tiles;         // by tile, the first for tile 0
    std::vector<std::uint8_t> indexes;  // the colour index of each pixel, once the row is sampled
    bool valid = false;
    // The tile to start decoding column x from.
    const RowTile& TileFor(int x) const;
};

// Rounded half away from zero and held inside int (NaN gives 0).
inline int RoundToInt(double v)
{
    if (!(v == v)) return 0;
    return int(std::round(std::clamp(v, -1e9, 1e9)));
}

// The latitude at the middle row of a view. The record's centre latitude is
// the mean of the view's bounds, which in a Mercator view lies south of the
// middle row; a record without bounds gives its centre latitude.
double ViewCentreLatitude(const ChartViewPort& vp);

// The results of Bsb::ParseHeader.
enum BsbHeaderCode {
    BsbHeaderOk = 1,
    BsbNo1CannotOpen = -1,
    BsbNo1NoCopy = -2,  // kept for the table; the .NO1 header is decoded in memory
    BsbCannotOpen = -3,
    BsbEmptyHeader = -4,
    BsbNoMemory = -5,
    BsbHeaderUnreadable = -6,
    BsbBadRasterLine = -7,
    BsbBadProjectionParameter = -8,
    BsbBadDx = -9,
    BsbBadDy = -10,
    BsbNoRasterSize = -11,
    BsbTooFewPlyPoints = -12,
    BsbNoExtent = -13,
    BsbCannotSeekEnd = -14,
    BsbCannotReadEnd = -15,
    BsbBadReferencePoints = -16,  // fewer than two distinct "REF/" points
    BsbBadBitsPerPixel = -17,     // outside 1 to 7
    BsbRasterOutsideFile = -18,   // a size not positive, or more rows than the file holds
};

// The view as the pixel-by-pixel drawing reads it: DIPs per degree, the
// offsets (DIPs), window pixels per DIP, and the size in window pixels.
struct WarpView {
    double zoom = 0.0, transX = 0.0, transY = 0.0, dpiX = 1.0, dpiY = 1.0;
    int width = 0, height = 0;
    bool SameScale(const WarpView& o) const;
};
WarpView MakeWarpView(const ChartViewPort& vp, const Viewport& view);

// What a header code says, for the log ("no raster size", ...).
const char* BsbHeaderText(int code);

// A BSB/KAP raster chart: the text header (keywords, palette, coverage,
// reference points, polynomials, datum), the run-length coded rows with a
// cache of the rows read, the georeference, and its drawing through a
// view-size pixel buffer that a pan mostly moves instead of decoding again.
class Bsb : public ChartBase {
public:
    Bsb();
    ~Bsb() override;

    double GetMinUsableScale(double canvasScaleFactor, bool allowOverZoom) override;
    double GetMaxUsableScale(double canvasScaleFactor, int canvasWidth) override;
    bool GetChartExtent(ChartExtent& extent) override;

    // Header (the path is UTF-8). True when ParseHeader gave BsbHeaderOk.
    bool Open(const std::string& path);
    int ParseHeader();

    // Rows. Pixels are 32-bit values 0x00RRGGBB (blue, green, red, 0 in
    // memory). DecodeRow writes columns x0 .. x1 - 1 (x1 limited to the
    // width) of a row; false when the row cannot be read, which leaves `out`
    // as it was. DecodeRect writes the rows y, y + step, ... of rect, w pixels
    // each, w x step pixels apart; pixels outside the raster are 0.
    bool BuildRowIndex();
    bool DecodeRow(std::uint32_t* out, int row, int x0, int x1);
    // The colours of a row at n columns in increasing order (0 outside the
    // raster); false when the row cannot be read.
    bool SampleRow(std::uint32_t* out, int row, const std::int64_t* columns, int n);
    // The colour index of each pixel of a row, decoded once and kept with
    // the row; null when the row cannot be read or is not kept so (too wide,
    // or the chart's rows already hold their share of memory).
    const std::uint8_t* RowIndexes(int row);
    void DecodeRect(const RegionRect& rect, std::uint32_t* out, int step);
    void ReleaseRasterData();

    // Georeference.
    bool ComputeExtent();
    int AnalyzeReferencePoints();
    void PrepareView(const ChartViewPort& vp);
    void PrepareViewForCheck(const ChartViewPort& vp);
    void ComputeSourceRect(const ChartViewPort& vp);
    void LatLonToRasterPixel(double lat, double lon, double& x, double& y) const;
    void ViewPixelToLatLon(const ChartViewPort& vp, int px, int py, double& lat, double& lon) const;

    // Drawing. RenderRegion gives 0 when the cached pixels were drawn as they
    // were, else the result of the buffer update (1 on the per-rectangle path).
    int RenderRegion(RenderContext& rc, const ChartViewPort& vp, const Viewport& view, const VOSKRegion& region);
    int RenderRegion(gfx::Canvas& target, const ChartViewPort& vp, const Viewport& view, const VOSKRegion& region);
    // Fills the destination pixels of a buffer of `size` pixels, `rowLength`
    // a row, from the raster's source rectangle reduced by f (raster pixels
    // per buffer pixel); false when the scaled size is 0.
    bool ScaleIntoBuffer(std::uint32_t* pixels, std::size_t size, const RegionRect& source,
                         const RegionRect& destination, int rowLength, double f, bool smoothing);
    int RefillViewBuffer(const RegionRect& source, const RegionRect& destination, bool smoothing);
    int UpdateViewBuffer(const RegionRect& source, const RegionRect& destination, const VOSKRegion& region,
                         bool smoothing);
    // The buffer through each rectangle of `part` (window pixels).
    void DrawViewBuffer(gfx::Canvas& target, const ChartViewPort& vp, float opacity, const VOSKRegion& part) const;
    // Whether the source rectangle misplaces some view pixel by more than
    // half a pixel (a skewed chart, another projection, a large view); such
    // views are drawn through the georeference pixel by pixel.
    bool NeedsWarp(const ChartViewPort& vp, const Viewport& view) const;
    int RenderWarped(gfx::Canvas& target, const ChartViewPort& vp, const Viewport& view, const VOSKRegion& part);
    // Each pixel of rect (window pixels) from the raster pixel under its
    // centre, black outside the raster.
    void WarpIntoBuffer(std::uint32_t* pixels, int rowLength, const WarpView& w, const RegionRect& rect);
    void DrawOutline(RenderContext& rc, const Viewport& view, const ChartViewPort& vp) const;
    void DrawOutline(gfx::Canvas& target, const Viewport& view, const ChartViewPort& vp, const gfx::Brush& outline,
                     const gfx::Brush& label, const gfx::TextFormat& labelFormat) const;

    // --- The file and its header ---
    std::string path;   // UTF-8
    std::string title;  // the file name without folder and extension
    bool valid = false;
    int headerCode = 0;      // of the last ParseHeader
    bool selected = false;   // drawn in the current view (the chart set's selection)
    bool highlight = false;  // the shell shows this chart's information
    std::string datumName = "WGS84";
    DateTime chartEditionDate;  // "ED="
    double projectionParameter = 0.0;  // "PP="
    double projectionReference = 0.0;  // the reference latitude or longitude, from "PP="
    bool otherProjection = false;      // "PR=" names none of the three projections read
    std::string unitsText, soundingDatumText;  // "UN=", "SD="
    double dx = 0.0, dy = 0.0;
    int rasterWidth = -1, rasterHeight = -1;
    int versionTimesTen = -1;
    std::array<int, 256> paletteRed{}, paletteGreen{}, paletteBlue{};
    int rgbCount = 0;
    // 0x00RRGGBB by colour index; every index a run can carry (black where
    // no "RGB/" line set it).
    std::array<std::uint32_t, 128> palette{};
    double cph = 0.0;
    double dtmLat = 0.0, dtmLon = 0.0;  // seconds of arc
    bool shom = false, applyDtm = true;
    int datumIndex = 101;
    std::vector<BsbRefPoint> refPoints;
    CoveragePolygon plyPoints;
    CoveragePolygon coverageCopy;  // the moved "PLY/" points, for the chart's region
    BsbPolynomial wpx, wpy, pwx, pwy;
    bool polynomial = false;  // "PWX" and "PWY" both given (and not dropped by the check)
    float extentEast = 0.0f, extentWest = 0.0f, extentNorth = 0.0f, extentSouth = 0.0f;
    int bitsPerPixel = 0;
    std::uint32_t tableOffset = 0;  // named by the last four bytes

    // --- Rows ---
    std::vector<std::int64_t> rowOffsets;  // height + 1; the last one is where the table starts
    int firstRowNumber = 0;
    bool rowIndexBuilt = false;
    std::vector<RowCacheEntry> rowCache;

    // --- Georeference ---
    bool crosses180 = false;
    double rasterPixelsPerMetre = 0.0;
    double rasterScaleFactor = 0.0;  // raster pixels per view pixel
    RegionRect sourceRect;
    double lonShift = 0.0, latShift = 0.0;  // degrees added to WGS 84 to reach the chart's datum
    double referenceLat = 0.0, referenceLon = 0.0;
    RasterGeoref fit;
    double georefError = 0.0;
    ChartViewPort storedView;

    // --- Drawing ---
    gfx::Bitmap viewBuffer;  // view-size, 32 bits a pixel, alpha ignored
    RegionRect cachedSource, cachedDestination;
    bool cachedSmoothing = false, cacheValid = false;
    double cachedViewScale = 0.0;
    int cachedWidth = 0, cachedHeight = 0;
    int maxSmoothingFactor = 8;
    VOSKRegion cachedRegion;
    VOSKRegion clipRegion;  // the part of the view given to this chart
    WarpView warpView;        // of the pixels drawn through the georeference
    bool warpValid = false;

private:
    int ReadHeaderText(std::vector<char>& header);
    void ParseLine(const char* line, int& code, bool& stop);
    bool ReadOffsetTable(std::int64_t at);
    bool CheckOffsetTable() const;
    bool LoadRow(int row);
    void DatumShift(const ChartViewPort& vp, bool forDraw);
    void Project(double lat, double lon, double& easting, double& northing) const;
    void Unproject(double easting, double northing, double& lat, double& lon) const;
    void CheckGeoreference();
    bool MakeViewBuffer(int width, int height);
    void FillSampled(std::uint32_t* pixels, int rowLength, int left, int right, int top,
                     const std::vector<std::int64_t>& columns, const std::vector<std::int64_t>& rows);

    BsbFile raster_;
    std::int64_t dataStart_ = 0;  // the first byte after the bits-per-pixel byte
    std::uint8_t shift_ = 0;      // 9 for a .NO1 file
    std::size_t indexedBytes_ = 0;  // of the rows kept as colour indexes
};
