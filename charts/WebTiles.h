#pragma once

#include <array>
#include <filesystem>
#include <string>

struct Viewport;

// Web-map tiling: at zoom z the world in spherical Mercator is 2^z x 2^z
// tiles of 256 x 256 pixels, columns from the 180th meridian eastward, rows
// from the north. Nothing is clamped: longitude 180 gives column 2^z, and
// latitudes beyond about 85.0511 give rows outside 0 .. 2^z - 1.
int LonToTileX(double lon, int z);
int LatToTileY(double lat, int z);
double TileXToLon(int x, int z);  // west edge of the column
double TileYToLat(int y, int z);  // north edge of the row
// A column at or past 2^z brought back once by 2^z.
int WrapTileColumn(int x, int z);
// z digits, one a level from the most significant bit: bit k of x plus
// twice bit k of y. Empty at zoom 0.
std::string QuadKey(int x, int y, int z);

// The zoom level that suits the view: the integer part of
// log2(40074982.83566 x cos(mid latitude) x height / (256 x view height in
// metres)) + 0.5, not bounded. Levels outside 0 .. MaxTileZoom have no tiles.
int ViewTileZoom(const Viewport& view);
inline constexpr int MaxTileZoom = 30;

// The eight web sources ([TileMap] Type 0 .. 7).
inline constexpr int TileSourceCount = 8;
struct TileSourceInfo {
    const char* key;          // cache folder name
    const char* dialogName;   // as the tile-maps dialog lists it
    const char* toolbarName;  // as the main toolbar's tooltip names it
    const char* scheme;          // the server is [TileMap] Server0 .. Server7
    const wchar_t* attribution;  // followed by z and ")"
};
extern const std::array<TileSourceInfo, TileSourceCount> TileSources;
// The source of a [TileMap] Type value; 0 outside 0 .. 7.
const TileSourceInfo& TileSourceAt(int source);

// The address of a tile after the server: the source's path and query.
std::string TileAddress(int source, int z, int x, int y);
// scheme + "://" + host + the address.
std::string TileSourceUrl(int source, const std::string& host, int z, int x, int y);
// dataFolder/Maps/key/z/x/y.png, whatever format the server sent.
std::filesystem::path TileCachePath(const std::filesystem::path& dataFolder, int source, int z, int x, int y);
// "© OpenStreetMap contributors (z:12)".
std::wstring TileAttribution(int source, int z);
// The toolbar's text for the source: its name and " (internet)" or " (cache)".
std::wstring TileSourceToolbarText(int source, bool byInternet);
