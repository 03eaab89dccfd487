// The instrument views through the mouse: the sail-set editor paints the
// sail set, the history graph plots the live boat's history and its RESET
// empties it, the VMG panel's close circle hides it.
#include "MapMouseFixture.h"

#include "app/AppInitialise.h"
#include "app/InstrumentViews.h"
#include "app/LiveBoat.h"
#include "app/LiveBoatWiring.h"
#include "mapview/FrameLayers.h"
#include "routing/SailSet.h"

#include <cmath>
#include <numbers>

namespace {

// Puts the three instrument layers on top of the mouse fixture's window and takes them off again.
// The layers, the live boat and the sail set are shared by the whole process, so whatever a test
// leaves in them would show up in the next one.
class InstrumentViewsTest : public MapMouseTest {
protected:
    void SetUp() override
    {
        MapMouseTest::SetUp();
        InstallInstrumentViews();
    }
    void TearDown() override
    {
        // Registering a null layer under an id takes out the one that InstallInstrumentViews put
        // there. This comes before the base class takes its own part down.
        for (LayerId id : {LayerId::InstrumentHistoryGraph, LayerId::VmgGraph, LayerId::SailSetView})
            RegisterLayer(id, nullptr);
        LiveBoat& boat = MainLiveBoat();
        boat.NavHistory.clear();
        boat.VmgHistory.clear();
        boat.WindSpeedByAngle.clear();
        SailSetPtr.reset();
        SelectedSail = -1;
        PolarGridClick = false;
        MapMouseTest::TearDown();
    }
    void Click(const RectF4& r)
    {
        // Click aims at the middle of the rectangle, cut to whole pixels: {724, 99, 726, 101}
        // gives (725, 100).
        const int x = int((r.left + r.right) / 2), y = int((r.top + r.bottom) / 2);
        Down(x, y);
        Up(x, y);
    }
};

} // namespace

TEST_F(InstrumentViewsTest, TheSailSetEditorPaintsWithTheSelectedSail)
{
    SailSetPtr = std::make_unique<SailSet>();
    SailSetPtr->SetDefaults();
    ShowSailSetView(false);
    ASSERT_TRUE(PolarViewMode);
    ASSERT_EQ(PolarViewButtons.sails.size(), 6u) << "the first frame publishes the legend";
    Click(PolarViewButtons.sails[2]);
    EXPECT_EQ(SelectedSail, 2);
    // TWA 90, 10.5 kt: right of the centre (400, 300) of the radius 255.
    const int x = int(400 + 10.5 * 255 / 36), y = 300;
    // At 255 / 36 = 7.083 pixels a knot, 10.5 kt lies 74.375 pixels out, so x is 474. With y at
    // the centre's height the angle is exactly 90.
    Down(x, y);
    Up(x, y);
    EXPECT_EQ(SailSetPtr->GetSail(92.5f, 10.5f), L"M2J4");
    EXPECT_FALSE(PolarGridClick) << "no Ctrl: one cell";
    Down(int(400 - 10.5 * 255 / 36), y);  // the left half paints nothing
    EXPECT_EQ(SailSetPtr->GetSail(272.5f, 10.5f), L"");

    Click(PolarViewButtons.defaults);
    EXPECT_EQ(SailSetPtr->GetSail(92.5f, 10.5f), L"") << "the default set has an empty grid";
    // The close control is published as a point, so a small square around it is built for Click to
    // take the middle of.
    const RectF4 close{PolarViewButtons.close.x - 3, PolarViewButtons.close.y - 3, PolarViewButtons.close.x + 3,
                       PolarViewButtons.close.y + 3};
    Click(close);
    EXPECT_FALSE(PolarViewMode);
}

TEST_F(InstrumentViewsTest, HistoryGraphPlotsTheLiveHistoryAndResetEmptiesIt)
{
    LiveBoat& boat = MainLiveBoat();
    for (int i = 0; i < 5; ++i) {
        NavData s;
        s.sampleTime = DateTime::FromDayCount(16000.0 + i / 1440.0);
        s.HDG = {350.0 + 5 * i, true};
        boat.NavHistory.push_back(s);
    }
    // Neither of these two is checked on the graph. They are filled so that the RESET click below
    // has something to empty besides the plotted history.
    boat.VmgHistory.push_back({16000.0, 10.0, 45.0, 5.0});
    boat.WindSpeedByAngle[45] = 10;
    RepeaterGraphShown = true;
    RepeaterGraphKind = 2;
    // The redraw fills both the plotted samples and the places of the controls, so it has to come
    // before anything reads or clicks them.
    RedrawMainWindow();
    ASSERT_EQ(RepeaterGraphSamples.size(), 5u);
    EXPECT_FLOAT_EQ(RepeaterGraphSamples[0].y, RepeaterGraphControls.area.bottom);
    Click(RepeaterGraphControls.clear);
    EXPECT_TRUE(boat.NavHistory.empty());
    EXPECT_TRUE(boat.VmgHistory.empty());
    EXPECT_TRUE(boat.WindSpeedByAngle.empty());
    // Besides emptying the histories, RESET leaves this flag up, as a large turn does, so that the
    // sailing sectors start afresh.
    EXPECT_TRUE(boat.SectorResetPending);
    RedrawMainWindow();
    EXPECT_TRUE(RepeaterGraphSamples.empty());
    Click({RepeaterGraphControls.close.x - 2, RepeaterGraphControls.close.y - 2, RepeaterGraphControls.close.x + 2,
           RepeaterGraphControls.close.y + 2});
    EXPECT_FALSE(RepeaterGraphShown);

    VmgPanelShown = true;
    RedrawMainWindow();
    // A panel of 650 x 400 centred on (400, 300) has its top right corner at 400 + 325 = 725 and
    // 300 - 200 = 100, and the close circle sits there.
    EXPECT_FLOAT_EQ(VmgPanelClose.x, 725);
    EXPECT_FLOAT_EQ(VmgPanelClose.y, 100);
    Click({724, 99, 726, 101});
    EXPECT_FALSE(VmgPanelShown);
}
