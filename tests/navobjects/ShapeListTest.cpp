#include "navobjects/ShapeList.h"

#include "NavObjectsTestSupport.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class ShapeListTest : public ::testing::Test {
protected:
    void SetUp() override { ShapeDefaults = ShapeStyleDefaults{}; }
    void TearDown() override { ShapeDefaults = ShapeStyleDefaults{}; }

    TempHome home;
    Viewport view = TestView();
    ShapeList list{home.path() / "Objects.xml"};
};

// The position at screen (x, 0) of the test view: longitude x / 1000, the equator.
LonLat AtX(float x) { return {x / 1000.0f, 0.0f}; }

} // namespace

TEST_F(ShapeListTest, HitTestsPickTheFirstVertexInsideTheOpenSquare)
{
    auto figure = std::make_unique<Figure>(AtX(100));
    figure->AppendPoint(AtX(200));
    list.Add(std::move(figure));
    list.Add(std::make_unique<Text>(AtX(200)));                   // under the figure's vertex 1
    list.Add(std::make_unique<MultiRangeBearingLine>(AtX(300)));
    list.Shapes[2]->AppendPoint(AtX(400));

    struct Case {
        int x, y;
        bool hit;
        int index, vertex;
    };
    const Case cases[] = {
        {100, 0, true, 0, 0},   {104, 0, true, 0, 0},  {105, 0, false, -1, -1},  // t pixels away misses
        {95, 0, false, -1, -1}, {200, -4, true, 0, 1}, {200, -5, false, -1, -1},
        {402, 3, true, 2, 1},   {500, 0, false, -1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(list.HitTestVertex(c.x, c.y, view), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(list.SelectedIndex, c.index) << c.x;
        if (c.hit) {
            EXPECT_EQ(list.Shapes[size_t(c.index)]->SelectedVertex, c.vertex) << c.x;
        }
    }
    EXPECT_FALSE(list.HasSelection());
    EXPECT_EQ(list.GetSelectedFigure(), nullptr);
    for (const auto& s : list.Shapes) EXPECT_EQ(s->SelectedVertex, -1);

    // Kind-limited tests skip the other kinds without touching them.
    ASSERT_TRUE(list.HitTestVertex(200, 0, view));
    list.Shapes[1]->SelectedVertex = 0;
    EXPECT_TRUE(list.HitTestMultiRblVertex(400, 0, view));
    EXPECT_EQ(list.SelectedIndex, 2);
    EXPECT_EQ(list.Shapes[0]->SelectedVertex, 1);
    EXPECT_EQ(list.Shapes[1]->SelectedVertex, 0);
    EXPECT_NE(list.GetSelectedMultiRbl(), nullptr);
    EXPECT_FALSE(list.HitTestFigureVertex(300, 0, view));
    EXPECT_TRUE(list.HitTestFigureVertex(200, 0, view));
    EXPECT_EQ(list.SelectedIndex, 0);

    // The origin test looks at vertex 0 only and changes no vertex.
    EXPECT_FALSE(list.HitTestOrigin(400, 0, view));
    EXPECT_TRUE(list.HitTestOrigin(200, 0, view));
    EXPECT_EQ(list.SelectedIndex, 1);
    EXPECT_EQ(list.Shapes[0]->SelectedVertex, 1);
}

TEST_F(ShapeListTest, EditsFollowTheSelectionKindAndLock)
{
    // Nothing selected: every edit does nothing.
    list.Add(std::make_unique<Figure>(LonLat{1, 1}));
    list.SelectedIndex = -1;
    list.AppendPointToSelectedFigure({2, 2});
    list.MoveSelected({5, 5});
    list.DeleteSelectedFigureVertex();
    list.DeleteSelected();
    list.SelectedIndex = 9;
    list.MoveSelectedFigureVertex({5, 5});
    list.DeleteSelected();
    ASSERT_EQ(list.Shapes.size(), 1u);
    EXPECT_EQ(list.Shapes[0]->Points.size(), 1u);
    EXPECT_EQ(list.Shapes[0]->Points[0].lon, 1.0f);
    EXPECT_EQ(list.GetSelectedType(), 0);

    // Add selects, so the next click of figure mode appends.
    list.Add(std::make_unique<Figure>(LonLat{0, 0}));
    list.AppendPointToSelectedFigure({1, 0});
    list.AppendPointToSelectedMultiRbl({9, 9});  // another kind: nothing
    Shape& f = *list.Shapes[1];
    EXPECT_EQ(f.Points.size(), 2u);
    f.bLocked = true;
    f.SelectedVertex = 1;
    list.MoveSelectedFigureVertex({3, 3});  // locked: nothing
    EXPECT_EQ(f.Points[1].lon, 1.0f);
    list.AppendPointToSelectedFigure({2, 0});  // appends even when locked
    EXPECT_EQ(f.Points.size(), 3u);
    f.bLocked = false;
    list.MoveSelectedFigureVertex({3, 3});
    EXPECT_EQ(f.Points[1].lon, 3.0f);
    EXPECT_EQ(f.Points.size(), 3u);
    f.SelectedVertex = -1;
    list.MoveSelectedFigureVertex({4, 4});  // no picked vertex: nothing
    EXPECT_EQ(f.Points.size(), 3u);

    auto rbl = std::make_unique<RangeBearingLine>(LonLat{0, 0});
    rbl->SetEnd({0, 1});
    list.Add(std::move(rbl));
    auto* line = list.GetSelectedRbl();
    ASSERT_NE(line, nullptr);
    line->SelectedVertex = 0;
    list.MoveSelectedRblPoint({1, 0});  // the origin moves, the end stays
    EXPECT_EQ(line->Points[0].lon, 1.0f);
    EXPECT_EQ(line->Points[1].lat, 1.0f);
    EXPECT_NEAR(line->Bearing, 315.0, 1.0);
    line->SelectedVertex = 1;
    list.MoveSelectedRblPoint({1, 2});
    EXPECT_EQ(line->Points[1].lat, 2.0f);

    list.Add(std::make_unique<ElectronicBearingLine>(LonLat{0, 0}, LonLat{0, 1}));
    list.Shapes.back()->SelectedVertex = 1;  // whichever vertex was picked
    list.MoveSelectedErblTarget({0, 2});
    EXPECT_EQ(list.Shapes.back()->Points[0].lat, 2.0f);
    EXPECT_EQ(list.Shapes.back()->Points[1].lat, 0.0f);

    list.LockAll();
    for (const auto& s : list.Shapes) EXPECT_TRUE(s->bLocked);
    EXPECT_TRUE(list.IsSelectedLocked());
    list.UnlockAll();
    for (const auto& s : list.Shapes) EXPECT_FALSE(s->bLocked);

    // Deleting the second of three leaves two and no selection.
    list.SelectedIndex = 1;
    const Shape* third = list.Shapes[2].get();
    list.DeleteSelected();
    EXPECT_EQ(list.Shapes.size(), 3u);
    EXPECT_EQ(list.Shapes[1].get(), third);
    EXPECT_EQ(list.SelectedIndex, -1);
}

TEST_F(ShapeListTest, BoatPositionsReachTheBearingLinesOnThePosterThread)
{
    list.Add(std::make_unique<Figure>(LonLat{1, 1}));
    list.Add(std::make_unique<ElectronicBearingLine>(LonLat{0, 0}, LonLat{0, 1}));
    list.UpdateErblOrigins({0, 2});
    EXPECT_EQ(list.Shapes[1]->Points[1].lat, 2.0f);
    EXPECT_EQ(list.Shapes[0]->Points[0].lat, 1.0f);  // other kinds untouched

    // From a worker: nothing changes until the UI thread runs what was posted.
    std::vector<std::function<void()>> queue;
    std::mutex mutex;
    const ShapeList::Poster post = [&](std::function<void()> f) {
        std::lock_guard lock(mutex);
        queue.push_back(std::move(f));
    };
    DrawingObjects = std::make_unique<ShapeList>(home.path() / "Other.xml");
    DrawingObjects->Add(std::make_unique<ElectronicBearingLine>(LonLat{0, 0}, LonLat{0, 1}));
    std::thread worker([&] {
        for (int i = 1; i <= 100; ++i) PostErblOrigins(post, {0, -float(i) / 100});
    });
    worker.join();
    auto* erbl = static_cast<ElectronicBearingLine*>(DrawingObjects->Shapes[0].get());
    EXPECT_EQ(erbl->Points[1].lat, 0.0f);
    ASSERT_EQ(queue.size(), 100u);
    for (auto& f : queue) f();
    EXPECT_EQ(erbl->Points[1].lat, -1.0f);
    EXPECT_NEAR(erbl->Range, 2 * 111319.49, 0.5);

    // A position still queued when the list is gone does nothing.
    queue.clear();
    PostErblOrigins(post, {5, 5});
    DrawingObjects.reset();
    for (auto& f : queue) f();
    PostErblOrigins({}, {5, 5});  // no poster and no list: nothing
}
