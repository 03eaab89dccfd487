/*
 * Reference points are given to a simple linear model, and the corrections it derives from them
 * are checked: a projective mapping from the chart's corners and a list of residuals for points
 * that still lie off. SetRefPoints builds both, and the conversions apply them when their last
 * argument is true. The setting "georef_multipoints_use" decides which are built and used. It is
 * supplied through the seams, so the fixture resets the seams and the settings after each test.
 */
#include "chartlib/GeoRef.h"
#include "chartlib/LibrarySeams.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class RefPointCorrection : public testing::Test {
protected:
    void TearDown() override
    {
        ResetSeams();
        ResetGeorefSettingsForTests();
    }
    // Answers this one key and leaves the others unset. The value is copied into the hook, which
    // outlives the call, and the reset comes last so that the new value is taken up.
    static void UseSetting(const std::string& value)
    {
        Seams().readParam = [value](const std::string& key) {
            return key == "georef_multipoints_use" ? std::optional<std::string>(value) : std::nullopt;
        };
        ResetGeorefSettingsForTests();
    }
};

// A Basic model of 0.001° per pixel from 2°E 46°N; the chart is 1000 pixels
// square, rows below the top have y < 0.
BasicGeoRef Model()
{
    BasicGeoRef g;
    // One degree over 1000 pixels in each direction; latitude falls as y goes negative.
    GeoRefPoint p1{2, 46, 0, 0}, p2{3, 45, 1000, -1000};
    g.FitTwoPoints(p1, p2);
    return g;
}

std::vector<GeoRefPoint> Corners()
{
    return {{2, 46, 0, 0}, {3, 46, 1000, 0}, {3, 45, 1000, -1000}, {2, 45, 0, -1000}};
}

} // namespace

TEST_F(RefPointCorrection, NoPointsOrExactCornersChangeNothing)
{
    BasicGeoRef none = Model();
    // A null list is allowed and leaves the model uncorrected.
    none.SetRefPoints(nullptr, 1024, 1024);
    EXPECT_FALSE(none.HasProjective());
    EXPECT_TRUE(none.Residuals().empty());

    BasicGeoRef exact = Model();
    const auto corners = Corners();
    exact.SetRefPoints(&corners, 1024, 1024);
    EXPECT_TRUE(exact.HasProjective());
    // A mapping is built even when the corners already fit, but points without a deviation give no
    // residuals.
    EXPECT_TRUE(exact.Residuals().empty());
    double x, y;
    for (const GeoRefPoint& p : corners) {
        exact.GeoToPixel(p.lon, p.lat, x, y, true);
        EXPECT_NEAR(x, p.x, 1e-6);
        EXPECT_NEAR(y, p.y, 1e-6);
    }
}

TEST_F(RefPointCorrection, ThreeCornersAreCompleted)
{
    BasicGeoRef g = Model();
    // The true chart is shifted 10 pixels right of the model.
    std::vector<GeoRefPoint> three = {{2, 46, 10, 0}, {3, 46, 1010, 0}, {3, 45, 1010, -1000}};
    g.SetRefPoints(&three, 1024, 1024);
    ASSERT_TRUE(g.HasProjective());
    double x, y;
    // The missing corner completes the parallelogram: x = 10 + 1010 - 1010 = 10 and y = 0 - 1000 -
    // 0 = -1000.
    g.GeoToPixel(2, 45, x, y, true);
    EXPECT_NEAR(x, 10, 1e-6);
    EXPECT_NEAR(y, -1000, 1e-6);
}

TEST_F(RefPointCorrection, DisplacedPointsConvertOntoTheirPositions)
{
    // Corners exact, one inner point 6 pixels off: a residual list, applied
    // below the top row too (y < 0).
    BasicGeoRef g = Model();
    auto points = Corners();
    // The model puts this position at (500, -500). The next point lies exactly on its model pixel,
    // (200, -800), and must not be pulled away by this one.
    points.push_back({2.5, 45.5, 506, -497});
    points.push_back({2.2, 45.2, 200, -800});
    g.SetRefPoints(&points, 1024, 1024);
    ASSERT_FALSE(g.Residuals().empty());
    for (const GeoRefPoint& p : points) {
        double x, y, lon, lat;
        // Towards pixels the residual is interpolated at the model's pixel:
        // nearer than the plain model, not exact.
        g.GeoToPixel(p.lon, p.lat, x, y, true);
        const double plainX = (p.lon - 2) / 0.001, plainY = (p.lat - 46) / 0.001;
        EXPECT_LE(std::hypot(x - p.x, y - p.y), std::hypot(plainX - p.x, plainY - p.y) + 1e-9) << p.lon;
        // Towards positions the lookup starts at the point's own pixel, where the residual was
        // recorded, so the result is exact.
        g.PixelToGeo(p.x, p.y, lon, lat, true);
        EXPECT_NEAR(lon, p.lon, 1e-9);
        EXPECT_NEAR(lat, p.lat, 1e-9);
    }
}

TEST_F(RefPointCorrection, ResidualThresholdIsBeyondThreePixels)
{
    struct Case {
        double offset;
        bool kept;
    };
    const Case cases[] = {{3, false}, {4, true}};
    for (const Case& c : cases) {
        BasicGeoRef g = Model();
        auto points = Corners();
        // The inner point is moved in x alone, so the offset is its whole distance: 3 pixels are
        // still ignored, 4 are kept.
        points.push_back({2.5, 45.5, 500 + c.offset, -500});
        g.SetRefPoints(&points, 1024, 1024);
        EXPECT_EQ(!g.Residuals().empty(), c.kept) << c.offset;
    }
}

TEST_F(RefPointCorrection, SettingSwitchesTheCorrections)
{
    struct Case {
        const char* setting;
        bool projective;
        bool residuals;
    };
    // The first number changes whether residuals are kept and the second whether there is a
    // projective mapping, but "1 2" still builds both while converting with the mapping alone.
    const Case cases[] = {{"0 0 0 0", false, false}, {"1 2 0 0", true, true}, {"1 1", true, true}, {"0 1", true, false}};
    for (const Case& c : cases) {
        UseSetting(c.setting);
        BasicGeoRef g = Model();
        std::vector<GeoRefPoint> points = {{2, 46, 8, 0}, {3, 46, 1008, 0}, {3, 45, 1008, -1000},
                                           {2, 45, 8, -1000}, {2.5, 45.5, 520, -500}};
        g.SetRefPoints(&points, 1024, 1024);
        EXPECT_EQ(g.HasProjective(), c.projective) << c.setting;
        EXPECT_EQ(!g.Residuals().empty(), c.residuals) << c.setting;
        // The fit runs through the shifted corners; only the residual moves
        // the inner point ("1 2": projective alone).
        double lon, lat;
        g.PixelToGeo(520, -500, lon, lat, true);
        // The corners are shifted by 8 pixels, so x = 520 means 2 + (520 - 8) * 0.001 = 2.512. The
        // inner point belongs at 2.5, and applying its residual takes away the remaining 12
        // pixels.
        EXPECT_NEAR(lon, std::string(c.setting) == "1 1" ? 2.5 : 2.512, 1e-9) << c.setting;
    }
}

TEST_F(RefPointCorrection, InterpolationUsesExactMatchesAndPairs)
{
    // The first two numbers of an entry are its pixel, the last two the residual there.
    const std::vector<ScalePtRef> list = {{0, 0, 0, 0, 1, 1}, {100, 0, 0, 0, 3, -1}, {0, -100, 0, 0, 5, 0}};
    double x = 1, y = -1;
    // (1, -1) is close enough to the entry at (0, 0) to count as a match, so its residual (1, 1)
    // is used as it is. With false it is added: 1 + 1 = 2 and -1 + 1 = 0.
    InterpolateResidual(list, x, y, false);
    EXPECT_DOUBLE_EQ(x, 2);
    EXPECT_DOUBLE_EQ(y, 0);
    // At (50, 0): nearest (0,0) or (100,0) at 50, then (0,-100) at ~111.8.
    x = 50;
    y = 0;
    InterpolateResidual(list, x, y, true);
    const double c = 50, m1 = 50, m2 = std::sqrt(50.0 * 50 + 100 * 100);
    // The nearest entry is paired with each other one, each residual weighted by the distance of
    // its partner, and the pairs are averaged: (2 + 2.236) / 2 = 2.118. With true the residual is
    // subtracted, so x becomes about 47.882.
    const double rx = ((1 * m1 + 3 * c) / (c + m1) + (1 * m2 + 5 * c) / (c + m2)) / 2;
    EXPECT_NEAR(x, 50 - rx, 1e-4);
}

TEST_F(RefPointCorrection, LongitudeAcrossATurnIsMoved)
{
    BasicGeoRef g = Model();
    std::vector<GeoRefPoint> points = {{362, 46, 0, 0}, {3, 45, 1000, -1000}};
    g.SetRefPoints(&points, 1024, 1024);
    ASSERT_EQ(g.Points().size(), 2u);
    // 362 is one full turn from 2, the longitude on the same side as the model, and is stored as
    // 2.
    EXPECT_DOUBLE_EQ(g.Points()[0].lon, 2);
}
