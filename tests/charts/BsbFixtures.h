#pragma once
// BSB/KAP fixtures for the chart tests: Mercator charts whose reference
// points lie exactly on the WGS 84 Mercator grid of their pixels, patterned
// rasters with many runs, and a temporary folder to write them in.
#include "charts/Bsb.h"
#include "support/KapWriter.h"
#include "support/TempFolder.h"

#include <cmath>
#include <filesystem>
#include <string>

namespace bsbfix {

constexpr double kE = 0.08181919084262149;  // WGS 84 eccentricity

// Isometric latitude of WGS 84 (the Mercator ordinate in radians).
inline double Psi(double latDeg)
{
    const double phi = latDeg * M_PI / 180.0, s = std::sin(phi);
    return std::log(std::tan(M_PI / 4 + phi / 2) * std::pow((1 - kE * s) / (1 + kE * s), kE / 2));
}

inline double InversePsi(double psi)
{
    double phi = 2 * std::atan(std::exp(psi)) - M_PI / 2;
    for (int i = 0; i < 50; ++i) {
        const double s = std::sin(phi);
        phi = 2 * std::atan(std::exp(psi) * std::pow((1 + kE * s) / (1 - kE * s), kE / 2)) - M_PI / 2;
    }
    return phi * 180.0 / M_PI;
}

// A north-up Mercator chart: pixel (0, 0) is the north-west corner, pixel
// (width, height) the south-east one.
struct MercatorGrid {
    int width = 600, height = 400;
    double west = -5.0, east = -4.0, north = 48.8, south = 48.3;

    double Lon(double x) const { return west + x / width * (east - west); }
    double Lat(double y) const { return InversePsi(Psi(north) - y / height * (Psi(north) - Psi(south))); }
    // The south edge that makes the raster's pixels square in Mercator
    // metres, as charts have them.
    void MakeSquare() { south = InversePsi(Psi(north) - double(height) / width * (east - west) * M_PI / 180.0); }

    double X(double lon) const { return (lon - west) / (east - west) * width; }
    double Y(double lat) const { return (Psi(north) - Psi(lat)) / (Psi(north) - Psi(south)) * height; }
};

// A chart of width x height pixels over west .. east from 48.8 N, its
// south edge making the pixels square.
inline MercatorGrid SquareGrid(int width, int height, double west, double east)
{
    MercatorGrid g;
    g.width = width;
    g.height = height;
    g.west = west;
    g.east = east;
    g.MakeSquare();
    return g;
}

// Distinct colours: index i has red 10 i, green 255 - 7 i, blue 3 i.
inline std::vector<kap::Colour> Palette(int count)
{
    std::vector<kap::Colour> p;
    for (int i = 1; i <= count; ++i) p.push_back({(10 * i) % 256, 255 - (7 * i) % 256, (3 * i) % 256});
    return p;
}

inline std::uint32_t PaletteColour(int index)
{
    const kap::Colour c = Palette(index).back();
    return std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | std::uint32_t(c.b);
}

// Bands and blocks of the indexes 1 .. colours, with long and short runs.
inline kap::Image Pattern(int width, int height, int colours)
{
    kap::Image image = kap::MakeImage(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int v = (x / 37 + y / 23) % colours;
            if ((x * 7 + y * 13) % 29 == 0) v = (v + 3) % colours;  // single pixels
            image.At(x, y) = std::uint8_t(1 + v);
        }
    return image;
}

inline kap::Header MercatorHeader(const MercatorGrid& g, int colours)
{
    kap::Header h;
    h.width = g.width;
    h.height = g.height;
    h.palette = Palette(colours);
    const int xs[] = {0, g.width / 2, g.width}, ys[] = {0, g.height / 3, g.height};
    for (int y : ys)
        for (int x : xs) h.refs.push_back({x, y, g.Lat(y), g.Lon(x)});
    h.ply = {{0, 0, g.north, g.west}, {0, 0, g.north, g.east}, {0, 0, g.south, g.east}, {0, 0, g.south, g.west}};
    return h;
}

// The bits a pixel needs for indexes up to `colours`.
inline int BitsFor(int colours)
{
    int bits = 1;
    while ((1 << bits) <= colours) ++bits;
    return bits;
}

inline std::filesystem::path WriteMercatorChart(const std::filesystem::path& file, const MercatorGrid& g,
                                                int colours = 12)
{
    kap::Save(file, kap::File(MercatorHeader(g, colours).Text(), Pattern(g.width, g.height, colours), BitsFor(colours)));
    return file;
}

}  // namespace bsbfix
