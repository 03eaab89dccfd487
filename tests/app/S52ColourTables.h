#pragma once
// The colour tables of the shipped chart-symbol file as a reader of the
// file has them, and the day table as the program's default depth style
// changes it.
#include "ProgramRunFixture.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <regex>
#include <string>

namespace s52colours {

using Rgb = std::array<int, 3>;
using Table = std::map<std::string, Rgb>;

inline std::map<std::string, Table> ShippedTables()
{
    std::string xml =
        programrun::ReadFile(std::filesystem::path(CORVANE_SOURCE_DIR) / "Data" / "Enc" / "chartsymbols.xml");
    std::replace(xml.begin(), xml.end(), '\n', ' ');
    std::map<std::string, Table> tables;
    const std::regex table("<color-table name=\"([A-Z_]+)\">(.*?)</color-table>");
    const std::regex colour("<color name=\"([A-Z0-9]{5})\" r=\"([0-9]+)\" g=\"([0-9]+)\" b=\"([0-9]+)\"/>");
    for (std::sregex_iterator t(xml.begin(), xml.end(), table), end; t != end; ++t) {
        const std::string body = (*t)[2];
        for (std::sregex_iterator c(body.begin(), body.end(), colour); c != end; ++c)
            tables[(*t)[1]][(*c)[1]] = {std::stoi((*c)[2]), std::stoi((*c)[3]), std::stoi((*c)[4])};
    }
    return tables;
}

// The day table takes the land and depth colours of depth style 0.
inline Table DayTable(const std::map<std::string, Table>& tables)
{
    Table day = tables.at("DAY_BRIGHT");
    const std::map<std::string, Rgb> style0 = {
        {"CHBRN", {168, 147, 77}},  {"LANDA", {199, 187, 132}}, {"DEPIT", {99, 171, 132}},  {"DEPVS", {108, 180, 255}},
        {"DEPMS", {140, 198, 252}}, {"DEPMD", {177, 214, 235}}, {"DEPDW", {212, 234, 238}}};
    for (const auto& [token, rgb] : style0)
        day[token] = rgb;
    return day;
}

// A screenshot's pixel (0xRRGGBB).
inline uint32_t Pixel(const Rgb& c) { return uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | uint32_t(c[2]); }

}  // namespace s52colours
