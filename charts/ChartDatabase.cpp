/*
 * Builds, stores, loads and draws a catalogue of chart cells. A build walks the folders, opens
 * each cell through the driver and writes one record for each it accepts. A load turns such a file
 * into records, entries and an R-tree that share one numbering, so an index found in the tree is
 * also the position in the other two. A render passes a list of these indices through search, sort
 * and selection, opens and draws what remains and keeps it as the selection, which the point
 * lookup and the release of unused charts read. The methods ending in Locked expect the caller to
 * hold the mutex.
 */
#include "charts/ChartDatabase.h"

#include "platform/ui/PostToUi.h"

#include "charts/CoverageRegion.h"
#include "core/FileNames.h"
#include "core/FileUtilities.h"
#include "core/ProgramLog.h"
#include "core/TextConversions.h"
#include "core/Viewport.h"
#include "render/RenderContext.h"

#include <algorithm>
#include <cwctype>
#include <utility>
#include <system_error>

namespace {
// Native scales above this belong to world overviews: they claim the window.
constexpr int kWorldScale = 90000000;

// The stored extent as an index rectangle; a cell whose east lies below its
// west runs across the 180th meridian and is indexed east of it.
RTreeRect IndexRect(const ChartTableEntry& e)
{
    // A cell from 179 to -179 is indexed as 179 to 181, so that west stays below east in the tree.
    float east = float(e.eastLon);
    if (east < float(e.westLon)) east += 360.0f;
    return {float(e.westLon), float(e.southLat), east, float(e.northLat)};
}

// Paths that differ only in case count as equal here, so their order among each other is open
// after std::sort.
bool LessNoCase(const std::wstring& a, const std::wstring& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) {
        return std::towlower(x) < std::towlower(y);
    });
}

// Surface of the overlap of two longitude/latitude rectangles, on the copy
// of the earth where it is largest.
double OverlapSurface(double w1, double e1, double s1, double n1, double w2, double e2, double s2, double n2)
{
    // Cut off at 0, because two rectangles apart in both directions would otherwise multiply two
    // negative sides into a positive surface.
    const double height = std::max(0.0, std::min(n1, n2) - std::max(s1, s2));
    double best = 0.0;
    // An area from 170 to 190 and a cell from -175 to -170 do not meet as they stand. With k = 360
    // the cell lies at 185 to 190 and the width is 5.
    for (double k : {0.0, 360.0, -360.0}) {
        const double width = std::max(0.0, std::min(e1, e2 + k) - std::max(w1, w2 + k));
        best = std::max(best, width * height);
    }
    return best;
}
// "NAME.001" to "NAME.999": three digits, not the base cell's 000.
bool IsUpdateFileName(const std::filesystem::path& file)
{
    const std::string ext = file.extension().string();
    // The size of 4 counts the dot: ".001" passes, ".01" and ".0001" do not.
    return ext.size() == 4 && ext != ".000" && std::all_of(ext.begin() + 1, ext.end(), [](char c) {
               return c >= '0' && c <= '9';
           });
}
}  // namespace

bool ChartMemoryIsShort(long long availableMB, long long processMB) { return availableMB < processMB; }

// The driver is held by reference and must outlive the database's use of it.
ChartDatabase::ChartDatabase(ChartCellDriver& driver) : driver_(driver) {}

ChartDatabase::~ChartDatabase()
{
    // The join must come before the lock: the release thread takes the same mutex to finish, so
    // waiting for it with the mutex held could hang for good.
    if (releaseThread_.joinable()) releaseThread_.join();
    std::lock_guard lock(mutex_);
    ClearLocked();
}

void ChartDatabase::Clear()
{
    std::lock_guard lock(mutex_);
    ClearLocked();
}

// refused_ is left alone, so cells noted earlier can still be taken after a clear or a load.
void ChartDatabase::ClearLocked()
{
    entries_.clear();  // deletes the chart objects
    fileList_.reset();
    records_.clear();
    // The index and the selection name entries: they go with them.
    index_.RemoveAll();
    selection_.clear();
    loaded_ = false;
}

int ChartDatabase::EntryCount() const
{
    std::lock_guard lock(mutex_);
    return int(entries_.size());
}

std::vector<int> ChartDatabase::Selection() const
{
    std::lock_guard lock(mutex_);
    return selection_;
}

void ChartDatabase::ScanFolder(const std::wstring& folder)
{
    // Created by the first scan after a clear; later folders append to the same list.
    if (!fileList_) fileList_ = std::make_unique<std::vector<std::wstring>>();
    std::wstring name = folder;
    if (!name.empty() && (name.back() == L'\\' || name.back() == L'/')) name.pop_back();
    std::vector<std::wstring> cells;
    std::error_code ec;
    const std::filesystem::path root = ToPath(std::wstring_view(name));
    std::filesystem::recursive_directory_iterator it(root, std::filesystem::directory_options::skip_permission_denied,
                                                     ec);
    std::vector<std::wstring> orphans;
    // An unreadable root sets ec at once and the loop adds nothing. An error while advancing ends
    // the walk, and the cells found so far are kept.
    for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory(ec)) continue;
        // The cell itself; its updates (.001, .002 ...) are not cells, but
        // one with no base cell beside it is told.
        const std::filesystem::path& file = it->path();
        if (file.extension() == ".000") cells.push_back(PathToWide(file));
        else if (IsUpdateFileName(file)) {
            std::filesystem::path base = file;
            base.replace_extension(".000");
            std::error_code missing;
            // Each update is checked by itself: NAME.001 and NAME.002 without NAME.000 give two
            // notes.
            if (!std::filesystem::is_regular_file(base, missing)) orphans.push_back(PathToWide(file));
        }
    }
    // A directory is walked in no specified order, so the sort gives the build a repeatable one.
    // It covers this folder's cells only; the folders themselves stay in the order they were
    // scanned.
    std::sort(cells.begin(), cells.end(), LessNoCase);
    fileList_->insert(fileList_->end(), cells.begin(), cells.end());
    std::sort(orphans.begin(), orphans.end(), LessNoCase);
    for (std::wstring& path : orphans) refused_.push_back({std::move(path), NoBaseCellReason, NoBaseCellLine});
}

// Leaves records_ filled but entries_ and index_ empty, so the new cells can be searched and drawn
// only after a Load of the written file.
bool ChartDatabase::BuildLocked(const std::vector<std::string>& folders, const std::filesystem::path& file,
                                bool area, double west, double east, double south, double north,
                                const ChartBuildProgress& progress, int& written)
{
    ClearLocked();
    // Must come before the scan, which already adds updates without a base cell to this list.
    refused_.clear();
    for (const std::string& folder : folders) ScanFolder(Utf8ToWide(folder));
    records_.clear();
    if (fileList_) {
        const int count = int(fileList_->size());
        for (int i = 0; i < count; ++i) {
            const std::wstring& path = (*fileList_)[i];
            if (progress) progress(i, count, path);
            std::unique_ptr<ChartBase> chart = driver_.NewChart();
            // The header open supplies the extent, so a cell outside the area is dropped before
            // the complete open. Such a cell is not noted as refused; a failed open is.
            if (!chart || !InitNoting(*chart, path, 1, true)) continue;
            if (area) {
                ChartExtent e;
                if (!chart->GetChartExtent(e)) continue;
                // A cell that only touches the edge of the area has a surface of 0 and is left
                // out.
                if (!(OverlapSurface(west, east, south, north, e.westLon, e.eastLon, e.southLat, e.northLat) > 0.0))
                    continue;
            }
            if (!InitNoting(*chart, path, 0, true)) continue;
            ChartFileRecord record = ChartFileRecord::FromChart(*chart);
            // The path must not be lost: Load copies it into the entry, and Render opens the cell
            // by it.
            if (record.path.empty()) record.path = WideToUtf8(path);
            records_.push_back(std::move(record));
        }
        if (progress) progress(count, count, std::wstring());
    }
    // An empty list is written too, and then replaces the former file. When writing fails the
    // records stay in memory and only the count is reported as 0.
    if (!WriteChartListFile(file, records_)) {
        written = 0;
        return false;
    }
    written = int(records_.size());
    return true;
}

int ChartDatabase::Build(const std::vector<std::string>& folders, const std::filesystem::path& file,
                         const ChartBuildProgress& progress)
{
    std::lock_guard lock(mutex_);
    int written = 0;
    // The four zeros are placeholders that are not read while area is false.
    BuildLocked(folders, file, false, 0, 0, 0, 0, progress, written);
    return written;
}

bool ChartDatabase::BuildInArea(const std::vector<std::string>& folders, const std::filesystem::path& file,
                                bool area, double west, double east, double south, double north,
                                const ChartBuildProgress& progress)
{
    std::lock_guard lock(mutex_);
    int written = 0;
    // A file that was written without a single record also gives false.
    return BuildLocked(folders, file, area, west, east, south, north, progress, written) && written > 0;
}

int ChartDatabase::Load(const std::filesystem::path& file)
{
    std::lock_guard lock(mutex_);
    if (!FileExists(file)) return 0;
    ClearLocked();
    if (ReadChartListFile(file, records_) != ChartListStatus::Read) {
        records_.clear();
        return 0;
    }
    entries_.resize(records_.size());
    for (std::size_t i = 0; i < records_.size(); ++i) {
        const ChartFileRecord& r = records_[i];
        ChartTableEntry& e = entries_[i];
        e.path = Utf8ToWide(r.path);
        e.westLon = r.westLon;
        e.eastLon = r.eastLon;
        e.southLat = r.southLat;
        e.northLat = r.northLat;
        e.nativeScale = r.nativeScale;
        e.region = VOSKRegion(0, 0, 0, 0);
    }
    // The tree keeps positions in entries_, so the entries must not be reordered or removed while
    // the index stands.
    for (std::size_t i = 0; i < entries_.size(); ++i) index_.Insert(IndexRect(entries_[i]), int(i));
    // A valid file with no records reads without error but does not count as loaded.
    loaded_ = !records_.empty();
    return int(records_.size());
}

std::vector<int> ChartDatabase::SearchRectLocked(float west, float south, float east, float north) const
{
    std::vector<int> found;
    int count = 0;
    index_.Search({west, south, east, north}, count, [&](int i) {
        found.push_back(i);
        return true;
    });
    return found;
}

std::vector<int> ChartDatabase::SearchRect(float west, float south, float east, float north) const
{
    std::lock_guard lock(mutex_);
    return SearchRectLocked(west, south, east, north);
}

std::vector<int> ChartDatabase::SearchView(const Viewport& view) const
{
    std::lock_guard lock(mutex_);
    return SearchViewLocked(view);
}

std::vector<int> ChartDatabase::SearchViewLocked(const Viewport& view) const
{
    // The view as it is, then its copies a turn west and east, so that the
    // cells on the far side of the 180th meridian are found as well.
    std::vector<int> list;
    // A cell can be hit in more than one pass and must still be listed once. Listed twice, it
    // would have its own region subtracted from it in the quilting and vanish.
    std::vector<char> seen(entries_.size(), 0);
    // A view from 175 to 185 also searches -185 to -175, and so finds a cell stored at -180 to
    // -176.
    for (float k : {0.0f, -360.0f, 360.0f}) {
        for (int i : SearchRectLocked(view.West + k, view.South, view.East + k, view.North)) {
            if (seen[i]) continue;
            seen[i] = 1;
            list.push_back(i);
        }
    }
    return list;
}

// SelectForViewLocked relies on this order: 1:10000 comes before 1:50000 and takes its part of the
// window first.
void ChartDatabase::SortByScale(std::vector<int>& list) const
{
    std::stable_sort(list.begin(), list.end(),
                     [&](int a, int b) { return entries_[a].nativeScale < entries_[b].nativeScale; });
}

VOSKRegion ChartDatabase::BuildEntryRegion(int entry, const Viewport& view, const ChartViewPort& vp) const
{
    std::lock_guard lock(mutex_);
    return BuildEntryRegionLocked(entry, view, vp);
}

VOSKRegion ChartDatabase::BuildEntryRegionLocked(int entry, const Viewport& view, const ChartViewPort& vp) const
{
    const VOSKRegion screen(vp.rect);
    const ChartFileRecord& record = records_[entry];
    const int scale = entries_[entry].nativeScale;
    VOSKRegion result;
    // Polygons win over the outline, because FromChart stores just the four corners of the extent
    // as outline when there are several polygons.
    if (!record.polygons.empty()) {
        for (const CoveragePolygon& p : record.polygons) {
            const VOSKRegion r = BuildCoverageRegion(view, vp, screen, int(p.size()), p.data(), scale);
            if (r.IsEmpty()) continue;
            // The first visible part is assigned and later ones are merged into it. If none shows,
            // the IsOk test further down returns an empty region.
            if (result.IsOk())
                result.ODoUnionWithRegion(r);
            else
                result = r;
        }
    } else if (record.outline.size() >= 3) {
        result = BuildCoverageRegion(view, vp, screen, int(record.outline.size()), record.outline.data(), scale);
    } else {
        result = screen;  // no outline: the cell is taken to cover the window
    }
    // Overrides the result above, even when no polygon showed. The test is strict: a scale of
    // exactly 90000000 keeps its own region.
    if (scale > kWorldScale) result = screen;
    if (!result.IsOk()) return VOSKRegion(0, 0, 0, 0);
    result.ODoIntersect(screen);
    return result;
}

bool ChartDatabase::SelectForView(std::vector<int>& list, const Viewport& view, const ChartViewPort& vp)
{
    std::lock_guard lock(mutex_);
    return SelectForViewLocked(list, view, vp);
}

// Expects the list sorted finest first. Besides shrinking the list it rewrites inScale, hasRegion
// and region in the entries; entries that are not listed keep the values of an earlier selection.
bool ChartDatabase::SelectForViewLocked(std::vector<int>& list, const Viewport& view, const ChartViewPort& vp)
{
    const double n = view.ScaleDenominator;
    const double f = view.DpiX;
    // With a ScaleDenominator of 500 and a DpiX of 96 the window runs from 19200 to 480000, both
    // ends included: a cell of 50000 stays and one of 12000 goes.
    const double lowest = n * 0.4 * f, highest = n * 10.0 * f;
    for (int i : list) {
        ChartTableEntry& e = entries_[i];
        e.inScale = lowest <= e.nativeScale && e.nativeScale <= highest;
    }
    std::erase_if(list, [&](int i) { return !entries_[i].inScale; });
    if (list.empty()) return false;

    bool any = false;
    for (int i : list) {
        ChartTableEntry& e = entries_[i];
        e.region = BuildEntryRegionLocked(i, view, vp);
        e.hasRegion = !e.region.IsEmpty();
        any = any || e.hasRegion;
    }
    // The list still holds the cells in scale at this point, all with empty regions.
    if (!any) return false;
    std::erase_if(list, [&](int i) { return !entries_[i].hasRegion; });

    // Quilting, finest first: each cell keeps what the finer ones left.
    VOSKRegion covered(0, 0, 0, 0);
    for (int i : list) {
        ChartTableEntry& e = entries_[i];
        // If cells of 10000 and 50000 both fill the window, the first takes all of it and the
        // second is left empty. The remaining regions do not overlap, so no cell paints over
        // another.
        if (!covered.IsEmpty()) e.region.ODoSubtract(covered);
        covered.ODoUnionWithRegion(e.region);
    }
    // The first cell had nothing subtracted from it, so at least one cell remains when true is
    // returned.
    std::erase_if(list, [&](int i) { return entries_[i].region.IsEmpty(); });
    return true;
}

void ChartDatabase::Render(RenderContext& rc, const Viewport& view, const ChartViewPort& vp)
{
    std::lock_guard lock(mutex_);
    std::vector<int> list = SearchViewLocked(view);
    SortByScale(list);
    if (SelectForViewLocked(list, view, vp)) {
        for (int i : list) {
            ChartTableEntry& e = entries_[i];
            // Also makes a new object for a cell whose chart was released earlier.
            if (!e.chart) e.chart = driver_.NewChart();
            if (!e.chart || e.refused) continue;
            // The two stages are remembered separately, so a cell whose complete open failed does
            // not repeat the header open. An ordinary failure is tried again at the next render;
            // only a reason from Refusal stops further attempts.
            if (!e.headerOpened && InitNoting(*e.chart, e.path, 1)) e.headerOpened = true;
            if (e.headerOpened && !e.opened && InitNoting(*e.chart, e.path, 0)) e.opened = true;
            if (!e.opened && !driver_.Refusal(*e.chart).empty()) e.refused = true;
        }
        for (int i : list) {
            ChartTableEntry& e = entries_[i];
            if (e.chart && e.opened && e.hasRegion && !e.region.IsEmpty())
                driver_.RenderRegion(*e.chart, rc, vp, e.region);
        }
    }
    // Stored even when nothing was drawn, so that charts of the former view become free for
    // release.
    selection_ = std::move(list);
}

void LogRefusedCell(const RefusedCell& cell)
{
    ProgramLog::Line("S-57 cell refused: " + WideToUtf8(cell.path) + ": " + cell.reason);
}

// Refusal is asked first and counts in both modes. NotRead is asked only with noteAll, and if it
// is silent too, the general reason is noted. Without noteAll, a failure that Refusal does not
// explain leaves no note.
bool ChartDatabase::InitNoting(ChartBase& chart, const std::wstring& path, int mode, bool noteAll)
{
    if (driver_.Init(chart, path, mode) == 0) return true;
    std::string reason = driver_.Refusal(chart);
    if (reason.empty() && noteAll) {
        reason = driver_.NotRead(chart);
        if (reason.empty()) {
            refused_.push_back({path, NotReadReason, NotReadLine});
            return false;
        }
    }
    if (!reason.empty()) {
        // Looked up before the push, because the reason is moved away there.
        const int line = driver_.ReasonLine(reason);
        refused_.push_back({path, std::move(reason), line});
    }
    return false;
}

std::vector<RefusedCell> ChartDatabase::TakeRefusedCells()
{
    std::lock_guard lock(mutex_);
    // The list is emptied under the same lock, so a cell noted by a later render appears in the
    // next call and not in both.
    return std::exchange(refused_, {});
}

int ChartDatabase::FindChartAt(int x, int y) const
{
    std::lock_guard lock(mutex_);
    // The selection runs from fine to coarse, so the first hit is the finest. Any answer other
    // than Out counts as a hit.
    for (int i : selection_)
        if (entries_[i].region.ODoPointIn(x, y) != VOSKRegion::Out) return i;
    return -1;
}

void ChartDatabase::ReleaseUnusedCharts()
{
    // A chart's destructor frees records of the one presentation library,
    // which the user-interface thread draws other charts with: the charts
    // are only detached here and die on that thread.
    auto released = std::make_shared<std::vector<std::unique_ptr<ChartBase>>>();
    {
        std::lock_guard lock(mutex_);
        std::vector<char> selected(entries_.size(), 0);
        for (int i : selection_) selected[i] = 1;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            ChartTableEntry& e = entries_[i];
            // A cell whose open stopped at the header keeps its object.
            if (selected[i] || !e.opened) continue;
            released->push_back(std::move(e.chart));
            // Both flags must fall with the object. Otherwise the next render would make a new
            // chart, take it for opened and draw it without an Init.
            e.headerOpened = false;
            e.opened = false;
        }
    }
    // Posted after the lock is released. The shared pointer keeps the lambda copyable, which a
    // vector of unique pointers inside it would not.
    if (!released->empty()) ui::PostToUi([released] { released->clear(); });
}

void ChartDatabase::StartReleaseThread()
{
    if (releaseRunning_) return;
    // The last thread has finished its work here, but it still needs the join: assigning to a
    // joinable std::thread ends the program.
    if (releaseThread_.joinable()) releaseThread_.join();
    // Set before the thread starts, so a call that follows directly finds it running.
    releaseRunning_ = true;
    releaseThread_ = std::thread([this] {
        ReleaseUnusedCharts();
        releaseRunning_ = false;
    });
}

void ChartDatabase::DrawOutlines(RenderContext& rc, const Viewport& view, const ChartViewPort&) const
{
    if (!view.OutlinesVector) return;
    std::lock_guard lock(mutex_);
    // Outlines come from the records, so cells that were never opened are drawn as well.
    auto draw = [&](const CoveragePolygon& p) {
        const std::size_t n = p.size();
        for (std::size_t j = 0; j < n && n >= 2; ++j) {
            const CoveragePoint& a = p[j];
            // The modulo closes the ring: with four points, the last segment joins point 3 to
            // point 0.
            const CoveragePoint& b = p[(j + 1) % n];
            float ax, ay, bx, by;
            // The points store latitude first, while this call takes longitude first. A segment
            // for which it returns false is not drawn.
            if (view.SegmentToScreen({a.lon, a.lat}, {b.lon, b.lat}, ax, ay, bx, by))
                rc.Target.DrawLine({ax, ay}, {bx, by}, rc.Green, 1.0f);
        }
    };
    for (const ChartFileRecord& r : records_) {
        // The same preference as in BuildEntryRegionLocked: the outline serves only when there are
        // no polygons.
        if (r.polygons.empty())
            draw(r.outline);
        else
            for (const CoveragePolygon& p : r.polygons) draw(p);
    }
}
