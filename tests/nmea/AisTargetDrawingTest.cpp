// AIS targets drawn headless through the render context, and the AIS list
// order and row texts.
#include "core/NavData.h"
#include "nmea/AisTargetDrawing.h"
#include "nmea/NmeaInfo.h"
#include "render/RenderContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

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
        // The map view's rule: a segment is drawn when one end is in the view.
        view.segmentToScreen = [this](double lat1, double lon1, double lat2, double lon2, gfx::PointF& a,
                                      gfx::PointF& b) {
            const bool inA = view.pointToScreen(lat1, lon1, a), inB = view.pointToScreen(lat2, lon2, b);
            return inA || inB;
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

TEST_F(AisDrawing, CpaLinesRunOffTheView)
{
    // East at 12 kn towards an own boat at rest 0.05 degree east of the view's
    // edge: the target's predicted point lies outside the view.
    AisTarget t = Vessel(48.1f, -3.15f);
    t.trueHeading = 90;
    t.speedOverGround = 12;
    NavData own;
    own.MapCentre = {-3.05f, 48.095f};
    t.ComputeCpa(own);
    ASSERT_TRUE(t.cpaValid);
    ASSERT_GT(t.targetLongitudeAtTcpa, -3.1);
    Ink(t, true);
    int orange = 0;
    for (uint32_t x = 172; x < 200; ++x)
        for (uint32_t y = 96; y < 106; ++y) {
            const uint32_t c = Pixel(x, y);
            orange += ((c >> 16) & 0xFF) > 0xD0 && ((c >> 8) & 0xFF) > 0x70 && ((c >> 8) & 0xFF) < 0xC0 && (c & 0xFF) < 0x50;
        }
    EXPECT_GT(orange, 40) << "the CPA line from the target to the view's edge";
}

// Busy waters are drawn as a set: the plain vessels from pictures made once
// per colour and heading and from one batch of dashes. The set must look as
// each target drawn alone: same symbols at the same pixels (the course
// lines' dashes may differ by their antialiased edge), names included, the
// special ones drawn as before; the selected one is left to the caller.
TEST_F(AisDrawing, ASetOfTargetsLooksAsEachTargetDrawnAlone)
{
    std::map<std::uint32_t, AisTarget> targets;
    for (int i = 0; i < 24; ++i) {
        AisTarget t = Vessel(48.1f + float(i / 6 - 2) * 0.03f, -3.2f + float(i % 6 - 3) * 0.03f);
        t.MMSI = 227000100u + std::uint32_t(i);
        t.trueHeading = (i * 37) % 360;
        t.courseOverGround = float((i * 53) % 360);
        t.speedOverGround = i % 5 == 0 ? 0.1f : 4.0f + float(i % 3);
        t.shipType = i % 2 ? 70 : 80;  // cargo and tanker colours
        t.GetTypeColor();
        t.name = i % 4 ? "VESSEL " + std::to_string(i) : "";
        targets[t.MMSI] = t;
    }
    targets[227000103].trueHeading = 511;  // heading not available: the course turns it
    targets[227000107].navigationalStatus = 14;
    targets[227000111].fixedStation = true;
    view.ShowNames = true;
    const std::uint32_t selected = 227000114;

    auto draw = [&](bool asSet) {
        rc.Target.BeginDraw();
        rc.Target.Clear(gfx::Color{1, 1, 1, 1});
        if (asSet) {
            DrawAisTargetSet(rc, view, targets, selected);
            targets.at(selected).Draw(rc, view, true);
        } else
            for (const auto& [mmsi, t] : targets)
                t.Draw(rc, view, mmsi == selected);
        rc.Target.EndDraw();
        return rc.Target.TargetBitmap().Clone();
    };
    const gfx::Bitmap alone = draw(false), set = draw(true);
    // Twice, so that the second set comes from the kept pictures.
    const gfx::Bitmap again = draw(true);
    int inked = 0, differing = 0, changedOnRedraw = 0;
    auto channelsApart = [](uint32_t a, uint32_t b) {
        int most = 0;
        for (int shift = 0; shift < 24; shift += 8)
            most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
        return most;
    };
    for (uint32_t y = 0; y < 200; ++y)
        for (uint32_t x = 0; x < 200; ++x) {
            const uint32_t a = alone.PixelAt(x, y), b = set.PixelAt(x, y);
            inked += (a & 0xFFFFFF) != 0xFFFFFF;
            differing += channelsApart(a, b) > 96;
            changedOnRedraw += b != again.PixelAt(x, y);
        }
    ASSERT_GT(inked, 2000);
    EXPECT_LT(differing, inked / 20) << differing << " of " << inked << " inked pixels differ";
    EXPECT_EQ(changedOnRedraw, 0);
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
