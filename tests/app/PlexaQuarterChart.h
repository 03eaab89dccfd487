#pragma once
// The Plexa runs' chart: 512 x 512 pixels from 2 E 46 N to 3 E 45 N in four
// tiles of one colour each, written by the library tests' archive generator,
// and the view that shows it in a window of 1200 x 800 at (100, 60): 400
// DIPs a degree, 2 E at x = 300 and 46 N at y = 150.
#include "ProgramRunFixture.h"

#include "core/Viewport.h"
#include "support/ShellCommand.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

namespace programrun {

inline bool WriteQuarterChart(const std::filesystem::path& file)
{
    int status = -1;
    CommandOutput("/usr/bin/python3 '" CORVANE_SOURCE_DIR "/tests/fixtures/make_plexa_chart.py' quarters '" +
                      file.string() + "' && test -s '" + file.string() + "'",
                  &status);
    return status == 0;
}

// Config/DirPlexa.xml of the data folder listing one chart folder.
inline void ListPlexaFolder(const std::filesystem::path& data, const std::filesystem::path& folder)
{
    std::ofstream(data / "Config" / "DirPlexa.xml")
        << "<?xml version=\"1.0\"?>\n<Charts creator=\"Corvane\" xmlns:corvane=\"https://corvane.org/xml/1\">\n"
        << "\t<dir path=\"" << folder.string() << "/\" />\n</Charts>\n";
}

struct QuarterChartView {
    static constexpr double zoom = 400, transX = 300 - 2 * zoom;
    const double transY = 150 + MercatorY(46.0) * zoom;

    // The Config.ini keys of the window and the view; `map` adds [Map] keys.
    std::string ViewSettings(const std::string& map) const
    {
        std::ostringstream text;
        text.precision(12);
        text << WindowKeys("Borderless=0\n")
             << "[Toolbars]\nAlwaysVisible=1\nSounds=0\nShowTooltips=0\n[Gshhs]\nColorSea=3368601\n"
             << "[Map]\nOpacityRaster=1\nZoom=" << zoom << "\nTransX=" << transX << "\nTransY=" << transY << "\n"
             << map;
        return text.str();
    }
    std::pair<int, int> Screen(double lon, double lat) const
    {
        return {100 + int(lon * zoom + transX), 60 + int(transY - MercatorY(lat) * zoom)};
    }
};

} // namespace programrun
