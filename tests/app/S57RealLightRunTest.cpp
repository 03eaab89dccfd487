// The program run over the real NOAA cell US4MD81M with the view on Thomas
// Point Shoal Light, whose four sectors turn from white to red and back.
// With [S57] ShowLightSectors on, the pointer on the light tints the map
// with each sector on its seaward side: the tint at every bearing round the
// light is held against the sectors OGR reads from the cell. The S57
// Objects window opened there is copied to the clipboard and its text held
// against OGR's attributes of the objects at the light, with the meanings
// of the cell's values from the catalogue tables and the texts of its
// description files.
#include "HarbourCellRun.h"
#include "ObjectsWindowText.h"
#include "ToolbarLayout.h"

#include "support/RealData.h"
#include "support/ShellCommand.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

using namespace programrun;
using namespace std::chrono_literals;

constexpr double kZoom = 6000, kLon = -76.4358149, kLat = 38.8990101;
// The light at client (600, 400); open water to the north-east.
constexpr int kLightX = 100 + 600, kLightY = 60 + 400;

std::string Script(const std::string& job, const std::filesystem::path& cell)
{
    std::ostringstream command;
    command.precision(12);
    command << "/usr/bin/python3 -B '" CORVANE_SOURCE_DIR "/tests/app/s57_light_query.py' " << job << " '"
            << cell.string() << "' " << kLon << " " << kLat;
    return command.str();
}

class S57RealLightRun : public EndedProgramRun {
protected:
    // The chart drawn round the light with the pointer away from it;
    // invalid when it was not.
    Picture ShowChart()
    {
        ProvideRunFolder();
        cell_ = ProvideRealCellDatabase(home_.path(), data_);
        if (cell_.empty())
            return {};
        // The description files beside it.
        for (const char* name : {"US4MD81A.TXT", "US4MD81B.TXT", "US4MD81C.TXT", "US4MD81D.TXT", "US4MD81E.TXT",
                                 "US4MD81F.TXT"})
            std::filesystem::copy_file(RealDataFile(std::string("s57/US4MD81M/") + name), cell_.parent_path() / name);
        return ShowVectorChart(HarbourViewConfig(kZoom, kLon, kLat) + "[S57]\nShowLightSectors=1\n");
    }
    std::filesystem::path cell_;
};

#define SKIP_WITHOUT_TOOLS_OR_CELL()                                                                                  \
    if (!ToolExists("xdotool"))                                                                                       \
        GTEST_SKIP() << "xdotool is not installed";                                                                   \
    SKIP_WITHOUT_REAL_DATA("s57/US4MD81M/US4MD81M.000")

// A sector of the light as OGR reads it: start and end bearings (from
// seaward, the end past the start) and its colour.
struct Sector {
    double start = 0, end = 0;
    std::string colour;
};

TEST_F(S57RealLightRun, TheSectorsUnderThePointerAreTheLightsOwnBearingsAndColours)
{
    SKIP_WITHOUT_TOOLS_OR_CELL();
    const Picture plain = ShowChart();
    ASSERT_TRUE(plain.Valid()) << "no chart drawn" << Output();
    std::vector<Sector> sectors;
    std::istringstream listed(CommandOutput(Script("sectors", cell_) + " 2>&1"));
    for (Sector s; listed >> s.start >> s.end >> s.colour;)
        sectors.push_back(s);
    ASSERT_EQ(sectors.size(), 4u) << "OGR does not give the light's four sectors";

    const ClientPointer pointer{display_.Name()};
    ASSERT_TRUE(pointer.Move(kLightX - 100 + 5, kLightY - 60 + 5));
    ASSERT_TRUE(pointer.Move(kLightX - 100, kLightY - 60));
    const Picture lit = SettledScreenshotWhen(display_.Name(), home_.path() / "sectors.ppm",
                                              [&](const Picture& shot) { return shot.rgb != plain.rgb; }, 10);
    ASSERT_TRUE(lit.Valid());

    // The tint over each bearing seen from the light, 150 pixels out (the
    // sectors reach 11 and 16 miles, past the window): a quarter of the
    // sector's colour over the chart.
    int checked = 0, wrong = 0;
    std::ostringstream faults;
    for (int b = 0; b < 360; ++b) {
        const double a = b * M_PI / 180;
        const int x = kLightX + int(std::lround(150 * std::sin(a))), y = kLightY - int(std::lround(150 * std::cos(a)));
        // Seen from seaward the light bears the other way.
        const double seen = std::fmod(b + 180.0, 360.0);
        const Sector* in = nullptr;
        bool edge = false;
        for (const Sector& s : sectors)
            for (double t : {seen, seen + 360.0}) {
                if (t > s.start + 2 && t < s.end - 2)
                    in = &s;
                if (std::fabs(t - s.start) <= 2 || std::fabs(t - s.end) <= 2)
                    edge = true;
            }
        if (edge || !in)
            continue;
        const uint32_t p = plain.At(x, y), q = lit.At(x, y);
        double tint[3];
        for (int c = 0; c < 3; ++c) {
            const int shift = 16 - 8 * c;
            tint[c] = (double((q >> shift) & 0xFF) - 0.75 * double((p >> shift) & 0xFF)) / 0.25;
        }
        const std::string seenColour = tint[0] > 180 && tint[1] > 180 && tint[2] < 80   ? "yellow"
                                       : tint[0] > 180 && tint[1] < 80 && tint[2] < 80 ? "red"
                                                                                        : "other";
        ++checked;
        if (seenColour != in->colour) {
            ++wrong;
            faults << " bearing " << b << ": " << seenColour << " for " << in->colour << " (" << in->start << " - "
                   << in->end << ");";
        }
    }
    EXPECT_GT(checked, 300);
    EXPECT_EQ(wrong, 0) << faults.str();
}

TEST_F(S57RealLightRun, TheObjectsWindowDescribesTheObjectsAtTheLightAsOgrReadsThem)
{
    SKIP_WITHOUT_TOOLS_OR_CELL();
    if (!ToolExists("xclip"))
        GTEST_SKIP() << "xclip is not installed";
    ASSERT_TRUE(ShowChart().Valid()) << "no chart drawn" << Output();
    WindowBox objects;
    const std::string shown =
        ObjectsWindowText(display_.Name(), kLightX - 100, kLightY - 60, "S57 Objects", home_.path(), objects);
    ASSERT_FALSE(objects.id.empty()) << "no S57 Objects window\n" << Output();
    ASSERT_FALSE(shown.empty()) << "nothing copied from the window";
    const std::filesystem::path text = home_.path() / "objects.txt";
    int status = -1;
    const std::string report = CommandOutput(Script("text", cell_) + " '" CORVANE_SOURCE_DIR "/Data/Enc' '" +
                                                 text.string() + "' 2>&1",
                                             &status);
    EXPECT_EQ(status, 0) << report << "\nthe window's text:\n" << ReadFile(text);
    // The landmark that carries the light, and the light's four sectors.
    std::istringstream counts(report);
    std::string ok;
    int described = 0, lights = 0;
    counts >> ok >> described >> lights;
    EXPECT_EQ(ok, "ok") << report;
    EXPECT_GE(described, 1) << report;
    EXPECT_EQ(lights, 4) << report;
}

}  // namespace
