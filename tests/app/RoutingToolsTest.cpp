// The routing toolbar, the panels' corner menu and the stored-routings
// panel, driven by injected mouse records through the main window.
#include "ToolbarFixture.h"

#include "app/MapCommands.h"
#include "app/PanelMenu.h"
#include "app/RoutingToolbarActions.h"
#include "app/StoredRoutingsPanel.h"
#include "render/Item.h"
#include "routing/RoutingDriver.h"
#include "routing/RoutingState.h"
#include "routing/StoredRoutings.h"

namespace {

// The routing bar as a column at the left, below the main toolbar:
// button i from y 40 + 36 i, 32 DIPs square.
int RoutingButtonY(int position) { return 40 + 36 * position + 16; }

class RoutingToolsTest : public ToolbarTest {
protected:
    void SetUp() override
    {
        ToolbarTest::SetUp();
        RoutingToolbar.Buttons.clear();
        for (int i = 0; i < RoutingToolbarCount; ++i)
            RoutingToolbar.Buttons.emplace_back(i, 0, L"", 0, 40 + 36 * i, 32, 72 + 36 * i, true, L"");
        RoutingToolbar.Shown = true;
        InstallMapCommands();  // the menus' commands
        InstallRoutingToolbarActions();
        InstallStoredRoutingsPanel();
        // The panel shows while there are routings; the bar while a track is
        // loaded (one of a single point).
        MapSources.storedRoutingCount = [] { return int(StoredRoutingList.size()); };
        MapSources.trackPointCount = [] { return 1; };
        auto& r = MainViewport.Routing;
        r.RenderMode = 1;
        r.RenderWindDirection = r.RenderCurrentDirection = r.ShowHours = r.ShowIsochrones = r.ShowSegments = false;
        RoutingCentered = false;
        StoredRoutingList.clear();
        SelectedStoredRouting = -1;
        ClearRoutingResults();
    }
    void TearDown() override
    {
        MapSources.trackPointCount = {};
        StoredRoutingList.clear();
        SelectedStoredRouting = -1;
        ToolbarTest::TearDown();
    }
    void ClickRouting(int position) { Down(16, RoutingButtonY(position)), Up(16, RoutingButtonY(position)); }
    bool Checked(int position) const { return RoutingToolbar.Buttons[std::size_t(position)].Checked; }

    // Four stored routings numbered 1 to 4, each a one-step track, shown
    // in the panel at the right of the window.
    ItemPanel& FourRoutings(int selected)
    {
        BuildLegendPanels(MapWindow);
        ItemPanel& panel = *LegendPanels[PanelRoutings];
        panel.visible = true;
        for (int n = 1; n <= 4; ++n) {
            StoredRouting e;
            e.number = n;
            e.name = std::to_string(n);
            e.shown = true;
            RoutingPoint p;
            p.startTime = DateTime::FromDayCount(16000 + n);
            p.time = DateTime::FromDayCount(16000 + n + 0.25);
            e.track = {p};
            StoredRoutingList.push_back(e);
        }
        SelectedStoredRouting = selected;
        RebuildStoredRoutingsPanel();
        RedrawMainWindow();  // the rows' boxes are those of the last frame
        return panel;
    }
    // The centre of area 0 (eye), 1 (label) or 2 (close box) of row `row`.
    gfx::PointF AreaOf(int row, int area)
    {
        RedrawMainWindow();
        for (const auto& item : LegendPanels[PanelRoutings]->items)
            if (auto* list = dynamic_cast<ItemList*>(item.get()); list && list->id == row) {
                const gfx::RectF& b = area == 0 ? list->eyeBox : area == 1 ? list->labelBox : list->closeBox;
                return {(b.left + b.right) / 2, (b.top + b.bottom) / 2};
            }
        ADD_FAILURE() << "no row " << row;
        return {};
    }
    void ClickArea(int row, int area)
    {
        const gfx::PointF p = AreaOf(row, area);
        Down(int(p.x), int(p.y)), Up(int(p.x), int(p.y));
    }
    bool RightClickArea(int row, int area)
    {
        const gfx::PointF p = AreaOf(row, area);
        return Hooks.OnStoredRoutingsPanelRightClick(int(p.x), int(p.y));
    }
    std::vector<int> Numbers() const
    {
        std::vector<int> n;
        for (const StoredRouting& e : StoredRoutingList) n.push_back(e.number);
        return n;
    }
    std::vector<bool> Shown() const
    {
        std::vector<bool> s;
        for (const StoredRouting& e : StoredRoutingList) s.push_back(e.shown);
        return s;
    }
};

TEST_F(RoutingToolsTest, RoutingToolbarSetsModesAndTogglesOverlays)
{
    // Colouring buttons: 1-8 give their position, 10-13 one less, 15 mode 14.
    const struct {
        int position, mode;
    } modes[] = {{1, 1}, {4, 4}, {8, 8}, {10, 9}, {13, 12}, {15, 14}, {2, 2}};
    for (const auto& m : modes) {
        ClickRouting(m.position);
        EXPECT_EQ(MainViewport.Routing.RenderMode, m.mode) << m.position;
        for (int p : {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 15})
            EXPECT_EQ(Checked(p), p == m.position) << "after " << m.position << ", button " << p;
    }
    auto& r = MainViewport.Routing;
    const struct {
        int position;
        bool* flag;
    } toggles[] = {{9, &r.RenderWindDirection}, {14, &r.RenderCurrentDirection}, {16, &RoutingCentered},
                   {17, &r.ShowHours},          {18, &r.ShowIsochrones},         {19, &r.ShowSegments}};
    for (const auto& t : toggles) {
        ClickRouting(t.position);
        EXPECT_TRUE(*t.flag && Checked(t.position)) << t.position;
        ClickRouting(t.position);
        EXPECT_FALSE(*t.flag || Checked(t.position)) << t.position;
    }
    EXPECT_EQ(r.RenderMode, 2) << "the overlays leave the mode";

    // Isochrones off forget the hovered routing point.
    RoutingPointHovered = true;
    ClickRouting(19);
    EXPECT_FALSE(RoutingPointHovered);

    // The results window opens and closes.
    ClickRouting(0);
    EXPECT_EQ(openDialogs, std::vector<int>{622});
    ClickRouting(0);
    EXPECT_TRUE(openDialogs.empty());

    // Without the isochrone method "Iso" and "Segments" are the map's.
    CurrentRoutingConfig.Method = 1;
    EXPECT_FALSE(Hooks.OnRoutingToolbarClick(16, RoutingButtonY(18)));
    EXPECT_FALSE(Hooks.OnRoutingToolbarClick(16, RoutingButtonY(19)));
    ClickRouting(18);
    EXPECT_FALSE(r.ShowIsochrones);
    EXPECT_FALSE(Hooks.OnRoutingToolbarClick(100, RoutingButtonY(3))) << "beside the bar";
}

TEST_F(RoutingToolsTest, PanelCornerMenuShowsThePanelsStateAndSendsItsChoice)
{
    ItemPanel& panel = FourRoutings(0);
    panel.switchable = true;
    panel.vertical = true;
    panel.tooltips = true;
    panel.noOverlap = false;
    panel.draggable = false;
    panel.anchor = AnchorTopRight;
    panel.Layout();
    RedrawMainWindow();
    const ui::MenuModel menu = PanelMenu(panel);
    EXPECT_EQ(menu.Layout(), (std::vector<int>{0, -1, 402, 400, 403, 401, -2}));
    EXPECT_EQ(menu.items[0].text, panel.title);
    EXPECT_FALSE(menu.items[0].enabled);
    EXPECT_TRUE(menu.Find(402)->checked);
    EXPECT_EQ(menu.Find(400)->text, LanguageTable.Wide(502));
    EXPECT_FALSE(menu.Find(403)->checked);
    EXPECT_TRUE(menu.Find(401)->checked) << "fixed";
    const auto& placements = menu.items.back().items;
    ASSERT_EQ(placements.size(), 9u);
    for (const ui::MenuEntry& e : placements) EXPECT_EQ(e.checked, e.id == 406) << e.id;
    panel.switchable = false;
    EXPECT_EQ(PanelMenu(panel).Find(400), nullptr);

    // A click on the corner box shows it; the choice reaches the panel.
    window_.menuChoice = 403;
    const int x = panel.cornerLeft + panel.cornerWidth / 2, y = panel.cornerTop + panel.cornerHeight / 2;
    Down(x, y), Up(x, y);
    ASSERT_EQ(window_.menus.size(), 1u);
    EXPECT_TRUE(panel.noOverlap);
    EXPECT_FALSE(Hooks.OnPanelCornerClick(x + 40, y + 40));
}

TEST_F(RoutingToolsTest, DeletingTheSelectedRoutingSelectsByTheRule)
{
    // (deleted, left) -> new selection, indices of the shortened list.
    const struct {
        int deleted, left, selection;
    } cases[] = {{0, 3, 1}, {3, 3, 2}, {1, 3, 2}, {2, 3, 1}, {1, 1, 0}, {0, 1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(StoredRoutingSelectionAfterDelete(c.deleted, c.left), c.selection) << c.deleted << " " << c.left;

    // Selected 0 of four, deleted: the routing that stood third is selected.
    FourRoutings(0);
    ClickArea(0, 2);
    EXPECT_EQ(Numbers(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(SelectedStoredRouting, 1);
    EXPECT_EQ(StoredRoutingList[1].number, 3);
    ASSERT_EQ(CurrentRoutingResults.track.size(), 1u);
    EXPECT_DOUBLE_EQ(CurrentRoutingResults.track[0].startTime.dayCount, 16003) << "made current";

    // A routing listed above the selected one: the same one stays selected.
    ClickArea(0, 2);
    EXPECT_EQ(Numbers(), (std::vector<int>{3, 4}));
    EXPECT_EQ(SelectedStoredRouting, 0);
    // The last one left, deleted: nothing selected, the results cleared and
    // the results window closed.
    ClickArea(1, 2);
    openDialogs = {622};
    ClickArea(0, 2);
    EXPECT_TRUE(StoredRoutingList.empty());
    EXPECT_EQ(SelectedStoredRouting, -1);
    EXPECT_TRUE(CurrentRoutingResults.track.empty());
    EXPECT_TRUE(openDialogs.empty());
}

TEST_F(RoutingToolsTest, EyeSelectAndRightClicks)
{
    FourRoutings(1);
    // The label selects and makes current.
    ClickArea(3, 1);
    EXPECT_EQ(SelectedStoredRouting, 3);
    EXPECT_DOUBLE_EQ(CurrentRoutingResults.track[0].startTime.dayCount, 16004);
    // The eye of another one hides it; of the selected one deselects it and
    // clears the results.
    ClickArea(0, 0);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, true, true}));
    ClickArea(3, 0);
    EXPECT_EQ(SelectedStoredRouting, -1);
    EXPECT_FALSE(StoredRoutingList[3].shown);
    EXPECT_TRUE(CurrentRoutingResults.track.empty());

    // A right click on a non-selected eye hides or shows all, the selected
    // one staying shown; on the selected eye it is not the panel's.
    ClickArea(2, 1);
    ASSERT_EQ(SelectedStoredRouting, 2);
    EXPECT_TRUE(RightClickArea(0, 0));
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true, false}));
    EXPECT_TRUE(RightClickArea(1, 0));
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true, true}));
    EXPECT_FALSE(RightClickArea(2, 0));

    // The selected label's menu: save, route, CSV, quick save.
    window_.menus.clear();
    window_.menuChoice = 391;
    int quickSaves = 0;
    Hooks.QuickSaveRouting = [&quickSaves] { ++quickSaves; };
    EXPECT_FALSE(RightClickArea(1, 1));
    EXPECT_TRUE(RightClickArea(2, 1));
    ASSERT_EQ(window_.menus.size(), 1u);
    EXPECT_EQ(window_.menus[0].Layout(), (std::vector<int>{390, 392, 393, 391}));
    EXPECT_EQ(quickSaves, 1);

    // The close box keeps only the selected one.
    EXPECT_TRUE(RightClickArea(3, 2));
    EXPECT_EQ(Numbers(), std::vector<int>{3});
    EXPECT_EQ(SelectedStoredRouting, 0);
    EXPECT_EQ(LegendPanels[PanelRoutings]->firstShown, 0);
}

TEST_F(RoutingToolsTest, TheEyeOfTheOnlyRoutingShowsAndSelectsIt)
{
    FourRoutings(-1);
    StoredRoutingList.resize(1);
    StoredRoutingList[0].shown = false;
    RebuildStoredRoutingsPanel();
    ClickArea(0, 0);
    EXPECT_TRUE(StoredRoutingList[0].shown);
    EXPECT_EQ(SelectedStoredRouting, 0);
    EXPECT_EQ(CurrentRoutingResults.track.size(), 1u);
}

}  // namespace
