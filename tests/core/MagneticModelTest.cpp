/*
 * Checks a geomagnetic model read from WMM.COF text, from parsing and field values up to the
 * message composed for a date and position. LoadText feeds strings straight to the parser, while
 * ProgramFolderWith lays out the folder in which ComposeMagneticDeclination looks for the file.
 * The shipped coefficient file is the common base: the tests use it whole or cut damaged variants
 * from it.
 */
#include "core/MagneticModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/DateTime.h"
#include "core/LanguageTable.h"
#include "support/FileBytes.h"
#include "support/TempHome.h"

namespace {

// The build must define CORVANE_SOURCE_DIR. The tests read the file in the source tree itself, so
// replacing it with another epoch also means changing the expected epoch, model name, field values
// and dates below.
const std::filesystem::path kShipped = std::filesystem::path(CORVANE_SOURCE_DIR) / "Data" / "Wmm" / "WMM.COF";

// Uses EXPECT because the ASSERT macros need a function returning void. The model is returned even
// when the load fails; the calls that expect a failure ignore it.
WmmGeomag LoadText(const std::string& text, WmmGeomag::LoadResult expected = WmmGeomag::LoadResult::Loaded)
{
    std::istringstream in(text);
    WmmGeomag model;
    EXPECT_EQ(model.WmmLoad(in), expected);
    return model;
}

// A program folder holding the given WMM.COF text.
std::filesystem::path ProgramFolderWith(const TempHome& home, const std::string& cof)
{
    const auto folder = home.path() / "program";
    std::filesystem::create_directories(folder / "Data" / "Wmm");
    // The unnamed stream is destroyed at the end of this statement, so the text is flushed and the
    // file closed before a caller reads it. The folders must exist first, since ofstream does not
    // create them.
    std::ofstream(folder / "Data" / "Wmm" / "WMM.COF") << cof;
    return folder;
}

}  // namespace

// The test points of the WMM2025 report (height above the ellipsoid in km).
// The report's table is not available offline: these are the values the
// magvar package (MIT, an independent implementation over the same
// coefficients) gives at those points, rounded as the report rounds them;
// its first row is the one the package documents from the report.
TEST(MagneticModel, Wmm2025TestValues)
{
    struct Row { double year, heightKm, lat, lon, D, I, F; };
    const Row rows[] = {
        {2025.0, 0, 80, 0, 1.28, 83.21, 55178.5},       {2025.0, 0, 0, 120, -0.16, -14.93, 41064.3},
        {2025.0, 0, -80, 240, 68.78, -72.00, 54698.2},  {2025.0, 100, 80, 0, 0.85, 83.26, 52964.9},
        {2025.0, 100, 0, 120, -0.15, -15.08, 39032.1},  {2025.0, 100, -80, 240, 68.21, -72.19, 52035.0},
        {2027.5, 0, 80, 0, 2.59, 83.24, 55253.9},       {2027.5, 0, 0, 120, -0.24, -14.65, 41036.9},
        {2027.5, 0, -80, 240, 68.49, -71.92, 54474.2},  {2027.5, 100, 80, 0, 2.16, 83.29, 53034.3},
        {2027.5, 100, 0, 120, -0.23, -14.81, 39007.4},  {2027.5, 100, -80, 240, 67.93, -72.10, 51825.7},
    };
    std::ifstream file(kShipped);
    ASSERT_TRUE(file) << kShipped;
    WmmGeomag model;
    ASSERT_EQ(model.WmmLoad(file), WmmGeomag::LoadResult::Loaded);
    EXPECT_EQ(model.Epoch(), 2025.0);
    EXPECT_EQ(model.ModelName(), "WMM-2025");
    for (const Row& r : rows) {
        double D = 0, I = 0, F = 0, GV = 0;
        // The argument order differs from the order of the fields in Row: height, latitude and
        // longitude come first, the year after them.
        model.WmmCompute(r.heightKm, r.lat, r.lon, r.year, D, I, F, GV);
        // Half a unit of the table's last digit.
        EXPECT_NEAR(D, r.D, 0.005) << r.year << " " << r.heightKm << " " << r.lat;
        EXPECT_NEAR(I, r.I, 0.005) << r.year << " " << r.heightKm << " " << r.lat;
        EXPECT_NEAR(F, r.F, 0.05) << r.year << " " << r.heightKm << " " << r.lat;
        // Grid variation: D minus the longitude in the north, plus it in the south.
        const double expectedGv = r.lat == 80 ? D - r.lon : r.lat == -80 ? D + r.lon - 360.0 : -999.0;
        // For latitude -80, longitude 240 and a D of 68.78 this is 68.78 + 240 - 360 = -51.22. At
        // the equator -999 is expected in place of an angle.
        EXPECT_NEAR(GV, expectedGv, 1e-9);
    }
}

TEST(MagneticModel, FileEndings)
{
    const std::string full = ReadText(kShipped);
    // The cut falls at the first "9999" in the text, so it relies on no earlier number containing
    // those digits.
    const std::string open = full.substr(0, full.find("9999"));  // simply ends
    // A degree above 12 ends the data as well.
    const std::string degree13 = open + " 13  0     100.0       0.0        0.0        0.0\n";
    const WmmGeomag a = LoadText(full), b = LoadText(open), c = LoadText(degree13);
    for (const WmmGeomag* m : {&b, &c}) {
        double d1, i1, f1, g1, d2, i2, f2, g2;
        a.WmmCompute(0, 48.4, -4.5, 2026.3, d1, i1, f1, g1);
        m->WmmCompute(0, 48.4, -4.5, 2026.3, d2, i2, f2, g2);
        // Exact equality is intended: the same coefficients go through the same arithmetic, and
        // the 100.0 in the added degree 13 record must not enter the sum.
        EXPECT_EQ(d1, d2);
        EXPECT_EQ(f1, f2);
    }
    // Brest, 2026: a little west of north.
    double D, I, F, GV;
    a.WmmCompute(0, 48.4, -4.5, 2026.3, D, I, F, GV);
    EXPECT_GT(D, -2.0);
    EXPECT_LT(D, 1.0);

    // An epoch without a model name is no complete header, and neither is empty text.
    LoadText("2025.0\n", WmmGeomag::LoadResult::InvalidHeader);
    LoadText("", WmmGeomag::LoadResult::InvalidHeader);
    // The headers are valid from here on, so the failure comes from the record: order 2 exceeds
    // degree 1, then an order is negative, then a number is unreadable.
    LoadText("2025.0 WMM-2025\n  1  2  1.0 2.0 3.0 4.0\n", WmmGeomag::LoadResult::CorruptRecord);
    LoadText("2025.0 WMM-2025\n  2 -1  1.0 2.0 3.0 4.0\n", WmmGeomag::LoadResult::CorruptRecord);
    LoadText("2025.0 WMM-2025\n  1  0  -29351.8 x\n", WmmGeomag::LoadResult::CorruptRecord);
}

TEST(MagneticModel, DecimalYearFromTheDayOfTheYear)
{
    struct Case { int year, month, day; double expected; };
    // The fraction is the days gone by before the date over the days in that year. For 1 March
    // 2028 that is 31 + 29 = 60 of 366; for 1 March 2100 it is 31 + 28 = 59 of 365.
    const Case cases[] = {
        {2025, 1, 1, 2025.0},
        {2025, 12, 31, 2025.0 + 364.0 / 365.0},  // never past the next year
        {2028, 3, 1, 2028.0 + 60.0 / 366.0},     // leap year
        {2030, 1, 1, 2030.0},
        {2100, 3, 1, 2100.0 + 59.0 / 365.0},     // no leap day in 2100
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(WmmDecimalYear(c.year, c.month, c.day), c.expected) << c.year << "-" << c.month;
}

TEST(MagneticModel, DeclinationLine)
{
    struct Case { double D; const wchar_t* text; };
    // Minutes that round to 60 carry into the degrees: 2.9999 has 59.994 minutes and becomes 3
    // degrees 0, not 2 degrees 60. The degrees and minutes carry no sign, so EAST or WEST must
    // give it; -0.5 would otherwise read as 0 degrees 30. Zero counts as east.
    const Case cases[] = {
        {2.9999, L"\t3\u00B0 0' (EAST)\t...\t( 3.000\u00B0 )"},
        {-0.5, L"\t0\u00B0 30' (WEST)\t...\t( -0.500\u00B0 )"},
        {-12.9996, L"\t13\u00B0 0' (WEST)\t...\t( -13.000\u00B0 )"},
        {1.25, L"\t1\u00B0 15' (EAST)\t...\t( 1.250\u00B0 )"},
        {0.0, L"\t0\u00B0 0' (EAST)\t...\t( 0.000\u00B0 )"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatDeclinationLine(c.D), c.text) << c.D;
}

TEST(MagneticModel, CommandMessages)
{
    TempHome home;
    LanguageStrings language;
    {
        // The enclosing block closes the stream before Load opens the file, so no line is still
        // waiting in its buffer.
        std::ofstream lines(home.path() / "English.txt");
        // Each line names its own index, so the expected texts below show which entries a message
        // uses. The highest one needed is 860.
        for (int i = 0; i < 870; ++i) lines << "line " << i << "\n";
    }
    ASSERT_TRUE(language.Load(home.path() / "English.txt"));
    const std::string cof = ReadText(kShipped);
    const auto good = ProgramFolderWith(home, cof);

    struct Case { int day, month, year; bool computed; const wchar_t* starts; };
    // The model is accepted from its epoch to five years later, both ends included. 2 January 2030
    // is 2030 + 1/365 and already falls outside.
    const Case cases[] = {
        {1, 1, 2025, true, L"\t"},                       // the epoch itself
        {31, 12, 2029, true, L"\t"},                     // late in a year: still inside
        {1, 1, 2030, true, L"\t"},                       // exactly five years on
        {2, 1, 2030, false, L"WARNING - TIME EXTENDS"},  // a day later
        {31, 12, 2024, false, L"WARNING - TIME EXTENDS"},
    };
    for (const Case& c : cases) {
        const DateTime when(c.day, c.month, c.year, 12, 0, 0, 0);
        const DeclinationMessage m = ComposeMagneticDeclination(good, when, 48.4, -4.5, language);
        EXPECT_EQ(m.computed, c.computed) << c.year << "-" << c.month << "-" << c.day;
        // rfind with position 0 can match nowhere but at the start, so a result of 0 means that
        // the text begins with c.starts.
        EXPECT_EQ(m.text.rfind(c.starts, 0), 0u) << c.year << "-" << c.month << "-" << c.day;
        // The caption is language entry 433 when a value was computed, and a fixed text otherwise.
        EXPECT_EQ(m.caption, c.computed ? L"line 433" : L"Corvane");
    }

    const DateTime when(15, 6, 2026, 0, 0, 0, 0);
    const DeclinationMessage first = ComposeMagneticDeclination(good, when, 48.4, -4.5, language);
    const std::wstring tail = L"\n\n\nline 859\nline 860\n\nThe World Magnetic Model (WMM) for 2025 is a model of\n"
                              L"Earth's main magnetic field. The WMM is recomputed every\n"
                              L"5 years, in years divisible by 5 (i.e. 2020, 2025).\n";
    // This must come before the subtraction below: the sizes are unsigned, so a shorter text would
    // wrap to a huge position and make substr throw.
    ASSERT_GT(first.text.size(), tail.size());
    EXPECT_EQ(first.text.substr(first.text.size() - tail.size()), tail);
    EXPECT_NE(first.text.find(L"(WEST)"), std::wstring::npos);
    // Many runs in a row give the same answer.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ComposeMagneticDeclination(good, when, 48.4, -4.5, language).text, first.text);

    struct Bad { const char* folder; std::string cof; const wchar_t* text; };
    // A missing file and a corrupt record share one message, while a bad header has its own. In
    // the last case the line break ends whatever line the cut at 200 characters fell in, and order
    // 5 above degree 3 makes the record invalid.
    const Bad bad[] = {
        {nullptr, "", L"File WMM.COF not present or corrupted."},
        {"header", "2025.0\n", L"Invalid header in model file WMM.COF."},
        {"corrupt", cof.substr(0, 200) + "\n  3  5  1.0 1.0 1.0 1.0\n", L"File WMM.COF not present or corrupted."},
    };
    for (const Bad& b : bad) {
        // This folder is never created, so a null entry in the table stands for a program folder
        // without a model file.
        std::filesystem::path folder = home.path() / "missing";
        if (b.folder) {
            folder = home.path() / b.folder;
            std::filesystem::create_directories(folder / "Data" / "Wmm");
            std::ofstream(folder / "Data" / "Wmm" / "WMM.COF") << b.cof;
        }
        const DeclinationMessage m = ComposeMagneticDeclination(folder, when, 48.4, -4.5, language);
        EXPECT_FALSE(m.computed);
        EXPECT_EQ(m.text, b.text);
        EXPECT_EQ(m.caption, L"Corvane");
    }
}
