/*
 * Checks Polar from reading a file to concurrent lookups: refused tables, bilinear and spline
 * speeds, best upwind and downwind (VMG) entries, edits and saving. Most tests write a small table
 * into a temporary folder through Load and compare the answers with values worked out by hand;
 * others use the shipped First 31.7 polar and compare with a direct search over GetSpeed or with a
 * second Polar. The language is state shared by the whole process, so the test that switches it
 * loads English again at its end.
 */
#include "routing/Polar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <random>
#include <fstream>
#include <iterator>
#include <thread>

#include "core/LanguageTable.h"
#include "support/TempFolder.h"

namespace {

// 6 to 20 kt, 40 to 180 degrees: a small table with round numbers.
const char* const SmallPolar =
    "TWS/TWA\t6\t10\t20\r\n"
    "40\t4\t5\t6\r\n"
    "90\t5\t7\t8\r\n"
    "180\t3\t5\t7\r\n";

// Writing under a name already used in the folder goes to the same path, so a test that holds two
// polars at once gives the second a name of its own.
Polar Load(const TempFolder& folder, const std::string& text, bool spline, const char* name = "boat.pol")
{
    return Polar(folder.Write(name, text), spline);
}

}  // namespace

TEST(Polar, ReadsCellsWithDecimalCommasAndCutsWindSpeedsFromSixty)
{
    TempFolder folder;
    // Five wind speeds go in and three stay: 60 and 70 are dropped together with their cells.
    const Polar p = Load(folder, "TWS/TWA\t4\t8\t50\t60\t70\n52\t5,5\t6,5\t7\t9\t9\n90\t6\t7\t8\t9\t9\n", false);
    ASSERT_TRUE(p.Usable());
    EXPECT_EQ(p.WindColumnCount(), 3);
    // GetCell takes the column first, then the row. Row 0 holds the wind speeds and column 0 the
    // angles, so (0, 1) is the first angle, 52.
    EXPECT_DOUBLE_EQ(p.GetCell(1, 1), 5.5);
    EXPECT_DOUBLE_EQ(p.GetCell(2, 1), 6.5);
    EXPECT_DOUBLE_EQ(p.GetCell(0, 1), 52.0);
    EXPECT_DOUBLE_EQ(p.GetCell(0, 0), 0.0);  // the "TWS/TWA" corner

    // The 65 ends the table for everything to its right, so the 12 after it goes too, although it
    // is below sixty.
    const Polar q = Load(folder, "TWS/TWA\t8\t65\t12\n40\t5\t6\t7\n90\t6\t7\t8\n", false, "cut.pol");
    EXPECT_EQ(q.WindColumnCount(), 1);
    EXPECT_EQ(q.windAxis, std::vector<int>{8});
}

TEST(Polar, RefusesFilesItCannotReadWithTheLineAtFault)
{
    TempFolder folder;
    using K = PolarProblem;
    const struct {
        const char* text;
        PolarProblem::Kind kind;
        int line;
        const char* why;
    } cases[] = {
        {"", K::NoTable, 0, "empty file"},
        {"5", K::NoWindSpeed, 1, "one byte"},
        {"TWS/TWA\t6", K::NoSpeedRow, 0, "nine bytes"},
        {"\n\n  \n", K::NoTable, 0, "blank lines only"},
        {"TWS/TWA\t6\t10\n", K::NoSpeedRow, 0, "no speed row"},
        {"TWS/TWA\n40\t4\n", K::NoWindSpeed, 1, "no wind speed"},
        {"{\n  \"tws\": [6, 8, 10],\n  \"twa\": [52, 60]\n}\n", K::NoWindSpeed, 1, "a JSON polar"},
        {"TWS/TWA\t10\t6\n40\t4\t5\n90\t5\t6\n", K::WindSpeedsNotAscending, 1, "wind speeds descending"},
        {"TWS/TWA\t6\t10\n90\t4\t5\n40\t5\t6\n", K::AnglesNotAscending, 3, "angles descending"},
        {"TWS/TWA\t6\t10\n-1e30\t4\t5\n40\t5\t6\n", K::AngleOutOfRange, 2, "angle far below 0"},
        {"TWS/TWA\t6\t10\n40\t4\t5\n400\t5\t6\n", K::AngleOutOfRange, 3, "angle beyond 180"},
        {"TWS/TWA\t-1e30\t10\n40\t4\t5\n90\t5\t6\n", K::WindSpeedOutOfRange, 1, "wind speed far below 0"},
        {"TWS/TWA\t6\t10\n40\t4\n90\t5\t6\n", K::ShortRow, 2, "a short row"},
        {"TWS/TWA\t6\t10\n40\t4\t5\n\n90\t5\t6\n180\t3", K::ShortRow, 5, "cut in the last row"},
        {"TWS/TWA\t6\t10\n40\t4\tfast\n90\t5\t6\n", K::NotANumber, 2, "a word for a speed"},
        {"TWS/TWA\t6\t10\n40\t4\t\t5\n90\t5\t6\n", K::NotANumber, 2, "an empty cell"},
        {"TWS/TWA\t6\tten\n40\t4\t5\n90\t5\t6\n", K::NotANumber, 1, "a word for a wind speed"},
        {"TWS/TWA\t6\t10\n40\t4\t1e99\n90\t5\t6\n", K::NotANumber, 2, "beyond a float"},
        {"\xff\xfe\x01\tz\t\x80\n\x02\t\x03\n", K::NotANumber, 1, "bytes"},
    };
    for (const auto& c : cases) {
        const Polar p = Load(folder, c.text, true);
        EXPECT_FALSE(p.Usable()) << c.why;
        EXPECT_EQ(p.Problem().kind, c.kind) << c.why;
        EXPECT_EQ(p.Problem().line, c.line) << c.why;
        // A refused polar still has to answer: both lookups give a speed of 0, so callers get a
        // number even without a table.
        EXPECT_EQ(p.GetSpeed(60, 8), 0.0) << c.why;
        double twa = 60;
        bool clamped = false;
        EXPECT_EQ(p.GetSpeedClampedToVmg(twa, 8, clamped), 0.0) << c.why;
    }
    const Polar missing(folder.path() / "missing.pol", false);
    EXPECT_FALSE(missing.Usable());
    EXPECT_EQ(missing.Problem().kind, K::CannotRead);

    // Text after a number, a TAB at a line's end, blank lines and the
    // cells beyond the header are no fault.
    const Polar loose = Load(folder, "TWS/TWA\t6\t10\t\r\n40\t4kt\t5\t\r\n\r\n90\t5\t6\t7\r\n", false, "loose.pol");
    // The TAB ending the header adds no third column, "4kt" reads as 4, and the 7 beyond the two
    // wind speeds is ignored.
    ASSERT_TRUE(loose.Usable()) << loose.Problem().kind;
    EXPECT_EQ(loose.WindColumnCount(), 2);
    EXPECT_EQ(loose.GetCell(1, 1), 4.0);

    // The shipped polar cut in half: refused at the line where it ends,
    // with nothing of its table left to answer.
    std::ifstream in(CORVANE_SOURCE_DIR "/Data/Polars/First 31.7.pol", std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. The binary mode
    // above keeps carriage returns, so offsets into the string are offsets into the file.
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The loop steps back over line ends, so the last byte kept belongs to a row and the line
    // counted below is that row's.
    size_t cut = whole.size() / 2;
    while (whole[cut - 1] == '\n' || whole[cut - 1] == '\r') --cut;
    const Polar half = Load(folder, whole.substr(0, cut), false, "half.pol");
    EXPECT_FALSE(half.Usable());
    EXPECT_EQ(half.Problem().kind, K::ShortRow);
    EXPECT_EQ(half.Problem().line, int(std::count(whole.begin(), whole.begin() + cut, '\n')) + 1);
    EXPECT_EQ(half.GetUpwindVmgSpeed(12), 0.0);
}

TEST(Polar, TheRefusalNamesTheFileTheLineAndThePolarKept)
{
    ASSERT_TRUE(LoadLanguage(CORVANE_SOURCE_DIR, "English"));
    TempFolder folder;
    const auto path = folder.Write("Half.pol", "TWS/TWA\t6\t10\n40\t4\t5\n90\t5");
    const Polar p(path, false);
    // The third argument adds the closing sentence about the polar kept; the calls below leave it
    // out and their text ends with the reason.
    EXPECT_EQ(Polar::ProblemText(path, p.Problem(), "First 31.7"),
              L"The polar file " + path.wstring() + L" cannot be used.\nLine 3: 1 speeds where the first line has 2 "
              L"wind speeds\nThe boat keeps the polar First 31.7.");
    const Polar word(folder.Write("Word.pol", "TWS/TWA\t6\t10\n40\t4\tfast\n"), false);
    EXPECT_EQ(Polar::ProblemText("Word.pol", word.Problem()),
              L"The polar file Word.pol cannot be used.\nLine 2: \"fast\" is not a number");
    // Only EXPECTs stand between this and the return to English, so a wrong text does not leave
    // French loaded for the tests that follow.
    ASSERT_TRUE(LoadLanguage(CORVANE_SOURCE_DIR, "French"));
    EXPECT_EQ(Polar::ProblemText("Word.pol", word.Problem()),
              L"Le fichier de polaire Word.pol ne peut pas \u00eatre utilis\u00e9.\nLigne 2 : \u00ab fast \u00bb n'est pas un nombre");
    ASSERT_TRUE(LoadLanguage(CORVANE_SOURCE_DIR, "English"));
}

TEST(Polar, BilinearSpeeds)
{
    TempFolder folder;
    const Polar p = Load(folder, SmallPolar, false);
    // The case between both rows and columns: 65 is halfway from 40 to 90, giving (5 + 7) / 2 = 6
    // at 10 kt and (6 + 8) / 2 = 7 at 20 kt; 15 kt is halfway again, so 6.5.
    const struct {
        double twa, tws, speed;
    } cases[] = {
        {90, 10, 7},          // a cell
        {65, 10, 6},          // between rows
        {90, 15, 7.5},        // between columns
        {65, 15, 6.5},        // both
        {39.9, 10, 0},        // below the first angle
        {180.1, 10, 0},       // beyond the last
        {90, 35, 8},          // beyond the last column: no extrapolation
        {90, 3, 2.5},         // half the minimum wind: half the first column
        {90, 0, 0},
        {40, 6, 4},           // the first row, no angle interpolation
        {NAN, 10, 0},
        {90, NAN, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(p.GetSpeed(c.twa, c.tws), c.speed, 1e-12) << c.twa << " " << c.tws;
}

TEST(Polar, SplinePassesThroughTheCellsAndStartsFromZero)
{
    TempFolder folder;
    const Polar p = Load(folder, SmallPolar, true);
    // Table mode would pass the cell checks below as well, so the mode itself has to be confirmed
    // first.
    ASSERT_TRUE(p.spline);
    EXPECT_NEAR(p.GetSpeed(90, 10), 7.0, 1e-9);
    EXPECT_NEAR(p.GetSpeed(40, 20), 6.0, 1e-9);
    EXPECT_NEAR(p.GetSpeed(180, 6), 3.0, 1e-9);
    EXPECT_EQ(p.GetSpeed(90, 5.9), 0.0);          // below the minimum wind: 0, unlike the table
    EXPECT_NEAR(p.GetSpeed(90, 30), 8.0, 1e-9);   // wind clamped to the last column
    EXPECT_NEAR(p.GetSpeed(0, 10), 0.0, 1e-9);    // the knot row at angle 0
    EXPECT_EQ(p.GetSpeed(90, NAN), 0.0);          // no wind speed: 0, as the table gives
    // Between the knots it stays between its neighbours here.
    const double mid = p.GetSpeed(65, 10);
    EXPECT_GT(mid, 5.0);
    // The cells on either side are 5 and 7; the bound of 7.5 leaves the curve room to rise a
    // little above the higher one.
    EXPECT_LT(mid, 7.5);
}

TEST(Polar, SplineRefusedOnARowAtZeroDegrees)
{
    TempFolder folder;
    // The spline brings its own knot row at angle 0, so a file with a row there falls back to the
    // table and stays usable.
    Polar p = Load(folder, "TWS/TWA\t6\t10\n0\t0\t0\n45\t4\t5\n90\t5\t6\n180\t3\t4\n", true);
    EXPECT_FALSE(p.spline);
    EXPECT_TRUE(p.SplineRefused());
    EXPECT_NEAR(p.GetSpeed(0, 8), 0.0, 1e-12);  // table mode: the row at 0 answers
    // The setting is passed by reference and is turned off to match the mode the polar really
    // uses.
    bool setting = true;
    p.SyncSplineSetting(setting);
    EXPECT_FALSE(setting);
    // The text follows the language name passed in, not the one loaded. Only the first 14
    // characters are compared.
    EXPECT_EQ(Polar::SplineRefusedText("French").substr(0, 14), "L'interpolatio");
    // The coarse VMG scan walks past the zero row to the real best angle.
    EXPECT_GT(p.GetUpwindVmgAngle(8), 40.0);
    EXPECT_LT(p.GetUpwindVmgAngle(8), 90.0);
}

TEST(Polar, VmgTablesAgreeWithADirectSearchAndClamp)
{
    for (bool spline : {false, true}) {
        const Polar p(CORVANE_SOURCE_DIR "/Data/Polars/First 31.7.pol", spline);
        ASSERT_TRUE(p.Usable());
        EXPECT_EQ(p.spline, spline);
        for (double tws : {4.0, 7.3, 12.0, 19.99, 30.0}) {
            const double tableTws = std::trunc(tws * 100) * 0.01;  // the entry a lookup reads
            double bestUp = 0, bestUpAngle = 0, bestDown = 0, bestDownAngle = 0;
            // A plain scan in 0.01-degree steps for the largest upwind component, speed times
            // cosine. The strict comparison keeps the first of equal values, here the smallest
            // angle.
            for (int n = 3200; n < 9000; ++n) {
                const double a = n * 0.01;
                const double v = std::cos(a * M_PI / 180) * p.GetSpeed(a, tableTws);
                if (v > bestUp) bestUp = v, bestUpAngle = a;
            }
            // The same scan from dead downwind towards the beam. The cosine is negative there, so
            // the minus sign makes progress downwind positive.
            for (int n = 18000; n > 9000; --n) {
                const double a = n * 0.01;
                const double v = -std::cos(a * M_PI / 180) * p.GetSpeed(a, tableTws);
                if (v > bestDown) bestDown = v, bestDownAngle = a;
            }
            // The table stores one 0.01-degree step beyond the best.
            EXPECT_NEAR(p.GetUpwindVmgAngle(tws), bestUpAngle, 0.011) << tws << " spline " << spline;
            EXPECT_NEAR(p.GetDownwindVmgAngle(tws), bestDownAngle, 0.011) << tws << " spline " << spline;
            // The entry holds the boat's speed along its course, not its progress upwind, so it
            // takes the cosine to compare with bestUp: 6 kn at 45 degrees makes about 4.24.
            EXPECT_NEAR(std::cos(p.GetUpwindVmgAngle(tws) * M_PI / 180) * p.GetUpwindVmgSpeed(tws), bestUp, 1e-3);

            // The angle goes in and comes out: 20 is closer to the wind than the best upwind
            // angle, so the call replaces it and returns the stored speed.
            double twa = 20;
            bool clamped = false;
            EXPECT_EQ(p.GetSpeedClampedToVmg(twa, tws, clamped), p.GetUpwindVmgSpeed(tws));
            EXPECT_TRUE(clamped);
            EXPECT_EQ(twa, p.GetUpwindVmgAngle(tws));
            // Between the two best angles nothing is clamped, and the flag, still true from the
            // call before, must be reset. The wind speed is still limited to the table's maximum.
            twa = 100;
            EXPECT_EQ(p.GetSpeedClampedToVmg(twa, tws, clamped), p.GetSpeed(100, std::min(tws, p.GetMaxWindSpeed())));
            EXPECT_FALSE(clamped);
            twa = 179.99;
            // When the best downwind angle is 179.99 or more, this course is not beyond it and
            // there is nothing to clamp.
            if (p.GetDownwindVmgAngle(tws) < 179.99) {
                p.GetSpeedClampedToVmg(twa, tws, clamped);
                EXPECT_TRUE(clamped);
                EXPECT_EQ(twa, p.GetDownwindVmgAngle(tws));
            }
        }
        // Below the minimum wind, and the clamp to the maximum.
        EXPECT_EQ(p.GetUpwindVmgAngle(3.99), 0.0);
        EXPECT_EQ(p.GetDownwindVmgSpeed(3.99), 0.0);
        // Both winds have to come down to the same last entry, which holds while the file's
        // highest wind speed is no more than 30 kt.
        EXPECT_EQ(p.GetUpwindVmgAngle(45), p.GetUpwindVmgAngle(30));
        // The direct search agrees with the table.
        double speed = 0;
        // The search returns the angle and writes the speed through its second argument, which
        // starts at 0 so that the next check shows it was set.
        EXPECT_NEAR(p.FindUpwindVmg(12, speed), p.GetUpwindVmgAngle(12), 0.15);
        EXPECT_GT(speed, 0);
    }
}

TEST(Polar, WeightedSpeedOfAConstantPolarIsThatSpeed)
{
    TempFolder folder;
    // With 5 in every cell, any weights that add up to one give 5, so this tests their sum without
    // depending on the single weights.
    const Polar p = Load(folder, "TWS/TWA\t6\t20\n30\t5\t5\n90\t5\t5\n180\t5\t5\n", false);
    EXPECT_NEAR(p.weightedSpeed, 5.0, 1e-9);
}

TEST(Polar, EditsApplyToTheLoadedTableAndRecompute)
{
    TempFolder folder;
    Polar p = Load(folder, SmallPolar, false);
    const double up = p.GetUpwindVmgSpeed(10);
    p.ScaleAll(1.1);
    EXPECT_NEAR(p.GetCell(2, 2), 7.7, 1e-6);
    // A common factor does not move the best angle, so the speed stored there grows by the same
    // factor. An entry kept from before the edit would fail here.
    EXPECT_NEAR(p.GetUpwindVmgSpeed(10), up * 1.1, 1e-5);
    p.ScaleAll(1.0);
    EXPECT_NEAR(p.GetCell(2, 2), 7.0, 1e-6);  // factors do not compound
    p.ScaleAll(1.1);
    // The column factor also works on the loaded values: 5 * 0.5 = 2.5, not 5.5 * 0.5 = 2.75 from
    // the scaled cell.
    p.ScaleColumn(1, 0.5);
    EXPECT_NEAR(p.GetCell(1, 2), 2.5, 1e-6);
    EXPECT_NEAR(p.GetCell(2, 2), 7.7, 1e-6);  // the other columns stay scaled
    p.SetCell(3, 3, 9.25);
    EXPECT_NEAR(p.GetSpeed(180, 20), 9.25, 1e-6);
    // One reset undoes the scaling of the table, the scaling of the column and the single cell set
    // by hand.
    p.ResetToLoaded();
    EXPECT_NEAR(p.GetSpeed(180, 20), 7.0, 1e-6);
    EXPECT_NEAR(p.GetCell(1, 2), 5.0, 1e-6);
}

TEST(Polar, SavedPolarReadsBackEqual)
{
    TempFolder folder;
    // 5.2499 is the one speed here that two decimals cannot hold, so it shows the rounding on
    // saving. The axis values 6.5 and 52.5 are written without padding.
    Polar p = Load(folder, "TWS/TWA\t4\t6.5\t12\n40\t3\t5.2499\t6\n52.5\t3.5\t5.5\t6.5\n180\t2\t4\t7\n", false);
    ASSERT_TRUE(p.SaveToFile(folder.path() / "Saved boat.pol"));
    EXPECT_EQ(p.name, "Saved boat");
    EXPECT_EQ(folder.Read("Saved boat.pol"),
              "TWS/TWA\t4\t6.5\t12\r\n"
              "40\t3.00\t5.25\t6.00\r\n"
              "52.5\t3.50\t5.50\t6.50\r\n"
              "180\t2.00\t4.00\t7.00\r\n");
    const Polar back(folder.path() / "Saved boat.pol", false);
    for (int r = 0; r <= 3; ++r)
        for (int c = 0; c <= 3; ++c)
            if (!(r == 1 && c == 2)) {
                // The skipped cell was loaded as 5.2499 but stands in the file as 5.25; the others
                // survive two decimals and must match exactly.
                EXPECT_EQ(back.GetCell(c, r), p.GetCell(c, r)) << r << " " << c;
            }
    EXPECT_FLOAT_EQ(float(back.GetCell(2, 1)), 5.25f);
    // Saving does not create a missing folder; it reports the failure through its result.
    EXPECT_FALSE(p.SaveToFile(folder.path() / "no such folder" / "x.pol"));
}

TEST(Polar, NameFromPath)
{
    // Both kinds of slash separate folders on every platform, and only the last extension goes, so
    // "My boat.old.pol" keeps its ".old".
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"C:\\Polars\\My boat.old.pol", "My boat.old"},
        {"boat", "boat"},
        {"/home/sailor/Polars/First 31.7.pol", "First 31.7"},
        {"a\\b/c.pol", "c"},
    };
    for (const auto& c : cases) EXPECT_EQ(Polar::NameFromPath(c.path), c.name) << c.path;
}

TEST(Polar, VmgEntriesWithoutABestAngleClampNothing)
{
    // Angles 30 to 80 only: the downwind scan never runs, and every entry
    // says "no best downwind angle" instead of holding garbage.
    TempFolder folder;
    const Polar p = Load(folder, "TWS/TWA\t6\t12\n30\t3\t4\n50\t5\t6\n80\t6\t7\n", false);
    EXPECT_EQ(p.GetDownwindVmgAngle(8), 180.0);
    EXPECT_EQ(p.GetDownwindVmgSpeed(8), 0.0);
    // At 8 kt the rows make about 2.89, 3.43 and 1.10 kn upwind at 30, 50 and 80 degrees, so 75 is
    // well past the best upwind angle. The downwind limit of 180 cannot be exceeded, and the flag
    // starts true to show that the call clears it.
    double twa = 75;
    bool clamped = true;
    EXPECT_EQ(p.GetSpeedClampedToVmg(twa, 8, clamped), p.GetSpeed(75, 8));
    EXPECT_FALSE(clamped);
    EXPECT_EQ(twa, 75);
}

TEST(Polar, GarbageFilesReadWithoutHarm)
{
    // Random bytes, tabs, commas, digits and line ends: the reader either
    // refuses the table or answers speeds that are numbers.
    TempFolder folder;
    // The fixed seed gives the same texts on each run, so the file number in a failure message
    // leads back to the same input.
    std::mt19937 random(9101);
    // Tabs and line ends are repeated to make them more frequent, which breaks the text into more
    // cells and rows.
    const std::string alphabet = "0123456789.,-+eE \t\t\t\n\n\r\xff";
    for (int file = 0; file < 60; ++file) {
        std::string text;
        const int length = int(random() % 400);
        for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
        for (bool spline : {false, true}) {
            const Polar p = Load(folder, text, spline);
            for (double twa : {0.0, 45.0, 90.0, 150.0, 180.0})
                for (double tws : {0.0, 5.0, 12.0, 59.0}) {
                    // The call may overwrite the angle, so each wind speed starts from a fresh
                    // copy.
                    double a = twa;
                    bool clamped = false;
                    const double s = p.GetSpeedClampedToVmg(a, tws, clamped);
                    if (p.Usable()) {
                        EXPECT_FALSE(std::isnan(s)) << file;
                    }
                    (void)p.GetSpeed(twa, tws);
                }
        }
    }
}

TEST(Polar, VmgTablesAreReadAtTheNearestEntry)
{
    // A wind that comes out a hair under a whole number (12 kt as
    // 11.999999999) reads the 12 kt entry, not the one below it; the
    // entries reach the maximum wind speed however it rounds.
    TempFolder folder;
    const Polar p = Load(folder, "TWS/TWA\t6\t10\t25.55\r\n40\t4\t5\t6\r\n90\t5\t7\t8\r\n180\t3\t5\t7\r\n", true);
    ASSERT_TRUE(p.Usable());
    for (double tws : {8.0, 12.0, 17.35}) {
        EXPECT_EQ(p.GetUpwindVmgAngle(tws - 1e-9), p.GetUpwindVmgAngle(tws)) << tws;
        EXPECT_EQ(p.GetDownwindVmgSpeed(tws - 1e-9), p.GetDownwindVmgSpeed(tws)) << tws;
        // Entries are 0.01 kt apart and the nearest one is read: 12.004 still reads 12.00, while
        // 12.006 reads 12.01 and has to differ.
        EXPECT_EQ(p.GetUpwindVmgSpeed(tws + 0.004), p.GetUpwindVmgSpeed(tws)) << tws;
        EXPECT_NE(p.GetUpwindVmgSpeed(tws + 0.006), p.GetUpwindVmgSpeed(tws)) << tws;
    }
    // 25.55 has no exact binary form, so 25.55 * 100 may land just below 2555; a count of entries
    // cut off there would lose the last one.
    EXPECT_GT(p.GetUpwindVmgSpeed(25.55), 0.0);
    EXPECT_GT(p.GetUpwindVmgAngle(30), 0.0);
}

TEST(Polar, VmgEntriesWorkedOutOnFirstReadAgreeFromEveryThread)
{
    // Reading a file builds no entry; readers on several threads that meet
    // the same entries first get what a build of every entry gives.
    const std::filesystem::path path = CORVANE_SOURCE_DIR "/Data/Polars/First 31.7.pol";
    Polar all(path, true);
    // This fills every entry before any thread starts, so the reference object has nothing left to
    // work out during the comparison.
    all.BuildVmgTables();
    const Polar lazy(path, true);
    std::vector<std::thread> readers;
    std::atomic<int> differences{0};
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&] {
            // All four threads walk the same winds in the same order, which makes them meet on
            // entries not yet worked out. The added 0.001 kt keeps each wind clear of the halfway
            // point between two entries.
            for (int k = 400; k <= 3000; ++k) {
                const double tws = k * 0.01 + 0.001;
                // Angle 0 lies inside the upwind limit, so both calls replace it and the
                // comparison covers the stored angle as well as the speed.
                double a = 0, b = 0;
                bool clamped = false;
                if (lazy.GetSpeedClampedToVmg(a, tws, clamped) != all.GetSpeedClampedToVmg(b, tws, clamped) ||
                    a != b || lazy.GetDownwindVmgAngle(tws) != all.GetDownwindVmgAngle(tws))
                    ++differences;
            }
        });
    // The threads hold references to locals of this test, so they must end before those go away
    // and before the count is read.
    for (auto& r : readers) r.join();
    EXPECT_EQ(differences.load(), 0);
}
