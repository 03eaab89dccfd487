#pragma once
#include "platform/gfx/Bitmap.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <vector>

namespace gfx {
class Canvas;
}
struct Viewport;

// A regular latitude/longitude grid of sea-floor elevations (metres,
// negative below the surface), imported once from an ESRI ASCII grid and
// kept as a .dtm cache file.
//
// The .dtm file, little-endian, no signature:
//   0  int32   ncols
//   4  int32   nrows
//   8  float64 xllcorner   (west edge, degrees)
//   16 float64 yllcorner   (south edge)
//   24 float64 cellsize    (degrees, both axes)
//   32 int32   nodata
//   36 float32 cells, the northernmost row first, each row west to east

// The cell value the depth query reads as "no data".
inline constexpr float BathyNoData = 99.0f;
inline constexpr std::size_t DtmHeaderSize = 36;
// Largest grid accepted (a 1 GiB cell array).
inline constexpr int64_t MaxBathyCells = int64_t(1) << 28;

// Progress of a long operation: the counts 1, 2, 3 ... one after each
// million cells (the first after cell 0).
using BathyProgress = std::function<void(int count)>;

enum class BathyStatus {
    Ok,
    NotFound,     // the file cannot be opened
    BadHeader,    // a header line missing or malformed, counts not positive, a cell size not positive
    TooLarge,     // more cells than MaxBathyCells, or than the file can hold
    ShortFile,    // a .dtm shorter than its header announces
    NoCells,      // nothing to write
    WriteFailed,  // the .dtm could not be written; the old file stays
};
const char* BathyStatusText(BathyStatus status);

class BathyGrid {
public:
    // Set once a reader has filled the grid; queries and drawing do nothing
    // while it is clear.
    bool loaded = false;
    int32_t ncols = 0, nrows = 0;
    double xllcorner = 0.0, yllcorner = 0.0, cellsize = 0.0;
    int32_t nodata = 0;  // kept and saved; no query reads it
    std::vector<float> cells;  // row r, column c at r * ncols + c
    double halfCell = 0.0;
    gfx::Bitmap bitmap;  // the picture of the last draw

    // The ASCII grid, then the .dtm written from it; the first failure ends it.
    BathyStatus ImportToDtm(const std::filesystem::path& ascii, const std::filesystem::path& dtm,
                            const BathyProgress& progress = {});
    // Six header lines ("ncols", "nrows", "xllcorner", "yllcorner",
    // "cellsize", "nodata_value", each keyword in lower case at the start of
    // its line), then ten values a line. A line with fewer than ten values
    // ends the data; cells the file leaves unfilled hold BathyNoData.
    // On failure the grid is left as it was.
    BathyStatus ImportAsciiGrid(const std::filesystem::path& path, const BathyProgress& progress = {});
    BathyStatus ReadAsciiGrid(std::istream& in, uint64_t byteSize, const BathyProgress& progress = {});
    // Through a temporary file beside the target and a rename.
    BathyStatus SaveDtm(const std::filesystem::path& path, const BathyProgress& progress = {}) const;
    BathyStatus LoadDtm(const std::filesystem::path& path, const BathyProgress& progress = {});
    BathyStatus ReadDtm(std::istream& in, uint64_t byteSize, const BathyProgress& progress = {});

    // The elevation at a point strictly inside the grid: bilinear between
    // the four cell centres around it, or the containing cell's value where
    // one of them is missing (outside the grid or BathyNoData). False
    // where there is no value.
    bool GetDepthAt(float lon, float lat, float& value) const;
    // True where the grid gives a value at or above the safety depth (an
    // elevation): water shallower than it, or land.
    bool IsTooShallow(float lon, float lat, float safetyDepth) const;

    // The depth layer over the view in four bands and land, from the view's
    // Bathymetry settings; one sample per 2 x 2 pixels below Factor4. In
    // safety mode, DrawSafetyMask instead.
    void Draw(gfx::Canvas& target, const Viewport& view, bool safetyMode);
    // Translucent red where the grid is at or above the safety depth.
    void DrawSafetyMask(gfx::Canvas& target, const Viewport& view);

    // GetDepthAt in two steps, for callers that share a longitude or a
    // latitude among many queries: each axis once, then the pair.
    struct AxisSample {
        bool inside = false;  // strictly between the grid's edges
        int centre = 0;       // column at or west of the point, row south of it
        double fraction = 0;  // from that centre towards the next
        int cell = 0;         // the containing column or row
    };
    AxisSample SampleLongitude(float lon) const;
    AxisSample SampleLatitude(float lat) const;
    bool DepthAt(const AxisSample& x, const AxisSample& y, float& value) const;

private:
    bool SetHeader(int32_t cols, int32_t rows, double xll, double yll, double size, int32_t noData,
                   uint64_t byteSize, bool dtm, BathyStatus& status);
};

// Premultiplied pixels 0xAARRGGBB of the depth bands and of the safety mask
// for a value, from the view's settings.
uint32_t BathyBandPixel(float value, int shallowContour, int safetyContour, int deepContour);
uint32_t BathySafetyPixel(float value, float safetyDepth);
