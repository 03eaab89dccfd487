/*
 * Checks the datum tables, the lookup of a datum by name and the Molodensky shift between datums.
 * The shift is compared with PROJ: each case is turned into a cct command line, run through
 * GeoOracle.h, and the printed numbers are held against MolodenskyShift. The name and table tests
 * need no outside tool, and the PROJ test skips itself when cct is absent.
 */
#include "core/Datums.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "GeoOracle.h"

TEST(Datums, FindDatumIndexByName)
{
    // Case and blanks do not matter, and WGS_84 and WGS-84 both reach 101. The hyphen still counts
    // where the table tells names apart: ed50 gives 107, ED-50 gives 123. Part of a name is no
    // match, so "WGS 8" gives -1 while "WGS" has its own entry, 129.
    struct Case { const char* name; int index; };
    const Case cases[] = {
        {"WGS 84", 101},   {"wgs84", 101},      {"  W G S 8 4 ", 101}, {"WGS_84", 101},  {"WGS-84", 101},
        {"WGS 1984", 101}, {"ed50", 107},       {"E D 5 0", 107},      {"ED-50", 123},   {"NAD83", 67},
        {"nad27 conus", 62}, {"European 1950", 28}, {"Ascension Island 58", 6}, {"Tokyo", 96},
        {"WGS 72", 100},   {"WGS", 129},        {"", -1},              {"   ", -1},       {"Atlantis 1850", -1},
        {"WGS 8", -1},     {"WGS 844", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(FindDatumIndex(c.name), c.index) << '"' << c.name << '"';
}

TEST(Datums, TableShape)
{
    EXPECT_STREQ(DatumTable[101].name, "WGS 84");
    EXPECT_EQ(DatumTable[101].ellipsoid, 20);
    EXPECT_STREQ(DatumTable[129].name, "WGS");
    EXPECT_STREQ(EllipsoidTable[20].name, "WGS 84");
    EXPECT_DOUBLE_EQ(EllipsoidTable[20].inverseFlattening, 298.257223563);
    // The ellipsoid number is used directly as an index into EllipsoidTable, so one out of range
    // would read past the table.
    for (const Datum& d : DatumTable) {
        EXPECT_GE(d.ellipsoid, 0) << d.name;
        EXPECT_LT(d.ellipsoid, EllipsoidCount) << d.name;
    }
    // Aliases carry the shifts of the datum they name.
    for (int alias : {105, 106, 107, 113, 121, 122, 123, 124, 125}) {
        EXPECT_EQ(DatumTable[alias].dx, -87) << DatumTable[alias].name;
        EXPECT_EQ(DatumTable[alias].dz, -121) << DatumTable[alias].name;
    }
}

TEST(Datums, MolodenskyMatchesProj)
{
    struct Case { int datum; double lat, lon; };
    const Case cases[] = {
        {28, 48.3, -4.5}, {76, 51.5, -0.1}, {62, 40.0, -100.0}, {96, 35.6, 139.7}, {120, -33.9, 151.2},
        {112, 55.7, 37.6}, {109, 41.9, 12.5}, {0, 15.0, 32.5}, {100, -10.0, -150.0},
    };
    for (const Case& c : cases) {
        const Datum& d = DatumTable[c.datum];
        const Ellipsoid& es = EllipsoidTable[d.ellipsoid];
        const Ellipsoid& et = EllipsoidTable[DatumTable[Wgs84DatumIndex].ellipsoid];
        // Both differences are target minus source, the sign PROJ expects. Flattening is the
        // reciprocal of the stored value, so the reciprocals are subtracted, not the table
        // numbers.
        const double da = et.a - es.a, df = 1.0 / et.inverseFlattening - 1.0 / es.inverseFlattening;
        char args[300];
        std::snprintf(args, sizeof args,
                      "-d 10 +proj=molodensky +a=%.4f +rf=%.10f +dx=%g +dy=%g +dz=%g +da=%.6f +df=%.15g", es.a,
                      es.inverseFlattening, d.dx, d.dy, d.dz, da, df);
        char input[80];
        // PROJ takes and prints longitude first, hence v[1] is compared with the latitude below.
        // The ten decimals asked for with -d 10 leave room for the 1e-8 degree tolerance, about a
        // millimetre.
        std::snprintf(input, sizeof input, "%.10f %.10f 0 0\n", c.lon, c.lat);
        const auto out = geooracle::Run("cct", args, input);
        if (!out) GTEST_SKIP() << "cct not installed";
        ASSERT_EQ(out->size(), 1u) << d.name;
        const auto v = geooracle::Numbers((*out)[0]);
        ASSERT_GE(v.size(), 2u) << d.name;
        double lat = 0, lon = 0;
        MolodenskyShift(c.lat, c.lon, lat, lon, c.datum, Wgs84DatumIndex);
        EXPECT_NEAR(lat, v[1], 1e-8) << d.name;
        EXPECT_NEAR(lon, v[0], 1e-8) << d.name;
        // The shift really moves the point (tens to hundreds of metres).
        if (d.dx != 0 || d.dy != 0 || d.dz != 0) {
            EXPECT_GT(std::hypot(lat - c.lat, lon - c.lon), 1e-5) << d.name;
        }
    }
}

TEST(Datums, MolodenskyIdentityAndBadIndices)
{
    double lat = 0, lon = 0;
    MolodenskyShift(47.123456789, -3.987654321, lat, lon, 101, 101);
    EXPECT_EQ(lat, 47.123456789);
    EXPECT_EQ(lon, -3.987654321);
    // An index outside the table copies the input through unshifted. That covers the -1
    // FindDatumIndex returns for an unknown name.
    for (auto [from, to] : {std::pair{-1, 101}, std::pair{130, 101}, std::pair{28, 130}, std::pair{28, -5}}) {
        MolodenskyShift(10.5, 20.5, lat, lon, from, to);
        EXPECT_EQ(lat, 10.5);
        EXPECT_EQ(lon, 20.5);
    }
}
