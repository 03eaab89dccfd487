// CSV, GPX and KML exports of a routing and the trace files, read back by
// Python's csv module, gpsbabel, OGR's GPX and KML drivers and xmllint.
#include "core/FileNames.h"
#include "core/FileUtilities.h"
#include "routing/RoutingCsv.h"
#include "routing/RoutingRouteFile.h"
#include "routing/TraceGpx.h"
#include "support/FileBytes.h"
#include "support/GpxTools.h"
#include "support/PythonCsv.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Builds a step that lasts one hour from startDay, counted in days. The position and its drawn
// twin get the same value, so a test sees a difference between them only where it sets one itself.
RoutingPoint Step(double startDay, LonLat from, LonLat to)
{
    RoutingPoint p;
    p.startTime.SetDayCount(startDay);
    p.time.SetDayCount(startDay + 1.0 / 24);
    p.previousPosition = p.previousPositionDrawn = from;
    p.position = p.positionDrawn = to;
    return p;
}

// Three steps from 1 October 2024 08:00 UTC.
std::vector<RoutingPoint> Track()
{
    // The arguments run day, month, year, then the time of day: 1, 10, 2024, 8 is 1 October at
    // 08:00.
    const double t = DayCountFromFields(1, 10, 2024, 8, 0, 0, 0);
    // Each step begins where and when the one before ended. The coordinates are multiples of 1/16
    // and so exact in a float, which lets the tests compare printed digits: 47.5625 comes out as
    // 47.562500.
    std::vector<RoutingPoint> track = {Step(t, {-3.5f, 47.5f}, {-3.375f, 47.5625f}),
                                       Step(t + 1.0 / 24, {-3.375f, 47.5625f}, {-3.25f, 47.625f}),
                                       Step(t + 2.0 / 24, {-3.25f, 47.625f}, {-3.125f, 47.75f})};
    return track;
}

bool XmlWellFormed(const std::filesystem::path& file)
{
    // With --noout xmllint prints no document, and its exit status is 0 only if the file parses.
    return gpxtools::RunTool("xmllint --noout " + gpxtools::Q(file)).status == 0;
}

} // namespace

TEST(RoutingCsv, PythonReadsTheColumnsAndTheirTexts)
{
    if (!ToolExists("/usr/bin/python3")) GTEST_SKIP() << "python3 missing";
    TempFolder folder("csv");
    std::vector<RoutingPoint> track = Track();
    // Both angles lie outside 0 to 360 and must come out folded: -10 as 350.0 and 725 as 725 - 720
    // = 5.0 in the first row.
    track[0].heading = -10;
    track[0].bearingAtStart = 725;
    track[0].boatSpeed = 3.0;  // 5.83 kt
    // Pressure is set on the first step only and humidity on the second only, so the other cells
    // show the dash that stands for an absent value. TEMP is chosen but set on no step.
    track[0].Weather(StepWeather::Pressure) = {true, 1013.25};
    track[1].Weather(StepWeather::Humidity) = {true, 81.6};
    track[0].engineOn = true;
    track[0].sailName = L"Génois";

    RoutingCsvOptions o;
    // Columns are switched on by key, not by index, so the test does not depend on their places in
    // the table. A key that matched nothing would be missing from the header compared below.
    for (const char* key : {"BTW", "ENG", "HDG", "BSP", "Sails", "PRES", "HUMID", "TEMP"})
        for (std::size_t c = 0; c < RoutingCsvColumnCount; ++c)
            if (std::string(RoutingCsvColumns[c].key) == key) o.chosen[c] = true;
    o.sailSetLoaded = true;
    o.latLonFormat = 2;
    // The offset is in days: 2.0 / 24 turns 08:00 UTC into the 10:00 of the first row.
    o.timeZoneOffset = 2.0 / 24;
    o.engineText = L"Moteur";
    o.sailingText = L"Voile";
    const std::string text = RoutingCsvText(track, o);
    ASSERT_TRUE(ReplaceFileContents(folder / "r.csv", text));
    EXPECT_NE(text.back(), '\n');  // the arrival line has no line end
    EXPECT_NE(text.find("\r\n"), std::string::npos);

    const auto rows = PythonCsvRows(folder / "r.csv");
    // Header, three steps and the arrival line make five rows.
    ASSERT_EQ(rows.size(), track.size() + 2);
    // The bars come from the helper that joins the fields Python read; the file itself separates
    // them with semicolons, as the raw text further down shows.
    EXPECT_EQ(rows[0], "Time|LAT|LON|BTW|ENG|HDG|BSP|Sails|PRES|HUMID|TEMP");
    EXPECT_EQ(rows[1], "01/10 - 10:00:00|47.500000|-3.500000|   5.0 °|Moteur| 350.0 °|   5.83 kt|Génois|"
                       "1013.2 hPa|- %|- °C");
    // rfind with position 0 can match only at the start, so this checks the beginning of the row.
    // The second step has no engine and no heading set, hence the sailing text and 0.0.
    EXPECT_EQ(rows[2].rfind("01/10 - 11:00:00|47.562500|-3.375000|   0.0 °|Voile|   0.0 °", 0), 0u) << rows[2];
    EXPECT_NE(rows[2].find("|    82 %|"), std::string::npos) << rows[2];
    // The arrival holds just a time and a position: 08:00 plus three steps of an hour plus the
    // offset of two gives 13:00.
    EXPECT_EQ(rows[4], "01/10 - 13:00:00|47.750000|-3.125000");
    // Each step's row has as many fields as the header.
    for (std::size_t r = 1; r + 1 < rows.size(); ++r)
        EXPECT_EQ(std::count(rows[r].begin(), rows[r].end(), '|'), std::count(rows[0].begin(), rows[0].end(), '|'))
            << rows[r];

    // A routing's track closes on a step of no length at the arrival: its
    // row is the arrival, given once.
    std::vector<RoutingPoint> routed = track;
    routed.push_back(Step(track.back().time.dayCount, track.back().position, track.back().position));
    // Step() made this one an hour long; setting its end back to its start gives it no duration as
    // well as no length.
    routed.back().time = routed.back().startTime;
    ASSERT_TRUE(ReplaceFileContents(folder / "routed.csv", RoutingCsvText(routed, o)));
    EXPECT_NE(RoutingCsvText(routed, o).back(), '\n');
    const auto routedRows = PythonCsvRows(folder / "routed.csv");
    // Header and four steps: no separate arrival line follows, so the count is one less than above
    // for the same number of steps.
    ASSERT_EQ(routedRows.size(), routed.size() + 1);
    EXPECT_EQ(routedRows.back().rfind("01/10 - 13:00:00|47.750000|-3.125000|   0.0 °|Voile|", 0), 0u)
        << routedRows.back();

    // Without a sail set there is no Sails column; without columns three
    // fields; format 3 leaves LAT and LON empty; format 0 and 1 give the
    // degree forms.
    o.sailSetLoaded = false;
    // The Sails column is still chosen here, so it is the missing sail set alone that removes it.
    // The 46 characters are the 44 of the header and its line end.
    EXPECT_EQ(RoutingCsvText(track, o).substr(0, 46), "Time;LAT;LON;BTW;ENG;HDG;BSP;PRES;HUMID;TEMP\r\n");
    o.chosen = {};
    o.latLonFormat = 3;
    const std::string plain = RoutingCsvText(track, o);
    EXPECT_EQ(plain.substr(0, 34), "Time;LAT;LON\r\n01/10 - 10:00:00;;\r\n");
    // The 19 characters take in the line feed before the arrival, which shows that it stands on a
    // line of its own.
    EXPECT_EQ(plain.substr(plain.size() - 19), "\n01/10 - 13:00:00;;");
    o.latLonFormat = 1;
    // The degree sign is the single byte B0 in the raw text. The N after it is no hex digit, so
    // the escape ends there.
    EXPECT_NE(RoutingCsvText(track, o).find("47\xB0N 30'00\""), std::string::npos);
    // An empty track gives no text at all, not even the header.
    EXPECT_TRUE(RoutingCsvText({}, o).empty());
}

TEST(RoutingAsRoute, GpsbabelAndOgrReadTheGpxAndKml)
{
    if (!ToolExists("gpsbabel") || !ToolExists("ogrinfo") || !ToolExists("xmllint")) GTEST_SKIP() << "tools missing";
    TempFolder folder("rtgpx");
    std::vector<RoutingPoint> track = Track();
    const std::vector<LonLat> route = {{-3.5f, 47.5f}, {-3.125f, 47.75f}};
    const auto gpx = folder / "Passage 1.gpx";
    ASSERT_TRUE(WriteRoutingGpx(gpx, track, route, 2.0 / 24));
    EXPECT_TRUE(XmlWellFormed(gpx));
    // The filter turns the route's points into waypoints, so that the helper can list them. Four
    // are expected: one for each step and one for the arrival.
    const auto babel = gpxtools::BabelPoints("gpx", gpx, "-x transform,wpt=rte");
    ASSERT_EQ(babel.size(), 4u);
    EXPECT_FLOAT_EQ(babel[1].lon, -3.375f);
    EXPECT_FLOAT_EQ(babel[3].lat, 47.75f);
    const auto ogr = gpxtools::OgrPoints(gpx, "route_points");
    ASSERT_EQ(ogr.size(), 4u);
    EXPECT_FLOAT_EQ(ogr[2].lat, 47.625f);
    const std::string text = ReadText(gpx);
    EXPECT_NE(text.find("<name>Passage 1</name>"), std::string::npos);
    // Names carry local time: 08:00 UTC with the offset of two hours is 10:00.
    EXPECT_NE(text.find("<name>2024-10-01 10:00</name>"), std::string::npos);
    EXPECT_NE(text.find("<name>2024-10-01 13:00</name>"), std::string::npos);  // the arrival, local, dated as the others
    EXPECT_NE(text.find("xmlns:corvane="), std::string::npos);

    // A step ending where the one before ended is left out of the GPX, not
    // of the KML; a route of one point has no arrival position.
    track[2].positionDrawn = track[1].positionDrawn;
    ASSERT_TRUE(WriteRoutingGpx(gpx, track, {route[0]}, 0));
    // Two points remain: three steps less the one left out, and no arrival.
    EXPECT_EQ(gpxtools::BabelPoints("gpx", gpx, "-x transform,wpt=rte").size(), 2u);
    const auto kml = folder / "Passage 1.kml";
    ASSERT_TRUE(WriteRoutingKml(kml, track, route, 0));
    EXPECT_TRUE(XmlWellFormed(kml));
    const auto kmlPoints = gpxtools::OgrPoints(kml);
    ASSERT_EQ(kmlPoints.size(), 4u);
    EXPECT_FLOAT_EQ(kmlPoints[3].lon, -3.125f);
    // The KML name keeps the file's extension, while the GPX name above drops it.
    EXPECT_NE(ReadText(kml).find("<name>Passage 1.kml</name>"), std::string::npos);
    ASSERT_TRUE(WriteRoutingKml(kml, track, {route[0]}, 0));
    EXPECT_EQ(gpxtools::OgrPoints(kml).size(), 3u);
    // With an offset of 0 the names are in UTC, so the end of the last step reads 11:00 and not
    // 13:00.
    EXPECT_NE(ReadText(kml).find("<name>2024-10-01 11:00</name>"), std::string::npos);

    // The folder does not exist: the writer reports failure and does not create it.
    EXPECT_FALSE(WriteRoutingGpx(folder / "missing" / "x.gpx", track, route, 0));
    struct Kind {
        const char* name;
        RouteFileKind kind;
    };
    // The extension must match in case, be the last one, follow a dot and belong to the file
    // itself, not to a folder on its path.
    for (const Kind& k : {Kind{"a.gpx", RouteFileKind::Gpx}, Kind{"a.kml", RouteFileKind::Kml},
                          Kind{"a.GPX", RouteFileKind::None}, Kind{"a.gpx.txt", RouteFileKind::None},
                          Kind{"gpx", RouteFileKind::None}, Kind{"dir.kml/a", RouteFileKind::None}})
        EXPECT_EQ(RouteFileKindOf(k.name), k.kind) << k.name;
}

TEST(TraceGpx, ExportedTraceIsReadBackAndAGpsbabelTraceImports)
{
    if (!ToolExists("gpsbabel") || !ToolExists("xmllint")) GTEST_SKIP() << "tools missing";
    TempFolder folder("trace");
    const std::vector<LonLat> trace = {{-4.5f, 48.3f}, {-4.45f, 48.31f}, {-4.4f, 48.35f}};
    const auto file = folder / "2026-03-14.gpx";
    ASSERT_TRUE(WriteTraceGpx(file, trace));
    EXPECT_TRUE(XmlWellFormed(file));
    EXPECT_EQ(gpxtools::BabelPoints("gpx", file, "-x transform,wpt=rte").size(), 3u);
    EXPECT_NE(ReadText(file).find("<name>2026-03-14</name>"), std::string::npos);
    EXPECT_NE(ReadText(file).find("<name>2</name>"), std::string::npos);
    const auto back = ReadTraceGpx(file);
    ASSERT_EQ(back.size(), 3u);
    // An exact comparison: the exported text must hold enough digits to give back the same float.
    EXPECT_EQ(back[2].lat, 48.35f);

    // A route written by gpsbabel from a CSV list of points.
    folder.Write("points.csv", "lat,lon,name\n48.1,-4.2,A\n48.2,-4.1,B\n48.3,-4.0,C\n");
    const auto made = folder / "babel.gpx";
    int status = -1;
    // The CSV is read as waypoints, and the filter makes a route of them because ReadTraceGpx
    // takes its points from an rte.
    CommandOutput("gpsbabel -r -i unicsv -f '" + (folder / "points.csv").string() + "' -x transform,rte=wpt -o gpx -F '" +
                      made.string() + "' 2>/dev/null",
                  &status);
    const auto imported = ReadTraceGpx(made);
    ASSERT_EQ(imported.size(), 3u) << ReadText(made);
    EXPECT_FLOAT_EQ(imported[1].lon, -4.1f);

    // Points without a usable lat or lon are skipped, not taken as (0, 0);
    // a file with no rte gives nothing.
    folder.Write("odd.gpx", "<gpx><rte><rtept lat=\"1\" lon=\"2\"/><rtept lat=\"x\" lon=\"2\"/><rtept lon=\"3\"/>"
                            "<rtept lat=\"5\" lon=\"6\"/></rte><rte><rtept lat=\"9\" lon=\"9\"/></rte></gpx>");
    const auto odd = ReadTraceGpx(folder / "odd.gpx");
    // Two of the first route's four points are dropped, and the second route's point at (9, 9) is
    // not added: only the first rte is read.
    ASSERT_EQ(odd.size(), 2u);
    EXPECT_EQ(odd[1].lon, 6.0f);
    folder.Write("none.gpx", "<gpx><trk/></gpx>");
    EXPECT_TRUE(ReadTraceGpx(folder / "none.gpx").empty());
    // Unfinished XML gives an empty trace, as a file without a route does.
    folder.Write("bad.gpx", "<gpx><rte>");
    EXPECT_TRUE(ReadTraceGpx(folder / "bad.gpx").empty());
}

TEST(TraceGpx, ProposedNamesFollowTheDaysFiles)
{
    struct Case {
        std::vector<const char*> files;
        const char* proposed;
    };
    // The plain name is proposed while it is free, even if numbered files exist. After that comes
    // the highest number plus one, so 1 and 3 give 4 and the gap is not filled. Other extensions,
    // .GPX in capitals, a number too large for 32 bits and a name with extra letters do not count.
    const Case cases[] = {
        {{}, "2026-03-14.gpx"},
        {{"2026-03-14 - 1.gpx"}, "2026-03-14.gpx"},
        {{"2026-03-14.gpx", "2026-03-14 - 1.gpx", "2026-03-14 - 3.gpx"}, "2026-03-14 - 4.gpx"},
        {{"2026-03-14.gpx", "2026-03-14 - 5.txt", "2026-03-14 - 6.GPX", "2026-03-14 - 1.gpx"}, "2026-03-14 - 2.gpx"},
        {{"2026-03-14.gpx", "2026-03-14 - 99999999999.gpx", "2026-03-14x.gpx"}, "2026-03-14 - 1.gpx"},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps the files of one from counting in the next. They are
        // empty, since only their names matter.
        TempFolder folder("traces");
        for (const char* f : c.files) folder.Write(f, "");
        EXPECT_EQ(ProposeTraceFileName(folder.path(), "2026-03-14"), c.proposed);
    }
}
