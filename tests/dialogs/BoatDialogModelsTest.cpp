// What the boat, polar and routing windows do, without a window: the polar
// editor's edits on a real polar and its file read back by python3, the
// speed figures against a python3 vector sum, the CSV column choice in
// Config.ini and in the CSV read by python3's csv, the NMEA identifiers'
// list, the two-record statistics against python3's statistics, the sail
// names, the lateral gap and the boat comments.
#include "core/IniFile.h"
#include "core/Settings.h"
#include "core/TextConversions.h"
#include "dialogs/BoatComments.h"
#include "dialogs/CheckList.h"
#include "dialogs/LateralGap.h"
#include "dialogs/PolarEditing.h"
#include "dialogs/RecordComparison.h"
#include "dialogs/RoutingResultRows.h"
#include "dialogs/SailNames.h"
#include "routing/Polar.h"
#include "routing/RoutingCsv.h"
#include "routing/SailSet.h"
#include "support/ConfigParser.h"
#include "support/PythonCsv.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <fstream>
#include <sstream>

namespace {

// Three angles by three wind speeds; `first` is the first row's angle.
std::filesystem::path WritePolar(const TempFolder& folder, const std::string& name, int first = 40)
{
    const std::filesystem::path file = folder / name;
    // Binary mode writes the CRLF line ends as they stand in the literals. The stream closes when
    // the function returns, before a caller opens the file.
    std::ofstream out(file, std::ios::binary);
    // In GetCell(column, row), column 0 holds the angles and row 0 the wind speeds, so GetCell(2,
    // 2) is 7.1, the speed for 12 kt at 90 degrees.
    out << "TWS/TWA\t6\t12\t20\r\n"
        << first << "\t4.1\t5.9\t6.6\r\n"
        << "90\t5.2\t7.1\t8.0\r\n"
        << "150\t3.9\t6.2\t7.7\r\n";
    return file;
}

// A polar with its editor, and a record of what the editor tells its surroundings. The callbacks
// capture this, so an Editor must stay where it was built: in a copy they would still point at the
// first object.
struct Editor {
    explicit Editor(const std::filesystem::path& pol, const std::filesystem::path& folder, bool spline = false)
        : polar(pol, spline), splineSetting(spline)
    {
        PolarEditor::Services s;
        // The editor changes the setting through this pointer, so a test can compare it with
        // polar.spline after an edit.
        s.splineSetting = &splineSetting;
        s.writeSplineSetting = [this](bool on) { written.push_back(on); };
        s.changed = [this] { ++changes; };
        s.languageName = "English";
        s.polarsFolder = folder;
        // The name is read when the callback runs, not when it is installed, so savedNames shows
        // whether the polar had already been renamed by then.
        s.saved = [this] { savedNames.push_back(polar.name); };
        // Built in the body because the services have to be filled first, which is why the member
        // is an optional.
        editor.emplace(polar, std::move(s));
    }
    Polar polar;
    bool splineSetting;
    std::vector<bool> written;
    int changes = 0;
    std::vector<std::string> savedNames;  // the polar's name as each save told it
    // Declared last, so it is destroyed before the polar and the lists its callbacks refer to.
    std::optional<PolarEditor> editor;
};

TEST(PolarEditor, EditsApplyToTheTableAsLoaded)
{
    TempFolder folder("polaredit");
    Editor e(WritePolar(folder, "Boat.pol"), folder.path());
    ASSERT_TRUE(e.polar.Usable());
    const double loaded = e.polar.GetCell(2, 2);  // 12 kt at 90 degrees

    // The edit methods return an empty text on success and a message on refusal, hence the
    // comparisons with an empty string throughout these tests.
    EXPECT_EQ(e.editor->ScaleAll(1.1), L"");
    EXPECT_NEAR(e.polar.GetCell(2, 2), loaded * 1.1, 1e-5);
    // 7.1 becomes 7.81 under 1.1 and must return to 7.1 under 1.0. A factor applied to the current
    // cells would leave it at 7.81.
    EXPECT_EQ(e.editor->ScaleAll(1.0), L"");
    EXPECT_NEAR(e.polar.GetCell(2, 2), loaded, 1e-6) << "factors do not compound";
    EXPECT_NE(e.editor->ScaleAll(1.25), L"");
    EXPECT_NE(e.editor->ScaleAll(0.75), L"");

    // One column after the whole table: the others keep the first factor.
    e.editor->ScaleAll(0.9);
    // The factor is typed text, and a comma counts as the decimal sign. Column 3 starts again from
    // the loaded 8.0 and gives 9.6; compounding with the earlier 0.9 would give 8.64.
    EXPECT_EQ(e.editor->ScaleColumn(3, L"1,2"), L"");
    EXPECT_NEAR(e.polar.GetCell(3, 2), 8.0 * 1.2, 1e-5);
    EXPECT_NEAR(e.polar.GetCell(1, 2), 5.2 * 0.9, 1e-5);
    // The whole text has to be a number within the range: a unit behind the digits is refused just
    // like a word or an empty field.
    for (const wchar_t* bad : {L"", L"1.3", L"x", L"1.1kt"})
        EXPECT_NE(e.editor->ScaleColumn(3, bad), L"") << bad;
    EXPECT_NE(e.editor->ScaleColumn(4, L"1.0"), L"") << "no fourth column";

    // Column 1, row 3 is 6 kt at 150 degrees. Blanks around the number are accepted, and GetSpeed
    // at that grid point must return the typed value, so the edit reaches the speed lookup as well
    // as the table.
    EXPECT_EQ(e.editor->SetCell(1, 3, L" 4.5 "), L"");
    EXPECT_NEAR(e.polar.GetCell(1, 3), 4.5, 1e-6);
    EXPECT_NEAR(e.polar.GetSpeed(150, 6), 4.5, 1e-6);
    for (const wchar_t* bad : {L"-1", L"nan", L"", L"1e9"})
        EXPECT_NE(e.editor->SetCell(1, 3, bad), L"") << bad;
    EXPECT_NE(e.editor->SetCell(1, 0, L"4"), L"") << "row 0 is the axis";

    // The reset undoes the typed cell as well as the factors: 4.5 goes back to 3.9 and 9.6 to 8.0.
    e.editor->ResetToLoaded();
    EXPECT_NEAR(e.polar.GetCell(1, 3), 3.9, 1e-6);
    EXPECT_NEAR(e.polar.GetCell(3, 2), 8.0, 1e-6);
    // Six edits were accepted up to here, counting the reset; the lower bound leaves the exact
    // number of notices open.
    EXPECT_GE(e.changes, 5);
}

TEST(PolarEditor, SavedPolarReadsBackInPython)
{
    TempFolder folder("polarsave");
    Editor e(WritePolar(folder, "Boat.pol"), folder.path());
    e.editor->ScaleAll(1.2);
    // Column 2, row 1 is 12 kt at 40 degrees. The value has one decimal more than the file keeps,
    // so it reads back as 6.13 further down.
    e.editor->SetCell(2, 1, L"6.126");
    EXPECT_EQ(e.editor->SaveAs(L"Tuned"), L"");
    EXPECT_EQ(e.polar.name, "Tuned");
    const std::filesystem::path saved = folder / "Tuned.pol";
    ASSERT_TRUE(std::filesystem::exists(saved));

    // Splitting at CRLF and asserting an empty last piece proves that the last row has its line
    // end too. The header row drops its first cell, which is no number. A failed assert prints no
    // rows, so the line count below fails with it.
    const std::string script = "import sys\n"
                               "rows = open(sys.argv[1], newline='').read().split('\\r\\n')\n"
                               "assert rows[-1] == ''\n"
                               "for r in rows[:-1]:\n"
                               "    print(' '.join('%.2f' % float(c) for c in r.split('\\t')[1:]) if r.startswith('TWS') else\n"
                               "          ' '.join('%.2f' % float(c) for c in r.split('\\t')))\n";
    // The script goes in on standard input, which the dash stands for, so its quotes need no
    // escaping for the shell.
    const auto out = CommandOutputWithInput("/usr/bin/python3 - '" + saved.string() + "'", script);
    ASSERT_TRUE(out);
    const std::vector<std::string> lines = SplitLines(*out);
    ASSERT_EQ(lines.size(), 4u) << *out;
    EXPECT_EQ(lines[0], "6.00 12.00 20.00");
    for (int r = 1; r <= 3; ++r) {
        std::istringstream fields(lines[std::size_t(r)]);
        double angle = 0;
        fields >> angle;
        // The angles are whole degrees and survive the two decimals exactly, so they can be
        // compared without a tolerance, unlike the speeds.
        EXPECT_EQ(angle, e.polar.GetCell(0, r));
        for (int c = 1; c <= 3; ++c) {
            double speed = 0;
            fields >> speed;
            // Half of the last saved decimal is the largest rounding error: 6.126 against 6.13 is
            // off by 0.004.
            EXPECT_NEAR(speed, e.polar.GetCell(c, r), 0.005) << r << "," << c;
        }
    }
    EXPECT_NEAR(Polar(saved, false).GetCell(2, 1), 6.13, 1e-5) << "two decimals, read back by our reader";

    // A name with ".pol" already is kept; folders are refused.
    EXPECT_EQ(e.editor->SaveAs(L"Second.POL"), L"");
    EXPECT_TRUE(std::filesystem::exists(folder / "Second.POL"));
    // Separators of both kinds and the parent folder have to be refused, or a save could land
    // outside the polars folder.
    for (const wchar_t* bad : {L"", L"  ", L"../Out", L"a/b", L"..", L"a\\b"})
        EXPECT_NE(e.editor->SaveAs(bad), L"") << bad;
    // Each save told the shell, once the polar carried the new name.
    EXPECT_EQ(e.savedNames, (std::vector<std::string>{"Tuned", "Second"}));
}

TEST(PolarEditor, TheCurveListSetsTheCurveFlags)
{
    // "None", 6, 12, 20 kt, "All": the list's selection after a click, and
    // the flags (the list shown again) it gives.
    TempFolder folder("polarcurves");
    Editor e(WritePolar(folder, "Boat.pol"), folder.path());
    using F = std::vector<bool>;
    // A freshly loaded polar shows its three curves, so All is set with them.
    EXPECT_EQ(e.polar.curveFlags, (F{false, true, true, true, true}));
    // The steps form one sequence, because the editor compares the new selection with the flags
    // the step before left. The same selection can therefore mean two things. False, true, false,
    // true, true with All already on means that 12 kt was clicked off, so All goes off; with All
    // off it means that All was clicked, so the three curves come on.
    const struct {
        F selected, flags;
        const char* what;
    } steps[] = {
        {{true, true, true, true, true}, {false, false, false, false, false}, "None clears every curve"},
        {{false, false, true, false, false}, {false, false, true, false, false}, "one wind speed"},
        {{false, true, true, false, false}, {false, true, true, false, false}, "a second one"},
        {{false, true, true, true, false}, {false, true, true, true, true}, "the last one: All with them"},
        {{false, true, false, true, true}, {false, true, false, true, false}, "one off: All off"},
        {{false, true, false, true, true}, {false, true, true, true, true}, "All on"},
        {{false, true, true, true, false}, {false, false, false, false, false}, "All off"},
    };
    // Counted from here, so notices sent while the editor was set up do not matter. A step must
    // add exactly one.
    int changes = e.changes;
    for (const auto& step : steps) {
        EXPECT_EQ(e.editor->ChooseCurves(step.selected), step.flags) << step.what;
        EXPECT_EQ(e.polar.curveFlags, step.flags) << step.what;
        EXPECT_EQ(e.changes, ++changes) << "no redraw: " << step.what;
    }
    const F before = e.polar.curveFlags;
    // A selection without one entry per list line cannot be matched to the curves, so the flags
    // stay as the last step left them.
    EXPECT_EQ(e.editor->ChooseCurves(F{true}), before) << "a list of another length";
}

TEST(PolarEditor, AFileThatCannotBeWrittenIsReportedAndTheNameKept)
{
    TempFolder folder("polarfail");
    // The polars folder does not exist and SaveAs must not create it, which makes the write fail
    // whatever rights the test runs with.
    Editor e(WritePolar(folder, "Boat.pol"), folder.path() / "missing");
    // A known name, so that a kept name can be told from a new one below.
    e.polar.name = "Boat";
    const std::wstring said = e.editor->SaveAs(L"Elsewhere");
    EXPECT_NE(said.find(L"cannot be written"), std::wstring::npos);
    EXPECT_EQ(e.polar.name, "Boat");
    // A failed save must not call saved, or the shell would take up a name that has no file behind
    // it.
    EXPECT_TRUE(e.savedNames.empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "missing" / "Elsewhere.pol"));
}

TEST(PolarEditor, TheSplineBoxFollowsThePolarAndWritesTheSetting)
{
    TempFolder folder("polarspline");
    {
        Editor e(WritePolar(folder, "Boat.pol"), folder.path());
        // On success the polar's flag, the shared setting and the written value change together;
        // the checks below take them one by one.
        EXPECT_EQ(e.editor->SetSpline(true), L"");
        EXPECT_TRUE(e.polar.spline);
        EXPECT_TRUE(e.splineSetting);
        EXPECT_NEAR(e.polar.GetSpeed(90, 12), 7.1, 1e-5) << "the spline meets its knots";
        EXPECT_EQ(e.editor->SetSpline(false), L"");
        EXPECT_FALSE(e.splineSetting);
        EXPECT_EQ(e.written, (std::vector<bool>{true, false}));
    }
    // A row at 0 degrees repeats the grid's corner: the spline is refused.
    Editor zero(WritePolar(folder, "Zero.pol", 0), folder.path());
    // The refusal also writes the setting: a false goes out, so the stored value cannot claim a
    // spline that the polar does not use.
    const std::wstring refused = zero.editor->SetSpline(true);
    EXPECT_EQ(refused, L"The interpolation by spline cannot be applied on this polar.");
    EXPECT_FALSE(zero.polar.spline);
    EXPECT_FALSE(zero.splineSetting);
    EXPECT_EQ(zero.written, (std::vector<bool>{false}));
}

TEST(PolarEditor, SpeedFiguresAgreeWithAPythonVectorSum)
{
    TempFolder folder("polarfigures");
    const Polar polar(WritePolar(folder, "Boat.pol"), false);
    struct Case {
        double twa, tws;
    };
    // 120 degrees at 15 kt and 60 at 9 kt lie between the table's rows and columns, so GetSpeed
    // has to interpolate there; the other three are table points.
    const Case cases[] = {{40, 6}, {90, 12}, {120, 15}, {150, 20}, {60, 9}};
    for (const auto& c : cases) {
        const PolarSpeedTexts t = PolarSpeedTextsOf(polar, c.twa, c.tws);
        const double bsp = polar.GetSpeed(c.twa, c.tws);
        std::ostringstream command;
        // Seventeen significant digits carry a double through text without loss, so Python starts
        // from the same boat speed and the rounded results can be compared as strings.
        command.precision(17);
        // The boat heads north at bsp; the true wind comes from the bearing
        // twa to its bow: the apparent wind is their sum on the boat.
        command << "/usr/bin/python3 -c 'import math\n"
                << "a,w,b=" << c.twa << "," << c.tws << "," << bsp << "\n"
                << "x=w*math.sin(math.radians(a)); y=w*math.cos(math.radians(a))+b\n"
                << "print(\"%.2f kt|%.2f \\u00b0|%.2f kt\" % (math.hypot(x,y), math.degrees(math.atan2(x,y)), b*math.cos(math.radians(a))))'";
        // For 90 degrees and 12 kt the boat speed is 7.1, so x is 12 and y is 7.1: the apparent
        // wind is 13.94 kt at 59.39 degrees and the VMG is 0.00 kt.
        const std::string out = CommandOutput(command.str());
        // The speed texts are plain ASCII and can be narrowed character by character. The angle
        // carries a degree sign, so there Python's UTF-8 is widened instead.
        const std::string ours = std::string(t.aws.begin(), t.aws.end()) + "|";
        std::wstring awa = t.awa;
        EXPECT_EQ(out.substr(0, out.find('|') + 1), ours) << c.twa;
        EXPECT_EQ(Utf8ToWide(out.substr(out.find('|') + 1, out.rfind('|') - out.find('|') - 1)), awa) << c.twa;
        EXPECT_EQ(out.substr(out.rfind('|') + 1), std::string(t.vmg.begin(), t.vmg.end()) + "\n") << c.twa;
    }
}


// A track of three steps with every value set.
std::vector<RoutingPoint> Track()
{
    std::vector<RoutingPoint> track(3);
    for (std::size_t i = 0; i < track.size(); ++i) {
        RoutingPoint& p = track[i];
        // A quarter of a day is 06:00, so the steps start at 06:00, 07:00 and 08:00, and a step
        // ends at the time and place where the next one begins.
        p.startTime.dayCount = 45000.25 + double(i) / 24.0;
        p.time.dayCount = p.startTime.dayCount + 1.0 / 24.0;
        p.previousPosition = {float(-3.5 - 0.1 * double(i)), float(47.25 + 0.05 * double(i))};
        p.position = {float(-3.6 - 0.1 * double(i)), float(47.3 + 0.05 * double(i))};
        // The heading of -10 and the bearing of 725 lie outside 0 to 360, so the texts have to
        // wrap them: to 350.0 and 5.0 degrees in the first rows.
        p.heading = -10.0 + double(i);
        p.bearingAtStart = 725.0;
        // Speeds are held in metres per second: 3.0 is shown as 5.83 kt.
        p.boatSpeed = 3.0;
        p.windSpeed = 7.5;
        p.trueWindAngle = 95.0;
        p.sailName = L"M1J2";
    }
    return track;
}

TEST(CsvColumnChoice, TogglesReachConfigIniAndTheCsvHasExactlyTheChosenColumns)
{
    TempFolder folder("csvchoice");
    const IniFile config(folder / "Config.ini");
    AppSettings settings;
    CheckList list(RoutingExportRows(settings));
    ASSERT_EQ(list.Rows().size(), 26u);
    EXPECT_EQ(list.Rows()[0].key, L"BTW");
    EXPECT_EQ(list.Rows()[16].description, L"Set of Sails");
    EXPECT_EQ(list.Rows()[25].key, L"SWDIR");

    // The choices are made out of table order, yet the CSV header below runs TWA, HDG, BSP, Sails:
    // the columns follow the table, not the order of the clicks.
    const std::size_t chosen[] = {12, 13, 9, 16, 17};  // HDG, BSP, TWA, Sails, PRES
    for (std::size_t c : chosen)
        WriteRoutingExportChoice(settings, config, c, true);
    // Switching a column off stores 0 instead of removing the key, hence four entries with 1 and
    // one with 0.
    WriteRoutingExportChoice(settings, config, 17, false);
    WriteRoutingExportChoice(settings, config, 99, true);  // no such column: nothing
    const auto entries = ReadWithConfigParser(config.Path());
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->size(), 4u + 1u);
    for (const char* key : {"HDG", "BSP", "TWA", "Sails"})
        EXPECT_EQ(entries->at({"RoutingExport", key}), "1") << key;
    EXPECT_EQ(entries->at({"RoutingExport", "PRES"}), "0");
    EXPECT_TRUE(settings.RoutingExport.HDG && settings.RoutingExport.Sails);
    EXPECT_FALSE(settings.RoutingExport.PRES);
    EXPECT_TRUE(RoutingExportRows(settings)[13].checked);

    RoutingCsvOptions options;
    options.chosen = RoutingExportChoices(settings);
    options.sailSetLoaded = true;
    options.latLonFormat = 2;
    const std::filesystem::path csv = folder / "Routing.csv";
    // The temporary stream closes at the end of the statement, so the file is complete before
    // Python opens it.
    std::ofstream(csv, std::ios::binary) << RoutingCsvText(Track(), options);
    const std::vector<std::string> rows = PythonCsvRows(csv);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], "Time|LAT|LON|TWA|HDG|BSP|Sails");
    // A row carries the start of its step, from startTime and previousPosition. The padding blanks
    // belong to the CSV text; the results window drops them.
    EXPECT_EQ(rows[1], "16/03 - 06:00:00|47.250000|-3.500000|  95.0 \u00B0| 350.0 \u00B0|   5.83 kt|M1J2");
}

TEST(RoutingResults, OneRowPerPointWithTheCsvTexts)
{
    RoutingCsvOptions options;  // nothing chosen: the window shows every column
    options.latLonFormat = 2;
    const std::vector<std::wstring> columns = RoutingResultColumns(options);
    // Time, LAT and LON come first, so a column stands three places after its index in the export
    // rows: BTW goes from 0 to 3, HDG from 12 to 15, Sails from 16 to 19 and PRES from 17 to 20.
    ASSERT_EQ(columns.size(), 3u + 25u) << "no Sails without a sail set";
    EXPECT_EQ(columns[3], L"BTW");
    options.sailSetLoaded = true;
    ASSERT_EQ(RoutingResultColumns(options).size(), 29u);

    std::map<std::pair<int, int>, std::wstring> cells;
    // The first callback adds a row with its first cell and the second fills the remaining
    // columns, the order a list control needs.
    FillRoutingResults(
        Track(), options, [&](int row, const std::wstring& text) { cells[{row, 0}] = text; },
        [&](int row, int column, const std::wstring& text) { cells[{row, column}] = text; });
    // Checked before the lookups, because operator[] would add a cell for a missing key.
    EXPECT_EQ(cells.size(), 3u * 29u);
    EXPECT_EQ(cells[std::pair(0, 0)], L"16/03 - 06:00:00");
    // The third step starts at 47.35, which a float cannot hold exactly; the nearest one prints as
    // 47.349998.
    EXPECT_EQ(cells[std::pair(2, 1)], L"47.349998");
    EXPECT_EQ(cells[std::pair(1, 3)], L"5.0 \u00B0") << "leading blanks dropped";
    EXPECT_EQ(cells[std::pair(0, 15)], L"350.0 \u00B0");
    EXPECT_EQ(cells[std::pair(0, 19)], L"M1J2");
    // The track leaves the pressure unset, which shows as a dash before the unit.
    EXPECT_EQ(cells[std::pair(0, 20)], L"- hPa");
}

TEST(LogExclusions, RowsFromTheIdentifiersAndTheHeaderAlternates)
{
    CheckList list(RecordExclusionRows({{"$GPGSV", true}, {"$GPRMC", false}, {"!AIVDM", true}}));
    ASSERT_EQ(list.Rows().size(), 3u);
    EXPECT_EQ(list.Rows()[1].key, L"$GPRMC");
    EXPECT_EQ(list.Rows()[1].description, L"");
    EXPECT_EQ(list.CheckedKeys(), (std::vector<std::string>{"$GPGSV", "!AIVDM"}));
    // From a partly checked list a header click checks the rest; from a full one it clears the
    // list.
    list.HeaderClicked();
    EXPECT_EQ(list.CheckedKeys().size(), 3u);
    list.HeaderClicked();
    EXPECT_TRUE(list.CheckedKeys().empty());
    list.Set(1, true);
    // Row 7 does not exist and must be ignored, so row 1 alone is checked.
    list.Set(7, true);
    EXPECT_EQ(list.CheckedKeys(), (std::vector<std::string>{"$GPRMC"}));
    list.HeaderClicked();
    EXPECT_EQ(list.CheckedKeys().size(), 3u);
}

TEST(RecordComparison, StatisticsAgreeWithPythonStatistics)
{
    const double tws[] = {12.5, 14.0, 13.2, 15.8, 11.9};
    const double bsp[] = {6.1, 6.8, 6.5, 7.2, 5.9};
    const double awa[] = {38, 41, 40, 36, 44};
    std::vector<NavData> samples(5);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The samples are 22.5 s apart as fractions of a day, and four gaps make 90 s. Near 45000
        // days a double still resolves less than a microsecond, well inside the tolerance below.
        samples[i].sampleTime.dayCount = 45000.5 + double(i) * 22.5 / 86400.0;
        samples[i].cTWS = {tws[i], true};
        samples[i].BSP = {bsp[i], true};
        samples[i].AWA = {awa[i], true};
        // The second member tells whether the value is present. Sample 2 holds a number but is
        // marked absent, so it must stay out of the minimum, the mean and the count, which is then
        // 4.
        samples[i].VMG = {bsp[i] * 0.75, i != 2};  // one sample without VMG
        samples[i].polarBSPPercent = {bsp[i] / 7.0 * 100.0, true};
    }
    const RecordStatistics s = ComputeRecordStatistics(samples);
    EXPECT_EQ(s.samples, 5);
    EXPECT_NEAR(s.seconds, 90.0, 1e-4);

    // The script repeats the figures of the arrays above, so the two have to be changed together.
    // Its output order t, a, b, v is the one the loop below reads.
    const std::string script = "import statistics as s\n"
                               "t=[12.5,14.0,13.2,15.8,11.9]; b=[6.1,6.8,6.5,7.2,5.9]; a=[38,41,40,36,44]\n"
                               "v=[x*0.75 for i,x in enumerate(b) if i!=2]; p=[x/7.0*100 for x in b]\n"
                               "for l in (t,a,b,v): print('%.12f %.12f %.12f %d' % (min(l), s.mean(l), max(l), len(l)))\n"
                               "print('%.12f' % s.mean(p))\n";
    const auto out = CommandOutputWithInput("/usr/bin/python3 -", script);
    ASSERT_TRUE(out);
    std::istringstream in(*out);
    for (const SampleSpread* spread : {&s.tws, &s.awa, &s.bsp, &s.vmg}) {
        double minimum = 0, mean = 0, maximum = 0;
        int count = 0;
        in >> minimum >> mean >> maximum >> count;
        EXPECT_NEAR(spread->minimum, minimum, 1e-9);
        EXPECT_NEAR(spread->mean, mean, 1e-9);
        EXPECT_NEAR(spread->maximum, maximum, 1e-9);
        EXPECT_EQ(spread->count, count);
    }
    double polar = 0;
    in >> polar;
    EXPECT_NEAR(s.polarPercent.mean, polar, 1e-9);

    // A record without samples has a span of 0 and shows a dash where a spread has no value.
    const RecordStatistics empty = ComputeRecordStatistics({});
    const auto rows = ComparisonRows(s, empty);
    ASSERT_EQ(rows.size(), 2u + 12u + 1u);
    EXPECT_EQ(rows[1][0], L"Time span (s)");
    EXPECT_EQ(rows[1][1], L"90");
    EXPECT_EQ(rows[1][2], L"0");
    EXPECT_EQ(rows[2][0], L"TWS (kt) minimum");
    EXPECT_EQ(rows[2][1], L"11.9");
    EXPECT_EQ(rows[2][2], L"-");
    // The boat speeds average 6.5, and 6.5 / 7.0 is 92.857 per cent, shown as 92.9.
    EXPECT_EQ(rows.back()[1], L"92.9");
}

TEST(SmallWindows, SailNamesGapsAndComments)
{
    SailSet set;
    const std::size_t before = set.configs.size();
    struct Name {
        const wchar_t* name;
        bool accepted;
    };
    // The names go into one set in turn, so the last is refused because the second was accepted.
    const Name names[] = {
        {L"M1J3", true}, {L"Code 0 + full main", true}, {L"", false},
        {L"M1\tJ3", false},  // a TAB splits the file's first line
        {L"M1\r", false},    {L"J\nJ", false},
        {L"Code 0 + full main", false},  // already in the set
    };
    for (const auto& n : names)
        EXPECT_EQ(AddSailNamed(set, n.name), n.accepted) << int(n.name[0]);
    ASSERT_EQ(set.configs.size(), before + 2u);
    EXPECT_EQ(set.configs.back().name, L"Code 0 + full main");

    TempFolder folder("gap");
    const IniFile config(folder / "Config.ini");
    double gap = 1.0;
    struct Gap {
        const wchar_t* text;
        bool accepted;
        double value;
    };
    // The value is the gap expected after the call. The cases share one gap and run in order, so
    // the refused texts must leave 0.75 from the last accepted one.
    const Gap gaps[] = {{L"2.5", true, 2.5}, {L" 0 ", true, 0.0}, {L"-0", true, 0.0}, {L"0,75", true, 0.75},
                        {L"-1", false, 0.75}, {L"inf", false, 0.75}, {L"", false, 0.75}, {L"1 M", false, 0.75}};
    for (const auto& g : gaps) {
        EXPECT_EQ(ApplyLateralGap(g.text, gap, config), g.accepted) << g.text;
        EXPECT_EQ(gap, g.value) << g.text;
        // Minus zero compares equal to zero, so the check above cannot see it; the sign bit shows
        // that "-0" was stored as a plain 0.
        EXPECT_FALSE(std::signbit(gap)) << g.text;
    }
    // Opened anew, so the value comes from the file, and the refused texts have not overwritten
    // it.
    EXPECT_NEAR(IniFile(folder / "Config.ini").ReadDouble(L"Route", L"LateralGap", -1), 0.75, 1e-12);

    EXPECT_TRUE(AcceptableBoatComment(L"Offshore, reefed"));
    // 255 characters is the longest comment accepted; a line break is refused in a short text too.
    EXPECT_TRUE(AcceptableBoatComment(std::wstring(255, L'x')));
    EXPECT_FALSE(AcceptableBoatComment(std::wstring(256, L'x')));
    EXPECT_FALSE(AcceptableBoatComment(L"two\nlines"));
}

} // namespace
