/*
 * Checks how Route writes and reads GPX and KML files. The two writer tests compare the whole text
 * with a literal and then read the file back into a second Route. The reader test runs a table of
 * small documents, where the file extension decides which reader is called. The last test limits
 * the file size to make both writers fail and looks at what is left in the folder.
 */
#include "navobjects/Route.h"

#include "core/ChartFolderLists.h"
#include "NavObjectsTestSupport.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(RouteFiles, GpxIsWrittenAsTheFileFormatHasIt)
{
    TempHome home;
    Route r;
    // Points are given as longitude, latitude, while GPX writes the latitude first. The last one
    // has a latitude of 0, which must come out as a plain "0".
    r.Points = {{2.372814f, 51.042877f}, {-4.48f, 47.25f}, {0.1f, 0.0f}};
    const fs::path file = home.path() / "Trip.gpx";
    ASSERT_TRUE(r.WriteGpx(file));
    // The route name is the file name without its extension, and the points are numbered from 0.
    // Coordinates have nine significant digits with trailing zeros dropped: 0.1f becomes
    // 0.100000001, but 47.25 stays short.
    const std::string expected = std::string(
        "<?xml version=\"1.0\"?>\n"
        "<gpx version=\"1.1\" creator=\"Corvane\" xmlns=\"http://www.topografix.com/GPX/1/1\" xmlns:corvane=\"") +
        CorvaneXmlNamespace +
        "\">\n"
        "\t<rte>\n"
        "\t\t<name>Trip</name>\n"
        "\t\t<rtept lat=\"51.0428772\" lon=\"2.37281394\">\n"
        "\t\t\t<name>0</name>\n"
        "\t\t\t<sym>Waypoint</sym>\n"
        "\t\t\t<type>WPT</type>\n"
        "\t\t</rtept>\n"
        "\t\t<rtept lat=\"47.25\" lon=\"-4.48000002\">\n"
        "\t\t\t<name>1</name>\n"
        "\t\t\t<sym>Waypoint</sym>\n"
        "\t\t\t<type>WPT</type>\n"
        "\t\t</rtept>\n"
        "\t\t<rtept lat=\"0\" lon=\"0.100000001\">\n"
        "\t\t\t<name>2</name>\n"
        "\t\t\t<sym>Waypoint</sym>\n"
        "\t\t\t<type>WPT</type>\n"
        "\t\t</rtept>\n"
        "\t</rte>\n"
        "</gpx>\n";
    EXPECT_EQ(ReadText(file), expected);

    Route back;
    back.ReadGpx(file);
    ASSERT_EQ(back.Points.size(), 3u);
    // Compares without a tolerance: nine significant digits identify a float uniquely, so the GPX
    // round trip must lose nothing.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back.Points[i].lon, r.Points[i].lon);
        EXPECT_EQ(back.Points[i].lat, r.Points[i].lat);
    }
}

TEST(RouteFiles, KmlIsWrittenWithAValidRootAndReadBack)
{
    TempHome home;
    Route r;
    r.Points = {{2.372814f, 51.042877f}, {-4.48f, 47.25f}};
    const fs::path file = home.path() / "Trip.kml";
    ASSERT_TRUE(r.WriteKml(file));
    // Here the name keeps its extension, unlike in GPX. Each point appears twice, as a placemark
    // of its own and as a tuple in the line, in the order longitude, latitude, height, with six
    // decimals. A space follows each tuple, including the last.
    const std::string expected =
        "<?xml version=\"1.0\"?>\n"
        "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
        "\t<Document>\n"
        "\t\t<Folder>\n"
        "\t\t\t<name>Trip.kml</name>\n"
        "\t\t\t<Placemark>\n"
        "\t\t\t\t<styleUrl>#MarkerStyle</styleUrl>\n"
        "\t\t\t\t<name>WP 0</name>\n"
        "\t\t\t\t<Point>\n"
        "\t\t\t\t\t<coordinates>2.372814,51.042877,0</coordinates>\n"
        "\t\t\t\t</Point>\n"
        "\t\t\t</Placemark>\n"
        "\t\t\t<Placemark>\n"
        "\t\t\t\t<styleUrl>#MarkerStyle</styleUrl>\n"
        "\t\t\t\t<name>WP 1</name>\n"
        "\t\t\t\t<Point>\n"
        "\t\t\t\t\t<coordinates>-4.480000,47.250000,0</coordinates>\n"
        "\t\t\t\t</Point>\n"
        "\t\t\t</Placemark>\n"
        "\t\t\t<Placemark>\n"
        "\t\t\t\t<name>Trip.kml</name>\n"
        "\t\t\t\t<LineString>\n"
        "\t\t\t\t\t<tessellate>1</tessellate>\n"
        "\t\t\t\t\t<coordinates>2.372814,51.042877,0 -4.480000,47.250000,0 </coordinates>\n"
        "\t\t\t\t</LineString>\n"
        "\t\t\t</Placemark>\n"
        "\t\t</Folder>\n"
        "\t</Document>\n"
        "</kml>\n";
    EXPECT_EQ(ReadText(file), expected);

    Route back;
    back.ReadKml(file);  // the line placemark has no Point and adds nothing
    ASSERT_EQ(back.Points.size(), 2u);
    // KML keeps six decimals, so the comparison needs a tolerance, where the GPX one does not.
    EXPECT_NEAR(back.Points[0].lon, 2.372814, 1e-6);
    EXPECT_NEAR(back.Points[1].lat, 47.25, 1e-6);

    // 1000 points: every tuple in the line.
    r.Points.clear();
    // The last longitude is 999 * 0.001, so the final tuple starts with 0.999000.
    for (int i = 0; i < 1000; ++i) r.Points.push_back({i * 0.001f, 45.0f});
    ASSERT_TRUE(r.WriteKml(file));
    back.ReadKml(file);
    EXPECT_EQ(back.Points.size(), 1000u);
    const std::string text = ReadText(file);
    // The reader takes its points from the placemarks and would not notice a line cut short.
    // Finding the last tuple right before the closing tag shows that the text was written to its
    // end.
    EXPECT_NE(text.find("0.999000,45.000000,0 </coordinates>"), std::string::npos);
}

TEST(RouteFiles, ReadersTakeWhatTheFormatsAllow)
{
    TempHome home;
    // The expected points are longitude first, so lat 1 and lon 2 in a document are {2, 1} here.
    struct Case {
        const char* what;
        const char* file;
        const char* text;
        std::vector<LonLat> points;
    };
    // The root name is case-sensitive, so GPX in capitals gives no points. Only neighbouring
    // duplicates are merged: 2,1 twice and then 3,1 leaves two points. For KML the folder with the
    // most points wins, 3 against 2 in the first case. Each Point gives one position, so "7,7,0
    // 8,8,0" counts as 7,7, and the height may be left out. Placemarks outside a folder are not
    // read.
    const Case cases[] = {
        {"comma as decimal point", "a.gpx",
         R"(<gpx><rte><rtept lat="47,5" lon=" -3,25"/><rtept lat="48" lon="-3"/></rte></gpx>)",
         {{-3.25f, 47.5f}, {-3.0f, 48.0f}}},
        {"only the first rte", "b.gpx",
         R"(<gpx><rte><rtept lat="1" lon="2"/></rte><rte><rtept lat="3" lon="4"/></rte></gpx>)", {{2, 1}}},
        {"runs shrink to one point", "c.gpx",
         R"(<gpx><rte><rtept lat="1" lon="2"/><rtept lat="1" lon="2"/><rtept lat="1" lon="3"/></rte></gpx>)",
         {{2, 1}, {3, 1}}},
        {"a point without a number is skipped", "d.gpx",
         R"(<gpx><rte><rtept lat="x" lon="2"/><rtept lon="2"/><rtept lat="1e99" lon="5"/><rtept lat="1" lon="2"/></rte></gpx>)",
         {{2, 1}}},
        {"trailing text ignored", "e.gpx", R"(<gpx><rte><rtept lat="12.5N" lon="3.0abc"/></rte></gpx>)", {{3, 12.5f}}},
        {"another root", "f.gpx", R"(<GPX><rte><rtept lat="1" lon="2"/></rte></GPX>)", {}},
        {"not XML", "g.gpx", "<gpx><rte>", {}},
        {"the biggest folder", "a.kml",
         R"(<kml><Document>
             <Folder><Placemark><Point><coordinates>1,1,0</coordinates></Point></Placemark>
                     <Placemark><Point><coordinates>2,2,0</coordinates></Point></Placemark></Folder>
             <Folder><Placemark><Point><coordinates>5,5</coordinates></Point></Placemark>
                     <Placemark><Point><coordinates> 6.5, 6</coordinates></Point></Placemark>
                     <Placemark><Point><coordinates>7,7,0 8,8,0</coordinates></Point></Placemark></Folder>
           </Document></kml>)",
         {{5, 5}, {6.5f, 6}, {7, 7}}},
        {"a tie: the first folder", "b.kml",
         R"(<kml><Document>
             <Folder><Placemark><Point><coordinates>1,1</coordinates></Point></Placemark></Folder>
             <Folder><Placemark><Point><coordinates>2,2</coordinates></Point></Placemark></Folder>
             <Placemark><Point><coordinates>3,3</coordinates></Point></Placemark>
           </Document></kml>)",
         {{1, 1}}},
        {"the old root with version and encoding", "c.kml",
         R"(<kml version="1.0" encoding="UTF-8" xmlns="http://www.opengis.net/kml/2.2"><Document><Folder>
             <Placemark><Point><coordinates>-1.5,44.25,0</coordinates></Point></Placemark></Folder></Document></kml>)",
         {{-1.5f, 44.25f}}},
        {"no folder", "d.kml", R"(<kml><Document><Placemark><Point><coordinates>1,1</coordinates></Point></Placemark></Document></kml>)", {}},
    };
    for (const auto& c : cases) {
        const fs::path file = home.path() / c.file;
        WriteText(file, c.text);
        Route r;
        // A point that no case expects. It has to be gone after each read, also when the document
        // yields nothing, so a reader may not leave the old route standing.
        r.Points = {{9, 9}};
        if (std::string(c.file).ends_with(".kml"))
            r.ReadKml(file);
        else
            r.ReadGpx(file);
        // Stops the test on a wrong count, since the loop below indexes r.Points up to the
        // expected size.
        ASSERT_EQ(r.Points.size(), c.points.size()) << c.what;
        for (size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_EQ(r.Points[i].lon, c.points[i].lon) << c.what << " " << i;
            EXPECT_EQ(r.Points[i].lat, c.points[i].lat) << c.what << " " << i;
        }
    }
    Route r;
    r.Points = {{9, 9}};
    // A missing file empties the route just as an unreadable one does.
    r.ReadGpx(home.path() / "missing.gpx");
    EXPECT_TRUE(r.Points.empty());
}

TEST(RouteFiles, AFailedWriteKeepsTheOldFile)
{
    TempHome home;
    const fs::path file = home.path() / "Route.gpx";
    Route r;
    r.Points = {{1, 2}, {3, 4}};
    ASSERT_TRUE(r.WriteGpx(file));
    const std::string before = ReadText(file);
    // The third point makes the new text differ from the old, so a write that went through would
    // be noticed.
    r.Points.push_back({5, 6});
    {
        // The XML declaration and the root's start tag alone take more than 64 bytes in either
        // format, so both writes fail partway.
        WriteLimit limit(64);
        EXPECT_FALSE(r.WriteGpx(file));
        EXPECT_FALSE(r.WriteKml(home.path() / "Route.kml"));
    }
    EXPECT_EQ(ReadText(file), before);
    EXPECT_FALSE(fs::exists(home.path() / "Route.kml"));
    size_t files = 0;
    // Adds 1 for each regular file. Route.gpx is the one that should be there, as the KML write
    // had no older file to keep.
    for (const auto& e : fs::directory_iterator(home.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1u);  // no temporary file left behind
    // The writer does not create missing folders; it reports failure.
    EXPECT_FALSE(r.WriteGpx(home.path() / "no" / "such" / "folder.gpx"));
}
