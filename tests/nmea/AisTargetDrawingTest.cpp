// AIS targets drawn headless through the render context, and the AIS list
// order and row texts.
#include "core/NavData.h"
#include "nmea/AisTargetDrawing.h"
#include "nmea/NmeaInfo.h"
#include "render/RenderContext.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class AisDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("FONTCONFIG_FILE", CORVANE_SOURCE_DIR "/Data/Fonts/fonts.conf", 1);
        rc.Initialize(CORVANE_SOURCE_DIR);  // the label font may fall back: shapes are what is probed
        gfx::OffscreenWindow window({200, 200});
        ASSERT_EQ(rc.CreateDeviceResources(window), gfx::Status::Ok);
        // 1000 pixels a degree about (48.1 N, 3.2 W) at the centre.
        view.pointToScreen = [](double lat, double lon, gfx::PointF& p) {
            p = {float((lon + 3.2) * 1000.0 + 100.0), float((48.1 - lat) * 1000.0 + 100.0)};
            return p.x >= 0 && p.x < 200 && p.y >= 0 && p.y < 200;
        };
        view.scaleDenominator = 50000;
        view.vectorFactor = 5;
        view.pixelsPerMetre = 0.5;
    }

    // Pixels that are not the white background.
    int Ink(const AisTarget& t, bool selected = false)
    {
        rc.Target.BeginDraw();
        rc.Target.Clear(gfx::Color{1, 1, 1, 1});
        t.Draw(rc, view, selected);
        rc.Target.EndDraw();
        int n = 0;
        const gfx::Bitmap& b = rc.Target.TargetBitmap();
        for (uint32_t y = 0; y < 200; ++y)
            for (uint32_t x = 0; x < 200; ++x)
                if ((b.PixelAt(x, y) & 0xFFFFFF) != 0xFFFFFF) ++n;
        return n;
    }
    uint32_t Pixel(uint32_t x, uint32_t y) const { return rc.Target.TargetBitmap().PixelAt(x, y) & 0xFFFFFF; }

    static AisTarget Vessel(float lat = 48.1f, float lon = -3.2f)
    {
        AisTarget t = AisTarget::ForMmsi(227000001);
        t.latitude = lat;
        t.longitude = lon;
        t.hasPosition = true;
        t.navigationalStatus = 0;
        t.trueHeading = 0;
        t.courseOverGround = 90;
        t.speedOverGround = 6;
        return t;
    }

    RenderContext rc;
    AisView view;
};

}  // namespace

TEST_F(AisDrawing, VesselsBeaconsAndStations)
{
    const AisTarget moving = Vessel();
    const int movingInk = Ink(moving);
    EXPECT_GT(movingInk, 50);
    EXPECT_NE(Pixel(100, 100), 0xFFFFFFu) << "the triangle covers the position";
    EXPECT_NE(Pixel(100, 75), 0xFFFFFFu) << "the heading line runs ahead (north)";
    EXPECT_NE(Pixel(120, 100), 0xFFFFFFu) << "the course vector runs east: 6 kn x 5 pixels";

    AisTarget slow = moving;
    slow.speedOverGround = 0.1f;
    Ink(slow);
    EXPECT_EQ(Pixel(100, 75), 0xFFFFFFu) << "no heading line below 0.2 kn";
    EXPECT_EQ(Pixel(120, 100), 0xFFFFFFu);

    EXPECT_EQ(Ink(Vessel(0.0f, 0.0f)), 0) << "0, 0 is not drawn";
    EXPECT_EQ(Ink(Vessel(48.1f, -2.0f)), 0) << "outside the view";

    AisTarget station = Vessel();
    station.fixedStation = true;
    station.shipType = 0;
    view.ShowUnspecifiedTargets = false;
    EXPECT_GT(Ink(station), 0);
    view.ShowNavigationTargets = false;
    EXPECT_EQ(Ink(station), 0);

    AisTarget dredger = Vessel();
    dredger.shipType = 33;
    view.ShowTugsTargets = false;  // 33 is in no display group
    EXPECT_GT(Ink(dredger), 0);
    AisTarget cargo = Vessel();
    cargo.shipType = 75;
    view.ShowCargoTargets = false;
    EXPECT_EQ(Ink(cargo), 0);

    AisTarget sart = Vessel();
    sart.navigationalStatus = 14;
    view.ShowUnspecifiedTargets = true;
    Ink(sart);
    const uint32_t centre = Pixel(100, 100);
    EXPECT_EQ(centre, 0xFF0000u) << "a beacon is a red diamond";
}

TEST_F(AisDrawing, HullOutlineAndSelection)
{
    AisTarget big = Vessel();
    big.toBow = 50;
    big.toStern = 20;
    big.toPort = 5;
    big.toStarboard = 5;
    big.hasDimensions = true;
    big.speedOverGround = 0;
    view.scaleDenominator = 10000;
    Ink(big);
    EXPECT_NE(Pixel(100, 80), 0xFFFFFFu) << "the hull reaches 25 pixels ahead at half a pixel a metre";
    big.trueHeading = 511;
    Ink(big);
    EXPECT_EQ(Pixel(100, 80), 0xFFFFFFu) << "without heading: the triangle";

    const AisTarget plain = Vessel();
    const int unselected = Ink(plain);
    EXPECT_GT(Ink(plain, true), unselected) << "selection marks";
    EXPECT_NE(Pixel(80, 80), 0xFFFFFFu) << "a corner mark";

    // CPA lines only once a CPA was computed.
    AisTarget crossing = Vessel(48.1f, -3.2f);
    const int before = Ink(crossing, true);
    NavData own;
    own.MapCentre = {-3.15f, 48.08f};
    own.SOG.value = 6;
    own.COG.value = 0;
    crossing.courseOverGround = 90;
    crossing.ComputeCpa(own);
    ASSERT_TRUE(crossing.cpaValid);
    EXPECT_GT(Ink(crossing, true), before);
}

TEST(AisList, SortAndRowTexts)
{
    std::vector<AisTarget> list;
    for (const char* name : {"BRAVO", "ALPHA", "CHARLIE"}) {
        AisTarget t = AisTarget::ForMmsi(227000000u + std::uint32_t(list.size()));
        t.name = name;
        t.range = double(3 - list.size());
        list.push_back(t);
    }
    SortAisTargets(list, 1);
    EXPECT_EQ(list[0].name, "ALPHA");
    SortAisTargets(list, -1);
    EXPECT_EQ(list[0].name, "CHARLIE");
    SortAisTargets(list, 0);
    EXPECT_EQ(list[0].name, "CHARLIE");
    SortAisTargets(list, 4);
    EXPECT_EQ(list[0].name, "CHARLIE");
    SortAisTargets(list, -2);
    EXPECT_EQ(list[0].MMSI, 227000002u);
    EXPECT_EQ(FindSelectedAisTarget(list, 227000001u), 1);
    EXPECT_EQ(FindSelectedAisTarget(list, 1u), -1);

    AisTarget t = AisTarget::ForMmsi(2275300);
    t.name = "ZZ";
    auto row = AisListRowTexts(t);
    EXPECT_EQ(row[0], L"");
    EXPECT_EQ(row[1], L"002275300");
    EXPECT_EQ(row[5], L"") << "no CPA";
    EXPECT_EQ(row[9], L"-");
    t.cpaValid = true;
    t.TCPA = -3;
    EXPECT_EQ(AisListRowTexts(t)[6], L"Away");
    t.TCPA = 0;
    t.CPA = 1.234;
    row = AisListRowTexts(t);
    EXPECT_EQ(row[6], L"0.0");
    EXPECT_EQ(row[5], L"1.23");
}
