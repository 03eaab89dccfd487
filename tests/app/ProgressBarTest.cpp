// The progress bar over the time bar: its place in device pixels, the
// smooth bar's step, and the gauge itself over the map's window: where it
// stands, its range, its colours on the screen without a turn of the loop,
// and the input it locks out.
#include "ProgramRunFixture.h"
#include "ToolkitFixture.h"

#include "app/MainWindowProc.h"
#include "app/TimeBarProgress.h"
#include "core/RoutingConfig.h"
#include "navobjects/Route.h"
#include "render/TimeScaleBar.h"
#include "support/ShellCommand.h"

#include "platform/ui/BitmapWindow.h"
#include "platform/ui/ProgressGauge.h"

namespace {

TEST(ProgressBar, LiesOverTheTimeBarInDevicePixels)
{
    struct Case {
        WidgetRect bar;
        float dpi;
        ProgressGeometry expected;
    };
    const Case cases[] = {
        {{300, 60, 1100, 74}, 1.25f, {375, 72, 1000, 22}},  // 800 DIPs at 1.25: 1000 pixels
        {{300, 60, 1100, 74}, 1.0f, {300, 58, 800, 18}},
        {{101, 41, 701, 51}, 1.5f, {151, 58, 900, 21}},     // truncated, not rounded
    };
    for (const Case& c : cases) {
        const ProgressGeometry g = TimeBarProgressGeometry(c.bar, c.dpi, c.dpi);
        EXPECT_EQ(g.x, c.expected.x);
        EXPECT_EQ(g.y, c.expected.y);
        EXPECT_EQ(g.width, c.expected.width);
        EXPECT_EQ(g.height, c.expected.height);
    }
}

TEST(ProgressBar, TheSmoothStepComesFromTheRoutingsExpectedSteps)
{
    struct Case {
        const char* what;
        int width;
        bool automatic;
        int quality, points;
        double metres, knots;
        int minutes;
        int step;
    };
    const Case cases[] = {
        {"quality 3, five points", 1000, true, 3, 5, 0, 0, 0, 8},  // 1000 / 24 / 5
        {"quality 4 is 20 steps", 1000, true, 4, 2, 0, 0, 0, 16},  // 1000 / 30 / 2
        {"quality 6", 960, true, 6, 1, 0, 0, 0, 20},
        {"quality 0", 270, true, 0, 1, 0, 0, 0, 20},
        {"no route points", 1000, true, 3, 0, 0, 0, 0, 0},
        // 100 km at 6 knots in steps of 60 min: 9.0 h x 1.5 = 13.5 steps.
        {"fixed steps", 1000, false, 3, 2, 100000, 6, 60, 74},
        {"polar speed 0", 1000, false, 3, 2, 100000, 0, 60, 0},
        {"time step 0", 1000, false, 3, 2, 100000, 6, 0, 0},
        {"route of no length", 1000, false, 3, 2, 0, 6, 60, 0},
        {"a step past the bar", 1000, false, 3, 2, 1, 6, 60, 1000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SmoothProgressStep(c.width, c.automatic, c.quality, c.points, c.metres, c.knots, c.minutes), c.step)
            << c.what;
}

class GaugeTest : public ToolkitShellTest {
protected:
    // The display this process draws on, through ImageMagick's import with
    // this process's environment (its display and its authority file).
    static programrun::Picture ScreenNow(const std::filesystem::path& file)
    {
        int status = -1;
        CommandOutput("import -window root -depth 8 'ppm:" + file.string() + "' 2>/dev/null", &status);
        return status == 0 ? programrun::ReadPpm(file) : programrun::Picture{};
    }
};

TEST_F(GaugeTest, TheGaugeCoversTheTimeBarInItsColoursAndLocksTheInput)
{
    DpiScale = {1.0f, 1.0f};
    // The map's window filling the frame, as in the program.
    auto* map = new ui::BitmapWindow(frame_, wxID_ANY, wxPoint(0, 0), frame_->GetClientSize());
    window_.mapPane = map;
    Settle();
    TimeBar.Setup(MapWindow, 100, 120, 800, 14, 3, L"");
    Settings.Toolbars.ColorTooltime0 = 0x0000FF;  // 0x00BBGGRR: red ground
    Settings.Toolbars.ColorTooltime1 = 0xFF0000;  // blue bar
    CurrentRoutingConfig.TimestepAuto = true;
    CurrentRoutingConfig.Quality = 3;
    UserRoute.Points.assign(5, LonLat{});

    CreateTimeBarProgressSmooth();
    ASSERT_NE(ProgressBar, nullptr);
    EXPECT_EQ(ProgressWidth, 800);
    EXPECT_EQ(ProgressStep, 6);  // 800 / 24 / 5
    EXPECT_EQ(ProgressBar->GetRange(), 800);
    EXPECT_EQ(ProgressBar->Left(), 100);
    EXPECT_EQ(ProgressBar->Top(), 118);
    EXPECT_EQ(ProgressBar->Width(), 800);
    EXPECT_EQ(ProgressBar->Height(), 18);
    EXPECT_TRUE(ProgressLockout);

    // Input is dropped while the bar exists.
    int moves = 0;
    Hooks.OnMainMouseMove = [&](int, int, unsigned) { ++moves; };
    ui::UiMessage move;
    move.kind = ui::MessageKind::MouseMove;
    MainWndProc(move);
    EXPECT_EQ(moves, 0);

    // Half way: the bar's colour on the left, the ground's on the right,
    // on the screen with the loop kept busy, as a routing keeps it.
    for (int k = 0; k < 400 / ProgressStep; ++k)
        StepTimeBarProgress();
    EXPECT_EQ(ProgressBar->GetValue(), 400 / ProgressStep * ProgressStep);
    const wxPoint origin = map->ClientToScreen(wxPoint(ProgressBar->Left(), ProgressBar->Top()));
    programrun::Picture shot;
    for (int i = 0; i < 20; ++i) {  // the X server's own time
        shot = ScreenNow(home_.path() / "gauge.ppm");
        if (shot.Valid() && shot.At(origin.x + 150, origin.y + 9) == 0x0000FFu &&
            shot.At(origin.x + 650, origin.y + 9) == 0xFF0000u)
            break;
        wxMilliSleep(100);
    }
    ASSERT_TRUE(shot.Valid());
    EXPECT_EQ(shot.At(origin.x + 150, origin.y + 9), 0x0000FFu) << std::hex << shot.At(origin.x + 150, origin.y + 9);
    EXPECT_EQ(shot.At(origin.x + 650, origin.y + 9), 0xFF0000u) << std::hex << shot.At(origin.x + 650, origin.y + 9);

    DestroyTimeBarProgress();
    EXPECT_EQ(ProgressBar, nullptr);
    EXPECT_FALSE(ProgressLockout);
    MainWndProc(move);
    EXPECT_EQ(moves, 1);

    // The plain bar: 0 to 100 without a step.
    CreateTimeBarProgress();
    ASSERT_NE(ProgressBar, nullptr);
    EXPECT_EQ(ProgressBar->GetRange(), 100);
    EXPECT_EQ(ProgressStep, 0);
    SetTimeBarProgress(250);
    EXPECT_EQ(ProgressBar->GetValue(), 100);
    DestroyTimeBarProgress();
    window_.mapPane = nullptr;
}

} // namespace
