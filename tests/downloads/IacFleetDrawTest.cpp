// The bulletin drawn headless: probes at the positions PROJ gives for the
// view's Mercator (a sphere of 180 / pi, so metres are degrees of arc).
#include "weather/LayerFixture.h"

#include "downloads/IACFleetCode.h"
#include "downloads/IacFleetSymbols.h"
#include "support/ShellCommand.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace fixtures;

namespace {

constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGrey = 0x808080;

// The window position of (lon, lat) in the view, from proj.
gfx::PointF Projected(const Viewport& v, double lon, double lat)
{
    std::ostringstream command;
    command.precision(12);
    command << "echo " << lon << " " << lat << " | proj +proj=merc +R=57.29577951308232 -f %.9f";
    std::istringstream out(CommandOutput(command.str()));
    double x = 0, y = 0;
    EXPECT_TRUE(out >> x >> y) << command.str();
    return {float(x * v.Zoom + v.TransX), float(v.TransY - y * v.Zoom)};
}

// Pixels of a colour (within a small tolerance) in a box of the frame.
int Count(const RenderContext& rc, uint32_t colour, int left, int top, int right, int bottom)
{
    int n = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, 300); ++y)
        for (int x = std::max(left, 0); x < std::min(right, 400); ++x)
            n += Near(FramePixel(rc, x, y), colour, 40);
    return n;
}

RenderContext& Drawn(const IACFleetCode& code, const Viewport& view, bool isobars)
{
    RenderContext& rc = BeginFrame(400, 300);
    rc.Purple = gfx::Brush::Solid(gfx::Color::FromRgb(0x800080));
    code.Draw(rc, view, isobars);
    rc.Target.EndDraw();
    return rc;
}

IACFleetCode Decoded(const char* groups)
{
    IACFleetCode code;
    EXPECT_TRUE(code.Decode(std::string("10001 33300 01812 ") + groups + " 19191", true)) << groups;
    return code;
}

}  // namespace

TEST(IacFleetDraw, ACentreShowsItsLetterAndPressureAtItsPosition)
{
    if (!ToolExists("proj"))
        GTEST_SKIP() << "proj is not installed";
    const Viewport view = ViewAt(400, 300, -20, 45, 20);
    // A low of 985 hPa at 20 W 45 N, a high of 1030 at 10 W 40 N.
    RenderContext& rc = Drawn(Decoded("99900 81385 04520 85230 04015"), view, false);
    const gfx::PointF low = Projected(view, -20, 45), high = Projected(view, -15, 40);
    EXPECT_GT(Count(rc, kRed, int(low.x) - 12, int(low.y) - 14, int(low.x) + 12, int(low.y) + 30), 40) << "L and 985";
    EXPECT_GT(Count(rc, kBlue, int(high.x) - 12, int(high.y) - 14, int(high.x) + 12, int(high.y) + 30), 40) << "H and 1030";
    EXPECT_EQ(Count(rc, kRed, 0, 0, int(low.x) - 20, 300) + Count(rc, kRed, int(low.x) + 20, 0, 400, 300), 0)
        << "the low's colour nowhere else";
}

TEST(IacFleetDraw, FrontMarksStandOnTheirSide)
{
    if (!ToolExists("proj"))
        GTEST_SKIP() << "proj is not installed";
    const Viewport view = ViewAt(400, 300, -20, 45, 20);
    struct Case {
        const char* groups;  // a front from 30 W to 10 W along 45 N, drawn eastwards
        uint32_t colour;
        bool north, south;   // marks of the colour above and below the line
    };
    const Case cases[] = {
        {"99911 66220 04530 04510", kRed, true, false},  // warm: half discs ahead, on the left
        {"99911 66420 04530 04510", kBlue, true, false}, // cold: triangles
        {"99911 66420 04510 04530", kBlue, false, true}, // drawn westwards: the marks change side
        {"99911 66020 04530 04510", kRed, false, true},  // quasi-stationary: half discs opposite its triangles
    };
    for (const Case& c : cases) {
        RenderContext& rc = Drawn(Decoded(c.groups), view, false);
        const gfx::PointF a = Projected(view, -30, 45), b = Projected(view, -10, 45);
        const int y = int(a.y + 0.5f);
        EXPECT_NEAR(a.y, b.y, 0.01);
        const int above = Count(rc, c.colour, int(a.x), y - 8, int(b.x), y - 3);
        const int below = Count(rc, c.colour, int(a.x), y + 3, int(b.x), y + 8);
        EXPECT_EQ(above > 40, c.north) << c.groups << ": " << above;
        EXPECT_EQ(below > 40, c.south) << c.groups << ": " << below;
    }
}

TEST(IacFleetDraw, ItsIsobarsAndTheirLabelsOnlyWhenTold)
{
    if (!ToolExists("proj"))
        GTEST_SKIP() << "proj is not installed";
    const Viewport view = ViewAt(400, 300, -20, 45, 20);
    const IACFleetCode code = Decoded("99922 44004 04530 04520 04510");
    const gfx::PointF label = Projected(view, -20, 45);
    const int x = int(label.x), y = int(label.y);
    RenderContext& with = Drawn(code, view, true);
    EXPECT_GT(Count(with, kGrey, x - 15, y - 7, x + 15, y + 7), 15) << "1004 at the middle point";
    EXPECT_GT(Count(with, kGrey, x - 60, y - 2, x - 20, y + 2), 40) << "the line";
    RenderContext& without = Drawn(code, view, false);
    EXPECT_EQ(Count(without, kGrey, 0, 0, 400, 300), 0);
}

TEST(IacFleetDraw, AChainOverTheDateLineStaysWhereItIs)
{
    if (!ToolExists("proj"))
        GTEST_SKIP() << "proj is not installed";
    // A warm front from 175 E to 175 W along 10 N, seen from 180 and from
    // either side.
    const IACFleetCode code = Decoded("99911 66220 21075 11075");
    for (const double centre : {180.0, 176.0, -176.0}) {
        const Viewport view = ViewAt(400, 300, centre, 10, 20);
        RenderContext& rc = Drawn(code, view, false);
        const gfx::PointF a = Projected(view, centre < 0 ? -185 : 175, 10);
        const int y = int(a.y + 0.5f);
        EXPECT_GT(Count(rc, kRed, 0, y - 2, 400, y + 2), 150) << centre;
        EXPECT_EQ(Count(rc, kRed, 0, 0, 400, y - 15) + Count(rc, kRed, 0, y + 15, 400, 300), 0) << centre;
    }
    // Out of the view entirely: nothing.
    RenderContext& away = Drawn(code, ViewAt(400, 300, 0, 10, 20), false);
    EXPECT_EQ(Count(away, kRed, 0, 0, 400, 300), 0);
}

TEST(IacFleetDraw, MarksFollowTheLine)
{
    // A corner: no mark rounds it, every mark lies beside its own segment.
    const std::vector<gfx::PointF> line = {{0, 100}, {100, 100}, {100, 0}};
    const std::vector<IacFrontMark> marks = FrontMarks(line, IacFrontMarks::Occlusion, 30, 6);
    ASSERT_GE(marks.size(), 4u);
    EXPECT_EQ(marks[0].shape, IacMarkShape::Triangle);
    EXPECT_EQ(marks[1].shape, IacMarkShape::Semicircle);
    for (const IacFrontMark& m : marks) {
        // Above the eastward segment, west of the northward one, each mark
        // standing on one of them.
        const gfx::PointF a = m.outline.front(), b = m.outline.back();
        EXPECT_TRUE((std::abs(a.y - 100) < 0.01f && std::abs(b.y - 100) < 0.01f) ||
                    (std::abs(a.x - 100) < 0.01f && std::abs(b.x - 100) < 0.01f));
        for (const gfx::PointF p : m.outline)
            EXPECT_TRUE(p.x <= 100.01f && p.y <= 100.01f) << p.x << " " << p.y;
    }
}
