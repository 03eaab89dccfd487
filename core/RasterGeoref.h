#pragma once

// The affine polynomials that link a raster chart's pixels to its projected
// coordinates, fitted by least squares to the chart's reference points.

#include <array>
#include <vector>

// Ten terms of an order-3 polynomial in (a, b) in the first ten slots:
// 1, a, b, a^2, ab, b^2, a^3, a^2 b, a b^2, b^3.
using GeorefCoefficients = std::array<double, 12>;

struct RasterGeoref {
    int status = 1;   // set to 1 by the chart code before the fit
    int count = 0;    // reference points n
    int reserved = 0; // not used by the fit
    std::vector<double> pixelX, pixelY;  // n each: column and row of the reference points
    std::vector<double> worldX, worldY;  // n each: projected easting and northing, metres
    GeorefCoefficients worldXFromPixel{}, worldYFromPixel{};
    GeorefCoefficients pixelXFromWorld{}, pixelYFromWorld{};
    int pixelXBound2 = 0, pixelYBound2 = 0, pixelXBound1 = 0, pixelYBound1 = 0;  // opposite corners
    double worldXAtBound2 = 0, worldXAtBound1 = 0, worldYAtBound2 = 0, worldYAtBound1 = 0;
};

// Value of the polynomial with k terms (k > 2 adds b, k > 3 the squares,
// k >= 7 the cubes).
double EvalGeorefPolynomial(double a, double b, int terms, const double* coefficients);

// What the residual function is handed: the fitted data and the polynomial.
struct GeorefFitData {
    const double* a = nullptr;
    const double* b = nullptr;
    const double* observed = nullptr;
    double (*polynomial)(double, double, int, const double*) = EvalGeorefPolynomial;
    int print = 0;  // progress printing, never used
    int terms = 3;
};

// residual i = observed i - polynomial(a i, b i).
void GeorefResiduals(const double* coefficients, int n, double* residuals, const GeorefFitData& data);

// Least-squares fit of the first `terms` coefficients (always 3, affine)
// from three start values; the other slots are 0. Status as a
// Levenberg-Marquardt minimiser reports it: 1 to 3 converged, 0 improper
// input (fewer points than terms, or a point that is not finite), 4 the
// points do not determine the coefficients (collinear): the start values
// then get the smallest correction that fits.
int FitGeorefPolynomial(int n, int terms, const double* a, const double* b, const double* observed,
                        double* coefficients, double start0, double start1, double start2);

// The four fits of a chart, each started from the line through the two
// corners. 0 when all four converged, else 1.
int CalculateGeorefCoefficients(RasterGeoref& georef);
