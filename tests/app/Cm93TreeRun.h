#pragma once
// A generated CM93 tree for the program's tests: scale A over 40 N .. 60 N,
// 0 .. 20 E filled by a depth area, scale D over 50 N .. 51 N, 1 E .. 2 E
// filled by a built-up area with a light in its middle, both areas named,
// each cell's coverage dated 2001-02-03; written with the shipped (identity)
// byte table.
#include "fixtures/CM93TreeWriter.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <numeric>
#include <vector>

namespace cm93run {

using namespace cm93test;

enum Classes : std::uint8_t { MSOR = 1, DEPARE, BUAARE, LIGHTS };
constexpr std::uint8_t RECDAT = 1, OBJNAM = 2;

// A cell over the box: its coverage and one area of the class fill it.
inline Cell AreaCell(double latMin, double lonMin, double latMax, double lonMax, std::uint8_t area)
{
    Cell c = SquareCell(latMin, lonMin, latMax, lonMax);
    Object cover;
    cover.otype = MSOR;
    cover.geotype = 4;
    cover.edges = {0, 1};
    cover.Text(RECDAT, "20010203");
    Object fill;
    fill.otype = area;
    fill.geotype = 4;
    fill.edges = {0, 1};
    fill.Text(OBJNAM, area == BUAARE ? "Port town" : "Shoal");
    c.objects = {cover, fill};
    return c;
}

// Where scale D's light stands: the middle of its cell's square.
inline void Cm93LightPosition(double& lat, double& lon)
{
    const auto northing = [](double l) { return std::log(std::tan(std::numbers::pi / 4 + l * std::numbers::pi / 360)); };
    const double n = (northing(50) + northing(51)) / 2;
    lat = (2 * std::atan(std::exp(n)) - std::numbers::pi / 2) * 180 / std::numbers::pi;
    lon = 1 + 32768.0 / 65535.0;
}

}  // namespace cm93run

inline void WriteCm93Tree(const std::filesystem::path& root)
{
    using namespace cm93run;
    WriteDictionary(root,
                    {{"_m_sor", MSOR, "A"}, {"DEPARE", DEPARE, "A"}, {"BUAARE", BUAARE, "A"}, {"LIGHTS", LIGHTS, "P"}},
                    {{"RECDAT", RECDAT, "aSTRING"}, {"OBJNAM", OBJNAM, "aSTRING"}});
    std::array<std::uint8_t, 256> identity{};
    std::iota(identity.begin(), identity.end(), 0);
    const auto put = [&](char letter, const Cell& cell) {
        const int index = GetCM93CellIndex(50.5, 1.5, CM93NativeScale(letter));
        WriteBytes(CM93CellPath(root / "", index, letter, '0'), Encode(cell.Plain(), identity));
    };
    put('A', AreaCell(40, 0, 60, 20, DEPARE));
    Cell d = AreaCell(50, 1, 51, 2, BUAARE);
    d.points2d = {{32768, 32768}};
    Object light;
    light.otype = LIGHTS;
    light.geotype = 1;
    light.Text(OBJNAM, "Harbour light");
    d.objects.push_back(light);
    put('D', d);
}

// Config/DirCM93.xml of the data folder listing the folders.
inline void ListCm93Folders(const std::filesystem::path& data, const std::vector<std::filesystem::path>& folders)
{
    std::filesystem::create_directories(data / "Config");
    std::ofstream list(data / "Config" / "DirCM93.xml");
    list << "<?xml version=\"1.0\"?>\n<Charts creator=\"Corvane\" xmlns:corvane=\"https://corvane.org/xml/1\">\n";
    for (const auto& f : folders) list << "\t<dir path=\"" << f.string() << "/\" />\n";
    list << "</Charts>\n";
}
