#pragma once

// The World Magnetic Model: the published WMM spherical-harmonic synthesis
// (degree and order 12, secular variation linear in time, WGS 84 geodetic
// input) over the coefficients of a WMM.COF file, and the declination
// message of the map's "magnetic declination" command.

#include <filesystem>
#include <istream>
#include <string>

struct DateTime;
class LanguageStrings;

class WmmGeomag {
public:
    static constexpr int MaxDegree = 12;

    enum class LoadResult {
        Loaded,
        InvalidHeader,   // fewer than two header fields (epoch and model name)
        CorruptRecord,   // a line with m > n or m < 0, or unreadable numbers
    };

    // Reads the coefficients (header, then "n m g h dg dh" lines up to a
    // "9999" line, the end of the stream, or a degree above maxDegree) and
    // converts them from Schmidt semi-normalised to unnormalised form. At a
    // corrupt record the coefficients read so far stay, unconverted.
    LoadResult WmmLoad(std::istream& file, int maxDegree = MaxDegree);

    // altitude in km above the ellipsoid, latitude and longitude in degrees,
    // time as a decimal year. Declination and inclination in degrees, total
    // intensity in nT; the grid variation is -999 below 55 degrees of latitude.
    void WmmCompute(double altitude, double latitude, double longitude, double time, double& declination,
                    double& inclination, double& totalIntensity, double& gridVariation) const;

    double Epoch() const { return epoch_; }
    const std::string& ModelName() const { return model_; }

private:
    int maxOrder_ = MaxDegree;
    double epoch_ = 0.0;
    std::string model_;
    // c[m][n] = g(n, m), c[n][m-1] = h(n, m); cd likewise for the yearly change.
    double c_[13][13] = {};
    double cd_[13][13] = {};
    double k_[13][13] = {};
    double fn_[13] = {};
    double fm_[13] = {};
};

// The model's life span test on a date: the decimal year from the day of
// the year, year + (day of year - 1) / days in the year.
double WmmDecimalYear(int year, int month, int day);

// "\t3° 0' (EAST)\t...\t( 2.999° )": whole degrees and rounded minutes of a
// declination in degrees.
std::wstring FormatDeclinationLine(double declination);

// What the magnetic declination command shows: the model read from
// <programFolder>/Data/Wmm/WMM.COF, at (latitude, longitude) on the date of
// `when`. A missing or corrupt file, a bad header or a date outside the
// model's five years give their message with the caption "Corvane".
struct DeclinationMessage {
    bool computed = false;
    std::wstring caption;
    std::wstring text;
};
DeclinationMessage ComposeMagneticDeclination(const std::filesystem::path& programFolder, const DateTime& when,
                                              double latitude, double longitude, const LanguageStrings& language);
