#pragma once
// The chart of one S-57 cell: its objects in rule lists by display priority
// and look-up kind, its edge and connected-node tables and the line geometry
// built from them.
#include "charts/ChartBase.h"
#include "vector/LineGeometry.h"
#include "vector/ObjRazRules.h"
#include "vector/S57Obj.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class OGRFeature;
class S57CellSource;
class SencStream;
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

class s57chart : public ChartBase {
public:
    s57chart();
    ~s57chart() override;

    double GetMinUsableScale(double, bool) override { return nativeScale * 0.125; }
    double GetMaxUsableScale(double, int) override { return nativeScale * 2.0; }
    bool GetChartExtent(ChartExtent& extent) override;

    // 0 read, 1 the file is missing or its version is not 123.
    int IngestSENC(const std::filesystem::path& sencPath);
    int IngestSENC(SencStream& in, const std::wstring& chartId);
    // True when done (also without a file), false for a version other than 123.
    bool ReadSENCHeader();
    void BuildLineSegments();

    // SENC creation from the cell and its updates: 0 written, 1 failed (the
    // SENC folder or the cell could not be made or read, the file could not
    // be written or put in place; an older SENC file then stays).
    int WriteSENC(const std::filesystem::path& cellPath, const std::filesystem::path& sencPath);
    // The record of one feature, appended to `out`.
    void CreateSENCRecord(OGRFeature& feature, std::string& out, const S57CellSource& source);
    void WriteEdgeTable(std::string& out, const S57CellSource& source);
    void WriteNodeTable(std::string& out, const S57CellSource& source);

    // Cell header, coverage and update files.
    bool ReadBaseCellHeader(const std::filesystem::path& cellPath);
    bool BuildHeaderFromCell();
    static std::wstring FindCellNameInTxt(const std::filesystem::path& cellPath);
    // The highest valid update number; `files` (when given) gets the valid
    // files, the base cell first, in extension order.
    int ListUpdateFiles(const std::filesystem::path& cellPath, std::vector<std::filesystem::path>* files = nullptr);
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
    std::unique_ptr<S57CellSource> ogr_source;
    std::vector<std::filesystem::path> tmp_update_files;
    double lod_metres = 0.0;
    std::unordered_map<int32_t, int> edge_index_by_rcid;
    uint8_t tess_fallback_used = 0;
    double reference_lat = 0.0, reference_lon = 0.0;
    uint8_t extent_set = 0;
    ChartExtent extent;

private:
    void TakeHeaderLine(const std::string& line, std::string& updateDate, std::string& baseDate);
    void SetPublicationYear(const std::string& updateDate, const std::string& baseDate);
    void AddObject(std::unique_ptr<S57Obj> obj);
    void ReadEdgeTable(SencStream& in);
    void ReadNodeTable(SencStream& in);
    void CheckReferences();
    void FreeRuleLists();
    bool ReadCoverage();
};

// Orders update files by the text of their extensions.
bool CompareUpdateExtensions(const std::filesystem::path& a, const std::filesystem::path& b);
// "%Y%m%d" at midnight; false (and `date` unchanged) when it is no valid date.
bool ReadS57Date(const std::string& text, DateTime& date);

// 1 when a rule record was appended, 0 without a look-up record.
int _insertRules(s57chart* chart, S57Obj* obj, LUPrec* lup);
