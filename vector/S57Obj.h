#pragma once
// One chart feature of an S-57 or CM93 chart, with its attribute values.
#include "charts/LatLonBox.h"
#include "vector/LineGeometry.h"
#include "vector/PolyTessGeo.h"
#include "vector/TrapezoidGeo.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class SencStream;
struct S57ChartCtx;

// One attribute value: 0 integer (int32), 2 real (double), 4 string
// (NUL-terminated UTF-8).
struct _S57attVal {
    std::vector<std::uint8_t> value;
    int32_t valType = 0;

    static std::unique_ptr<_S57attVal> Integer(int32_t v);
    static std::unique_ptr<_S57attVal> Real(double v);
    static std::unique_ptr<_S57attVal> String(std::string_view utf8);
};

class S57Obj {
public:
    S57Obj() = default;
    // From a SENC feature record: `firstLine` is its "OGRFeature(...)" line,
    // `in` stands after it; the rest of the record is consumed.
    S57Obj(const char* firstLine, SencStream& in, int sencVersion);
    ~S57Obj();
    S57Obj(const S57Obj&) = delete;
    S57Obj& operator=(const S57Obj&) = delete;

    void Init();
    // A copy marked as a clone, for drawing code that changes its positions:
    // attributes, geometry arrays and line pieces are copied; the
    // tessellation and the label stay with this object.
    std::unique_ptr<S57Obj> Clone() const;
    // -1 when no attribute's six stored bytes equal the first six characters.
    int GetAttributeIndex(std::string_view acronym) const;
    // "" when the object lacks the attribute.
    std::wstring GetAttrValueAsString(std::string_view acronym) const;
    // Typed reads of an attribute; false or nothing when it is absent. A
    // numeric value of the other numeric type is converted; a string read
    // of a number gives its text.
    bool GetAttrReal(std::string_view acronym, double& value) const;
    bool GetAttrInt(std::string_view acronym, int32_t& value) const;
    std::optional<std::string> GetAttrString(std::string_view acronym) const;  // UTF-8
    void AddAttribute(std::string_view name, std::unique_ptr<_S57attVal> value);
    // False when a count or length of the record ran past the bytes left;
    // the record is then dropped by the ingest.
    bool ReadComplete() const { return readComplete_; }

    std::string class_acronym;  // six letters
    int32_t geom_kind = 0;      // 0 point, 1 line, 2 area (3, 4 as points)
    std::string attr_acronyms;  // six bytes per attribute, no terminators
    std::vector<std::unique_ptr<_S57attVal>> attr_values;
    int32_t attr_count = 0;
    int32_t class_code = -1;
    int32_t feature_index = 0;
    double pos_x = 0.0, pos_y = 0.0, pos_z = 0.0;
    int32_t point_count = 0;
    std::vector<double> line_points;   // (easting, northing) pairs
    std::vector<double> multi_points;  // (easting, northing, depth) triples
    std::vector<double> multi_lonlat;  // (longitude, latitude) pairs
    std::unique_ptr<PolyTessGeo> tess;
    std::unique_ptr<TrapezoidGeo> trap_tess;  // CM93 areas
    LatLonBox bbox;
    double ref_lat = 0.0, ref_lon = 0.0;
    uint8_t bbox_valid = 0;
    void* cs_rules = nullptr;  // the library's; not owned
    int32_t cs_rules_added = 0;
    std::shared_ptr<void> label;  // the library's cached text
    int32_t label_added = 0;
    int32_t label_rect[4] = {};
    int32_t scamin = 10000000;
    uint8_t is_clone = 0;
    int32_t ref_count = 0;
    uint8_t is_aton = 0;
    uint8_t is_associable = 0;
    int32_t lsindex_count = 0;
    std::vector<int32_t> lsindex;  // (start node, edge, end node) triples
    int32_t edge_max_points = 0;
    std::vector<LineSegItem> segments;  // in drawing order
    int32_t display_cat = 0;
    int32_t display_prio = 0;
    uint8_t category_mutable = 0;
    double scale_x = 1.0, scale_y = 1.0;
    double offset_x = 0.0, offset_y = 0.0;
    S57ChartCtx* chart_ctx = nullptr;
    uint64_t reserved[2] = {};

private:
    bool readComplete_ = true;
    void ReadHeader(SencStream& in, std::string& stopLine, int& prim, bool& multipoint);
    void TakeAttributeLine(const std::string& line);
    void ReadGeometry(SencStream& in, const std::string& stopLine, int prim, bool multipoint, int sencVersion);
    bool ReadPointBlob(SencStream& in, const std::string& stopLine, bool multipoint);
    bool ReadLineBlob(SencStream& in, const std::string& stopLine);
    void ReadEdgeReferences(SencStream& in, bool afterBlob);
    void CentreFromBox(double refLat, double refLon);
};
