#pragma once
// The coverage polygons of a CM93 scale: one descriptor per coverage object
// of a cell met so far, owned by the scale's set.
#include "charts/LatLonBox.h"

#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct M_COVR_Desc {
    int32_t cell_index = 0;
    int32_t object_id = 0;
    int32_t subcell = 0;
    int32_t vertex_count = 0;
    std::vector<float> vertices;  // (latitude, longitude) pairs
    int32_t pub_year = 0;
    double wgs_offset_x = 0.0, wgs_offset_y = 0.0;
    double lat_min = 0.0, lat_max = 0.0, lon_min = 0.0, lon_max = 0.0;
    double user_offset_x = 0.0, user_offset_y = 0.0;
    double mid_lat_cos = 1.0;
    LatLonBox box;
    uint8_t has_user_offsets = 0;

    // One cache record; the record length, 0 at the end of the stream or
    // when the record does not fit in what the stream holds.
    int ReadFromStream(std::istream& in);
    void AppendRecord(std::string& out) const;
};

// The folder that holds the CM93 folder of coverage caches (the user's data
// folder); no cache is read or written while it is empty.
extern std::filesystem::path Cm93CacheRoot;

class cm93covrset {
public:
    cm93covrset() = default;
    cm93covrset(const cm93covrset&) = delete;
    cm93covrset& operator=(const cm93covrset&) = delete;
    // Writes the cache file when the set holds a descriptor.
    ~cm93covrset();

    // Names the cache of the scale under Cm93CacheRoot and loads it.
    void Init(char scaleLetter, const std::filesystem::path& prefix);
    // False (the descriptor stays with the caller) when the set holds one of
    // the same cell, object and sub-cell.
    bool Add(std::unique_ptr<M_COVR_Desc>& desc);
    M_COVR_Desc* Find(int cellIndex, int objectId, int subcell) const;

    char16_t scale_letter = 0;
    int32_t native_scale = 20000000;
    std::filesystem::path cache_path;
    std::vector<std::unique_ptr<M_COVR_Desc>> descs;
    std::unordered_map<int32_t, int32_t> cell_counts;
};
