// The routing and route pages inside the running options dialog: the
// method radios show and hide the method's controls, a coast level step on
// the constraints page shows on the barrier page, and "To active waypoint"
// enables Start the routing.
#include "options/OptionsDialog.h"
#include "options/OptionsPage.h"

#include "DialogDriver.h"
#include "OptionsFixture.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

namespace {

// Runs the options dialog through DialogDriver and works it from a callback as a user would, with
// control events and mouse positions. The dialog, the configuration and the active waypoint are
// shared globals, so set-up and tear-down both clear the waypoint hook, and the base fixture is
// set up first and torn down last.
class RoutingPagesDialogTest : public OptionsFixture {
protected:
    void SetUp() override
    {
        OptionsFixture::SetUp();
        InstallOptionsDialog();
        MapSources.activeWaypoint = {};
    }
    void TearDown() override
    {
        MapSources.activeWaypoint = {};
        OptionsFixture::TearDown();
    }
    static OptionsPage* PageOf(OptionsDialog& d, int templateId)
    {
        return dynamic_cast<OptionsPage*>(d.PageByTemplate(templateId));
    }
    // Setting a value in wxWidgets sends no event, so the value is changed first and the event is
    // then processed by hand. A check box flips; a radio button ends up on whatever it was before,
    // because the second half of the condition is true for it.
    template <class Control>
    static void Click(OptionsPage* page, int id, wxEventType type)
    {
        auto* c = static_cast<Control*>(page->Control(id));
        c->SetValue(!c->GetValue() || type == wxEVT_RADIOBUTTON);
        wxCommandEvent e(type, id);
        e.SetEventObject(c);
        c->ProcessWindowEvent(e);
    }
    // The mouse moves to the centre of the picture before the press, so the dialog sees the
    // pointer arrive there and then the click.
    static void ClickPicture(OptionsDialog& d, int category)
    {
        const PictureRect& r = d.PictureRects()[std::size_t(category)];
        d.MouseMoved(r.x + r.width / 2, r.y + r.height / 2);
        d.MouseDown(r.x + r.width / 2, r.y + r.height / 2);
    }

    DialogDriver driver;
};

TEST_F(RoutingPagesDialogTest, MethodRadiosCoastLevelTwinsAndStartTheRouting)
{
    // With the automatic step off, the fan count (1774) is on screen for isochrones, which the
    // first checks rely on.
    CurrentRoutingConfig.TimestepAuto = false;
    CurrentRoutingConfig.CoastsQuality = 1;
    driver.Run({[&](OptionsDialog& d) {
        ASSERT_TRUE(d.Tabs(1)->IsShown());
        OptionsPage* parameters = PageOf(d, 738);
        ASSERT_NE(parameters, nullptr);
        EXPECT_TRUE(parameters->IsShownOnScreen());
        auto onScreen = [&](int id) { return parameters->Control(id)->IsShownOnScreen(); };
        EXPECT_TRUE(onScreen(1774));
        EXPECT_FALSE(onScreen(1743));
        EXPECT_FALSE(d.StartRoutingEnabled());  // no route, no waypoint
        // Taller than the page area, the page scrolls to its last rows.
        EXPECT_GT(parameters->GetVirtualSize().y, parameters->GetClientSize().y);

        Click<wxRadioButton>(parameters, 2518, wxEVT_RADIOBUTTON);  // on route
        EXPECT_EQ(CurrentRoutingConfig.Method, 1);
        EXPECT_TRUE(onScreen(1743));
        EXPECT_TRUE(onScreen(2745));
        for (int id : {1774, 1233, 1296, 1795, 2507, 1321})
            EXPECT_FALSE(onScreen(id)) << id;
        Click<wxRadioButton>(parameters, 2519, wxEVT_RADIOBUTTON);  // isochrones
        EXPECT_FALSE(onScreen(1743));
        EXPECT_TRUE(onScreen(1774));
        EXPECT_TRUE(onScreen(1321));

        MapSources.activeWaypoint = [](double& lon, double& lat) {
            lon = -4.0;
            lat = 47.0;
            return true;
        };
        // The hook must be in place before this click, since the handler takes the waypoint from
        // it and builds the two-point route that enables the start.
        Click<wxCheckBox>(parameters, 1298, wxEVT_CHECKBOX);
        EXPECT_TRUE(d.StartRoutingEnabled());
        EXPECT_EQ(UserRoute.Points.size(), 2u);

        d.Tabs(1)->SetSelection(1);
        OptionsPage* constraints = PageOf(d, 737);
        ASSERT_NE(constraints, nullptr);
        EXPECT_TRUE(constraints->IsShownOnScreen());
        // A spin of -1 raises the level, here from 1 to 2.
        constraints->Spin(2733, -1);

        ClickPicture(d, 2);
        d.Tabs(2)->SetSelection(1);
        OptionsPage* barriers = PageOf(d, 734);
        ASSERT_NE(barriers, nullptr);
        EXPECT_TRUE(barriers->IsShownOnScreen());
        // Level names begin at entry 205, so level 2 reads entry 207.
        EXPECT_EQ(static_cast<wxTextCtrl*>(barriers->Control(1728))->GetValue(),
                  wxString(LanguageTable.Wide(207)));
        d.CloseDialog();
    }},
               1, 0);
    // Checked after Run returns: the level and the tab chosen for category 2 outlive the dialog.
    EXPECT_EQ(CurrentRoutingConfig.CoastsQuality, 2);
    EXPECT_EQ(OptionsTabSelection[2], 1);
}

} // namespace
