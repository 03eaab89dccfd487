/*
 * Exercises the user's own marks, the GPX file sets for marks, traffic-separation lines and
 * barriers, and the measuring line. File tests write small inputs into a temporary home, load them
 * through the class under test, edit, then compare the bytes on disk or load them again. Pick
 * tests skip the files: they fill the public vectors by hand and use the fixed view from TestView,
 * where 0.001 degrees of longitude is one pixel. In the file sets, Enabled runs parallel to the
 * sorted file names, and a change to it takes effect on the loaded data at Reload.
 */
#include "navobjects/BarrierSet.h"
#include "navobjects/GpxFileSets.h"
#include "navobjects/MeasureLine.h"
#include "navobjects/UserMarks.h"

#include "core/ChartFolderLists.h"
#include "core/RoutingConfig.h"
#include "NavObjectsTestSupport.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// The root has no namespace or creator, so these inputs also show that the readers do not ask for
// what the writers put there.
std::string Gpx(const std::string& body) { return "<gpx version=\"1.1\">" + body + "</gpx>"; }

} // namespace

TEST(UserMarks, EditsRewriteTheFileAndNothingSelectedDoesNothing)
{
    TempHome home;
    UserMarks marks;
    // The file does not exist yet: loading it gives zero marks and still sets the path that Add
    // writes to.
    marks.Load(home.path() / "Marks.gpx");
    EXPECT_EQ(marks.Count(), 0);
    marks.Add(-4.5f, 48.25f);
    EXPECT_EQ(marks.Selected, 0);
    // Both coordinates are exact in binary, so they print in their short form. The empty name
    // element is written too.
    const std::string expected = std::string(
        "<?xml version=\"1.0\"?>\n"
        "<gpx version=\"1.1\" creator=\"Corvane\" xmlns=\"http://www.topografix.com/GPX/1/1\" xmlns:corvane=\"") +
        CorvaneXmlNamespace +
        "\">\n"
        "\t<wpt lat=\"48.25\" lon=\"-4.5\">\n"
        "\t\t<name></name>\n"
        "\t\t<sym>triangle</sym>\n"
        "\t</wpt>\n"
        "</gpx>\n";
    EXPECT_EQ(ReadText(marks.FilePath), expected);

    // The ampersand has to be escaped on writing and restored on reading, which the reload below
    // checks.
    marks.RenameSelected(L"Ar Men & co");
    marks.MoveSelected(-4.99f, 48.0f);
    // From here -1 means no selection. The file is removed after its text is kept, so a write by
    // one of the three edits would show up as a new file.
    marks.Selected = -1;
    const std::string before = ReadText(marks.FilePath);
    fs::remove(marks.FilePath);
    marks.DeleteSelected();
    marks.MoveSelected(1, 1);
    marks.RenameSelected(L"x");
    EXPECT_FALSE(fs::exists(marks.FilePath));  // nothing written
    EXPECT_EQ(marks.GetSelectedLon(), 0.0f);
    EXPECT_EQ(marks.GetSelectedName(), L"");
    WriteText(marks.FilePath, before);

    // Loading twice leaves each mark once.
    marks.Load(marks.FilePath);
    // A second load has to replace the marks of the first; appending would give a count of 2.
    marks.Load(marks.FilePath);
    ASSERT_EQ(marks.Count(), 1);
    EXPECT_EQ(marks.Names[0], L"Ar Men & co");
    EXPECT_EQ(marks.Points[0].lon, -4.99f);
    marks.Selected = 0;
    // The deletion reaches the file without a separate save, so the reload finds nothing. The
    // selection drops to -1 instead of pointing at a removed mark.
    marks.DeleteSelected();
    EXPECT_EQ(marks.Selected, -1);
    marks.Load(marks.FilePath);
    EXPECT_EQ(marks.Count(), 0);
}

TEST(UserMarks, ReaderAndAFailedWrite)
{
    TempHome home;
    const fs::path file = home.path() / "Marks.gpx";
    // Two of the three well-placed candidates with a latitude survive: the decimal comma and the
    // leading space are accepted, "x" is not. The mark without a latitude is skipped, and route
    // points are not marks. A mark without a name gets an empty one, which keeps Names parallel to
    // Points.
    WriteText(file, Gpx(R"(<wpt lat="48,5" lon="-4,25"><name>Comma</name></wpt>
                           <wpt lat="x" lon="1"><name>Skipped</name></wpt>
                           <wpt lon="1"/>
                           <wpt lat=" 47.125" lon="-3"><extensions/></wpt>
                           <rte><rtept lat="1" lon="1"/></rte>)"));
    UserMarks marks;
    marks.Load(file);
    ASSERT_EQ(marks.Count(), 2);
    EXPECT_EQ(marks.Points[0].lat, 48.5f);
    EXPECT_EQ(marks.Points[0].lon, -4.25f);
    EXPECT_EQ(marks.Names[0], L"Comma");
    EXPECT_EQ(marks.Points[1].lat, 47.125f);
    EXPECT_EQ(marks.Names[1], L"");

    marks.Selected = 0;
    // Writing once first turns the hand-made input into the writer's own output, so its size is a
    // fair limit for the next step.
    ASSERT_TRUE(marks.WriteGpx());
    const std::string before = ReadText(file);
    {
        // The old text would just fit and the longer name does not. The limit ends with the block,
        // before the file is read back.
        WriteLimit limit(before.size());
        marks.RenameSelected(L"A much longer name than the file has room for today");
        EXPECT_FALSE(marks.WriteGpx());
    }
    EXPECT_EQ(ReadText(file), before);
}

TEST(UserMarks, HitTestAndNameAtUseTheirOwnHalfSizes)
{
    const Viewport view = TestView();  // PixelsForSelection 5, route thickness 2
    UserMarks marks;
    marks.Points = {{0.006f, 0.0f}, {0.0f, 0.0f}};
    marks.Names = {L"six", L"zero"};
    // The half-size 7 is 5 for selection plus thickness 2, and the test is strict: x 13 is 7 from
    // mark 0 and misses, x 12 is 6 away and hits. At 0,-6 mark 0 is 6 off on both axes, about 8.5
    // in a straight line, yet it is hit, so the area is a square; mark 1 is nearer but the lower
    // index wins.
    struct Case {
        int x, y, hit;
    };
    // Mark 0 is at screen x 6, mark 1 at 0: the half-size is 7.
    for (const Case c : {Case{13, 0, -1}, Case{12, 0, 0}, Case{-1, 0, 1}, Case{-6, 0, 1}, Case{-7, 0, -1},
                         Case{0, -7, -1}, Case{0, -6, 0}})
        EXPECT_EQ(marks.HitTest(c.x, c.y, view), c.hit) << c.x << "," << c.y;
    // HitTest stores its result in Selected; the last case hit mark 0.
    EXPECT_EQ(marks.Selected, 0);
    // NameAt: 5 only, and the selection stays.
    EXPECT_EQ(marks.NameAt(0.0f, 0.0106f, view), L"six");   // 4.6 away
    EXPECT_EQ(marks.NameAt(0.0f, 0.012f, view), L"");       // 6 away: hit, but no name
    // Latitude comes first here. Longitude -0.0045 is x -4.5, which is 4.5 from "zero" and 10.5
    // from "six".
    EXPECT_EQ(marks.NameAt(0.0f, -0.0045f, view), L"zero");
    EXPECT_EQ(marks.Selected, 0);
}

TEST(GpxFileSets, ListingFileListAndLoading)
{
    TempHome home;
    const fs::path folder = home.path() / "Marks";
    // A folder whose name ends in .gpx must not be listed as a file.
    fs::create_directories(folder / "sub.gpx");
    for (const char* name : {"a.gpx", "b.GPX", "c.gpx.bak", "Thumbs.db", "z.gpx"}) WriteText(folder / name, "");
    // The extension has to match in lower case and be the last one, so b.GPX and c.gpx.bak stay
    // out. Names come back without it.
    EXPECT_EQ(ListGpxFiles(folder), (std::vector<std::wstring>{L"a", L"z"}));
    EXPECT_TRUE(ListGpxFiles(home.path() / "none").empty());

    WriteText(folder / "a.gpx", Gpx(R"(<wpt lat="50" lon="2"><name>A1</name></wpt><wpt lat="50,5" lon="2.009"><name>A2</name></wpt>)"));
    WriteText(folder / "z.gpx", Gpx(R"(<wpt lat="50" lon="2.005"><name>Z1</name></wpt>)"));
    const fs::path list = home.path() / "Marks.xml";
    // Neither "zz" nor "A" matches a file name here; such entries are passed over without failing
    // the load.
    WriteText(list, R"(<files><file name="a"/><file name="zz"/><file name="A"/></files>)");

    MarkFileSet set;
    set.Load(folder, list);
    EXPECT_EQ(set.Enabled, (std::vector<bool>{true, false}));
    // FilePoints has an entry for the enabled file a and none for z, so its indexes are not those
    // of FileNames.
    ASSERT_EQ(set.FilePoints.size(), 1u);
    EXPECT_EQ(set.PointCount(), 2);
    EXPECT_EQ(set.FilePoints[0][1].lat, 50.5f);  // "50,5" is 50.5
    // The list is rebuilt from the enabled files, so the entries without a file disappear from it.
    ASSERT_TRUE(set.WriteFileList());
    EXPECT_EQ(ReadText(list), std::string("<?xml version=\"1.0\"?>\n<files creator=\"Corvane\" xmlns:corvane=\"") +
                                  CorvaneXmlNamespace + "\">\n\t<file name=\"a\" />\n</files>\n");

    set.Enabled = {true, true};
    set.Reload();
    EXPECT_EQ(set.PointCount(), 3);
    LonLat found;
    // Longitude comes first here. A1 at 2.0 and Z1 at 2.005 are both within 0.01.
    EXPECT_TRUE(set.FindNear(2.0f, 50.0f, 0.01, found));
    EXPECT_EQ(found.lon, 2.0f);  // the earlier file first
    // A2 is at longitude 2.009, which is 0.011 away and just too far.
    EXPECT_FALSE(set.FindNear(2.02f, 50.5f, 0.01, found));
    // A2 is off by 0.009 in longitude and 0.005 in latitude. The straight distance is about
    // 0.0103, so the limit of 0.01 applies to each axis by itself.
    EXPECT_TRUE(set.FindNear(2.0f, 50.495f, 0.01, found));
    EXPECT_EQ(found.lon, 2.009f);

    // Loading another folder replaces everything.
    set.Load(home.path() / "none", list);
    EXPECT_TRUE(set.FileNames.empty());
    EXPECT_EQ(set.PointCount(), 0);

    // The traffic-separation list has a bare root.
    TssFileSet tss;
    // An empty route still yields a line, so users of Lines have to cope with one that has no
    // points.
    WriteText(folder / "a.gpx", Gpx(R"(<rte><rtept lat="1" lon="1"/><rtept lat="2" lon="1"/><rtept lat="2" lon="2"/></rte><rte/>)"));
    WriteText(list, R"(<files><file name="a"/></files>)");
    tss.Load(folder, list);
    ASSERT_EQ(tss.Lines.size(), 2u);
    EXPECT_EQ(tss.Lines[0].size(), 3u);
    EXPECT_TRUE(tss.Lines[1].empty());
    const fs::path tssList = home.path() / "Tss.xml";
    ASSERT_TRUE(tss.WriteFileList(tssList));
    EXPECT_EQ(ReadText(tssList), "<?xml version=\"1.0\"?>\n<files>\n\t<file name=\"a\" />\n</files>\n");
    {
        // Ten bytes do not even hold the XML declaration. Enabling z as well would change the list
        // if the write went through.
        WriteLimit limit(10);
        tss.Enabled = {true, true};
        EXPECT_FALSE(tss.WriteFileList(tssList));
    }
    EXPECT_EQ(ReadText(tssList), "<?xml version=\"1.0\"?>\n<files>\n\t<file name=\"a\" />\n</files>\n");
}

TEST(GpxFileSets, MarkNamesWithinFivePixels)
{
    const Viewport view = TestView();
    MarkFileSet set;
    // The outer index is the file and the inner one the point, the same in both vectors.
    set.FilePoints = {{{0.004f, 0.0f}}, {{0.0f, 0.0f}}};
    set.FilePointNames = {{L"four"}, {L"zero"}};
    EXPECT_EQ(set.NameAt(0.0f, 0.0f, view), L"four");  // the earlier file, 4 away
    // At x -1 "four" is exactly 5 away, which no longer counts, so the later file gets its turn.
    EXPECT_EQ(set.NameAt(0.0f, -0.001f, view), L"zero");
    EXPECT_EQ(set.NameAt(0.0f, 0.009f, view), L"");   // 5 away
}

TEST(Barriers, FilesNamesAndHitTest)
{
    TempHome home;
    const fs::path folder = home.path() / "Barriers";
    fs::create_directories(folder);
    WriteText(folder / "Reefs.gpx", Gpx(R"(<rte><name>North reef</name><rtept lat="1" lon="1"/><rtept lat="1,5" lon="2"/></rte>
                                            <rte><rtept lat="3" lon="3"/><rtept lat="bad" lon="3"/><rtept lat="4" lon="4"/></rte>)"));
    WriteText(folder / "Other.gpx", Gpx(R"(<rte><rtept lat="9" lon="9"/></rte>)"));
    const fs::path list = home.path() / "Barriers.xml";
    WriteText(list, R"(<files><file name="Reefs"/><file name="Other"/></files>)");
    BarrierSet set;
    set.Load(folder, list);
    ASSERT_EQ(set.Lines.size(), 3u);
    // Lines follow the sorted file names, not the order in the list. A route without a name takes
    // that of its file, as the second one in Reefs does.
    EXPECT_EQ(set.LineNames, (std::vector<std::wstring>{L"Other", L"North reef", L"Reefs"}));
    EXPECT_EQ(set.Lines[1][1].lat, 1.5f);
    EXPECT_EQ(set.Lines[2].size(), 2u);  // the point without a number is skipped

    // Index 0 is Other and 1 is Reefs, so the two lines of Reefs remain.
    set.Enabled = {false, true};
    set.Reload();
    EXPECT_EQ(set.Lines.size(), 2u);
    ASSERT_TRUE(set.WriteFileList(list));
    BarrierSet again;
    again.Load(folder, list);
    EXPECT_EQ(again.LineNames, (std::vector<std::wstring>{L"North reef", L"Reefs"}));

    const fs::path shoal = folder / "Shoal.gpx";
    // With two lines, index 5 is out of range and is refused.
    EXPECT_FALSE(set.WriteGpx(shoal, 5));
    ASSERT_TRUE(set.WriteGpx(shoal, 1));
    // Saving a line under a new file name also renames the line in memory, from "Reefs" to
    // "Shoal".
    EXPECT_EQ(set.LineNames[1], L"Shoal");
    std::vector<GpxRouteLine> routes;
    ASSERT_TRUE(ReadGpxRoutes(shoal, routes));
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_EQ(routes[0].name, L"Shoal");
    EXPECT_EQ(routes[0].points.size(), 2u);
    EXPECT_NE(ReadText(shoal).find("<type>WPT</type>"), std::string::npos);

    const fs::path all = home.path() / "All.gpx";
    BarrierSet empty;
    // Exporting no lines is a success and still writes a file, just without routes.
    ASSERT_TRUE(empty.ExportAllGpx(all));
    EXPECT_EQ(ReadText(all).find("<rte"), std::string::npos);
    ASSERT_TRUE(set.ExportAllGpx(all));
    routes.clear();
    ReadGpxRoutes(all, routes);
    EXPECT_EQ(routes.size(), 2u);

    // Hit test: strictly within 5 pixels of a segment, feet strictly inside.
    set.ScreenLines = {{{0, 0}, {100, 0}, {100, 100}}, {{0, 10}, {100, 10}}, {{50, 50}}};
    struct Case {
        float x, y;
        int hit;
    };
    for (const Case c : {Case{50, 4, 0}, Case{50, -4.9f, 0}, Case{50, 5, -1}, Case{50, 6, 1}, Case{104, 50, 0},
                         Case{103, -3, -1}, Case{50, 50, -1}, Case{-2, 10, -1}})
        EXPECT_EQ(set.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
}

TEST(MeasureLine, LegsAndPicks)
{
    RoutingConfig config;
    MeasureLine m;
    m.Append({0, 0});
    m.Append({0, 0});  // kept: a leg of length 0
    // Turns 25 NM into degrees of latitude on a sphere of radius 6378137 m, about 0.416, so the
    // leg runs due north.
    m.Append({0, 25.0f * 1852 / 6378137 * 57.29577951308232f});
    m.ComputeLegs(config);
    ASSERT_EQ(m.LegDistances.size(), 2u);
    EXPECT_EQ(m.LegDistances[0], 0.0f);
    EXPECT_EQ(m.LegTracks[1].size(), 3u);  // 25 NM: one cut point
    EXPECT_EQ(m.MinLegIndex, 0);
    EXPECT_EQ(m.MaxLegIndex, 1);
    const float total = m.TotalDistance;
    EXPECT_NEAR(total, 25 * 1852, 1);

    // Deleting after point 0 leaves a single point. ComputeLegs then keeps the old figures, and it
    // is Clear that resets the total.
    m.Selected = 0;
    m.DeleteAfterSelected();
    m.ComputeLegs(config);  // one point: the lengths stay
    EXPECT_EQ(m.TotalDistance, total);
    m.Clear();
    EXPECT_EQ(m.TotalDistance, 0.0f);
    // With nothing selected, the three deletions and the insertion all leave the one point alone.
    m.Selected = -1;
    m.Append({1, 1});
    m.DeleteSelected();
    m.DeleteAfterSelected();
    m.DeleteBeforeSelected();
    m.InsertAtSelected({2, 2});
    EXPECT_EQ(m.Points.size(), 1u);

    // Point pick half-size: thickness 2 + 3 = 5.
    const Viewport view = TestView();
    m.Points = {{0.0f, 0.0f}};
    m.HitTestPoint(4, 0, view);
    EXPECT_EQ(m.Selected, 0);
    m.HitTestPoint(5, 0, view);
    EXPECT_EQ(m.Selected, -1);

    m.Points = {{0.0f, 0.0f}, {0.1f, 0.0f}};
    m.ScreenLegs = {{{0, 0}, {100, 0}}};
    EXPECT_TRUE(m.HitTestLeg(30, 2, view));
    // The index is where a new point would go: 1 puts it between points 0 and 1. The bearing is
    // that of the leg, due east along the equator.
    EXPECT_EQ(m.InsertIndex, 1);
    EXPECT_NEAR(m.HitBearing, 90.0f, 0.1f);
    EXPECT_FALSE(m.HitTestLeg(30, 6, view));
}
