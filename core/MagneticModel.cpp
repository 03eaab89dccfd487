/*
 * Computes the Earth's magnetic field from a file of spherical-harmonic coefficients and turns the
 * declination into message text. WmmLoad must return Loaded before WmmCompute is called, because
 * it also converts the coefficients and fills the tables k_, fn_ and fm_ that the synthesis reads.
 * WmmCompute changes no member, so one loaded model serves many points and dates.
 * ComposeMagneticDeclination runs the whole chain: load, decimal year, life span test, synthesis
 * at altitude 0, formatting. A failure on the way returns early with a message.
 */
#include "core/MagneticModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "core/DateTime.h"
#include "core/LanguageTable.h"

namespace {
// The published routine's constants.
constexpr double A = 6378.137;       // km, WGS 84 semi-major axis
constexpr double B = 6356.7523142;   // km, semi-minor axis
constexpr double Re = 6371.2;        // km, reference radius of the model
constexpr double Pi = 3.14159265359;
constexpr double Dtr = Pi / 180.0;

bool BlankLine(const std::string& line)
{
    return line.find_first_not_of(" \t\r\n") == std::string::npos;
}
}  // namespace

WmmGeomag::LoadResult WmmGeomag::WmmLoad(std::istream& file, int maxDegree)
{
    *this = WmmGeomag{};
    maxOrder_ = std::max(1, std::min(maxDegree, MaxDegree));

    std::string line;
    if (!std::getline(file, line)) return LoadResult::InvalidHeader;
    {
        std::istringstream header(line.substr(0, 80));
        if (!(header >> epoch_ >> model_)) return LoadResult::InvalidHeader;
    }

    while (std::getline(file, line)) {
        if (line.compare(0, 4, "9999") == 0) break;
        if (BlankLine(line)) continue;
        int n = 0, m = 0;
        double gnm = 0, hnm = 0, dgnm = 0, dhnm = 0;
        if (std::sscanf(line.c_str(), "%d%d%lf%lf%lf%lf", &n, &m, &gnm, &hnm, &dgnm, &dhnm) != 6) {
            std::cerr << "Corrupt record in model file WMM.COF\n";
            return LoadResult::CorruptRecord;
        }
        // Bounds n by maxOrder_, at most 12, before anything is stored; with m held to 0..n below,
        // the indices stay inside the 13 by 13 arrays.
        if (n > maxOrder_) break;
        if (m > n || m < 0) {
            std::cerr << "Corrupt record in model file WMM.COF\n";
            return LoadResult::CorruptRecord;
        }
        c_[m][n] = gnm;
        cd_[m][n] = dgnm;
        if (m != 0) {
            c_[n][m - 1] = hnm;
            cd_[n][m - 1] = dhnm;
        }
    }

    // Schmidt semi-normalised to unnormalised coefficients.
    double snorm[13][13] = {};  // [m][n]
    snorm[0][0] = 1.0;
    for (int n = 1; n <= maxOrder_; ++n) {
        // Each factor comes from its neighbour: snorm[0][2] = 1 * 3 / 2 = 1.5, then snorm[1][2] =
        // 1.5 * sqrt(2 * 2 / 3) = 1.732. The 2 in j applies only to the step from m = 0 to m = 1.
        snorm[0][n] = snorm[0][n - 1] * double(2 * n - 1) / double(n);
        int j = 2;
        for (int m = 0; m <= n; ++m) {
            k_[m][n] = double((n - 1) * (n - 1) - m * m) / double((2 * n - 1) * (2 * n - 3));
            if (m > 0) {
                const double flnmj = double((n - m + 1) * j) / double(n + m);
                snorm[m][n] = snorm[m - 1][n] * std::sqrt(flnmj);
                j = 1;
                c_[n][m - 1] *= snorm[m][n];
                cd_[n][m - 1] *= snorm[m][n];
            }
            c_[m][n] *= snorm[m][n];
            cd_[m][n] *= snorm[m][n];
        }
        fn_[n] = double(n + 1);
        fm_[n] = double(n);
    }
    k_[1][1] = 0.0;
    return LoadResult::Loaded;
}

void WmmGeomag::WmmCompute(double alt, double glat, double glon, double time, double& dec, double& dip,
                           double& ti, double& gv) const
{
    const double dt = time - epoch_;
    const double rlon = glon * Dtr, rlat = glat * Dtr;
    const double srlon = std::sin(rlon), crlon = std::cos(rlon);
    const double srlat = std::sin(rlat), crlat = std::cos(rlat);
    const double srlat2 = srlat * srlat, crlat2 = crlat * crlat;
    const double a2 = A * A, b2 = B * B, c2 = a2 - b2, a4 = a2 * a2, b4 = b2 * b2, c4 = a4 - b4;

    // Geodetic to spherical coordinates.
    const double q = std::sqrt(a2 - c2 * srlat2);
    const double q1 = alt * q;
    const double q2 = ((q1 + a2) / (q1 + b2)) * ((q1 + a2) / (q1 + b2));
    // ct and st are the cosine and sine of the colatitude seen from the Earth's centre. On the
    // equator at alt = 0, q equals A, so r = 6378.137, ca = 1 and sa = 0, and bx below is simply
    // -bt.
    const double ct = srlat / std::sqrt(q2 * crlat2 + srlat2);
    const double st = std::sqrt(1.0 - ct * ct);
    const double r2 = alt * alt + 2.0 * q1 + (a4 - c4 * srlat2) / (q * q);
    const double r = std::sqrt(r2);
    const double d = std::sqrt(a2 * crlat2 + b2 * srlat2);
    const double ca = (alt + d) / r;
    const double sa = c2 * crlat * srlat / (r * d);

    double sp[13] = {}, cp[13] = {};
    cp[0] = 1.0;
    sp[1] = srlon;
    cp[1] = crlon;
    // The angle-addition formulas build the sine and cosine of m * rlon without further
    // trigonometric calls: at 30 degrees, sp[2] = 0.5 * 0.866 + 0.866 * 0.5 = 0.866.
    for (int m = 2; m <= maxOrder_; ++m) {
        sp[m] = sp[1] * cp[m - 1] + cp[1] * sp[m - 1];
        cp[m] = cp[1] * cp[m - 1] - sp[1] * sp[m - 1];
    }

    double p[13][13] = {};   // [m][n], unnormalised Legendre functions
    double dp[13][13] = {};  // their derivatives
    double pp[13] = {};
    p[0][0] = 1.0;
    pp[0] = 1.0;
    const double aor = Re / r;
    double ar = aor * aor;
    double br = 0.0, bt = 0.0, bp = 0.0, bpp = 0.0;
    for (int n = 1; n <= maxOrder_; ++n) {
        // ar starts as the square of Re / r, so degree n is weighted with the power n + 2, the
        // cube for n = 1.
        ar *= aor;
        for (int m = 0; m <= n; ++m) {
            if (n == m) {
                p[m][n] = st * p[m - 1][n - 1];
                dp[m][n] = st * dp[m - 1][n - 1] + ct * p[m - 1][n - 1];
            } else if (n == 1 && m == 0) {
                p[m][n] = ct * p[m][n - 1];
                dp[m][n] = ct * dp[m][n - 1] - st * p[m][n - 1];
            } else {
                // Here n is at least 2. For m = n - 1 the term two degrees down would have an
                // order above its degree, so it is set to zero before the recursion reads it.
                if (m > n - 2) {
                    p[m][n - 2] = 0.0;
                    dp[m][n - 2] = 0.0;
                }
                p[m][n] = ct * p[m][n - 1] - k_[m][n] * p[m][n - 2];
                dp[m][n] = ct * dp[m][n - 1] - st * p[m][n - 1] - k_[m][n] * dp[m][n - 2];
            }

            // Coefficients moved to the requested time.
            const double tg = c_[m][n] + dt * cd_[m][n];
            const double th = m != 0 ? c_[n][m - 1] + dt * cd_[n][m - 1] : 0.0;

            const double par = ar * p[m][n];
            double temp1, temp2;
            if (m == 0) {
                temp1 = tg * cp[m];
                temp2 = tg * sp[m];
            } else {
                temp1 = tg * cp[m] + th * sp[m];
                temp2 = tg * sp[m] - th * cp[m];
            }
            bt -= ar * temp1 * dp[m][n];
            bp += fm_[m] * temp2 * par;
            br += fn_[n] * temp1 * par;

            // At the geographic poles the east component takes its limit.
            if (st == 0.0 && m == 1) {
                pp[n] = n == 1 ? pp[n - 1] : ct * pp[n - 1] - k_[m][n] * pp[n - 2];
                bpp += fm_[m] * temp2 * ar * pp[n];
            }
        }
    }
    bp = st == 0.0 ? bpp : bp / st;

    // Spherical to geodetic components.
    const double bx = -bt * ca - br * sa;
    const double by = bp;
    const double bz = bt * sa - br * ca;
    const double bh = std::sqrt(bx * bx + by * by);
    ti = std::sqrt(bh * bh + bz * bz);
    dec = std::atan2(by, bx) / Dtr;
    dip = std::atan2(bz, bh) / Dtr;

    gv = -999.0;
    if (std::fabs(glat) >= 55.0) {
        gv = glat > 0.0 ? dec - glon : dec + glon;
        // At 80 degrees north, longitude 170 and dec -30 give -200, folded to 160. One fold is
        // enough for a longitude within 180 degrees either way.
        if (gv > 180.0) gv -= 360.0;
        if (gv < -180.0) gv += 360.0;
    }
}

double WmmDecimalYear(int year, int month, int day)
{
    static constexpr int before[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    month = std::max(1, std::min(month, 12));
    // The leap day counts only from March on. 1 July 2024 gives 181 + 1 + 1 = 183, so the result
    // is 2024 + 182 / 366 = 2024.497.
    const int dayOfYear = before[month - 1] + (leap && month > 2 ? 1 : 0) + day;
    return year + double(dayOfYear - 1) / (leap ? 366.0 : 365.0);
}

std::wstring FormatDeclinationLine(double D)
{
    double d = std::trunc(D);
    double m = (D - d) * 60.0;
    // The format rounds minutes to whole numbers, so from 59.5 on it would print 60. For 2.999, d
    // = 2 and m = 59.94 are carried to d = 3 and m = -0.06, which prints as 0 minutes because fabs
    // drops the sign.
    if (D > 0.0 && m >= 59.5) {
        m -= 60.0;
        d += 1.0;
    }
    if (D < 0.0 && m <= -59.5) {
        m += 60.0;
        d -= 1.0;
    }
    wchar_t text[128];
    std::swprintf(text, 128, L"\t%0.0f\u00B0 %0.0f' %ls\t...\t( %0.3f\u00B0 )", std::fabs(d), std::fabs(m),
                  D < 0.0 ? L"(WEST)" : L"(EAST)", D);
    return text;
}

DeclinationMessage ComposeMagneticDeclination(const std::filesystem::path& programFolder, const DateTime& when,
                                              double latitude, double longitude, const LanguageStrings& language)
{
    DeclinationMessage message;
    message.caption = L"Corvane";
    const std::filesystem::path path = programFolder / "Data" / "Wmm" / "WMM.COF";
    std::ifstream file(path);
    if (!file) {
        message.text = L"File WMM.COF not present or corrupted.";
        return message;
    }
    WmmGeomag model;
    switch (model.WmmLoad(file, WmmGeomag::MaxDegree)) {
    case WmmGeomag::LoadResult::InvalidHeader:
        message.text = L"Invalid header in model file WMM.COF.";
        return message;
    case WmmGeomag::LoadResult::CorruptRecord:
        // Half a model would give a wrong declination: say the file is bad.
        message.text = L"File WMM.COF not present or corrupted.";
        return message;
    case WmmGeomag::LoadResult::Loaded:
        break;
    }

    const double t = WmmDecimalYear(when.year, when.month, when.day);
    // Both ends count as inside: with an epoch of 2025.0, 1 January 2030 (2030.0) passes and 2
    // January is refused.
    if (model.Epoch() > t || t > model.Epoch() + 5.0) {
        message.text = L"WARNING - TIME EXTENDS BEYOND MODEL 5-YEAR LIFE SPAN.\n"
                       L"See https://www.ncei.noaa.gov/products/world-magnetic-model";
        return message;
    }

    double dec = 0, dip = 0, ti = 0, gv = 0;
    model.WmmCompute(0.0, latitude, longitude, t, dec, dip, ti, gv);

    wchar_t modelLine[128];
    std::swprintf(modelLine, 128, L"The World Magnetic Model (WMM) for %0.0f is a model of\n", model.Epoch());
    // Set only once a declination has been computed, so a caller can tell a result from the error
    // texts above.
    message.computed = true;
    message.caption = language.Wide(433);
    message.text = FormatDeclinationLine(dec) + L"\n" + L"\n\n" + language.Wide(859) + L"\n" + language.Wide(860) +
                   L"\n\n" + modelLine + L"Earth's main magnetic field. The WMM is recomputed every\n" +
                   L"5 years, in years divisible by 5 (i.e. 2020, 2025).\n";
    return message;
}
