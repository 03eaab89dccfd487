// The screenshot key on a fresh desktop whose Downloads folder does not
// exist yet: the folder is made and the PNG holds the window's picture, as
// the X server shows it.
#include "ProgramRunFixture.h"

#include "support/ShellCommand.h"

namespace {

using namespace programrun;
using namespace std::chrono_literals;

// A written PNG as PIL reads it (an invalid picture when it cannot).
Picture ReadPng(const std::filesystem::path& png, const std::filesystem::path& scratch)
{
    const std::filesystem::path ppm = scratch / "written.ppm";
    std::filesystem::remove(ppm);
    (void)std::system(("/usr/bin/python3 -c \"import sys; from PIL import Image; "
                       "Image.open(sys.argv[1]).convert('RGB').save(sys.argv[2])\" '" +
                       png.string() + "' '" + ppm.string() + "'")
                          .c_str());
    return ReadPpm(ppm);
}

TEST_F(ProgramRun, TheScreenshotKeyWritesTheWindowsPictureIntoADownloadsFolderItMakes)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ProvideBorderlessRun(2000, 600 + 3.0 * 2000, 400 + 47.5 * 2000);
    const std::filesystem::path downloads = home_.path() / "Downloads";
    ASSERT_FALSE(std::filesystem::exists(downloads));
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const Picture shown = SettledScreenshot(d, scratch / "shown.ppm");
    ASSERT_TRUE(shown.Valid());

    // Over the window, which takes the keys (no window manager).
    ASSERT_TRUE(XDoTool(d, {"mousemove", "700", "460"}));
    ASSERT_TRUE(XDoTool(d, {"key", "F8"}));
    std::filesystem::path written;
    for (int i = 0; i < 100 && written.empty(); ++i) {
        std::this_thread::sleep_for(100ms);
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(downloads, ec))
            if (entry.path().extension() == ".png")
                written = entry.path();
    }
    ASSERT_FALSE(written.empty()) << "no screenshot in " << downloads << "\n" << Output();
    std::this_thread::sleep_for(500ms);  // written whole
    const Picture png = ReadPng(written, scratch);
    ASSERT_TRUE(png.Valid());
    EXPECT_EQ(png.width, 1200);
    EXPECT_EQ(png.height, 800);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);

    // The PNG is the client area at (100, 60), pixel for pixel but for the
    // notice the key shows and the clock.
    int same = 0, all = 0;
    for (int y = 0; y < std::min(png.height, 800); ++y)
        for (int x = 0; x < std::min(png.width, 1200); ++x, ++all)
            same += png.At(x, y) == shown.At(100 + x, 60 + y);
    EXPECT_GT(double(same) / std::max(all, 1), 0.97) << same << " of " << all << " pixels as the X server shows them";
}

// F8 twice within the notice's second: the second picture is the window
// as it was before the first key, without the notice the first one shows
// over the map.
TEST_F(ProgramRun, AScreenshotTakenWhileTheNoticeShowsHoldsNoNotice)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ProvideBorderlessRun(2000, 600 + 3.0 * 2000, 400 + 47.5 * 2000);
    const std::filesystem::path downloads = home_.path() / "Downloads";
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    ASSERT_TRUE(XDoTool(d, {"mousemove", "700", "460"}));
    const Picture shown = SettledScreenshot(d, scratch / "shown.ppm");
    ASSERT_TRUE(shown.Valid());

    ASSERT_TRUE(XDoTool(d, {"key", "F8"}));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(XDoTool(d, {"key", "F8"}));
    std::this_thread::sleep_for(200ms);
    const Picture notice = Screenshot(d, scratch / "notice.ppm");
    std::vector<std::filesystem::path> written;
    for (int i = 0; i < 100 && written.size() < 2; ++i) {
        std::this_thread::sleep_for(100ms);
        written.clear();
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(downloads, ec))
            if (entry.path().extension() == ".png")
                written.push_back(entry.path());
    }
    ASSERT_EQ(written.size(), 2u) << Output();
    std::sort(written.begin(), written.end());
    std::this_thread::sleep_for(500ms);  // written whole
    Stop(pid);

    // The band at the top of the window where the notice stands.
    const int west = 300, east = 900, north = 0, south = 160;
    ASSERT_TRUE(notice.Valid());
    EXPECT_GT(Differing(shown, notice, 100 + west, 60 + north, 100 + east, 60 + south), 2000)
        << "the notice over the map after the key";
    for (const auto& png : written) {
        const Picture p = ReadPng(png, scratch);
        ASSERT_TRUE(p.Valid());
        int differing = 0;
        for (int y = north; y < south; ++y)
            for (int x = west; x < east; ++x)
                differing += p.At(x, y) != shown.At(100 + x, 60 + y);
        EXPECT_LT(differing, 50) << png.filename() << " holds the notice";
    }
}

} // namespace
