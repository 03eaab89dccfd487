#pragma once
// The chart of one S-57 cell: its objects in rule lists by display priority
// and look-up kind, its edge and connected-node tables and the line geometry
// built from them.
#include "charts/ChartBase.h"
#include "charts/ChartViewPort.h"
#include "charts/VOSKRegion.h"
#include "vector/LineGeometry.h"
#include "vector/ObjRazRules.h"
#include "vector/S57Obj.h"

#include <array>
#include <optional>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class OGRFeature;
class RenderContext;
struct Viewport;
namespace gfx { class Canvas; }
class S57CellSource;


// How many threads a SENC build makes its records on; 0 (the default) uses
// every core, 1 makes each record as it is written.
void SetSencBuildThreads(unsigned threads);
class SencStream;
// Why a cell's open failed without the reader dying.
inline constexpr const char* S57NoHeaderReason = "not an S-57 base cell (its header cannot be read)";
inline constexpr const char* S57NoCoverageReason = "no coverage and no extent could be read from it";
inline constexpr const char* S57NoSencReason = "its SENC file could not be built or read";

class s57chart;

struct S57ChartCtx {
    void* node_table = nullptr;  // set by the CM93 charts only
    void* edge_table = nullptr;
    uint64_t reserved1[2] = {};
    std::vector<S57Obj*>* floating_aids = nullptr;
    std::vector<S57Obj*>* beacons = nullptr;
    s57chart* chart = nullptr;
    uint64_t reserved2[2] = {};
};

// Connectors are keyed by kind and the two ids: a text key ("CE%d%d") gives
// node 1 with edge 23 and node 12 with edge 3 the same key.
struct ConnectorKey {
    int32_t kind = 0;  // NodeLinkKind
    int32_t first = 0, second = 0;
    friend bool operator==(const ConnectorKey&, const ConnectorKey&) = default;
};
struct ConnectorKeyHash {
    std::size_t operator()(const ConnectorKey& k) const noexcept
    {
        const uint64_t ids = (uint64_t(uint32_t(k.first)) << 32) | uint32_t(k.second);
        return std::hash<uint64_t>{}(ids * 31 + uint64_t(k.kind));
    }
};

inline constexpr int RulePriorities = 10;
inline constexpr int LookupKinds = 5;  // L, R, S, N, O

// Rule records whose objects lie at a position; the records stay the chart's.
using ListOfObjRazRules = std::vector<ObjRazRules*>;

class s57chart : public ChartBase {
public:
    s57chart();
    ~s57chart() override;

    double GetMinUsableScale(double, bool) override { return nativeScale * 0.125; }
    double GetMaxUsableScale(double, int) override { return nativeScale * 2.0; }
    bool GetChartExtent(ChartExtent& extent) override;

    // The family's own operations, in slot order.
    // 0 opened (mode 1: the header only), 1 failed but worth retrying,
    // 2 failed, 3 another open is running.
    virtual int Init(const std::wstring& path, int mode);
    virtual ThumbData* GetThumbData() { return thumbnail.get(); }
    virtual ThumbData* UpdateThumbShip(float lat, float lon);
    virtual bool ThumbShipMoved(double lat, double lon);
    virtual void GetCanvasRegion(const ChartViewPort& vp, VOSKRegion& region);
    // `count` (x, y) pairs of the record's object to pixels of the map view
    // of the last SetVPParms (the main view before any).
    virtual void GetPointPix(ObjRazRules* rules, const double* points, ChartPixel* pixels, int count);
    virtual void GetPointPixSingle(ObjRazRules* rules, float y, float x, ChartPixel& pixel);
    virtual void GetPixPoint(int x, int y, double& lat, double& lon, const ChartViewPort& vp);
    virtual void SetVPParms(const ChartViewPort& vp);
    virtual bool AdjustViewPort(const ChartViewPort& last, ChartViewPort& proposed);
    virtual double GetPreferredScale(double scale) { return scale; }
    virtual void UpdateLookups(s57chart* owner);
    // Owned by the caller.
    virtual ListOfObjRazRules* GetObjectsAtPosition(float lat, float lon, float radius, const ChartViewPort& vp);
    virtual std::unordered_map<int32_t, std::unique_ptr<VE_Element>>& GetEdgeTable() { return edge_table; }
    virtual std::unordered_map<int32_t, std::unique_ptr<VC_Element>>& GetConnNodeTable() { return node_table; }
    virtual void InvalidateCache() { line_priorities_set = 0; }
    virtual bool HasPixelCache() const { return pixel_cache != nullptr; }
    virtual void DeletePixelCache() { pixel_cache.reset(); }
    virtual void BuildDepthContourArray() {}

    // 0 when the SENC file may be loaded, else 1 or 2 (a rebuild failed).
    int EnsureSenc(const std::filesystem::path& cellPath);
    // 0 loaded, 1 the SENC file is unreadable.
    int LoadSenc(int mode, int scheme);

    bool ObjectHitTest(float lat, float lon, float radius, const S57Obj& obj) const;
    bool AreaContainsPoint(float lat, float lon, S57Obj& obj) const;
    // The least shallow limit (DRVAL1, 0 when absent) of the depth and
    // dredged areas holding the point object; nothing when none does.
    std::optional<double> DepthAreaLimitUnder(const S57Obj& obj) const;

    bool RenderRegionViewOnD2D(gfx::Canvas& target, const ChartViewPort& vp, const VOSKRegion& region);
    bool DrawViewThroughRegion(gfx::Canvas& target, const ChartViewPort& vp, const VOSKRegion& region);
    int DCRenderRectD2D(gfx::Canvas& target, const ChartViewPort& vp, const RegionRect& rect);
    void ApplyColourScheme(int scheme, bool applyNow);
    void DropPreparedLabels();
    void RescalePointBoxes(const ChartViewPort& last, const ChartViewPort& now);
    void AssignLinePriorities();

    // 0 read, 1 the file is missing or its version is not 123.
    int IngestSENC(const std::filesystem::path& sencPath);
    int IngestSENC(SencStream& in, const std::wstring& chartId);
    // True when done (also without a file), false for a version other than 123.
    bool ReadSENCHeader();
    void BuildLineSegments();

    // SENC creation from the cell and its updates: 0 written, 1 failed (the
    // SENC folder or the cell could not be made or read, the file could not
    // be written or put in place; an older SENC file then stays).
    // GDAL's reading runs in a child process: a cell it dies on is refused
    // (1) with reader_refusal telling why.
    int WriteSENC(const std::filesystem::path& cellPath, const std::filesystem::path& sencPath);
    // The build itself, in the child: the file goes to `sencPath` and the
    // copies of the updates into `workFolder`.
    int WriteSENCFile(const std::filesystem::path& cellPath, const std::filesystem::path& sencPath,
                      const std::filesystem::path& workFolder);
    // The record of one feature, appended to `out`.
    // `fallbackUsed`, when given, is set in place of tess_fallback_used, so
    // that records can be made on several threads.
    void CreateSENCRecord(OGRFeature& feature, std::string& out, const S57CellSource& source,
                          bool* fallbackUsed = nullptr);
    void WriteEdgeTable(std::string& out, const S57CellSource& source);
    void WriteNodeTable(std::string& out, const S57CellSource& source);

    // Cell header, coverage and update files.
    bool ReadBaseCellHeader(const std::filesystem::path& cellPath);
    bool BuildHeaderFromCell();
    static std::wstring FindCellNameInTxt(const std::filesystem::path& cellPath);
    // The highest valid update number; `files` (when given) gets the valid
    // files, the base cell first, in extension order.
    int ListUpdateFiles(const std::filesystem::path& cellPath, std::vector<std::filesystem::path>* files = nullptr);
    // True when the highest-numbered update is `lastUpdate` and no update
    // file changed since `written`: what a SENC built then holds is current
    // without reading the updates' headers.
    static bool UpdatesUnchangedSince(const std::filesystem::path& cellPath, int lastUpdate,
                                      std::filesystem::file_time_type written);
    int PrepareUpdateFiles(const std::filesystem::path& cellPath, const std::filesystem::path& workFolder,
                           std::string& lastUpdateDate, bool copy);

    S57LookupSource* lookups = nullptr;  // the presentation library's tables

    std::array<std::array<ObjRazRules*, LookupKinds>, RulePriorities> rule_lists{};
    // The last record of each list, so appending does not walk the list.
    std::array<std::array<ObjRazRules*, LookupKinds>, RulePriorities> rule_tails{};
    std::unordered_map<int32_t, std::unique_ptr<VE_Element>> edge_table;
    std::unordered_map<int32_t, std::unique_ptr<VC_Element>> node_table;
    std::vector<S57Obj*> floating_aids;
    std::vector<S57Obj*> beacons;
    std::unique_ptr<S57ChartCtx> chart_ctx;
    std::vector<float> line_vertices;  // (easting, northing) pairs
    std::unordered_map<ConnectorKey, std::unique_ptr<NodeLink>, ConnectorKeyHash> connector_table;

    std::filesystem::path senc_file_name;
    std::string edtn000;
    DateTime date000;
    int nogr = 1;
    int cell_scale = 1000;
    // Why the reader refused the cell at the last header, coverage or SENC
    // build; empty when it read it or refused it as no S-57 cell.
    std::string reader_refusal;
    // Why the last Init failed when the reader did not die (one of the
    // reasons below); empty otherwise.
    std::string open_failure;
    std::vector<std::filesystem::path> tmp_update_files;
    double lod_metres = 0.0;
    std::unordered_map<int32_t, int> edge_index_by_rcid;
    uint8_t tess_fallback_used = 0;
    double reference_lat = 0.0, reference_lon = 0.0;
    uint8_t extent_set = 0;
    ChartExtent extent;

    uint8_t line_priorities_set = 0;
    double vp_centre_easting = 0.0, vp_centre_northing = 0.0;
    double pix_centre_x = 0.0, pix_centre_y = 0.0;
    double view_ppm = 0.0;
    ChartViewPort last_vp = NeverRenderedView();
    VOSKRegion last_region;
    uint8_t two_point_lookups = 0, two_boundary_lookups = 0;
    uint8_t base_attr_known = 0;
    uint32_t state_hash_seen = 0;
    double vp_transform[2] = {};
    // Never made here; kept for the slots that ask for it.
    std::unique_ptr<gfx::Bitmap> pixel_cache;
    const Viewport* map_view = nullptr;  // of the last SetVPParms

    static ChartViewPort NeverRenderedView()
    {
        ChartViewPort vp;
        vp.viewScalePpm = 1.0;
        return vp;
    }

private:
    void TakeHeaderLine(const std::string& line, std::string& updateDate, std::string& baseDate);
    void SetPublicationYear(const std::string& updateDate, const std::string& baseDate);
    void AddObject(std::unique_ptr<S57Obj> obj);
    void ReadEdgeTable(SencStream& in);
    void ReadNodeTable(SencStream& in);
    void CheckReferences();
    void FreeRuleLists();
};

// Orders update files by the text of their extensions.
bool CompareUpdateExtensions(const std::filesystem::path& a, const std::filesystem::path& b);
// "%Y%m%d" at midnight; false (and `date` unchanged) when it is no valid date.
bool ReadS57Date(const std::string& text, DateTime& date);

// A region rectangle in device pixels and where its copy is drawn (DIP).
struct DeviceCopyRect {
    int x = 0, y = 0, width = 0, height = 0;
    gfx::RectF drawn;
};
DeviceCopyRect RegionRectToDevice(const RegionRect& rect, float dpiX, float dpiY);

// Draws the chart into the region of the target (CM93 cell charts too).
bool RenderS57ChartRegion(s57chart& chart, gfx::Canvas& target, const ChartViewPort& vp, const VOSKRegion& region);

// The local day of a file's modification, "%Y%m%d" ("20000101" when it
// cannot be read).
std::string CellFileDate(const std::filesystem::path& file);

// 1 when a rule record was appended, 0 without a look-up record.
int _insertRules(s57chart* chart, S57Obj* obj, LUPrec* lup);
