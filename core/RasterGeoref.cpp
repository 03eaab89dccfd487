#include "core/RasterGeoref.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>

namespace {
constexpr int Improper = 0;
constexpr int Converged = 3;  // both the sum of squares and the coefficients settled
constexpr int Degenerate = 4;
}  // namespace

double EvalGeorefPolynomial(double a, double b, int k, const double* c)
{
    double v = c[0] + c[1] * a;
    if (k > 2) v += c[2] * b;
    if (k > 3) v += c[3] * a * a + c[4] * a * b + c[5] * b * b;
    if (k >= 7) v += c[6] * a * a * a + c[7] * a * a * b + c[8] * a * b * b + c[9] * b * b * b;
    return v;
}

void GeorefResiduals(const double* coefficients, int n, double* residuals, const GeorefFitData& data)
{
    for (int i = 0; i < n; ++i)
        residuals[i] = data.observed[i] - data.polynomial(data.a[i], data.b[i], data.terms, coefficients);
}

// The model is linear in its coefficients, so the minimum is found in one
// least-squares solve from the start values: c = start + the minimum-norm
// correction of the start's residuals.
int FitGeorefPolynomial(int n, int terms, const double* a, const double* b, const double* observed,
                        double* coefficients, double start0, double start1, double start2)
{
    // A start from degenerate corners (not finite) starts from 0: with points
    // that determine the fit the start does not change the result.
    auto finite = [](double v) { return std::isfinite(v) ? v : 0.0; };
    std::fill(coefficients, coefficients + 12, 0.0);
    coefficients[0] = finite(start0);
    coefficients[1] = finite(start1);
    coefficients[2] = finite(start2);
    terms = std::clamp(terms, 1, 10);
    if (n < terms) return Improper;
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(a[i]) || !std::isfinite(b[i]) || !std::isfinite(observed[i])) return Improper;

    GeorefFitData data;
    data.a = a;
    data.b = b;
    data.observed = observed;
    data.terms = terms;
    Eigen::VectorXd residuals(n);
    GeorefResiduals(coefficients, n, residuals.data(), data);

    // Jacobian columns, each scaled to unit length so that the rank test does
    // not depend on pixels against metres.
    Eigen::MatrixXd J(n, terms);
    for (int j = 0; j < terms; ++j) {
        double unit[12] = {};
        unit[j] = 1.0;
        for (int i = 0; i < n; ++i) J(i, j) = EvalGeorefPolynomial(a[i], b[i], terms, unit);
    }
    Eigen::VectorXd scale(terms);
    for (int j = 0; j < terms; ++j) {
        const double norm = J.col(j).norm();
        scale(j) = norm > 0.0 ? norm : 1.0;
        J.col(j) /= scale(j);
    }
    Eigen::CompleteOrthogonalDecomposition<Eigen::MatrixXd> solver;
    solver.setThreshold(1e-12);
    solver.compute(J);
    const Eigen::VectorXd step = solver.solve(residuals).cwiseQuotient(scale);
    for (int j = 0; j < terms; ++j) coefficients[j] += step(j);
    return solver.rank() < terms ? Degenerate : Converged;
}

int CalculateGeorefCoefficients(RasterGeoref& g)
{
    for (GeorefCoefficients* c : {&g.worldXFromPixel, &g.worldYFromPixel, &g.pixelXFromWorld, &g.pixelYFromWorld})
        std::fill(c->begin(), c->begin() + 10, 0.0);

    // The arrays must hold the n points the record announces.
    const size_t n = size_t(std::max(g.count, 0));
    if (g.pixelX.size() < n || g.pixelY.size() < n || g.worldX.size() < n || g.worldY.size() < n) return 1;
    const int count = g.count;

    const double px1 = g.pixelXBound1, py1 = g.pixelYBound1, px2 = g.pixelXBound2, py2 = g.pixelYBound2;
    const double wx1 = g.worldXAtBound1, wx2 = g.worldXAtBound2, wy1 = g.worldYAtBound1, wy2 = g.worldYAtBound2;
    const double* pX = g.pixelX.data();
    const double* pY = g.pixelY.data();
    const double* wX = g.worldX.data();
    const double* wY = g.worldY.data();

    int status[4];
    double s = (wx2 - wx1) / (px2 - px1);
    status[0] = FitGeorefPolynomial(count, 3, pX, pY, wX, g.worldXFromPixel.data(), wx1 - px1 * s, s, 0.0);
    s = (wy2 - wy1) / (py2 - py1);
    status[1] = FitGeorefPolynomial(count, 3, pX, pY, wY, g.worldYFromPixel.data(), wy1 - py1 * s, 0.0, s);
    status[2] = FitGeorefPolynomial(count, 3, wX, wY, pX, g.pixelXFromWorld.data(),
                                    px1 - (px2 - px1) * wx1 / (wx2 - wx1), (px2 - px1) / (wx2 - wx1), 0.0);
    status[3] = FitGeorefPolynomial(count, 3, wX, wY, pY, g.pixelYFromWorld.data(),
                                    py1 - wy1 * (py2 - py1) / (wy2 - wy1), 0.0, (py2 - py1) / (wy2 - wy1));
    for (int st : status)
        if (st < 1 || st > 3) return 1;
    return 0;
}
