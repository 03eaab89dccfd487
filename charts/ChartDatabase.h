#pragma once
#include "charts/ChartBase.h"
#include "charts/ChartFileRecord.h"
#include "charts/ChartViewPort.h"
#include "charts/RTree.h"
#include "charts/VOSKRegion.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class RenderContext;
struct Viewport;

// What the database needs of its cells, given by the vector chart code: a
// new unopened S-57 chart, its open (mode 1 header only, 0 complete; 0 on
// success) and the drawing of an opened chart into a part of the window.
class ChartCellDriver {
public:
    virtual ~ChartCellDriver() = default;
    virtual std::unique_ptr<ChartBase> NewChart() = 0;
    virtual int Init(ChartBase& chart, const std::wstring& path, int mode) = 0;
    virtual bool RenderRegion(ChartBase& chart, RenderContext& rc, const ChartViewPort& vp,
                              const VOSKRegion& region) = 0;
    // Why the last Init refused the chart when its reader died on it (a
    // damaged cell); empty when it read it or refused it as no chart.
    virtual std::string Refusal(const ChartBase&) const { return {}; }
    // Why the last Init failed otherwise (no cell, no coverage...); empty
    // when it did not fail or cannot say.
    virtual std::string NotRead(const ChartBase&) const { return {}; }
    // The language line of a reason given by Refusal or NotRead; 0 when it
    // has none and is shown as it stands.
    virtual int ReasonLine(const std::string&) const { return 0; }
    // The colours charts open and draw in: 1 day, 2 dusk, 3 night.
    int colourScheme = 1;
};

// One cell of the database.
struct ChartTableEntry {
    std::wstring path;
    double westLon = 0.0, eastLon = 0.0, southLat = 0.0, northLat = 0.0;
    int nativeScale = 0;
    bool headerOpened = false;
    bool opened = false;
    bool refused = false;              // the reader died on it: never opened again
    std::unique_ptr<ChartBase> chart;  // made when first needed
    bool inScale = false;              // the last scale test
    bool hasRegion = false;            // the last region was not empty
    VOSKRegion region;                 // its part of the window at the last selection
};

// A cell (or an update file) the build did not take, and why: the reason
// in English for the log, and its language line for the user (0: none).
struct RefusedCell {
    std::wstring path;
    std::string reason;
    int line = 0;
};

// An update file ("*.001", "*.002" ...) with no base cell beside it.
inline constexpr const char* NoBaseCellReason = "update file without its base cell (.000)";
inline constexpr int NoBaseCellLine = 1082;
// A cell that failed to open for a reason its driver does not give.
inline constexpr const char* NotReadReason = "not read as an S-57 cell";
inline constexpr int NotReadLine = 1089;
// The heading of the box that lists the cells not taken.
inline constexpr int RefusedCellsLine = 1081;

// "S-57 cell refused: <path>: <reason>" in the program's log.
void LogRefusedCell(const RefusedCell& cell);

// Progress of a build: called with each cell's index and path as it is
// opened, then once with index == count and an empty path at the end.
using ChartBuildProgress = std::function<void(int index, int count, const std::wstring& path)>;

// The catalogue of the user's S-57 cells: built from the chart folders
// (every "*.000" file opened once), stored as a chart list file and loaded
// into entries indexed by an R-tree of their extents. The map view selects,
// opens and draws the cells its view needs; cells outside the selection are
// released again when memory runs short.
//
// Every public operation takes the database's one lock, so the release
// thread never frees a chart while a render, a load, a clear or a build
// uses it, and never sees the selection half replaced.
class ChartDatabase {
public:
    explicit ChartDatabase(ChartCellDriver& driver);
    ~ChartDatabase();
    ChartDatabase(const ChartDatabase&) = delete;
    ChartDatabase& operator=(const ChartDatabase&) = delete;

    // Deletes every chart object and empties the entries, the records, the
    // file list, the index and the selection.
    void Clear();
    // The number of records written; 0 when the file cannot be written.
    int Build(const std::vector<std::string>& folders, const std::filesystem::path& file,
              const ChartBuildProgress& progress = {});
    // With `area` set, only cells whose extent overlaps the area with a
    // positive surface. True when at least one record was written.
    bool BuildInArea(const std::vector<std::string>& folders, const std::filesystem::path& file, bool area,
                     double west, double east, double south, double north, const ChartBuildProgress& progress = {});
    // The number of records read. A missing file gives 0 and changes
    // nothing; a damaged one gives 0 and leaves the database empty.
    int Load(const std::filesystem::path& file);
    // Adds the folder's cells, below it and hidden ones included, to the
    // file list.
    void ScanFolder(const std::wstring& folder);

    // Selects, opens and draws the cells of the view and keeps the selection.
    void Render(RenderContext& rc, const Viewport& view, const ChartViewPort& vp);
    // Entry indices whose stored extent overlaps the rectangle, in R-tree
    // search order.
    std::vector<int> SearchRect(float west, float south, float east, float north) const;
    // The entries under the view, on every copy of the earth it shows.
    std::vector<int> SearchView(const Viewport& view) const;
    // Ascending native scale; equal scales keep their order.
    void SortByScale(std::vector<int>& list) const;
    // Keeps the cells in the view's scale window that show in the window,
    // finest first, each with the part of the window that finer cells leave
    // it. False when none is left to draw.
    bool SelectForView(std::vector<int>& list, const Viewport& view, const ChartViewPort& vp);
    VOSKRegion BuildEntryRegion(int entry, const Viewport& view, const ChartViewPort& vp) const;
    // The finest selected cell under the window point, or -1.
    int FindChartAt(int x, int y) const;
    // Deletes the chart objects of opened cells outside the selection.
    void ReleaseUnusedCharts();
    // Runs ReleaseUnusedCharts on a thread of its own; nothing when the
    // last one is still running. The thread is joined by the next start
    // and by the destructor.
    void StartReleaseThread();
    // The coverage outlines of all cells, when the view's outline setting is on.
    void DrawOutlines(RenderContext& rc, const Viewport& view, const ChartViewPort& vp) const;

    bool IsLoaded() const { return loaded_; }
    int EntryCount() const;
    // Copies for the callers that read them between renders.
    std::vector<int> Selection() const;
    const ChartTableEntry& Entry(int index) const { return entries_[index]; }
    const std::vector<ChartFileRecord>& Records() const { return records_; }
    const std::vector<std::wstring>* FileList() const { return fileList_.get(); }
    // The cells the last build did not take (and the update files it found
    // without their base cell), and those the reader died on at an open
    // since, each once: the caller tells the user.
    std::vector<RefusedCell> TakeRefusedCells();

private:
    void ClearLocked();
    bool BuildLocked(const std::vector<std::string>& folders, const std::filesystem::path& file, bool area,
                     double west, double east, double south, double north, const ChartBuildProgress& progress,
                     int& written);
    std::vector<int> SearchRectLocked(float west, float south, float east, float north) const;
    std::vector<int> SearchViewLocked(const Viewport& view) const;
    bool SelectForViewLocked(std::vector<int>& list, const Viewport& view, const ChartViewPort& vp);
    VOSKRegion BuildEntryRegionLocked(int entry, const Viewport& view, const ChartViewPort& vp) const;

    // Init, and the cell noted as refused when the reader died on it or,
    // with `noteAll`, whenever it fails.
    bool InitNoting(ChartBase& chart, const std::wstring& path, int mode, bool noteAll = false);

    ChartCellDriver& driver_;
    std::vector<RefusedCell> refused_;
    mutable std::recursive_mutex mutex_;  // a cell may call back while it draws
    std::vector<ChartTableEntry> entries_;
    RTree index_;
    std::vector<ChartFileRecord> records_;
    bool loaded_ = false;
    std::unique_ptr<std::vector<std::wstring>> fileList_;
    std::vector<int> selection_;
    std::thread releaseThread_;
    std::atomic<bool> releaseRunning_{false};
};

// The memory test after a vector-chart render: free physical memory (MB)
// below the program's own use (MB).
bool ChartMemoryIsShort(long long availableMB, long long processMB);
