// The laylines of a mark: bearings, the crossing chosen, the box text, and
// the colours on the map.
#include "MapFrameFixture.h"
#include "core/NavData.h"
#include "core/NumberText.h"
#include "mapview/Laylines.h"
#include "routing/Polar.h"

#include <cmath>
#include <cstdio>

namespace {

LaylineInputs Upwind40()
{
    LaylineInputs in;
    in.mark = {0, 0};
    in.twd = 0;
    in.tws = 12;
    in.angle = 40;
    in.speedAtAngle = 6;
    in.polarNow = 6;
    in.bsp = 6;
    in.sog = 6;
    return in;
}

std::string ExpectedText(double metres, bool withTime, double sog)
{
    std::string t = "LAYLINE : ";
    if (metres >= 1852) {
        const double nm = metres / 1852;
        t += DoubleToText(nm, nm < 10 ? 1 : 0) + " NM";
    } else {
        t += DoubleToText(metres, 0) + " m";
    }
    if (withTime) {
        DateTime d;
        d.SetDayCount(metres / (sog * 0.5145694444444444) / 86400);
        t += " - " + d.DurationText();
    }
    return t;
}

}  // namespace

TEST(Laylines, BearingsCrossingAndText)
{
    const LaylinePlan plain = PlanLaylines(Upwind40());
    EXPECT_DOUBLE_EQ(std::fmod(plain.b1, 360), 220);
    EXPECT_DOUBLE_EQ(std::fmod(plain.b2, 360), 140);
    EXPECT_FALSE(plain.corrected) << "no current";

    // South of the mark sailing west: the red layline ahead, the green one astern.
    struct Case {
        double nm;
        const char* unit;
    } cases[] = {{1500.0 / 1852, " m - "}, {5, ".0 NM - "}, {25, " NM - "}};
    for (const Case& c : cases) {
        LaylineInputs in = Upwind40();
        const double lat = c.nm / 60 / std::tan(40 * M_PI / 180);
        in.boat = {0, float(-lat)};
        in.cog = 270;
        const LaylinePlan p = PlanLaylines(in);
        ASSERT_EQ(p.crossing, 1) << c.nm;
        EXPECT_NEAR(p.distance / 1852, c.nm, 0.01 * c.nm);
        EXPECT_EQ(p.text, ExpectedText(p.distance, true, 6));
        EXPECT_NE(p.text.find(c.unit), std::string::npos) << p.text;
    }
    // 25 NM: no decimals.
    {
        LaylineInputs in = Upwind40();
        in.boat = {0, float(-25.0 / 60 / std::tan(40 * M_PI / 180))};
        in.cog = 270;
        EXPECT_EQ(PlanLaylines(in).text.find('.'), std::string::npos);
    }

    // Heading north from the south-west both lines lie dead ahead: equal
    // differences take the green one.
    LaylineInputs ahead = Upwind40();
    ahead.boat = {-0.1f, -1};
    ahead.cog = 0;
    EXPECT_EQ(PlanLaylines(ahead).crossing, 2);

    // No way on: the distance without a time.
    LaylineInputs still = Upwind40();
    still.boat = {0, -0.1f};
    still.cog = 270;
    still.sog = 0;
    const LaylinePlan stopped = PlanLaylines(still);
    ASSERT_EQ(stopped.crossing, 1);
    EXPECT_EQ(stopped.text, ExpectedText(stopped.distance, false, 0));
}

TEST(Laylines, CurrentCorrectionOnlyWithAPerformanceRatio)
{
    LaylineInputs in = Upwind40();
    in.boat = {0, -0.1f};
    in.cog = 270;
    in.drift = 2;
    in.set = 90;
    const LaylinePlan p = PlanLaylines(in);
    ASSERT_TRUE(p.corrected);
    // On the red layline (the boat heading 40 for the mark) an east-going
    // current turns the ground track to about 52: the line back from the
    // mark turns from 220 towards the west.
    const double back = std::fmod(p.c1 + 90 + 360, 360);
    EXPECT_NEAR(back, 180 + std::atan2(6 * std::sin(40 * M_PI / 180) + 2, 6 * std::cos(40 * M_PI / 180)) * 180 / M_PI,
                1e-9);
    EXPECT_GT(back, 220);

    in.polarNow = 0;  // the ratio is not finite
    EXPECT_FALSE(PlanLaylines(in).corrected);
}

class LaylineLayerTest : public MapFrameTest {
protected:
    void SetUp() override
    {
        MapFrameTest::SetUp();
        ASSERT_TRUE(gfx::Succeeded(MainRenderContext.CreateDeviceResources(window_)));
        polar_ = std::make_unique<Polar>(CORVANE_SOURCE_DIR "/Data/Polars/First 31.7.pol", false);
        ASSERT_TRUE(polar_->Usable());
        MapSources.ownBoat = [this] { return &own; };
        MapSources.polar = [this] { return polar_.get(); };
        own.BoatPosition = {0.5f, -1};
        own.cTWD = {0, true};
        own.cTWS = {12, true};
        own.COG = {270, true};
        own.SOG = own.BSP = {6, true};
        LaylineTarget = {0, 0};  // at (400, 300)
        LaylineTargetActive = true;
        LaylineUpwind = true;
        NmeaReceiving[0] = true;
    }
    void TearDown() override
    {
        LaylineTargetActive = false;
        MapFrameTest::TearDown();
    }
    void Draw()
    {
        RenderContext& rc = MainRenderContext;
        rc.Target.BeginDraw();
        rc.Target.Clear(gfx::Color{1, 1, 1, 1});
        DrawLaylines(rc);
        rc.Target.EndDraw();
    }
    // The pixel k DIPs from the mark along bearing b.
    uint32_t At(double b, double k) const
    {
        return Pixel(uint32_t(std::lround(400 + k * std::sin(b * M_PI / 180))),
                     uint32_t(std::lround(300 - k * std::cos(b * M_PI / 180))));
    }
    static bool Red(uint32_t p) { return ((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) < 0x60; }
    static bool Green(uint32_t p) { return ((p >> 8) & 0xFF) > 0x60 && ((p >> 16) & 0xFF) < 0x60; }
    static bool White(uint32_t p) { return (p & 0xFFFFFF) == 0xFFFFFF; }

    std::unique_ptr<Polar> polar_;
    NavData own;
};

TEST_F(LaylineLayerTest, RedAndGreenLaylinesAndTheWindArrow)
{
    Draw();
    const double a = polar_->GetUpwindVmgAngle(12);
    EXPECT_TRUE(Red(At(180 + a, 150))) << std::hex << At(180 + a, 150);
    EXPECT_TRUE(Green(At(180 - a, 150))) << std::hex << At(180 - a, 150);
    EXPECT_FALSE(White(At(0, 50))) << "the arrow north of the mark";
    EXPECT_TRUE(White(At(180, 50)));

    LaylineUpwind = false;
    Draw();
    const double d = polar_->GetDownwindVmgAngle(12);
    EXPECT_TRUE(Red(At(180 + d, 150))) << std::hex << At(180 + d, 150);
    EXPECT_FALSE(White(At(180, 50))) << "downwind: the arrow south of the mark";
    EXPECT_TRUE(White(At(0, 50)));

    NmeaReceiving[0] = false;
    Draw();
    EXPECT_TRUE(White(At(180 + d, 150))) << "no input, no laylines";
}
