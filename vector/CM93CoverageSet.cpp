/*
 * Keeps the coverage descriptors of one chart scale in memory and carries them between runs in a
 * binary cache file. Init derives the cache name and reads records until one fails; Add and Find
 * then work on the list, and the destructor writes the whole list back. cell_counts mirrors the
 * list per cell, so both must change together. Cm93CacheRoot has to be set before Init, because an
 * empty root leaves cache_path empty and turns off both loading and saving.
 */
#include "vector/CM93CoverageSet.h"

#include "core/FileUtilities.h"
#include "vector/CM93CellFile.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <system_error>

namespace fs = std::filesystem;

fs::path Cm93CacheRoot;

namespace {

constexpr char kMagic[] = "COVR1002";
// Six 4-byte integers, the length included, and eight doubles: 24 + 64 = 88.
constexpr int kFixedBytes = 88;  // a record without its vertices

double MidLatCos(double latMin, double latMax) { return std::cos((latMin + latMax) / 2.0 * std::numbers::pi / 180.0); }

template <class T> bool Get(std::istream& in, T& v)
{
    char b[sizeof(T)];
    if (!in.read(b, sizeof b)) return false;
    std::memcpy(&v, b, sizeof b);
    return true;
}

template <class T> void Put(std::string& out, T v)
{
    char b[sizeof(T)];
    std::memcpy(b, &v, sizeof b);
    out.append(b, sizeof b);
}

}  // namespace

int M_COVR_Desc::ReadFromStream(std::istream& in)
{
    const std::streampos start = in.tellg();
    in.seekg(0, std::ios::end);
    const std::streamoff left = in.tellg() - start;
    in.seekg(start);
    int32_t length = 0;
    if (left < kFixedBytes || !Get(in, length)) return 0;
    int32_t n = 0;
    if (!Get(in, cell_index) || !Get(in, object_id) || !Get(in, subcell) || !Get(in, n)) return 0;
    // A count or length beyond what the stream holds ends the read.
    if (n < 0 || n > (left - kFixedBytes) / 8 || length > left) return 0;
    // The count is known to fit before memory is reserved for it: with 120 bytes left, n is at
    // most (120 - 88) / 8 = 4.
    vertex_count = n;
    vertices.resize(std::size_t(2) * n);
    for (float& f : vertices)
        if (!Get(in, f)) return 0;
    double stored_x = 0.0, stored_y = 0.0;
    if (!Get(in, pub_year) || !Get(in, wgs_offset_x) || !Get(in, wgs_offset_y) || !Get(in, lat_min) ||
        !Get(in, lat_max) || !Get(in, lon_min) || !Get(in, lon_max) || !Get(in, stored_x) || !Get(in, stored_y))
        return 0;
    mid_lat_cos = MidLatCos(lat_min, lat_max);
    // The cache stores the offsets multiplied by the cosine of the middle latitude, as
    // AppendRecord does. At 60 degrees a stored 50 becomes 100 here.
    user_offset_x = stored_x / mid_lat_cos;
    user_offset_y = stored_y / mid_lat_cos;
    has_user_offsets = std::fabs(user_offset_x) > 1.0 || std::fabs(user_offset_y) > 1.0;
    box.Set(lat_min, lon_min, lat_max, lon_max);
    return length;
}

void M_COVR_Desc::AppendRecord(std::string& out) const
{
    const int32_t n = int32_t(vertices.size() / 2);
    Put(out, int32_t(8 * n + kFixedBytes));
    Put(out, cell_index);
    Put(out, object_id);
    Put(out, subcell);
    Put(out, n);
    for (int i = 0; i < 2 * n; ++i) Put(out, vertices[i]);
    Put(out, pub_year);
    for (double v : {wgs_offset_x, wgs_offset_y, lat_min, lat_max, lon_min, lon_max}) Put(out, v);
    const double c = MidLatCos(lat_min, lat_max);
    Put(out, user_offset_x * c);
    Put(out, user_offset_y * c);
}

void cm93covrset::Init(char scaleLetter, const fs::path& prefix)
{
    scale_letter = char16_t(scaleLetter);
    native_scale = CM93NativeScale(scaleLetter);
    if (Cm93CacheRoot.empty()) return;
    std::string mangled = prefix.string();
    // Flattens the chart folder into one file name. With '/' as separator, "/data/cm93/" and scale
    // C give "_data_cm93__coverset_sig.C".
    for (char& c : mangled)
        if (c == fs::path::preferred_separator || c == ':') c = '_';
    const fs::path folder = Cm93CacheRoot / "CM93";
    cache_path = folder / (mangled + "_coverset_sig." + scaleLetter);
    const fs::path older = folder / (mangled + "_coverset." + scaleLetter);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::exists(cache_path, ec)) {
        if (fs::exists(older, ec)) fs::remove(older, ec);
        return;
    }
    std::ifstream in(cache_path, std::ios::binary);
    char magic[8];
    if (!in.read(magic, 8) || std::memcmp(magic, kMagic, 8) != 0) return;
    // The first unreadable record ends the load, and the records before it stay.
    for (;;) {
        auto d = std::make_unique<M_COVR_Desc>();
        if (d->ReadFromStream(in) == 0) break;
        ++cell_counts[d->cell_index];
        descs.push_back(std::move(d));
    }
}

cm93covrset::~cm93covrset()
{
    if (cache_path.empty() || descs.empty()) return;
    std::string bytes(kMagic, 8);
    for (const auto& d : descs) d->AppendRecord(bytes);
    ReplaceFileContents(cache_path, bytes);  // a failed write keeps the old cache
}

bool cm93covrset::Add(std::unique_ptr<M_COVR_Desc>& desc)
{
    if (!desc || Find(desc->cell_index, desc->object_id, desc->subcell)) return false;
    // Must come before the move, which leaves desc null.
    ++cell_counts[desc->cell_index];
    descs.push_back(std::move(desc));
    return true;
}

// The set keeps ownership. The pointer survives later Add calls because the vector moves only the
// owning pointers, not the descriptors.
M_COVR_Desc* cm93covrset::Find(int cellIndex, int objectId, int subcell) const
{
    if (!cell_counts.contains(cellIndex)) return nullptr;
    for (const auto& d : descs)
        if (d->cell_index == cellIndex && d->object_id == objectId && d->subcell == subcell) return d.get();
    return nullptr;
}
