// The options dialog on the display: the remembered page, the category
// pictures, the parameter files and Default, LiveMode, Start the routing
// and the dialog's place.
#include "options/OptionsDialog.h"
#include "options/RunOptionsDialog.h"

#include "DialogDriver.h"
#include "OptionsFixture.h"
#include "support/ConfigParser.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/notebook.h>

namespace {

// Each test hands the driver a list of steps. They run in turn, each on whichever dialog is open
// at that moment, and driver.shown counts the dialogs opened. Two steps can therefore meet one
// dialog or two, and the count tells which happened.
class OptionsDialogTest : public OptionsFixture {
protected:
    void SetUp() override
    {
        // The base has to run first, because it empties OptionsShell and reads the settings again.
        // Hooks or window positions set before it would be lost.
        OptionsFixture::SetUp();
        // With centring off, the dialog opens at the stored ControlX and ControlY, which the last
        // test in the file relies on.
        Settings.Windows.WindowsCentered = false;
        Settings.Windows.ControlX = 100;
        Settings.Windows.ControlY = 80;
        InstallOptionsDialog();
        OptionsShell.updateStatusBar = [this] { ++statusUpdates; };
        OptionsShell.redrawMainWindow = [this] { ++redraws; };
    }

    // Gives the middle of a picture in the same coordinates that MouseMoved and MouseDown take.
    // The category indexes the rectangles directly, so it must lie in 0 to 5.
    static wxPoint Centre(const OptionsDialog& d, int category)
    {
        const PictureRect& r = d.PictureRects()[std::size_t(category)];
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // Moves before pressing, in the order a real mouse reports, so the picture is already hovered
    // when the press arrives.
    static void Click(OptionsDialog& d, int category)
    {
        const wxPoint p = Centre(d, category);
        d.MouseMoved(p.x, p.y);
        d.MouseDown(p.x, p.y);
    }

    DialogDriver driver;
    // Both counters run through the whole test. A test that counts a later part by itself has to
    // set them back to zero.
    int statusUpdates = 0, redraws = 0;
};

TEST_F(OptionsDialogTest, AtProgramStartItOpensOnForecastsWithItemZeroEverywhere)
{
    driver.Run({[](OptionsDialog& d) {
        EXPECT_EQ(d.GetTitle(), "Options");
        for (int c = 0; c < OptionsCategoryCount; ++c) {
            ASSERT_NE(d.Tabs(c), nullptr);
            EXPECT_EQ(d.Tabs(c)->IsShown(), c == 0) << c;
            EXPECT_EQ(d.Tabs(c)->GetSelection(), 0) << c;
            EXPECT_EQ(int(d.Tabs(c)->GetPageCount()), OptionsTabItemCount(c)) << c;
        }
        EXPECT_EQ(d.Tabs(3)->GetId(), 700);
        EXPECT_EQ(d.Tabs(3)->GetPageText(3), "Wi-Fi");
        EXPECT_EQ(d.Tabs(4)->GetPageText(3), "Tile maps");
        // One page can be found by its template number or by category and tab item. Both lookups
        // must give the same object.
        ASSERT_NE(d.PageByTemplate(713), nullptr);
        EXPECT_EQ(d.PageByTemplate(713), d.Page(4, 3));
        d.CloseDialog();
    }});
    EXPECT_EQ(driver.shown, 1);
}

TEST_F(OptionsDialogTest, ChartItemThreeClosedAndOpenedAgainShowsTheSamePage)
{
    // The first step leaves the dialog open, so the second one closes that same dialog. Together
    // with the later run this makes two dialogs, not three.
    const int result = driver.Run({[](OptionsDialog& d) {
                                       Click(d, 4);
                                       d.Tabs(4)->SetSelection(3);  // as a click on the tab
                                   },
                                   [](OptionsDialog& d) { d.CloseDialog(); }});
    // The cancel result does not undo the choice of page: category and tab item stay in the
    // globals that the next dialog opens from.
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(OptionsCategory, 4);
    EXPECT_EQ(OptionsTabSelection[4], 3);

    driver.Run({[](OptionsDialog& d) {
        for (int c = 0; c < OptionsCategoryCount; ++c)
            EXPECT_EQ(d.Tabs(c)->IsShown(), c == 4) << c;
        EXPECT_EQ(d.Tabs(4)->GetSelection(), 3);
        EXPECT_EQ(d.PictureShown(4), 846);  // Chart, selected
        EXPECT_EQ(d.PictureShown(0), 866);  // Forecasts, normal
        d.CloseDialog();
    }});
    EXPECT_EQ(driver.shown, 2);
}

TEST_F(OptionsDialogTest, AnOpenerChoosesThePageAndTheBoatTabRunsTheMonitors)
{
    int cleared = 0;
    OptionsShell.clearNmeaMonitors = [&] { ++cleared; };
    // The two numbers after the steps are the category and the tab item to open on. They win over
    // the 0 and 0 that the fixture left as the remembered page.
    driver.Run({[&](OptionsDialog& d) {
        EXPECT_TRUE(d.Tabs(3)->IsShown());
        EXPECT_EQ(d.Tabs(3)->GetSelection(), 2);  // serial NMEA
        EXPECT_TRUE(SerialMonitorShown);
        EXPECT_FALSE(NetworkMonitorShown);
        NetworkMonitorText = "old text";
        // Set back to zero here so that what happened while the dialog opened on a monitor page is
        // not counted with the switch to item 3.
        cleared = 0;
        d.Tabs(3)->SetSelection(3);  // network NMEA
        EXPECT_FALSE(SerialMonitorShown);
        EXPECT_TRUE(NetworkMonitorShown);
        EXPECT_TRUE(NetworkMonitorText.empty());
        EXPECT_EQ(cleared, 1);
        d.Tabs(3)->SetSelection(5);  // AIS
        EXPECT_FALSE(SerialMonitorShown || NetworkMonitorShown);
        d.CloseDialog();
    }},
               3, 2);
    EXPECT_EQ(OptionsTabSelection[3], 5);
    // A 2 marks the selected picture and a 0 a normal one, so the opener's category 3 is selected
    // and category 0 is not.
    EXPECT_EQ(OptionsCategoryButtons.state, (std::array<int, 6>{0, 0, 0, 2, 0, 0}));
}

// Client-area pixels of the six pictures as the dialog paints them, on black.
wxImage PaintedPictures(const OptionsDialog& d)
{
    wxBitmap bitmap(d.GetClientSize());
    wxMemoryDC dc(bitmap);
    // On a black ground a spot left unpainted reads 0, 0, 0, which fails the white, grey, blue and
    // green checks alike.
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    d.DrawPictures(dc);
    // The bitmap has to be released from the DC before it is converted, since its pixels should
    // not be read while a DC still holds it.
    dc.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

// The parts are ints because wxImage returns unsigned chars, which a failure message would print
// as characters instead of numbers.
struct Rgb {
    int r, g, b;
};
Rgb Pixel(const wxImage& image, int x, int y) { return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)}; }

TEST_F(OptionsDialogTest, APictureInItsThreeStates)
{
    // Built directly and not shown: painting goes to a memory bitmap and the mouse calls are made
    // by hand, so no driver is needed.
    OptionsDialog d(nullptr);
    const PictureRect r = d.PictureRects()[2];  // Route
    const int x = r.x + 2, y = r.y + 2;         // the ground, above the icon

    Rgb p = Pixel(PaintedPictures(d), x, y);
    EXPECT_TRUE(p.r == 255 && p.g == 255 && p.b == 255) << p.r << " " << p.g << " " << p.b;  // normal: white
    EXPECT_EQ(d.PictureShown(2), 920);

    const wxPoint centre = Centre(d, 2);
    d.MouseMoved(centre.x, centre.y);
    p = Pixel(PaintedPictures(d), x, y);
    // The upper bound tells the hover grey from the white of 255 in the normal state, and the
    // equal parts tell it from the coloured selected state.
    EXPECT_TRUE(p.r == p.g && p.g == p.b && p.r > 200 && p.r < 235) << p.r;  // hover: light grey
    EXPECT_EQ(d.PictureShown(2), 923);

    d.MouseDown(centre.x, centre.y);
    const wxImage selected = PaintedPictures(d);
    p = Pixel(selected, x, y);
    EXPECT_TRUE(p.b > p.g && p.g > p.r) << p.r << " " << p.g << " " << p.b;  // blue at the top left
    // Three pixels in from the far corner of a 96 x 72 picture: 96 - 3 = 93 and 72 - 3 = 69. With
    // the sample at the top left this shows both ends of the colour change.
    const Rgb q = Pixel(selected, r.x + 93, r.y + 69);
    EXPECT_TRUE(q.g > q.b && q.g > q.r) << q.r << " " << q.g << " " << q.b;  // green at the bottom right
    EXPECT_EQ(d.PictureShown(2), 926);
    EXPECT_EQ(OptionsCategory, 2);
    EXPECT_TRUE(d.Tabs(2)->IsShown());

    // Forecasts went back to its normal picture; the hovered selected one
    // keeps its picture when the mouse leaves.
    p = Pixel(selected, d.PictureRects()[0].x + 2, d.PictureRects()[0].y + 2);
    EXPECT_TRUE(p.r == 255 && p.g == 255 && p.b == 255);
    // The point 1, 1 lies outside the six pictures, so this counts as the mouse leaving them and
    // hovered becomes -1.
    d.MouseMoved(1, 1);
    EXPECT_EQ(d.PictureShown(2), 926);
    EXPECT_EQ(OptionsCategoryButtons.hovered, -1);
}

TEST_F(OptionsDialogTest, TheFactorAndTheLanguageChooseThePicturesDrawn)
{
    // Language and factor are set before the dialog is constructed, so its first choice of
    // pictures already depends on them.
    LanguageName = "French";
    DpiScale = {1.5f, 1.5f};
    OptionsDialog d(nullptr);
    EXPECT_EQ(d.PictureShown(0), 883);  // Prévisions, selected, 144 x 108
    EXPECT_EQ(d.PictureShown(2), 922);  // Route has one form
    const PictureRect r = d.PictureRects()[5];
    const wxImage image = PaintedPictures(d);
    // At factor 1 a picture ends at 96 x 72, so 140, 104 would show the black ground. At 1.5 it
    // reaches 144 x 108 and the point is white.
    const Rgb inside = Pixel(image, r.x + 140, r.y + 104);  // inside a 144 x 108 picture only
    EXPECT_TRUE(inside.r == 255 && inside.g == 255 && inside.b == 255);
}

TEST_F(OptionsDialogTest, LoadReadsTheFileAndOpensTheDialogOnceMore)
{
    const std::filesystem::path file = ParamFolder / "Other.ini";
    // The file holds a single key, and its 70 differs from the default of 80, so the value checked
    // below can come from nowhere else.
    ASSERT_TRUE(WriteWithConfigParser(file, {{{"Routing", "SeaStateUp"}, "70"}}));
    std::vector<ui::FileChoice> asked;
    // Takes the place of the file chooser and keeps each request, so the test can check that it
    // was asked once and for opening, not saving.
    ui::SetFileChooserHandler([&](const ui::FileChoice& c) {
        asked.push_back(c);
        return file;
    });
    PreselectOptionsPage(4, 2);
    // Loading ends the first dialog, and the second step then meets a new one, whose controls are
    // built from the values just read.
    driver.Run({[](OptionsDialog& d) { d.LoadParameters(); },
                [](OptionsDialog& d) {
                    EXPECT_TRUE(d.Tabs(4)->IsShown());  // the remembered page again
                    EXPECT_EQ(d.Tabs(4)->GetSelection(), 2);
                    d.CloseDialog();
                }});
    EXPECT_EQ(driver.shown, 2);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(asked[0].save);
    EXPECT_EQ(CurrentRoutingConfig.SeaStateUp, 70);
    EXPECT_EQ(statusUpdates, 2);  // after Load..., and when the new dialog closed
    EXPECT_GE(redraws, 1);

    // Cancelled: nothing read, no second dialog.
    ui::SetFileChooserHandler([](const ui::FileChoice&) { return std::filesystem::path(); });
    // 90 is neither the 70 of the file nor the default of 80, so a read or a reset by mistake
    // would show.
    CurrentRoutingConfig.SeaStateUp = 90;
    driver.shown = 0;
    // With an empty path the first step leaves its dialog open, and the second step closes that
    // same one. The count therefore stays at 1.
    driver.Run({[](OptionsDialog& d) { d.LoadParameters(); }, [](OptionsDialog& d) { d.CloseDialog(); }});
    EXPECT_EQ(driver.shown, 1);
    EXPECT_EQ(CurrentRoutingConfig.SeaStateUp, 90);
}

TEST_F(OptionsDialogTest, SaveWritesTheChosenFile)
{
    const std::filesystem::path file = ParamFolder / "Saved.ini";
    ui::SetFileChooserHandler([&](const ui::FileChoice& c) {
        EXPECT_TRUE(c.save);
        return file;
    });
    // 130 differs from the default of 115, so finding it in the file proves that the current value
    // was written.
    CurrentRoutingConfig.SeaStateDown = 130;
    driver.Run({[](OptionsDialog& d) {
        d.SaveParameters();
        d.CloseDialog();
    }});
    const auto saved = ReadWithConfigParser(file);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->at({"Routing", "SeaStateDown"}), "130");
    // Saving changes no setting, so unlike loading it keeps the dialog open and the count at 1.
    EXPECT_EQ(driver.shown, 1);
}

TEST_F(OptionsDialogTest, DefaultAsksAndOnYesLoadsTheDefaultParameterFile)
{
    ASSERT_TRUE(WriteWithConfigParser(ParamFolder / "Corvane.ini", {{{"Routing", "SeaStateUp"}, "60"}}));
    std::vector<std::wstring> questions;
    // 7 is the answer No and 6 is Yes. The message hook captures this variable by reference, so
    // changing it later changes the reply.
    int answer = 7;
    OptionsShell.showMessage = [&](const std::wstring& caption, const std::wstring& text, int kind) {
        EXPECT_EQ(kind, 2);
        questions.push_back(caption + L"|" + text);
        return answer;
    };
    driver.Run({[](OptionsDialog& d) { d.Default(); }, [](OptionsDialog& d) { d.CloseDialog(); }});
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], LanguageTable.Wide(234) + L"|" + LanguageTable.Wide(233));
    EXPECT_EQ(CurrentRoutingConfig.SeaStateUp, 80);  // No: nothing
    EXPECT_EQ(driver.shown, 1);
    EXPECT_EQ(statusUpdates, 0);

    answer = 6;
    driver.shown = 0;
    driver.Run({[](OptionsDialog& d) { d.Default(); }, [](OptionsDialog& d) { d.CloseDialog(); }});
    EXPECT_EQ(CurrentRoutingConfig.SeaStateUp, 60);
    EXPECT_EQ(driver.shown, 2);

    // Yes without the file: nothing loaded, the dialog stays, the map is refreshed.
    std::filesystem::remove(ParamFolder / "Corvane.ini");
    // 75 differs both from the 60 of the removed file and from the default of 80, so it shows that
    // neither was loaded.
    CurrentRoutingConfig.SeaStateUp = 75;
    driver.shown = redraws = 0;
    driver.Run({[](OptionsDialog& d) { d.Default(); }, [](OptionsDialog& d) { d.CloseDialog(); }});
    EXPECT_EQ(CurrentRoutingConfig.SeaStateUp, 75);
    EXPECT_EQ(driver.shown, 1);
    EXPECT_EQ(redraws, 1);
}

TEST_F(OptionsDialogTest, CloseGivesLiveModeBackAndAnEndingByAPageKeepsIt)
{
    LiveMode = true;
    // Opening the dialog puts LiveMode aside and switches it off. CloseDialog puts the saved value
    // back and ends with the cancel result.
    EXPECT_EQ(driver.Run({[](OptionsDialog& d) {
                  EXPECT_FALSE(LiveMode);  // no live redraws under the dialog
                  d.CloseDialog();
              }}),
              wxID_CANCEL);
    EXPECT_TRUE(LiveMode);

    EXPECT_EQ(driver.Run({[](OptionsDialog& d) { d.Close(); }}), wxID_CANCEL);  // the title bar's close box
    EXPECT_TRUE(LiveMode);

    // EndOptionsDialog returns the given result and skips the step that puts LiveMode back, so the
    // mode stays off afterwards.
    EXPECT_EQ(driver.Run({[](OptionsDialog&) { EndOptionsDialog(0); }}), 0);
    EXPECT_FALSE(LiveMode);

    // LiveMode is false when this dialog opens, so false is what gets saved. Only the page's
    // change to the saved value can make it true after closing.
    driver.Run({[](OptionsDialog& d) {
        OptionsSavedLiveMode = true;  // a page started a live input
        d.CloseDialog();
    }});
    EXPECT_TRUE(LiveMode);
}

TEST_F(OptionsDialogTest, APageSwitchingToAnotherPageEndsTheDialogAndTheLoopOpensTheNext)
{
    // The expected order is 2, then 0. RunOptionsDialog returns at once while a dialog is open, so
    // the step goes on and adds 2. The postponed function runs later, finds OptionsWindow null and
    // adds 0.
    std::vector<int> order;
    driver.Run({[&](OptionsDialog&) {
                    RunAfterOptionsDialog([&] {
                        order.push_back(OptionsWindow ? 1 : 0);  // the old window is gone
                    });
                    RunOptionsDialog(0, 1);  // the manual wind page at once
                    order.push_back(2);
                },
                [&](OptionsDialog& d) {
                    EXPECT_EQ(d.Tabs(0)->GetSelection(), 1);
                    d.CloseDialog();
                }});
    EXPECT_EQ(driver.shown, 2);
    EXPECT_EQ(order, (std::vector<int>{2, 0}));
}

TEST_F(OptionsDialogTest, StartTheRoutingRunsTheRoutingOnceTheDialogHasGone)
{
    // Opens a new dialog for each question, so the state of the button is read after the route or
    // waypoint has changed.
    auto enabled = [this] {
        bool on = false;
        driver.Run({[&](OptionsDialog& d) {
            on = d.StartRoutingEnabled();
            d.CloseDialog();
        }});
        return on;
    };
    EXPECT_FALSE(enabled());
    UserRoute.Points.push_back({-4.5f, 48.3f});
    EXPECT_TRUE(enabled());
    // The route is emptied again so that the active waypoint is the single reason left for the
    // button to be enabled.
    UserRoute.Points.clear();
    ToActiveWaypoint = true;
    EXPECT_TRUE(enabled());

    int runs = 0;
    bool running = false;
    OptionsShell.routingRunning = [&] { return running; };
    // The hook checks the state at the moment the routing is started, because looking after Run
    // has returned could not show the order.
    OptionsShell.toggleRouting = [&] {
        ++runs;
        EXPECT_EQ(OptionsWindow, nullptr);
        EXPECT_TRUE(LiveMode);  // given back before the routing runs
    };
    LiveMode = true;
    // Set to true on purpose, so that the check inside the dialog proves that building the pages
    // clears it.
    DepartureChosen = true;
    EXPECT_EQ(driver.Run({[](OptionsDialog& d) {
                  EXPECT_FALSE(DepartureChosen);  // cleared as the pages were made
                  d.StartRouting();
              }}),
              wxID_OK);
    EXPECT_EQ(runs, 1);
    running = true;
    driver.Run({[](OptionsDialog& d) { d.StartRouting(); }});
    EXPECT_EQ(runs, 1);  // no second run while one runs
}

TEST_F(OptionsDialogTest, ItOpensAtItsStoredPlaceOrCentredAndAMoveIsWritten)
{
    Settings.Windows.ControlX = 210;
    Settings.Windows.ControlY = 150;
    {
        // Each dialog has a block of its own, so it is destroyed before the next one is
        // constructed from changed settings.
        OptionsDialog d(nullptr);
        EXPECT_EQ(d.GetPosition(), wxPoint(210, 150));
        d.Show();
        d.Move(330, 260);
        // The move event may arrive some time after Move, so events are handled until the setting
        // changes, for at most 50 rounds of 10 ms, about half a second.
        for (int i = 0; i < 50 && Settings.Windows.ControlX != 330; ++i) {
            wxTheApp->SafeYieldFor(nullptr, wxEVT_CATEGORY_ALL);
            wxMilliSleep(10);
        }
        EXPECT_EQ(Settings.Windows.ControlX, 330);
        EXPECT_EQ(Settings.Windows.ControlY, 260);
        const auto config = ReadWithConfigParser(ConfigIni.Path());
        ASSERT_TRUE(config);
        EXPECT_EQ(config->at({"Windows", "ControlX"}), "330");
        EXPECT_EQ(config->at({"Windows", "ControlY"}), "260");
        d.Hide();
    }
    // Far off the screen (a monitor removed): inside it again.
    Settings.Windows.ControlX = -3000;
    Settings.Windows.ControlY = 5000;
    {
        OptionsDialog d(nullptr);
        const wxRect screen = wxDisplay(0u).GetClientArea();
        // The place is pulled back to the nearest edge on each axis: x = -3000 becomes the left
        // edge, and y = 5000 becomes the lowest place at which the whole dialog still fits.
        EXPECT_EQ(d.GetPosition().x, screen.x);
        EXPECT_EQ(d.GetPosition().y + d.GetSize().y, screen.y + screen.height);
    }
    // The stored place is still the one far off the screen, so a dialog centred on its owner shows
    // that centring takes precedence over it.
    Settings.Windows.WindowsCentered = true;
    auto* owner = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(100, 100), wxSize(1200, 800));
    {
        OptionsDialog d(owner);
        const wxRect o = owner->GetScreenRect(), r = d.GetScreenRect();
        // One pixel of tolerance covers the halving of odd widths and heights in whole numbers.
        EXPECT_NEAR(r.x + r.width / 2, o.x + o.width / 2, 1);
        EXPECT_NEAR(r.y + r.height / 2, o.y + o.height / 2, 1);
    }
    // The frame is released through Destroy, as wxWidgets asks for top-level windows, and after
    // the block has ended the dialog that it owns.
    owner->Destroy();
}

} // namespace
