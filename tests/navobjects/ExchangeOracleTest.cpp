// Our GPX and KML files read by independent tools (gpsbabel, OGR's GPX and
// KML drivers, xmllint), and theirs read by us.
#include "navobjects/BarrierSet.h"
#include "navobjects/GpxFileSets.h"
#include "navobjects/Route.h"
#include "navobjects/ShapeList.h"
#include "navobjects/UserMarks.h"
#include "NavObjectsTestSupport.h"
#include "support/GpxTools.h"
#include "support/ShellCommand.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

namespace fs = std::filesystem;

namespace {

using gpxtools::BabelPoints;
using gpxtools::Output;
using gpxtools::OgrPoints;
using gpxtools::Q;
using gpxtools::RunTool;

// The size check returns before the loop could index past the shorter list, but it ends only this
// helper, not the calling test. The tolerance is about 0.1 m of latitude. It is finer than the
// 3.8e-6 step of floats between 32 and 64, so there the very same float must come back.
void ExpectSamePositions(const std::vector<LonLat>& got, const std::vector<LonLat>& want, const std::string& what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].lon, want[i].lon, 1e-6) << what << " " << i;
        EXPECT_NEAR(got[i].lat, want[i].lat, 1e-6) << what << " " << i;
    }
}

const std::vector<LonLat> kPoints = {{2.372814f, 51.042877f}, {-4.48f, 47.25f}, {-1.5f, 46.125f}, {-61.0f, 14.5f}};

// The tools come with scripts/setup (scripts/packages/navobjects.txt).
void ExpectTools()
{
    // A missing tool is a failure, not a skip. The assertion leaves only this function, so the
    // tests wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well.
    for (const char* tool : {"gpsbabel", "ogrinfo", "ogr2ogr", "xmllint"})
        ASSERT_EQ(RunTool(std::string("command -v ") + tool).status, 0) << tool << " missing: run scripts/setup";
}

} // namespace

TEST(ExchangeOracle, OurFilesAreWellFormedAndReadByGpsbabelAndOgr)
{
    ASSERT_NO_FATAL_FAILURE(ExpectTools());
    TempHome home;
    Route route;
    route.Points = kPoints;
    const fs::path gpx = home.path() / "Trip.gpx", kml = home.path() / "Trip.kml";
    ASSERT_TRUE(route.WriteGpx(gpx));
    ASSERT_TRUE(route.WriteKml(kml));

    UserMarks marks;
    marks.FilePath = home.path() / "Marks.gpx";
    marks.Points = kPoints;
    // An ampersand and angle brackets, which XML must have escaped, an empty name, and a letter
    // outside ASCII.
    marks.Names = {L"A & B", L"", L"Île d'Yeu", L"<c>"};
    ASSERT_TRUE(marks.WriteGpx());

    BarrierSet barriers;
    barriers.Lines = {kPoints, {kPoints[0], kPoints[1]}};
    barriers.LineNames = {L"Shoal", L"Rocks"};
    const fs::path barrierFile = home.path() / "All.gpx";
    ASSERT_TRUE(barriers.ExportAllGpx(barrierFile));

    ShapeList shapes(home.path() / "Objects.xml");
    shapes.Add(std::make_unique<Figure>(kPoints[0]));
    ASSERT_TRUE(shapes.Save());

    // xmllint returns a non-zero status for a file that is not well-formed. For the shapes this is
    // the only check, as their format is no exchange format the other tools are asked to read.
    for (const fs::path& f : {gpx, kml, marks.FilePath, barrierFile, shapes.FilePath})
        EXPECT_EQ(RunTool("xmllint --noout " + Q(f)).status, 0) << f;

    ExpectSamePositions(OgrPoints(gpx, "route_points"), kPoints, "OGR GPX route");
    ExpectSamePositions(OgrPoints(marks.FilePath, "waypoints"), kPoints, "OGR GPX waypoints");
    ExpectSamePositions(OgrPoints(kml), kPoints, "OGR KML");
    // OGR lists the points of all routes in one layer, one route after the other, so the two
    // barriers are expected as 4 + 2 = 6 points in a row.
    auto barrierPoints = kPoints;
    barrierPoints.push_back(kPoints[0]);
    barrierPoints.push_back(kPoints[1]);
    ExpectSamePositions(OgrPoints(barrierFile, "route_points"), barrierPoints, "OGR GPX barriers");

    // The filter turns route points into waypoints, so that both GPX files can be compared as
    // plain points; the marks are waypoints already.
    ExpectSamePositions(BabelPoints("gpx", gpx, "-x transform,wpt=rte"), kPoints, "gpsbabel GPX route");
    ExpectSamePositions(BabelPoints("gpx", marks.FilePath), kPoints, "gpsbabel GPX waypoints");
    ExpectSamePositions(BabelPoints("kml", kml), kPoints, "gpsbabel KML");

    // The names survive too.
    const Output names = RunTool("ogrinfo -ro -al -q " + Q(marks.FilePath));
    // Searched in its plain form: the escaped ampersand in the file must be decoded to a single
    // character again.
    EXPECT_NE(names.text.find("A & B"), std::string::npos);
    EXPECT_NE(names.text.find("Île d'Yeu"), std::string::npos);
}

TEST(ExchangeOracle, FilesOfGpsbabelAndOgrAreReadByUs)
{
    ASSERT_NO_FATAL_FAILURE(ExpectTools());
    TempHome home;
    const fs::path csv = home.path() / "points.csv";
    {
        std::string text = "lat,lon,name\n";
        // std::to_string writes six decimals, an error of at most 5e-7 degrees, half of what the
        // comparison allows.
        for (size_t i = 0; i < kPoints.size(); ++i)
            text += std::to_string(kPoints[i].lat) + "," + std::to_string(kPoints[i].lon) + ",P" + std::to_string(i) + "\n";
        WriteText(csv, text);
    }
    // WKT puts the longitude first, unlike the CSV above. The geometry is quoted because its
    // points are separated by commas, which would otherwise split the field.
    std::string line = "WKT,name\n\"LINESTRING (";
    std::string points = "WKT,name\n";
    for (size_t i = 0; i < kPoints.size(); ++i) {
        const std::string xy = std::to_string(kPoints[i].lon) + " " + std::to_string(kPoints[i].lat);
        line += (i ? "," : "") + xy;
        points += "\"POINT (" + xy + ")\",P" + std::to_string(i) + "\n";
    }
    line += ")\",Leg\n";
    WriteText(home.path() / "line.csv", line);
    WriteText(home.path() / "pts.csv", points);

    const fs::path babelRoute = home.path() / "babel-route.gpx", babelMarks = home.path() / "babel-marks.gpx",
                   babelKml = home.path() / "babel.kml", ogrRoute = home.path() / "ogr-route.gpx",
                   ogrMarks = home.path() / "ogr-marks.gpx", ogrKml = home.path() / "ogr.kml";
    // The filter builds a route from the waypoints and, with del, drops the waypoints themselves,
    // so the file holds the positions only as a route.
    ASSERT_EQ(RunTool("gpsbabel -i unicsv -f " + Q(csv) + " -x transform,rte=wpt,del -o gpx -F " + Q(babelRoute)).status, 0);
    ASSERT_EQ(RunTool("gpsbabel -i unicsv -f " + Q(csv) + " -o gpx,gpxver=1.1 -F " + Q(babelMarks)).status, 0);
    ASSERT_EQ(RunTool("gpsbabel -i unicsv -f " + Q(csv) + " -o kml -F " + Q(babelKml)).status, 0);
    // FORCE_GPX_ROUTE has the line written as a route rather than a track, and -select name keeps
    // the WKT column from being carried along as an attribute.
    ASSERT_EQ(RunTool("ogr2ogr -f GPX -nlt LINESTRING -lco FORCE_GPX_ROUTE=YES -select name " + Q(ogrRoute) + " " +
                  Q(home.path() / "line.csv")).status, 0);
    ASSERT_EQ(RunTool("ogr2ogr -f GPX -nlt POINT -select name " + Q(ogrMarks) + " " + Q(home.path() / "pts.csv")).status, 0);
    ASSERT_EQ(RunTool("ogr2ogr -f KML -nlt POINT " + Q(ogrKml) + " " + Q(home.path() / "pts.csv")).status, 0);

    for (const fs::path& f : {babelRoute, ogrRoute}) {
        Route r;
        r.ReadGpx(f);
        ExpectSamePositions(r.Points, kPoints, f.filename().string());
    }
    // These KML files hold separate placemarks with points, which must become the route's points
    // in file order.
    for (const fs::path& f : {babelKml, ogrKml}) {
        Route r;
        r.ReadKml(f);
        ExpectSamePositions(r.Points, kPoints, f.filename().string());
    }
    for (const fs::path& f : {babelMarks, ogrMarks}) {
        UserMarks marks;
        marks.Load(f);
        ExpectSamePositions(marks.Points, kPoints, f.filename().string());
        ASSERT_EQ(marks.Names.size(), kPoints.size());
        // The name made from index 3 shows that names stay with their points.
        EXPECT_EQ(marks.Names[3], L"P3");
    }
    // Their routes as barriers and traffic-separation areas.
    BarrierSet barriers;
    barriers.ReadGpx(ogrRoute);
    // One route gives one barrier line, named by the CSV's name column.
    ASSERT_EQ(barriers.Lines.size(), 1u);
    ExpectSamePositions(barriers.Lines[0], kPoints, "barrier");
    EXPECT_EQ(barriers.LineNames[0], L"Leg");
    TssFileSet tss;
    tss.ReadGpx(babelRoute);
    ASSERT_EQ(tss.Lines.size(), 1u);
    ExpectSamePositions(tss.Lines[0], kPoints, "tss");
}
