// The wind colour scale file of the program folder in the running program:
// the shipped one, then an edited copy whose colours the wind gradient takes.
#include "ProgramRunFixture.h"
#include "weather/CatalogueFixtures.h"

#include "core/Viewport.h"

#include <cstdlib>
#include <ctime>

namespace {

using namespace programrun;
using namespace std::chrono_literals;

// A program folder beside the repository's: its Data/ entries linked to the
// shipped ones but Data/Colors, a folder of its own holding `windScale`.
std::filesystem::path ProgramFolderWithWindScale(const std::filesystem::path& at, const std::string& windScale)
{
    const std::filesystem::path shipped = std::filesystem::path(CORVANE_SOURCE_DIR) / "Data";
    std::filesystem::create_directories(at / "Data" / "Colors");
    for (const auto& entry : std::filesystem::directory_iterator(shipped))
        if (entry.path().filename() != "Colors")
            std::filesystem::create_directory_symlink(entry.path(), at / "Data" / entry.path().filename());
    std::ofstream(at / "Data" / "Colors" / "Wind.txt", std::ios::binary) << windScale;
    return at;
}

struct Rgb {
    int r, g, b;
};
Rgb Channels(uint32_t p) { return {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)}; }

// A westerly of 3 m/s (5.8 kt, the second 3-knot band) over 35 W to 5 W,
// 40 N to 55 N, drawn as the wind gradient alone at 20 pixels a degree with
// 20 W 47 N at the client's (600, 400). The shipped scale paints it in its
// blues of those speeds; a copy of the program folder whose Wind.txt, the
// shipped one edited, gives every band one red paints it in that red,
// through the weather opacity.
TEST_F(ProgramRun, AnEditedWindScaleFileColoursTheWindGradient)
{
    const std::time_t now = std::time(nullptr);
    char day[16];
    std::strftime(day, sizeof day, "%Y%m%d", std::gmtime(&now));
    fixtures::GribFolder made;
    const fixtures::GridKeys atlantic{31, 16, 55, -35, 40, -5, 1, 1, 0};
    std::vector<fixtures::FixtureMessage> messages;
    for (int hours = 0; hours <= 48; hours += 6) {
        messages.push_back({fixtures::FieldKeys(2, "u", hours), 3.0, atlantic});
        messages.push_back({fixtures::FieldKeys(2, "v", hours), 0.0, atlantic});
    }
    ASSERT_TRUE(fixtures::MakeGribFile(made, "wind.grb2", 2, messages, std::atol(day), 0));
    std::filesystem::create_directories(data_ / "Gribs");
    std::filesystem::copy_file(made / "wind.grb2", data_ / "Gribs" / "wind.grb2");
    const double zoom = 20, transX = 1000, transY = 400 + MercatorY(47) * 20;
    std::ostringstream config;
    config.precision(12);
    config << WindowKeys("Borderless=0\n") << "[Toolbars]\nAlwaysVisible=1\nSounds=0\nShowTooltips=0\n"
           << "[Winds]\nShowArrows=0\nShowGradient=1\n[Gribs]\nDisplayAfterSelection=1\n"
           << "[Map]\nOpacityWeather=0.6\nZoom=" << zoom << "\nTransX=" << transX << "\nTransY=" << transY << "\n";
    ProvideLaterRun(config.str());

    // The user's edit of the shipped file: every colour line made red.
    std::istringstream shippedScale(ReadFile(std::filesystem::path(CORVANE_SOURCE_DIR) / "Data" / "Colors" / "Wind.txt"));
    std::string red;
    int bands = 0;
    for (std::string line; std::getline(shippedScale, line);) {
        if (line.rfind("RGB/", 0) == 0) {
            line = "RGB/200,30,30";
            ++bands;
        }
        red += line + "\n";
    }
    ASSERT_EQ(bands, 26) << "the shipped scale";
    const std::filesystem::path edited = ProgramFolderWithWindScale(home_.path() / "Program", red);
    // The gradient at 20 W 47 N, and the bare sea at 42.5 W, west of the file.
    auto colours = [&](const std::filesystem::path& program, const char* name) {
        const pid_t pid = StartToLoop(program);
        EXPECT_GT(pid, 0) << Output();
        const Picture shot = SettledScreenshot(display_.Name(), home_.path() / name);
        EXPECT_EQ(Terminate(pid), 0) << Output();
        return std::pair{Channels(shot.At(100 + 600, 60 + 400)), Channels(shot.At(100 + 150, 60 + 400))};
    };
    const auto [shipped, sea] = colours(CORVANE_SOURCE_DIR, "shipped.ppm");
    // Between the bands' 0, 175, 255 and 0, 220, 225, over the sea: no red.
    EXPECT_NEAR(shipped.r, 0.4 * sea.r, 3);
    EXPECT_GT(shipped.g, 0.6 * 175 + 0.4 * sea.g - 3);
    EXPECT_GT(shipped.b, 0.6 * 225 + 0.4 * sea.b - 3);
    const auto [changed, sea2] = colours(edited, "edited.ppm");
    EXPECT_NEAR(changed.r, 0.6 * 200 + 0.4 * sea2.r, 3);
    EXPECT_NEAR(changed.g, 0.6 * 30 + 0.4 * sea2.g, 3);
    EXPECT_NEAR(changed.b, 0.6 * 30 + 0.4 * sea2.b, 3);
}

} // namespace
