// The routing page's start time in the running program, read by tesseract:
// three hours more on the time page of the same open options dialog show
// on the routing page's time picker when the user comes back to it.
#include "ProgramRunFixture.h"
#include "support/ShellCommand.h"

#include <cctype>
#include <cstdio>
#include <ctime>
#include <fstream>

namespace {

using namespace programrun;

void Click(const std::string& display, const WindowBox& dialog, int dluX, int dluY)
{
    ASSERT_TRUE(XDoTool(display, OptionsDialogPoint(dialog, dluX, dluY)));
    ASSERT_TRUE(XDoTool(display, {"click", "1"}));
    std::this_thread::sleep_for(400ms);
}

// What tesseract reads in the start group's line between dialog units
// `dluLeft` and `dluRight`. A field's selected part (light text on the
// selection's blue) is read as dark text on light like the rest.
std::string ReadStartLine(const std::string& display, const WindowBox& dialog, const std::filesystem::path& scratch,
                          int dluLeft, int dluRight, int scale)
{
    const Picture shot = SettledScreenshot(display, scratch / "start.ppm");
    const int left = dialog.x + dialog.width * dluLeft / 567, right = dialog.x + dialog.width * dluRight / 567;
    const int top = dialog.y + dialog.height * 45 / 306, bottom = dialog.y + dialog.height * 63 / 306;
    const auto red = [](uint32_t c) { return int(c >> 16 & 0xFF); };
    const auto bluish = [&](uint32_t c) { return int(c & 0xFF) > red(c) + 60; };
    int x0 = right, x1 = left - 1, y0 = bottom, y1 = top - 1;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (bluish(shot.At(x, y))) {
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    const int selection = x1 >= x0 ? red(shot.At(x0, y0)) : 0;
    const std::filesystem::path file = scratch / "start.pgm";
    {
        std::ofstream out(file, std::ios::binary);
        out << "P5\n" << scale * (right - left) << " " << scale * (bottom - top) << "\n255\n";
        for (int y = 0; y < scale * (bottom - top); ++y)
            for (int x = 0; x < scale * (right - left); ++x) {
                const int X = left + x / scale, Y = top + y / scale;
                const uint32_t c = shot.At(X, Y);
                int grey = (red(c) + int(c >> 8 & 0xFF) + int(c & 0xFF)) / 3;
                if (X >= x0 && X <= x1 && Y >= y0 && Y <= y1)
                    grey = std::clamp(255 - (red(c) - selection) * 255 / std::max(1, 255 - selection), 0, 255);
                out.put(char(grey));
            }
    }
    return CommandOutput("tesseract '" + file.string() + "' - --psm 7 2>/dev/null");
}

// The hours and minutes of the routing page's start time picker, or -1.
std::pair<int, int> ReadStartHourMinute(const std::string& display, const WindowBox& dialog,
                                    const std::filesystem::path& scratch)
{
    const std::string text = ReadStartLine(display, dialog, scratch, 338, 382, 3);
    // The first two runs of up to two digits: tesseract reads the colon as
    // a colon, a point, a semicolon, a blank or nothing ("222924").
    std::vector<int> numbers;
    for (std::size_t i = 0; i < text.size() && numbers.size() < 2;) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])) && j - i < 2)
            ++j;
        numbers.push_back(std::stoi(text.substr(i, j - i)));
        i = j;
    }
    if (numbers.size() < 2 || numbers[0] > 23 || numbers[1] > 59)
        return {-1, -1};
    return {numbers[0], numbers[1]};
}

// The same, read again for a few seconds while the page comes.
std::pair<int, int> StartHourMinute(const std::string& display, const WindowBox& dialog,
                                    const std::filesystem::path& scratch)
{
    std::pair<int, int> read{-1, -1};
    for (int i = 0; i < 10 && read.first < 0; ++i) {
        if (i)
            std::this_thread::sleep_for(400ms);
        read = ReadStartHourMinute(display, dialog, scratch);
    }
    return read;
}

TEST_F(ProgramRun, AnotherTimeZoneOnTheTimePageMovesTheRoutingPagesStartAtOnce)
{
    if (!ToolExists("xdotool") || !ToolExists("tesseract"))
        GTEST_SKIP() << "xdotool or tesseract is not installed";
    ProvideLaterRun(WindowKeys("TimeZoneDifference=0\n") + "[Routing]\nUniqueWind=1\n");
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();

    const WindowBox dialog = OptionsFromMap(d, scratch);
    ASSERT_FALSE(dialog.id.empty()) << Output();
    std::this_thread::sleep_for(500ms);
    Click(d, dialog, 37, 73);  // the Routing category: its parameters page
    const auto before = StartHourMinute(d, dialog, scratch);
    ASSERT_GE(before.first, 0) << "the start time could not be read";

    Click(d, dialog, 39, 259);  // the Options category
    Click(d, dialog, 222, 16);  // its time page
    for (int i = 0; i < 3; ++i)
        Click(d, dialog, 191, 51);  // UTC + 1 h
    Click(d, dialog, 37, 73);
    const auto after = StartHourMinute(d, dialog, scratch);
    EXPECT_EQ(after.first, (before.first + 3) % 24) << before.first << ":" << before.second;
    EXPECT_EQ(after.second, before.second);

    Click(d, dialog, 534, 294);  // Close
    ASSERT_EQ(Terminate(pid), 0) << Output();
    EXPECT_NE(ReadFile(data_ / "Config" / "Config.ini").find("TimeZoneDifference=3"), std::string::npos);
}

// The start date field shows the whole date: day, month and four-digit
// year of today (UTC, the time zone being 0).
TEST_F(ProgramRun, TheRoutingPagesStartDateShowsItsWholeYear)
{
    if (!ToolExists("xdotool") || !ToolExists("tesseract"))
        GTEST_SKIP() << "xdotool or tesseract is not installed";
    ProvideLaterRun(WindowKeys("TimeZoneDifference=0\n"));
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();

    const WindowBox dialog = OptionsFromMap(d, scratch);
    ASSERT_FALSE(dialog.id.empty()) << Output();
    std::this_thread::sleep_for(500ms);
    Click(d, dialog, 37, 73);  // the Routing category: its parameters page
    const auto today = [] {
        const std::time_t now = std::time(nullptr);
        std::tm utc{};
        gmtime_r(&now, &utc);
        char digits[40];
        std::snprintf(digits, sizeof digits, "%02d%02d%04d", utc.tm_mday, utc.tm_mon + 1, utc.tm_year + 1900);
        return std::string(digits);
    };
    const std::string before = today();
    std::string read, digits;
    for (int i = 0; i < 10; ++i) {
        if (i)
            std::this_thread::sleep_for(400ms);
        // From the group's left edge to the date field's drop-down button.
        read = ReadStartLine(d, dialog, scratch, 272, 320, 2);
        digits.clear();
        for (char c : read)
            if (std::isdigit(static_cast<unsigned char>(c)))
                digits += c;
        if (digits.find(before) != std::string::npos || digits.find(today()) != std::string::npos)
            break;
    }
    EXPECT_TRUE(digits.find(before) != std::string::npos || digits.find(today()) != std::string::npos)
        << "read \"" << read << "\", today " << before;

    Click(d, dialog, 534, 294);  // Close
    ASSERT_EQ(Terminate(pid), 0) << Output();
}

} // namespace
