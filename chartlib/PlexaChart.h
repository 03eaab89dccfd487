/*
 * Declares the chart and its tiles, which own what they hold: a chart its tiles, icon and model
 * plus one archive reference, a tile its decoded image. Open fills the fields from the index, the
 * Load methods decode images on demand, and Clear or destruction gives everything back. Neither
 * type can be copied, since a copy would free the same buffers or release the same reference
 * again.
 */
#pragma once
// A Plexa chart: a zip archive whose "index" entry describes the chart and
// whose further entries are its PNG tiles.
#include "chartlib/Dib.h"
#include "chartlib/GeoRef.h"
#include "charts/PlexaRecords.h"

#include <memory>
#include <string>
#include <vector>
#include <zip.h>

class GenericStream;
class ZipRef;

// The identity until a TRANSF line with six readable words replaces all of it.
struct TileTransform {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
    bool operator==(const TileTransform&) const = default;
};

class Plexa_Tile {
public:
    Plexa_Tile(std::string name, int type, TileTransform transform, int width, int height)
        : entryName(std::move(name)), typeCode(type), transform(transform), width(width), height(height)
    {
    }
    Plexa_Tile(const Plexa_Tile&) = delete;
    Plexa_Tile& operator=(const Plexa_Tile&) = delete;
    ~Plexa_Tile() { FreeImage(); }

    int LoadImage(zip_t* archive, BitmapInfo** header, unsigned char** pixels);
    void FreeImage();
    void UpdateSizeFromImage();

    std::string entryName;
    int typeCode;
    TileTransform transform;
    // As written in the index, until UpdateSizeFromImage takes over the size of the decoded image.
    int width, height;
    // Null until LoadImage succeeds, and again after FreeImage.
    BitmapInfo* header = nullptr;
    unsigned char* pixels = nullptr;
};

class PlexaChart {
public:
    PlexaChart() = default;
    PlexaChart(const PlexaChart&) = delete;
    PlexaChart& operator=(const PlexaChart&) = delete;
    ~PlexaChart() { Clear(); }

    int Open(const std::string& path);
    void Clear();
    int ParseHeader(GenericStream& stream, int skip);
    int ParseTileSection(GenericStream& stream, bool icon, int skip);
    int ParseGref(const char* value, GeoRef& georef);
    void SetOutline(const std::vector<PlexaOutlinePoint>& points);

    int CopyOutline(PlexaOutlinePoint* buffer, int n) const;
    Plexa_Tile* GetTile(int index) const;
    int TileCount() const { return static_cast<int>(tiles.size()); }
    int LoadTileImage(int index, BitmapInfo** header, unsigned char** pixels);
    int LoadIconImage(BitmapInfo** header, unsigned char** pixels);
    // y upward (y = -row).
    int PixelToGeo(double x, double y, double& lon, double& lat) const;
    int GeoToPixel(double lon, double lat, double& x, double& y) const;

    std::string path;
    // Empty or at least three points, as SetOutline ignores shorter lists.
    std::vector<PlexaOutlinePoint> outline;
    int SND = 0, HAUT = 0;
    // Null when the index has no such line, which is different from an empty text.
    std::unique_ptr<std::string> MAPNAME, COMMENT, SCANDT, REVDT;
    float SCANRES[2] = {0, 0};
    int ORIGSCALE = 0;
    std::unique_ptr<GeoRef> georef;
    int readable = 0;
    int georefValid = 0;
    // Set by a successful Open and held until Clear; without it no image can be decoded.
    ZipRef* archiveRef = nullptr;
    std::unique_ptr<Plexa_Tile> icon;
    std::vector<std::unique_ptr<Plexa_Tile>> tiles;
};

// Removes trailing CR, LF and blanks.
std::string TrimLineEnd(const std::string& text);
