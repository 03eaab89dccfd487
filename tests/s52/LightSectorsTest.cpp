#include "RenderFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace render_test;

namespace {

struct Light {
    double transform[2] = {0.0, 0.0};
    S57Obj obj;
    ObjRazRules rules;
    gfx::Bitmap bitmap = gfx::Bitmap::Create({300, 300});
    Light()
    {
        obj.class_acronym = "LIGHTS";
        rules.obj = &obj;
        rules.sm_transform_parms = transform;
    }
    int Draw(S52plib& lib, const char* args, S52Symbol& record, float scale)
    {
        const ChartViewPort vp = MakeView(300, 300, 1.0, 0, 0, scale);
        gfx::Canvas canvas(bitmap);
        canvas.BeginDraw();
        canvas.Clear({1, 1, 1, 1});
        const int r = lib.DrawLightSector(canvas, rules, args, record, vp);
        canvas.EndDraw();
        return r;
    }
    // The colour at a bearing and distance from the light at (150, 150).
    uint32_t At(double bearing, double distance) const
    {
        const double b = bearing * M_PI / 180.0;
        return bitmap.PixelAt(uint32_t(std::lround(150 + distance * std::sin(b))),
                              uint32_t(std::lround(150 - distance * std::cos(b)))) & 0xFFFFFF;
    }
};

} // namespace

TEST(S52LightSectors, ArcsRunClockwiseFromTheSectorStart)
{
    Library l;
    struct Case { const char* args; double inside, outside; };
    const Case cases[] = {
        {"CHBLK,1,LITYW,2,90,180,20,0)", 135, 45},
        {"CHBLK,1,LITYW,2,315,45,20,0)", 0, 180},   // wraps through north
        {"CHBLK,1,LITYW,2,0,360,20,0)", 250, -1},   // all round
    };
    const double r = 20 * 3.0 * 1.25;  // 75 pixels
    for (const Case& c : cases) {
        Light light;
        S52Symbol record;
        ASSERT_EQ(light.Draw(*l.lib, c.args, record, 50000), 1);
        EXPECT_EQ(light.At(c.inside, r), 0xF4DA48u) << c.args;
        if (c.outside >= 0) {
            EXPECT_EQ(light.At(c.outside, r), 0xFFFFFFu) << c.args;
        }
    }
}

TEST(S52LightSectors, RadiusShrinksBeyondOneTo300000AndLegsAreDashed)
{
    Library l;
    Light near, far;
    S52Symbol a, b;
    near.Draw(*l.lib, "CHBLK,1,LITYW,2,90,180,20,25)", a, 300000);
    far.Draw(*l.lib, "CHBLK,1,LITYW,2,90,180,20,25)", b, 600000);
    EXPECT_EQ(near.At(135, 75), 0xF4DA48u);
    EXPECT_EQ(far.At(135, 37.5), 0xF4DA48u);
    EXPECT_EQ(far.At(135, 75), 0xFFFFFFu);
    // Legs of 75 pixels along 90 and 180, dashes of 10.8 on 5.4 pixels.
    // (one pixel wide on pixel edges: half dark on two rows)
    EXPECT_LT(near.At(90, 5) & 0xFF, 0xA0u);
    EXPECT_LT(near.At(180, 5) & 0xFF, 0xA0u);
    EXPECT_EQ(near.At(90, 13), 0xFFFFFFu);  // a gap
    EXPECT_EQ(near.At(90, 90), 0xFFFFFFu);  // past the leg

    // No legs without a length; no arc without a width.
    Light bare;
    S52Symbol c;
    bare.Draw(*l.lib, "CHBLK,1,LITYW,0,90,180,20,0)", c, 50000);
    for (double d : {5.0, 37.0, 75.0}) EXPECT_EQ(bare.At(135, d), 0xFFFFFFu);
    EXPECT_EQ(bare.At(90, 5), 0xFFFFFFu);
}

TEST(S52LightSectors, ARadiusFromTheChartIsKeptWithinTheView)
{
    Library l;
    Light light;
    S52Symbol record;
    ASSERT_EQ(light.Draw(*l.lib, "CHBLK,1,LITYW,2,90,180,900000000,0)", record, 50000), 1);
    ASSERT_TRUE(record.renderCache);
    // The arc of a radius clamped to the view's diagonal lies outside it.
    for (double d : {75.0, 150.0}) EXPECT_EQ(light.At(135, d), 0xFFFFFFu);
    // Limits whole turns apart draw one turn, and return.
    S52Symbol wide;
    EXPECT_EQ(light.Draw(*l.lib, "CHBLK,1,LITYW,2,-1e12,0,20,0)", wide, 50000), 1);
    EXPECT_EQ(light.At(200, 75), 0xF4DA48u);
}
