// The current library: the order of its entries and sources after start-up
// and a rescan, the atlases kept, queries with lag and intensity, a second
// start-up, the zones' label boxes and the coloured arrows of a grid atlas.
#include "CatalogueFixtures.h"
#include "LayerFixture.h"
#include "fixtures/CurrentAtlasFixtures.h"

#include "weather/CurrentFieldDrawing.h"
#include "weather/CurrentLibrary.h"

#include <gtest/gtest.h>

using namespace fixtures;

namespace {

const TideStationList& Ports() { return fixtures::TimetabledPorts(); }

// Atlas folder with a Default mesh atlas and a low grid atlas; a GRIB
// folder with three current files (1 m/s east), a wind file and a file
// named like the grid atlas.
struct CurrentFolders {
    GribFolder root;
    std::filesystem::path atlas = root.path() / "Currents", gribs = root.path() / "Gribs",
                          catalog = root.path() / "Currents.xml";
    CurrentFolders()
    {
        std::vector<CurrentAtlasPoint> nodes = JitteredNodes(-5.0f, 47.0f, -4.0f, 47.5f, 0.1f);
        WriteDefaultAtlas(atlas, nodes, {"BREST"});
        WriteGridAtlas(atlas, "Atlas-low.cur", GridAtlasBytes(4, 3, 0.5, 0.25, -5, 47, 1));
        std::filesystem::create_directories(gribs);
        GribFolder made;
        for (const char* name : {"c.grb2", "a.grb2", "b.grb2"}) {
            std::vector<FixtureMessage> messages;
            for (int h : {0, 6, 12}) {
                messages.push_back({FieldKeys(2, "ucurr", h), 1.0});
                messages.push_back({"set discipline=10; set parameterCategory=1; set parameterNumber=3; "
                                    "set typeOfFirstFixedSurface=1; set productDefinitionTemplateNumber=0; "
                                    "set indicatorOfUnitOfTimeRange=1; set forecastTime=" + std::to_string(h) + ";",
                                    0.0});
            }
            EXPECT_TRUE(MakeGribFile(made, name, 2, messages));
            std::filesystem::copy_file(made / name, gribs / name);
        }
        EXPECT_TRUE(MakeWindFile(made, "wind.grb2", 2));
        std::filesystem::copy_file(made / "wind.grb2", gribs / "wind.grb2");
        WriteText((gribs / "Atlas-low").string(), "a user's file\n");
    }
    void Init(CurrentLibrary& lib) { lib.Init(gribs, catalog, atlas, Ports(), 100, 0); }
    // The GRIB current files alone, a.grb2, b.grb2, c.grb2.
    void InitWithoutAtlases(CurrentLibrary& lib)
    {
        std::filesystem::remove_all(atlas);
        Init(lib);
    }
};

std::vector<std::string> Names(const CurrentLibrary& lib)
{
    std::vector<std::string> names;
    for (const GribEntry& e : lib.entries)
        names.push_back(e.Name);
    return names;
}

std::vector<int> SourceTypes(const CurrentLibrary& lib)
{
    std::vector<int> types;
    for (const auto& s : lib.dataObjects)
        types.push_back(s->GetType());
    return types;
}

const double kFileTime = DayCountFromFields(5, 3, 2024, 15, 0, 0, 0);  // the GRIB files' 3 h

}  // namespace

TEST(CurrentLibrary, AtlasesLeadTheCatalogueAfterStartUpAndRescan)
{
    CurrentFolders f;
    CurrentLibrary lib;
    f.Init(lib);
    const std::vector<std::string> order = {"Atlas-low", "Corvane", "a.grb2", "b.grb2", "c.grb2"};
    EXPECT_EQ(Names(lib), order);
    EXPECT_EQ(SourceTypes(lib), (std::vector<int>{3, 1, 4, 4, 4}));
    EXPECT_EQ(lib.activeIndex, 0);
    EXPECT_TRUE(lib.entries[0].Displayed && lib.entries[0].Selected && lib.entries[0].Loaded);
    EXPECT_EQ(lib.FindGribSource(), 2);
    EXPECT_EQ(lib.ActiveSourceType(), 3);
    EXPECT_EQ(lib.entries[1].Lon_1, lib.MeshAtlas->Nodes.empty() ? 0 : lib.entries[1].Lon_1);

    // An atlas entry is never deleted, nor the user's file of its name.
    lib.DeleteEntry(0);
    EXPECT_EQ(Names(lib), order);
    EXPECT_TRUE(std::filesystem::exists(f.gribs / "Atlas-low"));

    // A GRIB file answers once loaded and selected; its lag moves the time.
    double direction = 0, speed = 0, coefficient = 0;
    EXPECT_EQ(lib.CurrentAt(10, 50, kFileTime, direction, speed, coefficient), -1);
    ASSERT_TRUE(lib.LoadEntry(3));
    EXPECT_EQ(lib.ActiveCurrentAt(10, 50, kFileTime, direction, speed, coefficient), 3);
    EXPECT_NEAR(speed, 1.9433722907500877, 1e-4);
    EXPECT_NEAR(direction, 90, 1e-6);
    lib.SetIntensity(3, 50);
    lib.SetLag(3, 6 * 60);
    EXPECT_EQ(lib.CurrentAt(10, 50, kFileTime, direction, speed, coefficient), 3);
    EXPECT_NEAR(speed, 1.9433722907500877 / 2, 1e-4);
    EXPECT_EQ(lib.CurrentAt(10, 50, kFileTime + 0.25, direction, speed, coefficient), -1) << "past the last step";

    // Moved, then rescanned: the atlases back at the head, each source with its entry.
    lib.MoveEntry(4, 0);
    lib.MoveEntry(1, 3);
    EXPECT_EQ(Names(lib), (std::vector<std::string>{"c.grb2", "Corvane", "a.grb2", "b.grb2", "Atlas-low"}));
    EXPECT_EQ(SourceTypes(lib), (std::vector<int>{4, 1, 4, 4, 3}));
    lib.Rescan(100);
    EXPECT_EQ(Names(lib), order);
    EXPECT_EQ(SourceTypes(lib), (std::vector<int>{3, 1, 4, 4, 4}));
    // The files are scanned again (their catalogue keeps no file date); the
    // displayed one stays displayed and is loaded into its new source.
    EXPECT_EQ(lib.activeIndex, 3);
    EXPECT_TRUE(lib.entries[3].Displayed && lib.entries[3].Selected && lib.entries[3].Loaded);
    EXPECT_FALSE(lib.entries[0].Displayed);

    // The order of the catalogue file is kept at the next start-up; a second
    // start-up holds one source per entry.
    lib.MoveEntry(4, 0);
    lib.SaveCatalog();
    CurrentLibrary again;
    f.Init(again);
    EXPECT_EQ(Names(again)[0], "c.grb2");
    f.Init(again);
    EXPECT_EQ(again.dataObjects.size(), again.entries.size());
    EXPECT_EQ(SourceTypes(again).size(), 5u);
}

TEST(CurrentLibrary, WithoutAtlasesOnlyGribFilesAndDescriptions)
{
    CurrentFolders f;
    CurrentLibrary lib;
    f.InitWithoutAtlases(lib);
    EXPECT_EQ(Names(lib), (std::vector<std::string>{"a.grb2", "b.grb2", "c.grb2"}));
    EXPECT_EQ(lib.activeIndex, 0);
    EXPECT_TRUE(lib.entries[0].Loaded);
    std::vector<FieldDescription> fields;
    ASSERT_TRUE(lib.DescribeActiveFields(fields));
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0].Name, "a");
    EXPECT_NEAR(fields[0].Last.dayCount - fields[0].First.dayCount, 0.5, 1e-9);
    lib.activeIndex = 7;
    EXPECT_FALSE(lib.DescribeActiveFields(fields));
    EXPECT_EQ(lib.ActiveSourceType(), -1);
}

TEST(CurrentLibrary, ZonesStoreTheirLabelBoxesAndGridAtlasArrowsTakeTheirClassColour)
{
    CurrentFolders f;
    CurrentLibrary lib;
    f.Init(lib);
    RenderContext& rc = BeginFrame(600, 400, 0xFFFFFF);
    rc.Theme(ThemeSlotId::CurrentsColorZones) = gfx::Brush::Solid(gfx::Color::FromRgb(0x8000FF));
    rc.Gray = gfx::Brush::Solid(gfx::Color::FromRgb(0x808080));
    for (size_t k = 0; k < rc.RampBrushes.size(); ++k)
        rc.RampBrushes[k] = gfx::Brush::Solid(gfx::Color::FromRgb(RampColours[k]));
    Viewport view = ViewAt(600, 400, -4.5, 47.25, 300);
    view.Currents.ShowZones = true;
    view.Winds.ShowZonesNonSelected = true;
    lib.DrawZones(rc, view);
    rc.Target.EndDraw();
    // The displayed grid atlas has no boxes; the mesh atlas (not selected)
    // has both beside its north-west corner.
    const GribEntry& mesh = lib.entries[1];
    float x = 0, y = 0;
    ASSERT_TRUE(view.PointToScreen({mesh.Lon_1, mesh.Lat_2}, x, y));
    EXPECT_FLOAT_EQ(mesh.LabelBox1.left, x);
    EXPECT_FLOAT_EQ(mesh.LabelBox2.right, x + 22);
    EXPECT_EQ(lib.HitTestEntryRect(int(x + 5), int(y - 5)), 1);
    EXPECT_EQ(lib.HitTestEntryRect2(int(x + 17), int(y - 5)), 1);
    EXPECT_EQ(lib.HitTestEntryRect(int(x), int(y - 5)), -1) << "on the border";

    // The grid atlas at a tide in its timetable: each node's arrow in the
    // colour of its speed's class.
    const double day = DayCountFromFields(5, 3, 2027, 12, 0, 0, 0);
    view.Currents.ShowArrows = true;
    view.Currents.DensityArrows = false;
    rc.Target.BeginDraw();
    rc.Target.Clear(gfx::Color::FromRgb(0xFFFFFF));
    lib.DrawArrows(rc, view, day, 0);
    rc.Target.EndDraw();
    const CurrentField& field = *lib.GridAtlas->Fields[0];
    const CurrentAtlasPoint& node = field.Nodes[5];
    const TideHour h = Ports().TideHourAt(1, day);
    const CurrentVector v = AtlasTableValue(node, float(h.HoursFromHighWater), float(h.Coefficient));
    const double s = std::hypot(v.east, v.north);
    const int cls = CurrentSpeedClass(float(s));
    ASSERT_GT(cls, 0);
    float nx = 0, ny = 0;
    ASSERT_TRUE(view.PointToScreen({node.Lon, node.Lat}, nx, ny));
    int coloured = 0, grey = 0;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            const uint32_t p = FramePixel(rc, int(std::lround(nx)) + dx, int(std::lround(ny)) + dy);
            coloured += Near(p, RampColours[cls - 1], 60);
            grey += Near(p, 0x808080, 20);
        }
    EXPECT_GT(coloured, 0) << "the class colour over the grey outline";
    EXPECT_GT(grey, 0);
}

// The shown entry stays selected when the list keeps only the displayed
// entries, also when it has not been drawn as displayed yet.
TEST(CurrentLibrary, SelectingTheDisplayedKeepsTheActiveEntry)
{
    CurrentFolders f;
    CurrentLibrary lib;
    f.InitWithoutAtlases(lib);
    ASSERT_EQ(Names(lib), (std::vector<std::string>{"a.grb2", "b.grb2", "c.grb2"}));
    lib.SelectAll();
    lib.ClearDisplayed();
    lib.activeIndex = 1;
    lib.SelectDisplayed();
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(lib.entries[size_t(n)].Selected, n == 1) << n;
        EXPECT_EQ(lib.entries[size_t(n)].Displayed, n == 1) << n;
    }

    // The active file deleted while no other is loaded: entry 0 becomes
    // active undisplayed; keeping the displayed entries keeps it.
    ASSERT_TRUE(lib.LoadEntry(0));
    lib.DeleteEntry(0);
    ASSERT_EQ(Names(lib), (std::vector<std::string>{"b.grb2", "c.grb2"}));
    ASSERT_EQ(lib.activeIndex, 0);
    lib.SelectDisplayed();
    EXPECT_TRUE(lib.entries[0].Selected && lib.entries[0].Displayed);
    EXPECT_FALSE(lib.entries[1].Selected);
}

// The catalogue keeps no file date, so every start-up scans the GRIB
// current files again: what the user set for a file stays with it.
TEST(CurrentLibrary, TheUsersChoicesForAFileOutliveARestart)
{
    CurrentFolders f;
    {
        CurrentLibrary lib;
        f.InitWithoutAtlases(lib);
        ASSERT_TRUE(lib.LoadEntry(1));  // b.grb2 shown
        lib.SetIntensity(1, 150);
        lib.SetLag(1, 30);
        lib.entries[0].Selected = false;
        lib.entries[2].Selected = true;
        lib.SaveCatalog();
    }
    CurrentLibrary lib;
    f.Init(lib);
    ASSERT_EQ(Names(lib), (std::vector<std::string>{"a.grb2", "b.grb2", "c.grb2"}));
    EXPECT_EQ(lib.activeIndex, 1);
    const GribEntry& b = lib.entries[1];
    EXPECT_TRUE(b.Displayed && b.Selected && b.Loaded);
    EXPECT_EQ(b.Intensity, 150);
    EXPECT_EQ(b.Lag, 30);
    EXPECT_FALSE(lib.entries[0].Selected || lib.entries[0].Displayed);
    EXPECT_TRUE(lib.entries[2].Selected);
    EXPECT_EQ(lib.entries[2].Intensity, 100);
    // The file answers at its intensity, its lag moving the time: half an
    // hour before its last step (midnight) the lag reaches that step, where
    // it no longer answers.
    double direction = 0, speed = 0, coefficient = 0;
    EXPECT_EQ(lib.ActiveCurrentAt(10, 50, kFileTime + 8.0 / 24, direction, speed, coefficient), 1);
    EXPECT_NEAR(speed, 1.9433722907500877 * 1.5, 1e-4);
    EXPECT_EQ(lib.ActiveCurrentAt(10, 50, kFileTime + 8.5 / 24, direction, speed, coefficient), -1);

    // A rescan keeps them too.
    lib.Rescan(100);
    EXPECT_EQ(lib.activeIndex, 1);
    EXPECT_TRUE(lib.entries[1].Displayed && lib.entries[1].Loaded);
    EXPECT_EQ(lib.entries[1].Lag, 30);
}

// Before a routing run the selected files are loaded; each answers at the
// intensity its entry holds, as when it is loaded from the list.
TEST(CurrentLibrary, FilesLoadedForTheRoutingAnswerAtTheirIntensity)
{
    CurrentFolders f;
    CurrentLibrary lib;
    f.InitWithoutAtlases(lib);
    lib.entries[0].Selected = false;
    lib.entries[2].Selected = true;
    lib.SetIntensity(2, 150);
    ASSERT_FALSE(lib.entries[2].Loaded);
    lib.LoadSelected();
    ASSERT_TRUE(lib.entries[2].Loaded);
    EXPECT_FALSE(lib.entries[1].Loaded);
    double direction = 0, speed = 0, coefficient = 0;
    EXPECT_EQ(lib.CurrentAt(10, 50, kFileTime, direction, speed, coefficient), 2);
    EXPECT_NEAR(speed, 1.9433722907500877 * 1.5, 1e-4);
    EXPECT_NEAR(direction, 90, 1e-6);
}
