/*
 * Tests the fit that ties a scanned chart's pixels to world coordinates and back. MakeChart builds
 * reference points from a known affine map, with optional noise; CalculateGeorefCoefficients fits
 * four polynomials, two per direction, and returns 0 on success or 1 on failure.
 * EvalGeorefPolynomial and GeorefResiduals then check the coefficients against the map or the
 * points.
 */
#include "core/RasterGeoref.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// A chart 4000 x 3000 pixels, rotated a little, in metres of a Mercator.
struct Affine { double c0, ca, cb; };
const Affine kWorldX{-500000.0, 25.0, 1.5};
// World Y falls by 25 per pixel row because rows count downward. Pixel (4000, 3000) gives 5400000
// - 4800 - 75000 = 5320200.
const Affine kWorldY{5400000.0, -1.2, -25.0};

double Apply(const Affine& f, double a, double b) { return f.c0 + f.ca * a + f.cb * b; }

RasterGeoref MakeChart(const std::vector<std::pair<double, double>>& pixels, double noise = 0.0)
{
    std::mt19937 rng(11);
    // A normal distribution needs a positive deviation, so a chart without noise gets 1.0 here and
    // never draws from it.
    std::normal_distribution<double> jitter(0.0, noise > 0.0 ? noise : 1.0);
    RasterGeoref g;
    g.count = int(pixels.size());
    for (auto [x, y] : pixels) {
        g.pixelX.push_back(x);
        g.pixelY.push_back(y);
        g.worldX.push_back(Apply(kWorldX, x, y) + (noise > 0.0 ? jitter(rng) : 0.0));
        g.worldY.push_back(Apply(kWorldY, x, y) + (noise > 0.0 ? jitter(rng) : 0.0));
    }
    // The two bounds are opposite corners of the chart, and their world values stay exact even
    // when the points are noisy.
    g.pixelXBound1 = 0;
    g.pixelYBound1 = 0;
    g.pixelXBound2 = 4000;
    g.pixelYBound2 = 3000;
    g.worldXAtBound1 = Apply(kWorldX, 0, 0);
    g.worldYAtBound1 = Apply(kWorldY, 0, 0);
    g.worldXAtBound2 = Apply(kWorldX, 4000, 3000);
    g.worldYAtBound2 = Apply(kWorldY, 4000, 3000);
    return g;
}

const std::vector<std::pair<double, double>> kCorners = {{0, 0}, {4000, 0}, {4000, 3000}, {0, 3000}, {1800, 1300}};

}  // namespace

TEST(RasterGeoref, ExactPointsGiveTheAffineMap)
{
    RasterGeoref g = MakeChart(kCorners);
    ASSERT_EQ(CalculateGeorefCoefficients(g), 0);
    EXPECT_NEAR(g.worldXFromPixel[0], kWorldX.c0, 1e-5);
    EXPECT_NEAR(g.worldXFromPixel[1], kWorldX.ca, 1e-9);
    EXPECT_NEAR(g.worldXFromPixel[2], kWorldX.cb, 1e-9);
    EXPECT_NEAR(g.worldYFromPixel[0], kWorldY.c0, 1e-5);
    // The arrays have room for 12 coefficients; an affine fit sets three and leaves the rest at
    // exactly zero.
    for (int i = 3; i < 12; ++i) EXPECT_EQ(g.worldXFromPixel[i], 0.0);
    // The reverse maps invert the forward ones.
    for (auto [x, y] : kCorners) {
        const double wx = EvalGeorefPolynomial(x, y, 3, g.worldXFromPixel.data());
        const double wy = EvalGeorefPolynomial(x, y, 3, g.worldYFromPixel.data());
        EXPECT_NEAR(EvalGeorefPolynomial(wx, wy, 3, g.pixelXFromWorld.data()), x, 1e-6);
        EXPECT_NEAR(EvalGeorefPolynomial(wx, wy, 3, g.pixelYFromWorld.data()), y, 1e-6);
    }
}

TEST(RasterGeoref, NoisyPointsGiveTheLeastSquaresFit)
{
    std::vector<std::pair<double, double>> pixels;
    // The i % 7 term moves the points off a straight line, along which the two slopes could not be
    // told apart.
    for (int i = 0; i < 40; ++i) pixels.push_back({100.0 * i, 3000.0 - 70.0 * i + (i % 7) * 100.0});
    RasterGeoref g = MakeChart(pixels, 5.0);  // 5 m of survey noise
    ASSERT_EQ(CalculateGeorefCoefficients(g), 0);
    // The residuals are orthogonal to every column of the model.
    std::vector<double> r(pixels.size());
    // Holds pointers into g's vectors, so g must stay alive and unresized while data is used.
    GeorefFitData data;
    data.a = g.pixelX.data();
    data.b = g.pixelY.data();
    data.observed = g.worldX.data();
    GeorefResiduals(g.worldXFromPixel.data(), int(r.size()), r.data(), data);
    double s0 = 0, sa = 0, sb = 0;
    // At a least-squares minimum the residuals sum to zero, both plain and weighted by each pixel
    // coordinate. The weighted sums get a wider tolerance because coordinates in the thousands
    // magnify rounding.
    for (size_t i = 0; i < r.size(); ++i) {
        s0 += r[i];
        sa += r[i] * g.pixelX[i];
        sb += r[i] * g.pixelY[i];
    }
    EXPECT_NEAR(s0, 0.0, 1e-6);
    EXPECT_NEAR(sa, 0.0, 1e-2);
    EXPECT_NEAR(sb, 0.0, 1e-2);
    EXPECT_NEAR(g.worldXFromPixel[1], kWorldX.ca, 0.05);
}

TEST(RasterGeoref, DegenerateReferencePointsFail)
{
    // Collinear points: every fit still runs, the result reports the failure.
    RasterGeoref line = MakeChart({{0, 0}, {1000, 750}, {2000, 1500}, {4000, 3000}});
    // These points all lie on y = 0.75 x, so a third coefficient cannot be determined.
    EXPECT_EQ(CalculateGeorefCoefficients(line), 1);
    EXPECT_TRUE(std::isfinite(line.worldXFromPixel[0]) && std::isfinite(line.pixelYFromWorld[2]));

    // Two points cannot fix three coefficients.
    RasterGeoref two = MakeChart({{0, 0}, {4000, 3000}});
    EXPECT_EQ(CalculateGeorefCoefficients(two), 1);

    // A count beyond the arrays is refused, not read past.
    RasterGeoref lying = MakeChart(kCorners);
    // Each array holds five values.
    lying.count = 50;
    EXPECT_EQ(CalculateGeorefCoefficients(lying), 1);

    // Corners that give no start line (same pixel column) still fit from the points.
    RasterGeoref flat = MakeChart(kCorners);
    flat.pixelXBound2 = flat.pixelXBound1;
    EXPECT_EQ(CalculateGeorefCoefficients(flat), 0);
    EXPECT_NEAR(flat.worldXFromPixel[1], kWorldX.ca, 1e-9);
}

TEST(RasterGeoref, PolynomialTerms)
{
    // The terms run 1, a, b, a², ab, b², a³, a²b, ab², b³. A count of 4 brings in the complete
    // quadratic, 114 here, and 7 the complete cubic, 698, because terms above the first three are
    // added a whole degree at a time.
    const double c[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0};
    struct Case { int k; double expected; };  // a = 2, b = 3
    const Case cases[] = {
        {2, 1 + 4},
        {3, 1 + 4 + 9},
        {4, 1 + 4 + 9 + 16 + 30 + 54},
        {7, 1 + 4 + 9 + 16 + 30 + 54 + 56 + 96 + 162 + 270},
    };
    for (const Case& k : cases) EXPECT_DOUBLE_EQ(EvalGeorefPolynomial(2, 3, k.k, c), k.expected) << k.k;
}
