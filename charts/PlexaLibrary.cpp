/*
 * Reaches the chart library through a table of function pointers filled at run time, so nothing
 * here needs it at link time. PlexaLibBind fills the table in the one Binding that State holds.
 * Each wrapper calls it first and, when it succeeds, casts the entry of its export to the matching
 * function type and calls it. Once bound, that first call is only a test of two fields, so the
 * wrappers need no set-up step before them.
 */
#include "charts/PlexaLibrary.h"

#include "platform/DynamicLibrary.h"

#include <array>
#include <memory>

namespace {

using OpenChartFn = PlexaChartHandle (*)(const char*);
using CloseChartFn = void (*)(PlexaChartHandle);
using ChartInfoFn = std::int32_t (*)(PlexaChartHandle, PlexaChartInfo*);
using DatumInfoFn = std::int32_t (*)(PlexaChartHandle, PlexaDatumInfo*);
using TileCountFn = std::int32_t (*)(PlexaChartHandle);
using OutlineFn = std::int32_t (*)(PlexaChartHandle, PlexaOutlinePoint*, std::int32_t);
using TileInfoFn = std::int32_t (*)(PlexaChartHandle, std::int32_t, PlexaTileInfo*);
using FreeTileFn = std::int32_t (*)(PlexaChartHandle, std::int32_t);
using PixelToGeoFn = std::int32_t (*)(PlexaChartHandle, double, double, double*, double*);
using LoadMessagesFn = std::int32_t (*)(const char*);

// The exports in the order they are looked up; I, K, M and N are required
// although nothing calls them.
enum Export { A, B, C, D, F, E, G, H, I, J, K, L, M, N, R, ExportCount };
// Must match Export entry for entry, F before E included: the enumerators index both this array
// and Binding::exports, so a name moved in one list alone would send calls to the wrong function.
constexpr std::array<const char*, ExportCount> kExportNames = {
    "PlxaCV_A", "PlxaCV_B", "PlxaCV_C", "PlxaCV_D", "PlxaCV_F", "PlxaCV_E", "PlxaCV_G", "PlxaCV_H",
    "PlxaCV_I", "PlxaCV_J", "PlxaCV_K", "PlxaCV_L", "PlxaCV_M", "PlxaCV_N", "PlxaCV_R"};

// bound becomes 1 only when every entry of exports is filled. After a lookup that stopped halfway,
// library is set and some entries may be filled while bound is still 0.
struct Binding {
    std::filesystem::path path;
    // Kept apart from path because an empty path is an answer too: the executable's folder could
    // not be found.
    bool pathSet = false;
    std::unique_ptr<DynamicLibrary> library;
    std::int32_t bound = 0;
    std::array<void*, ExportCount> exports{};
    int attempts = 0;
    std::string error;
};

// The binding is built at the first call, so code running during static initialisation can already
// use it.
Binding& State()
{
    static Binding binding;
    return binding;
}

// The cast checks nothing: Fn must be the type that belongs to export e, and the entry may be null
// until PlexaLibBind has succeeded.
template <class Fn>
Fn Get(Export e)
{
    return reinterpret_cast<Fn>(State().exports[e]);
}

} // namespace

std::filesystem::path PlexaLibraryPath()
{
    Binding& b = State();
    if (!b.pathSet) {
        const std::filesystem::path folder = ExecutableFolder();
        b.path = folder.empty() ? std::filesystem::path() : folder / "libPlexaDllCorv.so";
        b.pathSet = true;
    }
    return b.path;
}

// An attempt counts even when the path is unknown and nothing is loaded. Any failure leaves bound
// at 0, so the next wrapper call starts over with a fresh load and a full lookup.
std::int32_t PlexaLibBind()
{
    Binding& b = State();
    if (b.library && b.bound)
        return b.bound;
    ++b.attempts;
    // Each failed binding loads again; the loader counts the loads of one file.
    auto library = std::make_unique<DynamicLibrary>();
    const std::filesystem::path path = PlexaLibraryPath();
    if (path.empty() || !library->Open(path)) {
        b.error = path.empty() ? "the program's folder is unknown" : library->Error();
        return 0;
    }
    // Stored before the lookup, so a library that lacks an export stays held here until a later
    // load replaces it.
    b.library = std::move(library);
    for (int e = 0; e < ExportCount; ++e) {
        b.exports[std::size_t(e)] = b.library->Symbol(kExportNames[std::size_t(e)]);
        if (!b.exports[std::size_t(e)]) {
            b.error = std::string("the chart library has no ") + kExportNames[std::size_t(e)];
            return 0;
        }
    }
    b.bound = 1;
    b.error.clear();
    return 1;
}

int PlexaLibLoadAttempts() { return State().attempts; }
const std::string& PlexaLibLastError() { return State().error; }

// The entries are cleared because they point into the library bound before. Setting pathSet keeps
// PlexaLibraryPath from putting the default path back, and the next wrapper call does the new
// binding.
void PlexaLibRebindForTests(const std::filesystem::path& absolutePath)
{
    Binding& b = State();
    if (b.library)
        b.library.reset();  // the library itself stays loaded
    b.bound = 0;
    b.exports = {};
    b.path = absolutePath;
    b.pathSet = true;
    b.attempts = 0;
}

PlexaChartHandle PlexaLibOpenChart(const char* path)
{
    return PlexaLibBind() ? Get<OpenChartFn>(A)(path) : nullptr;
}

void PlexaLibCloseChart(PlexaChartHandle handle)
{
    if (PlexaLibBind())
        Get<CloseChartFn>(B)(handle);
}

std::int32_t PlexaLibGetChartInfo(PlexaChartHandle handle, PlexaChartInfo* info)
{
    return PlexaLibBind() ? Get<ChartInfoFn>(C)(handle, info) : 0;
}

std::int32_t PlexaLibGetDatumInfo(PlexaChartHandle handle, PlexaDatumInfo* datum)
{
    return PlexaLibBind() ? Get<DatumInfoFn>(D)(handle, datum) : 0;
}

// The -1 keeps a failed binding apart from a chart with no tiles.
std::int32_t PlexaLibGetTileCount(PlexaChartHandle handle)
{
    return PlexaLibBind() ? Get<TileCountFn>(E)(handle) : -1;
}

std::int32_t PlexaLibGetOutline(PlexaChartHandle handle, PlexaOutlinePoint* buffer, std::int32_t capacity)
{
    return PlexaLibBind() ? Get<OutlineFn>(F)(handle, buffer, capacity) : 0;
}

std::int32_t PlexaLibGetTileInfo(PlexaChartHandle handle, std::int32_t index, PlexaTileInfo* tile)
{
    return PlexaLibBind() ? Get<TileInfoFn>(G)(handle, index, tile) : 0;
}

std::int32_t PlexaLibDecodeTile(PlexaChartHandle handle, std::int32_t index, PlexaTileInfo* tile)
{
    return PlexaLibBind() ? Get<TileInfoFn>(H)(handle, index, tile) : 0;
}

// The export returns a number that is dropped here, so the caller does not learn whether the call
// succeeded.
void PlexaLibFreeTile(PlexaChartHandle handle, std::int32_t index)
{
    if (PlexaLibBind())
        Get<FreeTileFn>(J)(handle, index);
}

std::int32_t PlexaLibPixelToGeo(PlexaChartHandle handle, double x, double y, double* lon, double* lat)
{
    return PlexaLibBind() ? Get<PixelToGeoFn>(L)(handle, x, y, lon, lat) : 0;
}

std::int32_t PlexaLibLoadMessages(const char* path)
{
    if (!PlexaLibBind() || !State().exports[R])
        return 0;
    return Get<LoadMessagesFn>(R)(path);
}

// Only builds the path; whether the file exists is not looked at.
std::filesystem::path PlexaMessageFilePath(const std::filesystem::path& programFolder, const std::string& language)
{
    return programFolder / "Data" / "Plexa" / (language == "French" ? "plexaFR.txt" : "plexaGB.txt");
}
