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
};

// 1 when a rule record was appended, 0 without a look-up record.
int _insertRules(s57chart* chart, S57Obj* obj, LUPrec* lup);
