// The repeater's history graph (scales, labels, curve), the VMG graph's
// bins, and the sail-set editor's painting and cells.
#include "MapFrameFixture.h"
#include "core/Bearings.h"
#include "core/NavData.h"
#include "mapview/InstrumentHistoryGraph.h"
#include "mapview/SailSetView.h"
#include "mapview/VmgGraph.h"
#include "routing/SailSet.h"

#include <cmath>
#include <numbers>
#include <optional>

namespace {

// Sample times are day counts, so a minute is a fraction of a day.
constexpr double kMinute = 1.0 / 1440.0;
constexpr double kStart = 16000.5;  // a day count

// One sample a minute apart from kStart, each with the value of `field` or none.
std::vector<NavData> Samples(NavQuantity NavData::*field, std::initializer_list<std::optional<double>> values,
                             double step = kMinute)
{
    std::vector<NavData> history;
    double t = kStart;
    for (const auto& v : values) {
        NavData s;
        s.sampleTime = DateTime::FromDayCount(t);
        // An empty optional leaves the field as NavData builds it. The sample is still added and
        // the time still moves on, so a gap keeps its place in the history.
        if (v)
            s.*field = {*v, true};
        history.push_back(s);
        t += step;
    }
    return history;
}

} // namespace

// Each row gives a range and the ends expected for it. Types in degrees end on tens, and a
// constant 90 still gets a span, 80 to 100. In the rows with decimals the ends equal floor(min) -
// 2 and floor(max) + 1: depths from 12.4 to 30.2 give 10 and 31.
TEST(InstrumentHistoryGraph, ScaleEndsByUnitAndDecimals)
{
    struct Case {
        const char* what;
        int type;
        NavQuantity NavData::*field;
        std::initializer_list<std::optional<double>> values;
        double lo, hi, span;
    };
    const Case cases[] = {
        {"HDG through north", 2, &NavData::HDG, {355.0, 0.0, 5.0}, 350, 10, 20},
        {"constant HDG", 2, &NavData::HDG, {90.0, 90.0}, 80, 100, 20},
        {"BSP, two decimals", 3, &NavData::BSP, {5.3, 7.9, 6.0}, 3, 8, 5},
        {"DEPTH, one decimal", 9, &NavData::depth, {30.2, 12.4}, 10, 31, 21},
        {"AWA, degrees but linear", 7, &NavData::AWA, {32.0, 47.0}, 30, 50, 20},
        {"AWS, one decimal, a gap", 8, &NavData::AWS, {12.0, std::nullopt, 15.0}, 10, 16, 6},
    };
    for (const Case& c : cases) {
        const HistoryGraphScale s = ComputeHistoryGraphScale(c.type, Samples(c.field, c.values));
        EXPECT_TRUE(s.drawable) << c.what;
        EXPECT_DOUBLE_EQ(s.lo, c.lo) << c.what;
        EXPECT_DOUBLE_EQ(s.hi, c.hi) << c.what;
        EXPECT_DOUBLE_EQ(s.span, c.span) << c.what;
    }
    // The mean is taken through north, where a plain average of 350 and 10 would give 180. The
    // fmod lets a result of 360 count as 0.
    EXPECT_DOUBLE_EQ(std::fmod(MeanBearing(350, 10), 360.0), 0.0) << "the middle label of the HDG case";

    // No valued sample: the range would keep the float extremes.
    EXPECT_FALSE(ComputeHistoryGraphScale(3, Samples(&NavData::BSP, {std::nullopt, std::nullopt})).drawable);
    EXPECT_FALSE(ComputeHistoryGraphScale(3, {}).drawable);
    EXPECT_FALSE(ComputeHistoryGraphScale(12, Samples(&NavData::BTW, {10.0})).drawable) << "not a graph type";
    // VMG needs BSP; the polar percentage needs both speeds.
    auto vmg = Samples(&NavData::VMG, {4.0, 5.0});
    // The samples carry a valid VMG but no BSP yet. The same samples become drawable once the loop
    // below adds it.
    EXPECT_FALSE(ComputeHistoryGraphScale(6, vmg).drawable);
    for (NavData& s : vmg)
        s.BSP = {6.0, true};
    EXPECT_TRUE(ComputeHistoryGraphScale(6, vmg).drawable);
    double percent = 0;
    NavData s;
    s.BSP = {6.0, true};
    s.polarBSP = {8.0, true};
    // The percentage is BSP over polar BSP: 6 / 8 = 75. The output is only worth comparing when
    // the call succeeds, hence the ASSERT.
    ASSERT_TRUE(HistoryGraphValue(44, s, percent));
    EXPECT_DOUBLE_EQ(percent, 75.0);
    // The percentage has no decimals: 6 below and 5 above.
    std::vector<NavData> ratio(2, s);
    // The second sample reaches its polar speed, 6 / 6 = 100 percent, so the scale has to cover 75
    // to 100.
    ratio[1].polarBSP = {6.0, true};
    const HistoryGraphScale p = ComputeHistoryGraphScale(44, ratio);
    EXPECT_DOUBLE_EQ(p.lo, 69);
    EXPECT_DOUBLE_EQ(p.hi, 105);
}

TEST(InstrumentHistoryGraph, LabelsTakeTheTypesDigitsAndDecimals)
{
    EXPECT_EQ(FormatHistoryGraphLabel(2, 5.0), "005");
    EXPECT_EQ(FormatHistoryGraphLabel(3, 5.3), "5.30");
    EXPECT_EQ(FormatHistoryGraphLabel(3, 12.345), "12.35");
    EXPECT_EQ(FormatHistoryGraphLabel(7, 40.0), "40");
    EXPECT_EQ(FormatHistoryGraphLabel(9, 31.0), "31.0");
    // Settings outside 1 to 60 are pulled to the nearer end: -5 and 0 become 1, 600 becomes 60.
    // The panel test below passes 0 and depends on this.
    for (int minutes : {-5, 0, 1, 30, 60, 600})
        EXPECT_EQ(HistoryGraphMinutes(minutes), std::clamp(minutes, 1, 60)) << minutes;
}

TEST(InstrumentHistoryGraph, CurveWalksNewestFirstAndRepeatsTheLastValue)
{
    const RectF4 plot{16, 100, 300, 400};  // 284 across, 300 high
    // Oldest first, one a minute: 7 minutes ago ... now. BSP 3 to 8.
    const auto history = Samples(&NavData::BSP, {4.0, 5.0, 6.0, std::nullopt, std::nullopt, 7.5, 20.0, std::nullopt});
    // The scale covers the whole history, not just the minutes plotted: the 4.0 from seven minutes
    // ago sets the lower end to 2 although the curve stops at five.
    const HistoryGraphScale scale = ComputeHistoryGraphScale(3, history);
    ASSERT_DOUBLE_EQ(scale.lo, 2.0);
    ASSERT_DOUBLE_EQ(scale.hi, 21.0);
    const auto points = HistoryGraphCurve(3, history, scale, plot, 5);
    // The newest has no value: the curve begins at the first earlier one that has.
    struct Expected {
        double value, minutesAgo;
    };
    // Walking back in time, a gap takes the value of the next newer sample, so 3 and 4 minutes ago
    // repeat the 7.5 from 2 minutes ago. The sample exactly 5 minutes old is still included.
    const Expected expected[] = {{20.0, 1}, {7.5, 2}, {7.5, 3}, {7.5, 4}, {6.0, 5}};
    ASSERT_EQ(points.size(), std::size(expected)) << "the walk stops after 5 minutes";
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_DOUBLE_EQ(points[i].value, expected[i].value) << i;
        // Value runs left to right across the plot: 7.5 lies 5.5 / 19 of the way, at x = 16 + 82.2
        // = 98.2.
        EXPECT_NEAR(points[i].x, 16 + (expected[i].value - 2.0) / 19.0 * 284, 1e-3) << i;
        // Age runs upwards from the bottom edge: 2 minutes of 5 is 120 of the 300, so y = 280.
        EXPECT_NEAR(points[i].y, 400 - expected[i].minutesAgo / 5 * 300, 1e-2) << i;
        // Sample 7 is the newest, so a point n minutes old has the time of sample 7 - n.
        EXPECT_DOUBLE_EQ(points[i].time, kStart + (7 - expected[i].minutesAgo) * kMinute) << i;
    }

    // A valued newest sample starts at the bottom; a heading outside the
    // scale (spans are at most 180) stands at the nearer edge.
    const auto headings = Samples(&NavData::HDG, {100.0, 300.0, 90.0}, 0.5 * kMinute);
    // This scale is filled in by hand rather than computed from the headings, so that 300 falls
    // outside it.
    HistoryGraphScale narrow;
    narrow.drawable = true;
    narrow.lo = 80;
    narrow.hi = 120;
    narrow.span = 40;
    const auto h = HistoryGraphCurve(2, headings, narrow, plot, 1);
    ASSERT_EQ(h.size(), 3u);
    EXPECT_FLOAT_EQ(h[0].y, 400);
    EXPECT_NEAR(h[0].x, 16 + 10.0 / 40 * 284, 1e-3);
    // The expected 300 is the plot's right edge as an x coordinate; that the heading is also 300
    // is a coincidence.
    EXPECT_FLOAT_EQ(h[1].x, 300) << "300 degrees lies beyond the scale";
    EXPECT_NEAR(h[2].y, 100, 1e-3) << "one minute ago: the top of the plot";
    EXPECT_TRUE(HistoryGraphCurve(2, headings, HistoryGraphScale{}, plot, 1).empty());
}

TEST_F(MapFrameTest, HistoryGraphPanelPublishesItsControlsAndPoints)
{
    // The drawing calls below go straight to the target, so the device resources are created here
    // first. The fixture's TearDown releases them.
    ASSERT_TRUE(gfx::Succeeded(MainRenderContext.CreateDeviceResources(window_)));
    RenderContext& rc = MainRenderContext;
    StatusStripTop = 600 - StatusStripHeight;
    // Half-minute steps make the oldest of the three samples exactly one minute old, which puts it
    // at the top edge once the broken setting counts as one minute.
    const auto history = Samples(&NavData::BSP, {5.3, 7.9, 6.0}, 0.5 * kMinute);
    HistoryGraphInput in;
    in.history = &history;
    in.type = 3;
    in.cellColour = 0x0000FF;  // red
    in.background = 0x000000;
    in.minutes = 0;            // a broken setting: one minute
    RepeaterGraphShown = true;
    rc.Target.BeginDraw();
    rc.Target.Clear({1, 1, 1, 1});
    DrawInstrumentHistoryGraph(rc, in);
    rc.Target.EndDraw();
    // ResetFlags does not cover this flag, so it is cleared here to keep the panel out of later
    // tests.
    RepeaterGraphShown = false;
    const float t = TimeBar.GetOuterRectF().bottom + 10;
    EXPECT_FLOAT_EQ(RepeaterGraphControls.area.top, t + 40);
    EXPECT_FLOAT_EQ(RepeaterGraphControls.area.bottom, StatusStripTop);
    EXPECT_FLOAT_EQ(RepeaterGraphControls.close.x, 300);
    EXPECT_FLOAT_EQ(RepeaterGraphControls.minus.left, 138);
    EXPECT_FLOAT_EQ(RepeaterGraphControls.clear.left, 186);
    ASSERT_EQ(RepeaterGraphSamples.size(), 3u);
    EXPECT_FLOAT_EQ(RepeaterGraphSamples[0].y, StatusStripTop);
    EXPECT_NEAR(RepeaterGraphSamples[2].y, t + 40, 1e-3) << "the oldest is a minute old";
    // The panel is black, the curve red.
    EXPECT_EQ(Pixel(60, 300) & 0xFFFFFF, 0x000000u);
    // Pixels are 0xAARRGGBB. Strong red with little green picks out the curve, while the white of
    // the cleared frame fails the green test.
    int reds = 0;
    for (uint32_t y = uint32_t(t + 50); y < uint32_t(StatusStripTop); ++y)
        for (uint32_t x = 16; x < 300; ++x)
            reds += ((Pixel(x, y) >> 16) & 0xFF) > 0x80 && ((Pixel(x, y) >> 8) & 0xFF) < 0x40;
    EXPECT_GT(reds, 100);
}

TEST(VmgGraph, BinsTiesAndRange)
{
    // The last two numbers of a record are the angle and the VMG. An angle falls in the bin of its
    // whole degrees above the range's start, so 42.0 and 42.9 share bin 12, and 45.5 and 45.1
    // average (6 + 4) / 2 = 5 in bin 15.
    const std::vector<VmgRecord> upwind = {
        {0, 10, 42.0, 5.0}, {0, 10, 42.9, 5.0}, {0, 10, 45.5, 6.0}, {0, 10, 45.1, 4.0},  // 42: 5.0, 45: 5.0
        {0, 10, 50.0, -3.0},                                                               // |VMG|
        {0, 10, 29.9, 9.0}, {0, 10, 61.0, 9.0}, {0, 10, 160.0, 9.0},                       // outside
    };
    const VmgBins b = ComputeVmgBins(upwind, true, 40.0);
    EXPECT_EQ(b.lo, 30);
    EXPECT_EQ(b.hi, 60);
    EXPECT_EQ(b.best, 12) << "42 and 45 tie: the lower angle is the best";
    EXPECT_EQ(b.second, 15);
    EXPECT_FLOAT_EQ(b.mean[20], 3.0f);
    EXPECT_EQ(b.count[12], 2);
    EXPECT_EQ(b.count[0], 0);
    // The top is the largest single VMG in range, not the largest mean, which is 5. The 9.0
    // records lie outside and do not raise it.
    EXPECT_FLOAT_EQ(b.top, 6.0f);
    EXPECT_NEAR(VmgBarHeight(b.mean[12], b.top), 3750 / 13.2, 1e-3);

    const std::vector<VmgRecord> downwind = {{0, 10, 149.9, 7.0}, {0, 10, 150.0, 4.0}, {0, 10, 180.0, 3.0}};
    const VmgBins d = ComputeVmgBins(downwind, true, 120.0);
    EXPECT_EQ(d.lo, 150);
    // The distance from 149.9 to the start is -0.1, which a bare cast to int would turn into bin
    // 0. The count of 1 shows that only 150.0 landed there.
    EXPECT_EQ(d.count[0], 1) << "149.9 counts in no bin";
    EXPECT_EQ(d.best, 0);
    // Both ends of the range belong to it: 180 has its own bin, 180 - 150 = 30.
    EXPECT_EQ(d.second, 30);
    EXPECT_EQ(ComputeVmgBins(downwind, false, 120.0).lo, 30) << "an invalid angle keeps the upwind range";

    const VmgBins empty = ComputeVmgBins({}, true, 45.0);
    // Index 0 is also a real bin, as in the downwind case, so best alone does not tell whether
    // there was data.
    EXPECT_EQ(empty.best, 0);
    EXPECT_EQ(empty.second, 0);
    // A top of zero gives a height of zero instead of a division by zero.
    EXPECT_EQ(VmgBarHeight(5.0f, 0.0f), 0.0f);

    // The panel is 650 by 400 and centred: (1000 - 650) / 2 = 175 and (600 - 400) / 2 = 100.
    const VmgGraphLayout l = LayoutVmgGraph(1000, 600);
    EXPECT_FLOAT_EQ(l.left, 175);
    EXPECT_FLOAT_EQ(l.right, 825);
    EXPECT_FLOAT_EQ(l.top, 100);
    EXPECT_FLOAT_EQ(l.bottom, 500);
}

TEST_F(MapFrameTest, VmgMarkerWithoutDataStaysInThePanel)
{
    ASSERT_TRUE(gfx::Succeeded(MainRenderContext.CreateDeviceResources(window_)));
    RenderContext& rc = MainRenderContext;
    NavData own;
    own.cSWA = {45.0, true};
    own.VMG = {5.0, true};
    VmgGraphInput in;
    // Only the boat's own values are set on the input, so the marker has to be placed without any
    // recorded VMG.
    in.own = &own;
    in.background = 0x000000;
    VmgPanelShown = true;
    rc.Target.BeginDraw();
    rc.Target.Clear({1, 1, 1, 1});
    DrawVmgGraph(rc, in);
    rc.Target.EndDraw();
    VmgPanelShown = false;
    EXPECT_FLOAT_EQ(VmgPanelClose.x, 725);
    EXPECT_FLOAT_EQ(VmgPanelClose.y, 100);
    const VmgGraphLayout l = LayoutVmgGraph(800, 600);
    // 45 degrees is bin 15, and the marker stands one pitch further along, 16 pitches from the
    // left edge. The extra 5 moves the probe off the marker's edge.
    const uint32_t x = uint32_t(l.left + (45 - 30 + 1) * l.pitch + 5);
    EXPECT_EQ(Pixel(x, uint32_t(l.top + 5)) & 0xFFFFFF, 0xFF0000u) << "the marker reaches the panel's top";
    EXPECT_EQ(Pixel(x, uint32_t(l.top - 3)) & 0xFFFFFF, 0xFFFFFFu) << "and stops there";
}

// Runs the editor through global state: PolarGridClick is a pending press and SelectedSail the
// sail to paint with. A press takes effect only when the next Frame draws, so the order of
// assignments and frames matters.
class SailSetViewTest : public MapFrameTest {
protected:
    void SetUp() override
    {
        MapFrameTest::SetUp();
        ASSERT_TRUE(gfx::Succeeded(MainRenderContext.CreateDeviceResources(window_)));
        // These tests draw the view directly instead of through RenderFrame, so the frame's size
        // is set by hand. At assumes the same 800 by 600.
        CurrentFrame.dips = {0, 0, 800, 600};
        sails_.SetDefaults();
        SelectedSail = 1;  // M1J3
    }
    void TearDown() override
    {
        // ResetFlags does not touch these two globals, so they are put back here.
        PolarGridClick = false;
        SelectedSail = -1;
        MapFrameTest::TearDown();
    }
    // The screen point of an angle and speed: centre (400, 300), radius 255.
    static gfx::PointF At(double twa, double tws)
    {
        // Adding 270 turns 0 degrees to point up, as y grows downwards. The rim is 36 kt: 90
        // degrees at 18 kt gives r = 127.5 and the point (527.5, 300).
        const double a = (twa + 270) * std::numbers::pi / 180, r = tws * 255.0 / 36;
        return {float(400 + std::cos(a) * r), float(300 + std::sin(a) * r)};
    }
    // Draws one frame with the mouse at the given point, and so also handles a pending press. It
    // hides the base class's Frame().
    void Frame(gfx::PointF mouse, bool ctrl = false)
    {
        SailSetViewInput in;
        in.sails = &sails_;
        in.mouseX = mouse.x;
        in.mouseY = mouse.y;
        in.ctrlDown = ctrl;
        RenderContext& rc = MainRenderContext;
        rc.Target.BeginDraw();
        rc.Target.Clear({1, 1, 1, 1});
        DrawSailSetView(rc, in);
        rc.Target.EndDraw();
    }
    // The view edits this set through the pointer in its input, so painted cells add up over the
    // frames of one test.
    SailSet sails_;
};

TEST_F(SailSetViewTest, APressPaintsOneCellAndCtrlKeepsPainting)
{
    float twa = 0, tws = 0;
    // SailSetCellAt is checked as the inverse of At, within rounding, before the painting below
    // relies on both.
    ASSERT_TRUE(SailSetCellAt(800, 600, At(92, 10.5).x, At(92, 10.5).y, twa, tws));
    EXPECT_NEAR(twa, 92, 1e-3);
    EXPECT_NEAR(tws, 10.5, 1e-3);
    EXPECT_FALSE(SailSetCellAt(800, 600, At(270, 10).x, At(270, 10).y, twa, tws)) << "the left half";
    EXPECT_FALSE(SailSetCellAt(800, 600, At(90, 37).x, At(90, 37).y, twa, tws)) << "beyond the rim";

    PolarGridClick = true;
    Frame(At(92, 10.5));
    // The press was at 92 and is read back at 92.5, as a painted cell covers a span of angles.
    EXPECT_EQ(sails_.GetSail(92.5f, 10.5f), L"M1J3");
    EXPECT_FALSE(PolarGridClick) << "without Ctrl a press paints one cell";
    Frame(At(97, 10.5));
    EXPECT_EQ(sails_.GetSail(97.5f, 10.5f), L"");

    PolarGridClick = true;
    Frame(At(120, 20.5), true);
    // With Ctrl the press stays pending, so the next frame paints at its own mouse point without a
    // new one.
    EXPECT_TRUE(PolarGridClick);
    Frame(At(125, 20.5), true);
    EXPECT_EQ(sails_.GetSail(122.5f, 20.5f), L"M1J3");
    EXPECT_EQ(sails_.GetSail(127.5f, 20.5f), L"M1J3");

    // No sail selected: the cell is cleared. Below 4 kt nothing changes.
    SelectedSail = -1;
    // The press of the Ctrl run is still pending and now acts with no sail selected.
    Frame(At(125, 20.5), true);
    EXPECT_EQ(sails_.GetSail(127.5f, 20.5f), L"");
    SelectedSail = 1;
    Frame(At(60, 3.5), true);
    // The speeds on both sides of 4 kt are read too, so a press below the limit must not spill
    // into the cell above.
    for (float s : {3.5f, 4.0f, 4.5f})
        EXPECT_EQ(sails_.GetSail(62.5f, s), L"") << s;

    // The painted cell shows in its sail's colour; the legend and buttons are published.
    Frame({0, 0});
    const gfx::PointF centre = At(92.5, 10.5);
    const uint32_t bgr = sails_.colours.at(L"M1J3");
    // Sail colours are 0x00BBGGRR and pixels 0xAARRGGBB, so red and blue change places before
    // comparing.
    EXPECT_EQ(Pixel(uint32_t(centre.x), uint32_t(centre.y)) & 0xFFFFFF,
              ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF));
    ASSERT_EQ(PolarViewButtons.sails.size(), 6u);
    // Legend rows start at 40 and are 26 apart: row 1 is at 66, and the add box follows the six
    // rows at 196.
    EXPECT_FLOAT_EQ(PolarViewButtons.sails[1].top, 66);
    EXPECT_FLOAT_EQ(PolarViewButtons.addSail.top, 40 + 6 * 26);
    EXPECT_FLOAT_EQ(PolarViewButtons.close.x, 784);
    EXPECT_FLOAT_EQ(PolarViewButtons.save.top, 124);

    // An empty set: the add box sits at the top.
    SailSet none;
    none.configs.clear();
    SailSetViewInput in;
    in.sails = &none;
    MainRenderContext.Target.BeginDraw();
    DrawSailSetView(MainRenderContext, in);
    MainRenderContext.Target.EndDraw();
    EXPECT_FLOAT_EQ(PolarViewButtons.addSail.top, 40);
}
