/*
 * Finds the table row of a geodetic datum by name and moves a latitude and longitude from one
 * datum to another. The row numbers FindDatumIndex returns are the ones MolodenskyShift takes; an
 * unknown name gives -1, which the shift answers by handing the position back as it came. The
 * shift reads the metres of the source row and the ellipsoids of both rows. The two tables are
 * constant and tied together by position: a datum holds a row number of the ellipsoid table, so
 * the order of rows matters as much as their contents.
 */
#include "core/Datums.h"

#include <cctype>
#include <cmath>

// Rows count from 0 and DatumTable refers to them by that number: 14 is International 1924, 20 is
// WGS 84. Add a new ellipsoid at the end and raise EllipsoidCount; one inserted higher up would
// silently change the ellipsoid of the datums that point below it. FindDatumIndex also compares
// with 20 directly.
const Ellipsoid EllipsoidTable[EllipsoidCount] = {
    {"Airy 1830", 6377563.396, 299.3249646},
    {"Modified Airy", 6377340.189, 299.3249646},
    {"Australian National", 6378160.0, 298.25},
    {"Bessel 1841", 6377397.155, 299.1528128},
    {"Clarke 1866", 6378206.4, 294.9786982},
    {"Clarke 1880", 6378249.145, 293.465},
    {"Everest (India 1830)", 6377276.345, 300.8017},
    {"Everest (1948)", 6377304.063, 300.8017},
    {"Modified Fischer 1960", 6378155.0, 298.3},
    {"Everest (Pakistan)", 6377309.613, 300.8017},
    {"Indonesian 1974", 6378160.0, 298.247},
    {"GRS 80", 6378137.0, 298.257222101},
    {"Helmert 1906", 6378200.0, 298.3},
    {"Hough 1960", 6378270.0, 297.0},
    {"International 1924", 6378388.0, 297.0},
    {"Krassovsky 1940", 6378245.0, 298.3},
    {"South American 1969", 6378160.0, 298.25},
    {"Everest (Malaysia 1969)", 6377295.664, 300.8017},
    {"Everest (Sabah Sarawak)", 6377298.556, 300.8017},
    {"WGS 72", 6378135.0, 298.26},
    {"WGS 84", 6378137.0, 298.257223563},
    {"Bessel 1841 (Namibia)", 6377483.865, 299.1528128},
    {"Everest (India 1956)", 6377301.243, 300.8017},
    {"Struve 1860", 6378298.3, 294.73},
};

// Shifts of the named datums are the standard three-parameter values of
// NIMA TR 8350.2 (the same as EPSG's "(1)" transformations); the rows after
// 102 are aliases of an earlier row, except 109, 112 and 120.
const Datum DatumTable[DatumCount] = {
    {"Adindan", 5, -162, -12, 206},
    {"Afgooye", 15, -43, -163, 45},
    {"Ain el Abd 1970", 14, -150, -250, -1},
    {"Anna 1 Astro 1965", 2, -491, -22, 435},
    {"Arc 1950", 5, -143, -90, -294},
    {"Arc 1960", 5, -160, -6, -302},
    {"Ascension Island  58", 14, -205, 107, 53},
    {"Astro B4 Sorol Atoll", 14, 114, -116, -333},
    {"Astro Beacon  E ", 14, 145, 75, -272},
    {"Astro DOS 71/4", 14, -320, 550, -494},
    {"Astronomic Stn  52", 14, 124, -234, -25},
    {"Australian Geod  66", 2, -133, -48, 148},
    {"Australian Geod  84", 2, -134, -48, 149},
    {"Bellevue (IGN)", 14, -127, -769, 472},
    {"Bermuda 1957", 4, -73, 213, 296},
    {"Bogota Observatory", 14, 307, 304, -318},
    {"Campo Inchauspe", 14, -148, 136, 90},
    {"Canton Astro 1966", 14, 298, -304, -375},
    {"Cape", 5, -136, -108, -292},
    {"Cape Canaveral", 4, -2, 151, 181},
    {"Carthage", 5, -263, 6, 431},
    {"CH-1903", 3, 674, 15, 405},
    {"Chatham 1971", 14, 175, -38, 113},
    {"Chua Astro", 14, -134, 229, -29},
    {"Corrego Alegre", 14, -206, 172, -6},
    {"Djakarta (Batavia)", 3, -377, 681, -50},
    {"DOS 1968", 14, 230, -199, -752},
    {"Easter Island 1967", 14, 211, 147, 111},
    {"European 1950", 14, -87, -98, -121},
    {"European 1979", 14, -86, -98, -119},
    {"Finland Hayford", 14, -78, -231, -97},
    {"Gandajika Base", 14, -133, -321, 50},
    {"Geodetic Datum  49", 14, 84, -22, 209},
    {"Guam 1963", 4, -100, -248, 259},
    {"GUX 1 Astro", 14, 252, -209, -751},
    {"Hermannskogel Datum", 3, 653, -212, 449},
    {"Hjorsey 1955", 14, -73, 46, -86},
    {"Hong Kong 1963", 14, -156, -271, -189},
    {"Indian Bangladesh", 6, 282, 726, 254},
    {"Indian Thailand", 6, 209, 818, 290},
    {"Ireland 1965", 1, 506, -122, 611},
    {"ISTS 073 Astro  69", 14, 208, -435, -229},
    {"Johnston Island", 14, 189, -79, -202},
    {"Kandawala", 6, -97, 787, 86},
    {"Kerguelen Island", 14, 145, -187, 103},
    {"Kertau 1948", 7, -11, 851, 5},
    {"L.C. 5 Astro", 4, 42, 124, 147},
    {"Liberia 1964", 5, -90, 40, 88},
    {"Luzon Mindanao", 4, -133, -79, -72},
    {"Luzon Philippines", 4, -133, -77, -51},
    {"Mahe 1971", 5, 41, -220, -134},
    {"Marco Astro", 14, -289, -124, 60},
    {"Massawa", 3, 639, 405, 60},
    {"Merchich", 5, 31, 146, 47},
    {"Midway Astro 1961", 14, 912, -58, 1227},
    {"Minna", 5, -92, -93, 122},
    {"NAD27 Alaska", 4, -5, 135, 172},
    {"NAD27 Bahamas", 4, -4, 154, 178},
    {"NAD27 Canada", 4, -10, 158, 187},
    {"NAD27 Canal Zone", 4, 0, 125, 201},
    {"NAD27 Caribbean", 4, -7, 152, 178},
    {"NAD27 Central", 4, 0, 125, 194},
    {"NAD27 CONUS", 4, -8, 160, 176},
    {"NAD27 Cuba", 4, -9, 152, 178},
    {"NAD27 Greenland", 4, 11, 114, 195},
    {"NAD27 Mexico", 4, -12, 130, 190},
    {"NAD27 San Salvador", 4, 1, 140, 165},
    {"NAD83", 11, 0, 0, 0},
    {"Nahrwn Masirah Ilnd", 5, -247, -148, 369},
    {"Nahrwn Saudi Arbia", 5, -231, -196, 482},
    {"Nahrwn United Arab", 5, -249, -156, 381},
    {"Naparima BWI", 14, -10, 375, 165},
    {"Observatorio 1966", 14, -425, -169, 81},
    {"Old Egyptian", 12, -130, 110, -13},
    {"Old Hawaiian", 4, 61, -285, -181},
    {"Oman", 5, -346, -1, 224},
    {"Ord Srvy Grt Britn", 0, 375, -111, 431},
    {"Pico De Las Nieves", 14, -307, -92, 127},
    {"Pitcairn Astro 1967", 14, 185, 165, 42},
    {"Prov So Amrican  56", 14, -288, 175, -376},
    {"Prov So Chilean  63", 14, 16, 196, 93},
    {"Puerto Rico", 4, 11, 72, -101},
    {"Qatar National", 14, -128, -283, 22},
    {"Qornoq", 14, 164, 138, -189},
    {"Reunion", 14, 94, -948, -1262},
    {"Rome 1940", 14, -225, -65, 9},
    {"RT 90", 3, 498, -36, 568},
    {"Santo (DOS)", 14, 170, 42, 84},
    {"Sao Braz", 14, -203, 141, 53},
    {"Sapper Hill 1943", 14, -355, 21, 72},
    {"Schwarzeck", 21, 616, 97, -251},
    {"South American  69", 16, -57, 1, -41},
    {"South Asia", 8, 7, -10, -26},
    {"Southeast Base", 14, -499, -249, 314},
    {"Southwest Base", 14, -104, 167, -38},
    {"Timbalai 1948", 18, -679, 669, -48},
    {"Tokyo", 3, -128, 481, 664},
    {"Tristan Astro 1968", 14, -632, 438, -609},
    {"Viti Levu 1916", 5, 51, 391, -36},
    {"Wake-Eniwetok  60", 13, 102, 52, -38},
    {"WGS 72", 19, 0, 0, 5},
    {"WGS 84", 20, 0, 0, 0},
    {"Zanderij", 14, -265, 120, -358},
    {"WGS_84", 20, 0, 0, 0},  // = row 101
    {"WGS-84", 20, 0, 0, 0},  // = row 101
    {"EUROPEAN SDatum 1950", 14, -87, -98, -121},  // = row 28
    {"European 1950 (Norway Finland)", 14, -87, -98, -121},  // = row 28
    {"ED50", 14, -87, -98, -121},  // = row 28
    {"RT90 (Sweden)", 3, 498, -36, 568},  // = row 86
    {"Monte Mario 1940", 14, -104, -49, 10},
    {"Ord Surv of Gr Britain 1936", 0, 375, -111, 431},  // = row 76
    {"South American 1969", 16, -57, 1, -41},  // = row 91
    {"PULKOVO 1942 (2)", 15, 25, -141, -79},
    {"EUROPEAN SDatum", 14, -87, -98, -121},  // = row 28
    {"BERMUDA SDatum 1957", 4, -73, 213, 296},  // = row 14
    {"COA", 14, -206, 172, -6},  // = row 24
    {"COABR", 14, -206, 172, -6},  // = row 24
    {"Roma 1940", 14, -225, -65, 9},  // = row 85
    {"ITALIENISCHES LANDESNETZ", 14, -225, -65, 9},  // = row 85
    {"HERMANSKOGEL SDatum", 3, 653, -212, 449},  // = row 35
    {"AGD66", 2, -128, -52, 153},
    {"ED", 14, -87, -98, -121},  // = row 28
    {"EUROPEAN 1950 (SPAIN AND PORTUGAL)", 14, -87, -98, -121},  // = row 28
    {"ED-50", 14, -87, -98, -121},  // = row 28
    {"EUROPEAN", 14, -87, -98, -121},  // = row 28
    {"POTSDAM", 14, -87, -98, -121},  // = row 28
    {"GRACIOSA SW BASE SDatum", 14, -104, 167, -38},  // = row 94
    {"WGS 1984", 20, 0, 0, 0},  // = row 101
    {"WGS 1972", 19, 0, 0, 5},  // = row 100
    {"WGS", 19, 0, 0, 5},  // = row 100
};

namespace {
// Names equal when they match letter for letter, blanks skipped, case ignored.
bool SameDatumName(std::string_view a, std::string_view b)
{
    // Each name has its own cursor, because skipped blanks let the two drift apart: "WGS84" and
    // "WGS 84" match with i at 3 and j at 4 when the "8" is compared.
    size_t i = 0, j = 0;
    for (;;) {
        while (i < a.size() && a[i] == ' ') ++i;
        while (j < b.size() && b[j] == ' ') ++j;
        // Trailing blanks are already skipped here, so the names are equal only if both ran out
        // together. An empty or blank name therefore matches no row of the table.
        if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
        // tolower is undefined for negative values, which a plain char can hold for letters beyond
        // ASCII, hence the casts. Only blanks are skipped: "ED-50" and "ED50" stay different
        // names, which is why each has a row.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[j])))
            return false;
        ++i;
        ++j;
    }
}
}  // namespace

// Scans from row 0 and stops at the first name that matches. An alias gives its own row, not the
// row it copies: "ED50" gives 107 although its values are those of row 28. Only the WGS 84
// equivalents are folded into one row, so that a caller can test for WGS 84 by comparing with a
// single index.
int FindDatumIndex(std::string_view name)
{
    for (int i = 0; i < DatumCount; ++i) {
        const Datum& d = DatumTable[i];
        if (!SameDatumName(name, d.name)) continue;
        if (i == Wgs84DatumIndex) return Wgs84DatumIndex;
        // Finds the equivalents by value, not by name: "WGS_84" sits in row 103 but comes back as
        // 101. Both conditions are needed, since NAD83 also has no shift but lies on ellipsoid 11
        // and must keep its own row.
        if (d.ellipsoid == 20 && d.dx == 0.0 && d.dy == 0.0 && d.dz == 0.0) return Wgs84DatumIndex;
        return i;
    }
    return -1;
}

// Works out small corrections in radians from the source datum's shift and the difference between
// the two ellipsoids, then adds them to the input. Angles go in and come out in degrees. The
// position is taken by value, so the caller may pass the same variables as input and output.
void MolodenskyShift(double lat, double lon, double& outLat, double& outLon, int from, int to)
{
    // Must come before the tables are indexed, as -1 from a failed name lookup can arrive here.
    if (from < 0 || from >= DatumCount || to < 0 || to >= DatumCount) {
        outLat = lat;
        outLon = lon;
        return;
    }
    constexpr double Rad = 3.141592653589793 / 180.0;
    const Datum& src = DatumTable[from];
    const Ellipsoid& es = EllipsoidTable[src.ellipsoid];
    // The target contributes only its ellipsoid; its own dx, dy and dz are not read.
    const Ellipsoid& et = EllipsoidTable[DatumTable[to].ellipsoid];
    const double a = es.a, f = 1.0 / es.inverseFlattening;
    // Square of the first eccentricity, derived from the flattening. For WGS 84, f is about
    // 0.0033528 and e2 about 0.0066944.
    const double e2 = 2.0 * f - f * f;
    // Differences are target minus source, and the signs in dphi rely on that. From European 1950
    // to WGS 84, da is 6378137 - 6378388 = -251 metres and df is about -0.0000142.
    const double da = et.a - a, df = 1.0 / et.inverseFlattening - f;

    const double phi = lat * Rad, lam = lon * Rad;
    const double sp = std::sin(phi), cp = std::cos(phi), sl = std::sin(lam), cl = std::cos(lam);
    const double w = 1.0 - e2 * sp * sp;
    // Rn is the radius of curvature across the meridian and Rm the one along it. They turn metres
    // on the ground into angles: Rm for latitude, Rn for longitude. At the equator w is 1, so Rn
    // equals a and Rm equals a * (1 - e2).
    const double Rn = a / std::sqrt(w);
    const double Rm = a * (1.0 - e2) / std::pow(w, 1.5);
    // The dx, dy and dz terms are the shift projected on the local north direction; the da and df
    // terms account for the change of ellipsoid size and shape and vanish at the equator, where sp
    // is 0. The sum is in metres, and dividing by Rm makes it radians.
    const double dphi = (-src.dx * sp * cl - src.dy * sp * sl + src.dz * cp + da * Rn * e2 * sp * cp / a +
                         df * (Rm / (1.0 - f) + Rn * (1.0 - f)) * sp * cp) /
                        Rm;
    // The shift projected on local east, divided by the radius of the parallel. That radius
    // shrinks towards the poles, so the same metres give a larger change of longitude there.
    const double dlam = (-src.dx * sl + src.dy * cl) / (Rn * cp);
    // At latitude 0, longitude 0, going from European 1950 to WGS 84, dphi is -121 / Rm and dlam
    // is -98 / Rn, which gives about -0.00109 and -0.00088 degrees. The longitude is not wrapped,
    // so a point close to 180 can come out slightly above it.
    outLat = lat + dphi / Rad;
    outLon = lon + dlam / Rad;
}
