#pragma once
// The reader of one coastline level: it opens the cell file of the level
// and loads a cell the first time a query or a drawing needs it; loaded
// cells stay until the level changes. Two readers exist: one follows the
// map's zoom for drawing, one the routing's coastline quality for the land
// and crossing tests.
//
// Files are looked for in the user's coastline folder first (where the
// builder writes an imported level), then in the shipped one.

#include "charts/CoastlineCell.h"
#include "charts/CoastlineFile.h"
#include "core/LonLat.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct RoutingPoint;
struct Viewport;
class RenderContext;

namespace gfx {
class Canvas;
class Brush;
class PathGeometry;
}  // namespace gfx

// The view values the coastline drawing reads: the visible bounds
// (degrees; east may exceed 180 when the view crosses the 180th meridian),
// pixels per degree, the offsets of x = lon x zoom + transX and
// y = transY + zoom x (180/pi) x ln(tan(pi/4 - lat/2)), and two switches.
struct CoastlineView {
    float west = 0, east = 0, south = 0, north = 0;
    double zoom = 1, transX = 0, transY = 0;
    bool wrapLongitudes = false;
    bool showLakes = false;
};

class CoastlineReader {
public:
    CoastlineReader();
    ~CoastlineReader();
    CoastlineReader(const CoastlineReader&) = delete;
    CoastlineReader& operator=(const CoastlineReader&) = delete;

    // The shipped coastline folder (Data/Gshhs under the program folder);
    // the user's is Gshhs under the user's data folder. Drops every cell,
    // closes the file, level -1; sets the imported-level flag when
    // "poly-o-1.dat" is in either folder (it is never cleared here).
    void Init(const std::filesystem::path& shippedFolder);
    void Init(const std::filesystem::path& shippedFolder, const std::filesystem::path& userFolder);

    // Opens the cell file of the level (0 c ... 4 f, 5 o or f). Nothing
    // happens when the level is the current one and a file is open. A file
    // that cannot be opened leaves the reader without one; it is written to
    // the program log and handed to the missing-file notice once.
    void SetResolution(int level);

    int Level() const { return level_; }
    bool ImportedLevel() const { return importedLevel_; }
    void SetImportedLevel(bool on) { importedLevel_ = on; }
    bool HasFile() const { return file_ != nullptr; }
    const std::filesystem::path& FilePath() const { return filePath_; }
    const CoastlineFileHeader& Header() const { return header_; }

    // The cell (i 0..359, j -90..89), loaded on first use; null without a
    // file or outside the table. A damaged cell loads as far as it is whole.
    // Threads may ask for cells (and run the land tests) at once, as long
    // as none changes the file or level meanwhile.
    const CoastlineCell* GetCell(int i, int j);
    int LoadedCellCount() const { return loadedCells_; }

    // Land and crossing tests over the land rings; false without a file.
    bool IsLand(LonLat point);
    bool IsSeaAround(LonLat point, double margin);
    bool CrossesLand(const RoutingPoint& point);  // previous position to position
    bool CrossesLeg(LonLat previous, LonLat position);
    bool SegmentCrossesLand(float lon1, float lat1, float lon2, float lat2);
    // CrossesLeg by walking every edge of every cell (the indexes unused).
    bool CrossesLegPlain(LonLat previous, LonLat position);
    bool IsLandPlain(LonLat point);

    // Drawing over the visible cells (land rings, then lake rings with
    // showLakes); nothing without a file. The caller has begun drawing on
    // the canvas.
    //   DrawCoastline: one 1-DIP line per ring edge that is not a cell-border edge.
    //   FillLand: land rings with the land brush, lake rings with the sea brush.
    //   FillLandPlain: both with the mask brush, for the land mask.
    void DrawCoastline(gfx::Canvas& target, const CoastlineView& view, const gfx::Brush& coast);
    void FillLand(gfx::Canvas& target, const CoastlineView& view, const gfx::Brush& land, const gfx::Brush& sea);
    void FillLandPlain(gfx::Canvas& offscreen, const CoastlineView& view, const gfx::Brush& mask);
    //   DrawShore: FillLand then DrawCoastline, a band of the canvas's rows
    //   a drawing thread.
    void DrawShore(gfx::Canvas& target, const CoastlineView& view, const gfx::Brush& land, const gfx::Brush& sea,
                   const gfx::Brush& coast);
    // The same on the map view: the window target of the render context,
    // and for the mask its offscreen target with its opaque white brush.
    void DrawCoastline(RenderContext& rc, const Viewport& view, const gfx::Brush& coast);
    void FillLand(RenderContext& rc, const Viewport& view, const gfx::Brush& land, const gfx::Brush& sea);
    void FillLandPlain(RenderContext& rc, const Viewport& view);
    void DrawShore(RenderContext& rc, const Viewport& view, const gfx::Brush& land, const gfx::Brush& sea,
                   const gfx::Brush& coast);

private:
    // The cell of a position (null without a file, for a latitude outside
    // [-90, 90) or an absurd longitude) and the position's longitude in the
    // cell's frame.
    const CoastlineCell* CellAt(LonLat point, float& x);
    template <class Visit>
    bool ForEachLegCell(LonLat previous, LonLat position, Visit&& visit);
    template <class Visit>
    void ForEachVisibleCell(const CoastlineView& view, Visit&& visit);
    void FillCells(gfx::Canvas& target, const CoastlineView& view, const gfx::Brush& land, const gfx::Brush& lakes);
    bool AddCells(gfx::PathGeometry& land, gfx::PathGeometry& lakes, const CoastlineView& view, bool& anyLake);
    void CloseFile();
    void DropCells();

    int level_ = 0;
    bool importedLevel_ = false;
    std::filesystem::path shippedFolder_, userFolder_;
    std::FILE* file_ = nullptr;
    std::filesystem::path filePath_;
    std::int64_t fileSize_ = 0;
    CoastlineFileHeader header_;
    std::vector<std::unique_ptr<CoastlineCell>> cells_;  // [i * 180 + j + 90]
    // The loaded cells as the lock-free reads find them; a load takes the lock.
    std::unique_ptr<std::atomic<const CoastlineCell*>[]> published_;
    std::mutex loading_;
    std::atomic<int> loadedCells_{0};
};

// The start-up step of the coastlines: `rendering` opened on the folder,
// its imported-level flag kept only when the imported level is enabled;
// then `routing` opened and set to the routing's coastline quality, after
// which the same rule applies to its flag (so quality 5 with an imported
// file keeps that file until the level changes).
void InitCoastlineReaders(CoastlineReader& rendering, CoastlineReader& routing,
                          const std::filesystem::path& shippedFolder, bool enableImported, int coastsQuality);

// The drawing's view values from the map view; wrapLongitudes is set when
// the view holds longitude 0, clear when it lies between 0 and 180, set
// otherwise when its west bound (taken minus 360 above 180) is -180 or more.
CoastlineView CoastlineViewOf(const Viewport& view);

// The view update's coastline step: the reader takes the level the view
// chose from its zoom and the Factor thresholds (a listener of the view
// update for RenderingCoastlines).
void UpdateCoastlineLevel(CoastlineReader& reader, const Viewport& view);

// Reads the rings of cell (i, j) from an open cell file of the given size.
// Counts are checked against the bytes that remain: a count that cannot be
// true ends the list (and the cell) there. False when the cell was damaged.
bool ReadCoastlineCellRings(std::FILE* file, std::int64_t fileSize, const CoastlineFileHeader& header, int i, int j,
                            CoastlineRingList& land, CoastlineRingList& lakes);

// Whether the cell file holds every cell whole: a header with one-degree
// steps, and each directory entry's land and lake lists within the file.
// False with what was found first (a file cut short, a damaged cell).
bool CheckCoastlineFile(const std::filesystem::path& file, std::string& problem);

// Told once per program run about each coastline file that could not be
// opened, so the shell can show it to the user. Files found missing before
// a notice is set are handed to it when it is set.
using CoastlineMissingNotice = std::function<void(const std::filesystem::path& missingFile)>;
void SetCoastlineMissingNotice(CoastlineMissingNotice notice);

extern CoastlineReader RenderingCoastlines;
extern CoastlineReader RoutingCoastlines;
