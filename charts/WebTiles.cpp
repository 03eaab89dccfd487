/*
 * Converts between longitude and latitude and the tile grid of the Web Mercator projection, picks
 * the zoom level for a view, and builds the address, cache path and texts of a tile. The source
 * number ties the second half together: it indexes TileSources and selects the case in
 * TileAddress. The functions keep no state, so they can be called in any order.
 */
#include "charts/WebTiles.h"

#include "core/TextConversions.h"
#include "core/Viewport.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;

// floor() as an int, saturated so that no value is out of range of the cast.
int FloorToInt(double v)
{
    // NaN is the one value unequal to itself, and casting it to int would be undefined.
    if (!(v == v))
        return std::numeric_limits<int>::min();
    const double f = std::floor(v);
    if (f >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (f <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(f);
}

} // namespace

// The position in this table is the source number, so reordering or inserting entries means
// changing the cases of TileAddress to match.
const std::array<TileSourceInfo, TileSourceCount> TileSources = {{
    {"googlesat", "Google Satellite", "Google Satellite", "http", L"\u00A9 Google Maps (z:"},
    {"google", "Google Maps", "Google Maps", "https", L"\u00A9 Google Maps (z:"},
    {"ignsat", "IGN Satellite", "IGN Satellite", "https", L"\u00A9 IGN France (z:"},
    {"osm", "OpenStreetMap", "OpenStreetMap", "http", L"\u00A9 OpenStreetMap contributors (z:"},
    {"opentopo", "OpenTopoMap", "OpenTopoMap", "http", L"\u00A9 OpenStreetMap contributors (z:"},
    {"bingsat", "Bing Satellite", "Bing Satellite", "https", L"\u00A9 Microsoft Bing (z:"},
    {"bing", "Bing Maps", "Bing Maps", "http", L"\u00A9 Microsoft Bing (z:"},
    {"arcgissat", "ArcGIS Maps", "ArcGIS Satellite", "https", L"\u00A9 ArcGIS Maps (z:"},
}};

const TileSourceInfo& TileSourceAt(int source)
{
    return TileSources[source >= 0 && source < TileSourceCount ? std::size_t(source) : 0];
}

int LonToTileX(double lon, int z)
{
    // At zoom 1, longitude 0 gives 2 * 180 / 360 = 1. Longitude 180 gives 2, one past the last
    // column, which WrapTileColumn brings back to 0.
    return FloorToInt(std::pow(2.0, z) * (lon + 180) / 360);
}

int LatToTileY(double lat, int z)
{
    const double phi = lat * kPi / 180;
    // The equator at zoom 1 gives 2 * (1 - 0) / 2 = 1, the edge between the two rows. The result
    // is not clamped, so latitudes beyond about 85.05 degrees fall outside the grid.
    return FloorToInt(std::pow(2.0, z) * (1 - std::log(std::tan(phi) + 1 / std::cos(phi)) / kPi) / 2);
}

double TileXToLon(int x, int z)
{
    return x / std::pow(2.0, z) * 360 - 180;
}

double TileYToLat(int y, int z)
{
    // Inverse of LatToTileY for the tile's north edge: row 0 gives a = pi and so about 85.05
    // degrees.
    const double a = kPi - 2 * kPi * y / std::pow(2.0, z);
    return std::atan((std::exp(a) - std::exp(-a)) / 2) * 180 / kPi;
}

int WrapTileColumn(int x, int z)
{
    // Takes off one turn at most and leaves negative columns as they are: at zoom 3, column 8
    // becomes 0. The clamp keeps the shift defined.
    const long long n = 1LL << std::clamp(z, 0, 62);
    return x >= n ? int(x - n) : x;
}

std::string QuadKey(int x, int y, int z)
{
    std::string key;
    const long long X = x, Y = y;
    // One digit per zoom level, highest bit first, with x adding 1 and y adding 2. Tile x = 3
    // (011), y = 5 (101) at zoom 3 gives "213"; zoom 0 gives an empty key.
    for (int k = std::min(z, 62) - 1; k >= 0; --k)
        key += char('0' + ((X >> k) & 1) + 2 * ((Y >> k) & 1));
    return key;
}

int ViewTileZoom(const Viewport& view)
{
    const double n = view.North, s = view.South;
    const double height = view.ClientHeight;
    // Doubling the pixel height or halving the latitude span raises the result by one. The added
    // 0.5 makes the final truncation round to the nearest level: 11.6 becomes 12.1, then 12.
    const double z = std::log2(40074982.83566 * std::cos((n + s) / 2 * kPi / 180) * height /
                               (256 * std::fabs(n - s) * 60 * 1852)) +
                     0.5;
    // Equal north and south edges divide by zero and saturate high; a zero height gives minus
    // infinity and saturates low, as NaN does.
    if (!std::isfinite(z))
        return z > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    if (z >= std::numeric_limits<int>::max() || z <= std::numeric_limits<int>::min())
        return z > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    return int(z);  // toward zero
}

std::string TileAddress(int source, int z, int x, int y)
{
    const std::string X = std::to_string(x), Y = std::to_string(y), Z = std::to_string(z);
    // An unknown source falls back to 0 just as in TileSourceAt, so scheme and path belong to the
    // same source.
    switch (source >= 0 && source < TileSourceCount ? source : 0) {
    case 0: return "/maps/vt?lyrs=s@189&gl=cn&x=" + X + "&y=" + Y + "&z=" + Z;
    case 1: return "/vt/lyrs=p&x=" + X + "&y=" + Y + "&z=" + Z;
    case 2:
        return "/wmts?SERVICE=WMTS&REQUEST=GetTile&VERSION=1.0.0&LAYER=ORTHOIMAGERY.ORTHOPHOTOS&STYLE=normal"
               "&FORMAT=image/jpeg&TILEMATRIXSET=PM&TILEMATRIX=" +
               Z + "&TILEROW=" + Y + "&TILECOL=" + X;
    case 3:
    case 4: return "/" + Z + "/" + X + "/" + Y + ".png";
    case 5: return "/tiles/a" + QuadKey(x, y, z) + ".jpeg?g=1";
    case 6: return "/tiles/r" + QuadKey(x, y, z) + ".jpeg?g=131";
    // Here the row comes before the column, unlike in sources 3 and 4.
    default: return "/ArcGIS/rest/services/World_Imagery/MapServer/tile/" + Z + "/" + Y + "/" + X;
    }
}

std::string TileSourceUrl(int source, const std::string& host, int z, int x, int y)
{
    return std::string(TileSourceAt(source).scheme) + "://" + host + TileAddress(source, z, x, y);
}

std::filesystem::path TileCachePath(const std::filesystem::path& dataFolder, int source, int z, int x, int y)
{
    // The name ends in .png for every source, even those whose address asks for jpeg.
    return dataFolder / "Maps" / TileSourceAt(source).key / std::to_string(z) / std::to_string(x) /
           (std::to_string(y) + ".png");
}

std::wstring TileAttribution(int source, int z)
{
    // The table's text ends in an open "(z:", which is completed here, for example to "(z:12)".
    return TileSourceAt(source).attribution + std::to_wstring(z) + L")";
}

std::wstring TileSourceToolbarText(int source, bool byInternet)
{
    return Utf8ToWide(TileSourceAt(source).toolbarName) + (byInternet ? L" (internet)" : L" (cache)");
}
