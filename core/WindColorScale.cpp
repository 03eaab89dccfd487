/*
 * Parses the wind colour file line by line into local colours and a band width, and publishes them
 * through the three globals only after reading has ended. An unusable file is replaced as a whole
 * by the built-in scale, so a load never mixes the two.
 */
#include "core/WindColorScale.h"

#include "core/Configuration.h"
#include "core/ProgramLog.h"

#include <cstdio>
#include <fstream>
#include <string>

std::vector<int> WindColors;
int WindColorCount = 0;
int WindColorInterval = 0;

namespace {

// Red goes into the lowest byte: Rgb(40, 140, 255) is 40 + 35840 + 16711680 = 0xFF8C28.
int Rgb(int r, int g, int b) { return (r & 0xFF) + 256 * (g & 0xFF) + 65536 * (b & 0xFF); }

} // namespace

const std::vector<int>& BuiltInWindColors()
{
    static const std::vector<int> colors = {
        Rgb(40, 140, 255), Rgb(0, 175, 255),  Rgb(0, 220, 225),  Rgb(0, 247, 176),  Rgb(0, 234, 156),
        Rgb(130, 240, 89), Rgb(240, 245, 3),  Rgb(255, 237, 0),  Rgb(255, 219, 0),  Rgb(255, 199, 0),
        Rgb(255, 180, 0),  Rgb(255, 152, 0),  Rgb(255, 126, 0),  Rgb(247, 120, 0),  Rgb(236, 120, 20),
        Rgb(228, 113, 30), Rgb(224, 97, 40),  Rgb(220, 81, 50),  Rgb(213, 69, 60),  Rgb(205, 58, 70),
        Rgb(190, 44, 80),  Rgb(180, 26, 90),  Rgb(170, 20, 100), Rgb(150, 40, 120), Rgb(140, 50, 140),
        Rgb(130, 60, 130)};
    return colors;
}

bool LoadWindColorScale(const std::filesystem::path& file)
{
    std::vector<int> colors;
    int interval = 0;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (in && std::getline(in, line)) {
        // The stream is binary, so a CRLF line still carries its carriage return here.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        int r = 0, g = 0, b = 0, n = 0;
        if (std::sscanf(line.c_str(), "RGB/%d,%d,%d", &r, &g, &b) == 3)
            colors.push_back(Rgb(r, g, b));
        else if (std::sscanf(line.c_str(), "INTERVAL/%d", &n) == 1)
            interval = n;
    }
    // A scale without bands or colours would divide by zero and draw nothing.
    const bool usable = in.eof() && !colors.empty() && interval > 0;
    // A file that never opened has not reached eof and falls back silently; only one that exists
    // is logged.
    if (!usable) {
        if (std::filesystem::exists(file))
            ProgramLog::Line("Wind colour scale without colours or interval: built-in scale used");
        colors = BuiltInWindColors();
        interval = 3;
    }
    // The count is taken after the move, so it matches the published vector.
    WindColors = std::move(colors);
    WindColorCount = static_cast<int>(WindColors.size());
    WindColorInterval = interval;
    return usable;
}

bool LoadWindColorScale()
{
    return LoadWindColorScale(ProgramFolder / "Data" / "Colors" / "Wind.txt");
}
