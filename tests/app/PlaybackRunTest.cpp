// The play button of the time bar on the program itself, without a
// routing: the time shown on the main toolbar moves through the wind
// file's time, step after step, and stops at its last time as ecCodes
// reads it from the file.
#include "ProgramRunFixture.h"
#include "ScreenText.h"
#include "ToolbarFixture.h"
#include "ToolbarLayout.h"
#include "support/ShellCommand.h"

#include <regex>
#include <set>

namespace {

using namespace programrun;
using namespace std::chrono_literals;

// "dd/mm hh:mm" from the last four runs of digits tesseract reads in the
// toolbar's date ("Tue 05/03 - 12:00"); empty when there are fewer.
std::string DateDigits(const std::string& text)
{
    std::vector<std::string> runs;
    const std::regex digits("[0-9]+");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), digits); it != std::sregex_iterator(); ++it)
        runs.push_back(it->str());
    if (runs.size() < 4)
        return {};
    const std::size_t n = runs.size();
    return runs[n - 4] + "/" + runs[n - 3] + " " + runs[n - 2] + ":" + runs[n - 1];
}

// The last validity time of the file's messages, "dd/mm hh:mm", by grib_ls.
std::string LastValidity(const std::filesystem::path& file)
{
    std::istringstream lines(CommandOutput("grib_ls -p validityDate,validityTime '" + file.string() + "'"));
    long long last = -1;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string date, time;
        if (fields >> date >> time && date.size() == 8 && std::isdigit(uint8_t(date[0])) &&
            std::isdigit(uint8_t(time[0])))
            last = std::max(last, std::stoll(date) * 10000 + std::stoll(time));
    }
    if (last < 0)
        return {};
    char text[16];
    std::snprintf(text, sizeof text, "%02lld/%02lld %02lld:%02lld", last / 10000 % 100, last / 1000000 % 100,
                  last % 10000 / 100, last % 100);
    return text;
}

TEST_F(ProgramRun, ThePlayButtonWithoutARoutingMovesTheShownTimeToTheWindFilesEnd)
{
    if (!ToolExists("xdotool") || !ToolExists("grib_set") || !ToolExists("tesseract"))
        GTEST_SKIP() << "xdotool, grib_set or tesseract is not installed";
    const std::string config = WindowKeys("Borderless=0\nMovieIncrement=5\n") +
                               "[Toolbars]\nAlwaysVisible=1\nSounds=0\nShowTooltips=0\n";
    ProvideLaterRun(config);
    std::filesystem::create_directories(data_ / "Gribs");
    const std::filesystem::path grib = data_ / "Gribs" / "wind.grb";
    ASSERT_TRUE(toolbar::MakeGrib(grib, {toolbar::U, toolbar::V}, {0, 3, 6}));
    const std::string last = LastValidity(grib);
    ASSERT_EQ(last, "05/03 18:00");

    WidgetRect play{};
    const auto buttons = MainToolbarOnScreen(config, [&](const gfx::Window& window) {
        InitTimeBar(&window);
        const WidgetRect outer = TimeBar.GetOuterRect();
        const int h = outer.bottom - outer.top, g = outer.right + 10;
        play = {100 + g + h + 4, 60 + outer.top, 100 + g + 2 * h + 4, 60 + outer.bottom};
    });
    const WidgetRect date = buttons[MainBtnDateTime];
    ASSERT_GT(play.right, play.left);

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    auto shown = [&] {
        const Picture shot = Screenshot(d, home_.path() / "date.ppm");
        return DateDigits(OneLine(ReadScreenText(shot, date.left, date.top - 6, date.right - date.left,
                                                 date.bottom - date.top + 6, home_.path(), "--psm 7", 3, true)));
    };
    // Home: the file's first time.
    ASSERT_TRUE(XDoTool(d, {"mousemove", "700", "500"}));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(XDoTool(d, {"key", "Home"}));
    std::string now;
    for (int i = 0; i < 25 && now != "05/03 12:00"; ++i, std::this_thread::sleep_for(200ms))
        now = shown();
    ASSERT_EQ(now, "05/03 12:00");

    // Play: 72 steps of 5 minutes, each drawn.
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string((play.left + play.right) / 2),
                            std::to_string((play.top + play.bottom) / 2)}));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    std::set<std::string> seen;
    for (int i = 0; i < 150 && now != last; ++i, std::this_thread::sleep_for(100ms)) {
        now = shown();
        if (!now.empty())
            seen.insert(now);
    }
    EXPECT_EQ(now, last) << "the shown time did not reach the file's end";
    seen.erase("05/03 12:00");
    seen.erase(last);
    EXPECT_GE(seen.size(), 2u) << "no time shown between the start and the end";
    for (const std::string& t : seen)  // 5-minute steps within the file
        EXPECT_TRUE(t.compare(0, 6, "05/03 ") == 0 && t.size() == 11 && std::stoi(t.substr(9)) % 5 == 0 &&
                    t.substr(6) > "12:00" && t.substr(6) < "18:00")
            << t;
    // It stays at the end.
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(shown(), last);
    ASSERT_EQ(Terminate(pid), 0) << Output();
}

} // namespace
