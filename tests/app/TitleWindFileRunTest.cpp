// The window title with a routing shown on two ticked wind files, in the
// running program: the routing reads the small active file where it has
// data and the large one beyond it; stepped to the routing's end, outside
// the small file, the title still names the active file, the one drawn.
#include "ProgramRunFixture.h"
#include "RoutingRunScreen.h"
#include "weather/CatalogueFixtures.h"

#include <cmath>
#include <ctime>
#include <fstream>

namespace {

using namespace programrun;
using namespace routingrun;

// The title of the program's main window (it begins with the program's name).
std::string MainTitle(const std::string& display, const std::filesystem::path& scratch)
{
    for (const std::string& id : WindowIds(display, "^Corvane", scratch)) {
        const std::string name = (scratch / "title.txt").string();
        XDoTool(display, {"getwindowname", id}, name.c_str());
        const std::string title = ReadFile(name);
        if (title.rfind("Corvane", 0) == 0)
            return title;
    }
    return "";
}

// One catalogue entry's <Selected> set to 1.
std::string Selected(std::string catalogue, const std::string& name)
{
    const std::size_t at = catalogue.find("<Name>" + name + "</Name>");
    const std::size_t flag = at == std::string::npos ? at : catalogue.find("<Selected>0</Selected>", at);
    if (flag != std::string::npos)
        catalogue.replace(flag, 22, "<Selected>1</Selected>");
    return catalogue;
}

TEST_F(ProgramRun, WithARoutingOnTwoWindFilesTheTitleNamesTheActiveOne)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    // Both files from yesterday at 0 h for four days, wind from the west;
    // the small one over the start only.
    const std::time_t yesterday = std::time(nullptr) - 86400;
    char date[16];
    std::strftime(date, sizeof date, "%Y%m%d", std::gmtime(&yesterday));
    std::vector<int> hours;
    for (int h = 0; h <= 96; h += 6)
        hours.push_back(h);
    fixtures::GribFolder made;
    const fixtures::GridKeys small{5, 5, 48, -8, 46, -6, 0.5, 0.5, 0}, large{15, 13, 52, -12, 40, 2, 1, 1, 0};
    ASSERT_TRUE(fixtures::MakeWindFile(made, "a-small.grb2", 2, std::atol(date), 0, small, hours, 8.0));
    ASSERT_TRUE(fixtures::MakeWindFile(made, "b-large.grb2", 2, std::atol(date), 0, large, hours, 8.0));

    std::ostringstream config;
    config << WindowKeys("Borderless=0\n") << "[Map]\nZoom=60\nTransX=800\nTransY="
           << 400 + std::log(std::tan(3.14159265358979 / 4 + 47 * 3.14159265358979 / 360)) * 180 / 3.14159265358979 * 60
           << "\n[Routing]\nMethod=2\nTimestepAuto=0\nTimestep=60\nUniqueWind=0\nCheckOnLand=0\nAvoidCoasts=0\n"
              "Ellipse=0\nTestSensitivityPolar=0\nRenderAfter=1\n";
    ProvideLaterRun(config.str());
    ProvideRoutingRoute(47, -7.5, 47, -5);
    std::filesystem::create_directories(data_ / "Gribs");
    for (const char* name : {"a-small.grb2", "b-large.grb2"})
        std::filesystem::copy_file(made / name, data_ / "Gribs" / name);

    // A first run writes the wind catalogue with the small file active;
    // the large one is ticked as well for the second.
    pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    ASSERT_EQ(Terminate(pid), 0) << Output();
    const std::filesystem::path winds = data_ / "Config" / "Winds.xml";
    const std::string catalogue = ReadFile(winds);
    ASSERT_NE(catalogue.find("b-large.grb2"), std::string::npos) << catalogue;
    std::ofstream(winds, std::ios::binary) << Selected(catalogue, "b-large.grb2");
    std::filesystem::remove(log_);

    pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const ClientPointer pointer{d};
    ASSERT_TRUE(pointer.Move(700, 500));
    ASSERT_TRUE(XDoTool(d, {"key", "space"}));
    const auto limit = std::chrono::steady_clock::now() + 180s;
    while (!RoutingEnded(log_) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(RoutingEnded(log_)) << Output();
    std::this_thread::sleep_for(1000ms);
    EXPECT_NE(MainTitle(d, scratch).find("a-small"), std::string::npos) << MainTitle(d, scratch);

    // To the routing's last point, which read the large file.
    ASSERT_TRUE(XDoTool(d, {"key", "--delay", "30", "--repeat", "60", "Right"}));
    std::this_thread::sleep_for(1000ms);
    const std::string title = MainTitle(d, scratch);
    EXPECT_NE(title.find("a-small"), std::string::npos) << title;
    EXPECT_EQ(title.find("b-large"), std::string::npos) << title;
    ASSERT_EQ(Terminate(pid), 0) << Output();
}

} // namespace
