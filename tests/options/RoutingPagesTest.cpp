// The routing and route pages on the display: the method's controls, the
// fans and time steps written, the departure, the boat and the active
// waypoint; the constraints and their twins; one scan at a time; the polar
// set; the route's files; the barrier and mark lists.
#include "options/ObjectFilePages.h"
#include "options/OptionsPage.h"
#include "options/PolarSetPage.h"
#include "options/RoutePage.h"
#include "options/RoutingConstraintsPage.h"
#include "options/RoutingFilesPage.h"
#include "options/RoutingPagesShell.h"
#include "options/RoutingParametersPage.h"
#include "options/RoutingScansPage.h"

#include "OptionsFixture.h"
#include "core/PolarSetFile.h"
#include "navobjects/BarrierSet.h"
#include "navobjects/GpxFileSets.h"
#include "render/Toolbar.h"
#include "support/ConfigParser.h"
#include "support/GpxTools.h"
#include "support/ShellCommand.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <gtk/gtk.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

// Builds single option pages in a plain frame, without the dialog around them, and checks each
// change in up to three places: the control, the global configuration and the ini file read back
// from disk. Pages reach the rest of the program through the hooks in OptionsShell and
// RoutingPagesShell, which the tests replace with lambdas that count or record calls. Because
// configuration, route, barriers and hooks are globals, SetUp gives them known values before a
// page is made, and a test that needs another starting value usually sets it before calling Add.
class RoutingPagesTest : public OptionsFixture {
protected:
    void SetUp() override
    {
        OptionsFixture::SetUp();
        for (const char* sub : {"Routes", "Barriers", "Marks", "Tss", "Routings", "Scans", "Polars"})
            fs::create_directories(data.path() / sub);
        RoutesFolder = data.path() / "Routes";
        BarriersFolder = data.path() / "Barriers";
        MarksFolder = data.path() / "Marks";
        TssFolder = data.path() / "Tss";
        RoutingsFolder = data.path() / "Routings";
        ScansFolder = data.path() / "Scans";
        PolarsFolder = data.path() / "Polars";
        // The working route and the lists of enabled files live in the configuration folder, apart
        // from the folders the user's own files are listed from.
        RouteFile = ConfigFolder / "Route.gpx";
        BarriersFile = ConfigFolder / "Barriers.xml";
        MarksXmlFile = ConfigFolder / "Marks.xml";
        // These globals keep what an earlier test in the same process left in them, so they are
        // emptied here.
        Barriers = BarrierSet();
        MarkFiles = MarkFileSet();
        RouteBackup = Route();
        NmeaReceiving[0] = NmeaReceiving[1] = false;
        MapSources.activeWaypoint = {};
        // The ini file has to exist before the pages write single keys to it and Stored reads them
        // back.
        ASSERT_TRUE(WriteSettings(ConfigIni, true));
        OptionsShell.redrawMainWindow = [this] { ++redraws; };
        // Messages are collected instead of shown, so no modal box stops the run; the 1 is the
        // answer the caller receives.
        OptionsShell.showMessage = [this](const std::wstring&, const std::wstring& text, int) {
            messages.push_back(text);
            return 1;
        };
        // The hooks start empty, so a page must also work when a test has set none of them.
        RoutingPagesShell = {};
        frame = new wxFrame(nullptr, wxID_ANY, "pages", wxDefaultPosition, wxSize(1400, 900));
        frame->SetSizer(new wxBoxSizer(wxHORIZONTAL));
    }
    void TearDown() override
    {
        // The pages are children of the frame and are destroyed with it.
        frame->Destroy();
        RoutingPagesShell = {};
        MapSources.activeWaypoint = {};
        UserRoute = Route();
        OptionsFixture::TearDown();
    }
    // The result is null when the page is not of the requested type, so pages that are not an
    // OptionsPage are added with wxWindow as the type and then reached through FindWindow.
    template <class Page = OptionsPage>
    Page* Add(wxWindow* (*make)(wxWindow*))
    {
        wxWindow* page = make(frame);
        frame->GetSizer()->Add(page);
        frame->Layout();
        return dynamic_cast<Page*>(page);
    }
    // Reads the file afresh on each call with a parser separate from the one that wrote it. A
    // missing file, section or key gives "(none)", which a test can tell from an empty value.
    std::string Stored(const char* section, const char* key)
    {
        const auto entries = ReadWithConfigParser(ConfigIni.Path());
        if (!entries || !entries->count({section, key}))
            return "(none)";
        return entries->at({section, key});
    }
    // A text field gives its value and any other control its label. An unknown id gives "(none)",
    // so a wrong id fails a comparison instead of crashing.
    static wxString Text(const wxWindow* page, int id)
    {
        auto* w = page->FindWindow(id);
        auto* text = dynamic_cast<wxTextCtrl*>(w);
        return text ? text->GetValue() : w ? w->GetLabel() : wxString("(none)");
    }
    // Calls the page's Changed directly, because SetValue on a check box sends no event. The cast
    // is unchecked: the id must be that of a check box which has a row on the page.
    static void Check(OptionsPage* page, int id, bool on)
    {
        static_cast<wxCheckBox*>(page->Control(id))->SetValue(on);
        page->Changed(*page->Row(id));
    }
    // A failed ASSERT leaves only this helper, not the test that called it; the same holds for the
    // other helpers that assert.
    static void Press(wxWindow* page, int id)
    {
        auto* button = dynamic_cast<wxButton*>(page->FindWindow(id));
        ASSERT_NE(button, nullptr) << id;
        wxCommandEvent e(wxEVT_BUTTON, id);
        e.SetEventObject(button);
        button->ProcessWindowEvent(e);
    }
    // Unlike Check, this goes through the event handlers, so it also works on pages that have no
    // rows.
    static void Toggle(wxWindow* page, int id, bool on)
    {
        auto* box = dynamic_cast<wxCheckBox*>(page->FindWindow(id));
        ASSERT_NE(box, nullptr) << id;
        box->SetValue(on);
        wxCommandEvent e(wxEVT_CHECKBOX, id);
        e.SetEventObject(box);
        e.SetInt(on);
        box->ProcessWindowEvent(e);
    }
    // SetSelection alone sends no event, so the list event is sent as well for pages that react to
    // the choice, for example by enabling buttons.
    static void SelectListItem(wxWindow* page, int id, int item)
    {
        auto* list = dynamic_cast<wxListBox*>(page->FindWindow(id));
        ASSERT_NE(list, nullptr);
        list->SetSelection(item);
        wxCommandEvent e(wxEVT_LISTBOX, id);
        e.SetEventObject(list);
        e.SetInt(item);
        list->ProcessWindowEvent(e);
    }
    void WriteGpxRoute(const fs::path& file, const std::vector<LonLat>& points)
    {
        Route r;
        for (LonLat p : points)
            r.Append(p);
        ASSERT_TRUE(r.WriteGpx(file));
    }

    wxFrame* frame = nullptr;
    int redraws = 0;
    std::vector<std::wstring> messages;
};

TEST_F(RoutingPagesTest, TheMethodRadiosShowAndHideTheControlsOfTheMethod)
{
    // Set before the page is made, because the automatic step decides whether the fans or the
    // quality are shown.
    CurrentRoutingConfig.TimestepAuto = false;
    auto* page = Add(MakeRoutingParametersPage);
    ASSERT_NE(page, nullptr);
    frame->Show();
    // IsShown reads the control's own flag, whatever its parents do. An id without a control
    // counts as hidden.
    auto shown = [&](int id) { return page->Control(id) && page->Control(id)->IsShown(); };
    auto choose = [&](int radio) {
        static_cast<wxRadioButton*>(page->Control(radio))->SetValue(true);
        page->Changed(*page->Row(radio));
    };
    EXPECT_TRUE(shown(1774));  // isochrones by default, fans while the step is not automatic
    EXPECT_FALSE(shown(1743));
    // The label of 3139 changes with the method: entry 149 for isochrones, 148 for best course.
    EXPECT_EQ(page->Control(3139)->GetLabel(), wxString(LanguageTable.Wide(149)));
    int cleared = 0;
    // Installed after the page is built, so the count covers only the change of method below.
    RoutingPagesShell.clearRoutingResults = [&] { ++cleared; };

    choose(2517);  // best course
    EXPECT_EQ(CurrentRoutingConfig.Method, 0);
    EXPECT_EQ(Stored("Routing", "Method"), "0");
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(page->Control(3139)->GetLabel(), wxString(LanguageTable.Wide(148)));
    for (int id : {3178, 1743, 2745, 1852, 2806})
        EXPECT_TRUE(shown(id)) << id;
    for (int id : {1774, 2751, 1742, 1233, 1737, 1296, 1795, 2507, 1286, 1289, 3326, 1321, 1889})
        EXPECT_FALSE(shown(id)) << id;
    // A control of another method is disabled as well as hidden, and it must come back enabled
    // when its method is chosen again, as 1852 does below.
    EXPECT_FALSE(page->Control(2507)->IsEnabled());

    choose(2519);  // isochrones
    EXPECT_FALSE(shown(1743));
    for (int id : {1774, 2751, 3162, 1739, 1233, 1737, 1296, 1852, 2507, 2508, 1286, 1289, 3326, 1891})
        EXPECT_TRUE(shown(id)) << id;
    EXPECT_FALSE(shown(1795));  // the quality only with the automatic step
    EXPECT_TRUE(page->Control(1852)->IsEnabled());

    Check(page, 1296, true);  // Auto: the quality instead of the fans and the step
    EXPECT_FALSE(shown(1774));
    EXPECT_TRUE(shown(1795));
    EXPECT_TRUE(page->Control(1795)->IsEnabled());
    EXPECT_FALSE(shown(1852));
    EXPECT_EQ(Stored("Routing", "TimestepAuto"), "1");
    // The ellipse's check box stays visible when it is cleared, since it is the only way to bring
    // the eccentricity back.
    Check(page, 1233, false);  // no ellipse, no eccentricity
    EXPECT_FALSE(shown(1737));
    EXPECT_TRUE(shown(1233));
}

TEST_F(RoutingPagesTest, StepsFansAndQualityAreWrittenAsTheyAreShown)
{
    auto* page = Add(MakeRoutingParametersPage);
    CurrentRoutingConfig.InitialAngles = 2;
    page->Spin(2751, -1);  // 181 x 2 passes 360: 179
    // The fans times the angle between them must fit in a full circle: 179 x 2 = 358.
    EXPECT_EQ(CurrentRoutingConfig.NbInitialAngles, 179);
    EXPECT_EQ(Text(page, 1774), wxString(L"179 " + LanguageTable.Wide(1040)));
    EXPECT_EQ(Stored("Routing", "NbInitialAngles"), "179");
    // 400 fans of 2 degrees make 800, far over the circle. Even 1 degree gives 400, so the angle
    // stops at 1 and does not fall to 0, although a spin of -1 normally steps up.
    CurrentRoutingConfig.NbInitialAngles = 400;  // as a file may hold it
    page->Spin(2744, -1);
    EXPECT_EQ(CurrentRoutingConfig.InitialAngles, 1);
    EXPECT_EQ(Text(page, 1742), wxString(L"1 °"));

    // The step sizes are uneven: 60 goes up to 90, then back down to 60 and on to 55.
    CurrentRoutingConfig.Timestep = 60;
    page->Spin(2806, -1);
    EXPECT_EQ(Text(page, 1852), wxString(L"90" + UnitSuffix2));
    EXPECT_EQ(Stored("Routing", "Timestep"), "90");
    page->Spin(2806, 1);
    page->Spin(2806, 1);
    EXPECT_EQ(CurrentRoutingConfig.Timestep, 55);

    // 6 is the highest quality, so the second step up changes nothing.
    CurrentRoutingConfig.Quality = 5;
    page->Spin(2770, -1);
    page->Spin(2770, -1);
    EXPECT_EQ(CurrentRoutingConfig.Quality, 6);
    EXPECT_EQ(Text(page, 1795), wxString(LanguageTable.Wide(484)));

    page->Spin(2773, -1);  // arrows 5 -> 10 minutes, a redraw
    EXPECT_EQ(MainViewport.Routing.LengthInMinute, 10);
    EXPECT_EQ(Stored("Routing", "LengthInMinute"), "10");
    MainViewport.Routing.LengthInMinute = 7;  // off the ladder: no step moves it
    page->Spin(2773, -1);
    EXPECT_EQ(MainViewport.Routing.LengthInMinute, 7);

    const int before = redraws;
    // 10 is the greatest thickness. The step up leaves it there, which is why one step down
    // afterwards stores 9.
    MainViewport.Routing.Thickness = 10;
    page->Spin(2804, -1);  // no routing result: no redraw
    EXPECT_EQ(redraws, before);
    // With track points present there is a result on the map, so the same control now asks for one
    // redraw.
    RoutingPagesShell.trackPointCount = [] { return 4; };
    page->Spin(2804, 1);
    EXPECT_EQ(redraws, before + 1);
    EXPECT_EQ(Stored("Routing", "Thickness"), "9");
}

TEST_F(RoutingPagesTest, EccentricityRecomputesTheLegsAndSavesTheRoute)
{
    // The eccentricity changes the legs between route points, so the test needs a route of at
    // least two points before the spin.
    UserRoute.Append({-4.5f, 48.3f});
    UserRoute.Append({-5.0f, 47.8f});
    auto* page = Add(MakeRoutingParametersPage);
    page->Spin(2741, -1);
    EXPECT_EQ(CurrentRoutingConfig.Eccentricity, 80);
    EXPECT_EQ(Text(page, 1737), "80 %");
    EXPECT_EQ(Stored("Routing", "Eccentricity"), "80");
    // The route file did not come from the test; the spin alone must have written it.
    ASSERT_TRUE(fs::exists(RouteFile));
    // The external tools are optional. Where one is not installed its checks are skipped and the
    // rest of the test still counts.
    if (ToolExists("ogrinfo")) {
        const auto points = gpxtools::OgrPoints(RouteFile, "route_points");
        ASSERT_EQ(points.size(), 2u);
        // Coordinates are held as floats and written as text, hence a tolerance instead of an
        // exact match.
        EXPECT_NEAR(points[1].lon, -5.0, 1e-5);
    }
}

TEST_F(RoutingPagesTest, DepartureBoatAndActiveWaypoint)
{
    // The offset is a fraction of a day, so 2.0 / 24 is two hours. A local departure at 9:30 is
    // stored as 7:30.
    TimeZoneOffset = 2.0 / 24;
    DateTime local;
    local.Set(14, 7, 2026, 9, 30, 0, 0);
    DeparturePicked(local.dayCount);
    EXPECT_NEAR(DepartureTime.dayCount, local.dayCount - 2.0 / 24, 1e-9);
    EXPECT_NEAR(CurrentTime.dayCount, DepartureTime.dayCount, 1e-12);
    EXPECT_TRUE(DepartureChosen);
    // Back to zero, so the steps below work without an offset.
    TimeZoneOffset = 0;

    // Without NMEA input the boat gives no start.
    UserRoute.Append({-4.5f, 48.3f});
    UserRoute.Append({-5.0f, 47.8f});
    auto* page = Add(MakeRoutingParametersPage);
    // The page refuses the tick: it shows one message, clears the box again and leaves the flag
    // and the stored key at 0.
    Check(page, 1237, true);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], L"No position of the boat");
    EXPECT_FALSE(CurrentRoutingConfig.FromBoat);
    EXPECT_FALSE(static_cast<wxCheckBox*>(page->Control(1237))->GetValue());
    EXPECT_EQ(Stored("Routing", "FromBoat"), "0");

    // The second input alone is enough for the boat's position to be accepted.
    NmeaReceiving[1] = true;
    Settings.BoatData.Lon = -3.0f;
    Settings.BoatData.Lat = 47.0f;
    Check(page, 1237, true);
    EXPECT_EQ(Stored("Routing", "FromBoat"), "1");
    // The boat's position replaces the first route point, and the longitude it displaced is kept
    // in the settings. Clearing the box puts it back: -4.5 becomes -3.0, then -4.5 again.
    EXPECT_FLOAT_EQ(UserRoute.Points[0].lon, -3.0f);
    EXPECT_FLOAT_EQ(Settings.Route.Point0X, -4.5f);
    Check(page, 1237, false);
    EXPECT_FLOAT_EQ(UserRoute.Points[0].lon, -4.5f);

    // To the active waypoint: boat, waypoint; cleared, the route is back.
    MapSources.activeWaypoint = [](double& lon, double& lat) {
        lon = -6.0;
        lat = 46.5;
        return true;
    };
    // The route is replaced as a whole by boat and waypoint, even though FromBoat is off at this
    // moment. The user's two points must be kept aside for the return.
    ToActiveWaypointChanged(true);
    ASSERT_EQ(UserRoute.Points.size(), 2u);
    EXPECT_FLOAT_EQ(UserRoute.Points[0].lon, -3.0f);
    EXPECT_FLOAT_EQ(UserRoute.Points[1].lat, 46.5f);
    EXPECT_TRUE(ToActiveWaypoint);
    ToActiveWaypointChanged(false);
    ASSERT_EQ(UserRoute.Points.size(), 2u);
    EXPECT_FLOAT_EQ(UserRoute.Points[1].lon, -5.0f);
    // The file has to hold the restored route too, not the temporary one to the waypoint.
    if (ToolExists("gpsbabel")) {
        const auto points = gpxtools::BabelPoints("gpx", RouteFile, "-x transform,wpt=rte");
        ASSERT_EQ(points.size(), 2u);
        EXPECT_NEAR(points[1].lat, 47.8, 1e-5);
    }
}

// The text field of a composite control (the date field's entry).
wxTextCtrl* TextFieldOf(wxWindow* window)
{
    // The window itself is tried first, then its children depth first, so the first text field
    // found wins. Null means there is none at any depth.
    if (auto* text = dynamic_cast<wxTextCtrl*>(window))
        return text;
    for (wxWindow* child : window->GetChildren())
        if (wxTextCtrl* text = TextFieldOf(child))
            return text;
    return nullptr;
}

// The start date reads day first as every other date, whatever the locale
// says, and a date typed that way is the departure.
TEST_F(RoutingPagesTest, TheStartDateReadsDayFirstAndATypedDateIsTheDeparture)
{
    TimeZoneOffset = 0;
    // The page takes its first date from the current time, so this comes before Add. Day 27 cannot
    // be a month, which makes the order of the fields plain in the text.
    CurrentTime.Set(27, 12, 2026, 10, 15, 0, 0);
    auto* page = Add(MakeRoutingParametersPage);
    wxWindow* date = page->FindWindow(1600);
    ASSERT_NE(date, nullptr);
    wxTextCtrl* text = TextFieldOf(date);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetValue(), "27/12/2026");

    // SetValue on a text field does send a text event, so no event is built here. Read month
    // first, this text would be 1 May, which the day and month checks below would catch.
    text->SetValue("05/01/2027");
    const DateTime departure = DateTime::FromDayCount(DepartureTime.dayCount);
    EXPECT_TRUE(DepartureChosen);
    EXPECT_EQ(departure.day, 5);
    EXPECT_EQ(departure.month, 1);
    EXPECT_EQ(departure.year, 2027);
    // Only the date was typed; the hour comes from the 10:15 already set.
    EXPECT_EQ(departure.hour, 10);

    // Cleared by hand, so that the flag shows whether the next text was taken as a departure.
    DepartureChosen = false;
    text->SetValue("31/02/2027");  // no such day: the departure stays
    EXPECT_FALSE(DepartureChosen);
}

// Every level of details of the coasts shows whole in the fields of both
// pages: GTK's own layout of the text fits the entry's text area.
TEST_F(RoutingPagesTest, EveryCoastLevelFitsItsField)
{
    auto* constraints = Add(MakeRoutingConstraintsPage);
    auto* barriers = Add(MakeBarrierFilesPage);
    ASSERT_NE(constraints, nullptr);
    ASSERT_NE(barriers, nullptr);
    frame->Show();
    frame->Layout();
    // GTK gives the widgets their sizes while it handles events, so the text areas can be measured
    // only after some rounds of the loop.
    for (int i = 0; i < 20; ++i)
        wxYield();
    CurrentRoutingConfig.CoastsQuality = 4;
    // Runs from 4 down to 0, since a spin of +1 lowers the level by one. The first pass takes
    // level 4 as set above and does not spin.
    for (int level = 4; level >= 0; --level) {
        if (level < 4)
            constraints->Spin(2733, 1);
        ASSERT_EQ(CurrentRoutingConfig.CoastsQuality, level);
        for (auto [page, id] : {std::pair{constraints, 1729}, std::pair{barriers, 1728}}) {
            auto* field = dynamic_cast<wxTextCtrl*>(page->FindWindow(id));
            ASSERT_NE(field, nullptr);
            // On GTK a single-line text field is a GtkEntry, so its handle can be cast; a
            // multi-line field could not be measured this way.
            GtkEntry* entry = GTK_ENTRY(field->GetHandle());
            GdkRectangle area{};
            gtk_entry_get_text_area(entry, &area);
            int width = 0, height = 0;
            // The width comes from the layout GTK draws, so it includes the real font and not an
            // estimate.
            pango_layout_get_pixel_size(gtk_entry_get_layout(entry), &width, &height);
            EXPECT_LE(width, area.width) << "level " << level << " \"" << field->GetValue() << "\" on field " << id;
        }
    }
}

TEST_F(RoutingPagesTest, ConstraintsClampWriteAndStepTheirTwins)
{
    auto* constraints = Add(MakeRoutingConstraintsPage);
    auto* barriers = Add(MakeBarrierFilesPage);
    ASSERT_NE(constraints, nullptr);
    ASSERT_NE(barriers, nullptr);

    // A coast level step shows on both pages.
    CurrentRoutingConfig.CoastsQuality = 3;
    // The step is made on one page only. Both fields must then read entry 209, the name of level 4
    // (205 + 4), or the pages would disagree about one shared setting.
    constraints->Spin(2733, -1);
    EXPECT_EQ(CurrentRoutingConfig.CoastsQuality, 4);
    EXPECT_EQ(Text(constraints, 1729), wxString(LanguageTable.Wide(209)));
    EXPECT_EQ(Text(barriers, 1728), wxString(LanguageTable.Wide(209)));
    constraints->Spin(2733, -1);  // no high-resolution cells: 4 stays
    EXPECT_EQ(CurrentRoutingConfig.CoastsQuality, 4);
    // The same in the other direction: a step on the barrier page takes level 4 to 3 and shows on
    // the constraints page as entry 208.
    barriers->Spin(2732, 1);
    EXPECT_EQ(Text(constraints, 1729), wxString(LanguageTable.Wide(208)));
    EXPECT_EQ(Stored("Routing", "CoastsQuality"), "3");
    // The check boxes for avoiding coasts are twins as well, 1215 here and 1214 on the barrier
    // page.
    Check(constraints, 1215, false);
    EXPECT_FALSE(static_cast<wxCheckBox*>(barriers->Control(1214))->GetValue());
    EXPECT_EQ(Stored("Routing", "AvoidCoasts"), "0");

    const int before = redraws;
    // 30 is as far as the minimum wind goes, so a step up leaves it unchanged.
    CurrentRoutingConfig.WindMin = 30;
    constraints->Spin(2825, -1);
    EXPECT_EQ(CurrentRoutingConfig.WindMin, 30);
    constraints->Spin(2731, -1);
    EXPECT_EQ(Text(constraints, 1727), "3500 J/kg");
    EXPECT_EQ(Stored("Routing", "CAPEMax"), "3500");
    // Clearing a constraint's box disables its value field but does not hide it.
    Check(constraints, 1217, false);
    EXPECT_FALSE(constraints->Control(1727)->IsEnabled());
    // The period keeps its fraction in the file.
    CurrentRoutingConfig.WavePeriodMax = 10;
    constraints->Spin(2766, -1);
    EXPECT_DOUBLE_EQ(CurrentRoutingConfig.WavePeriodMin, 5.5);
    EXPECT_EQ(Text(constraints, 1872), wxString(L"6" + UnitSuffix1));
    EXPECT_EQ(Stored("Routing", "WavePeriodMin"), "5.5");
    EXPECT_EQ(redraws, before);  // none of these redraws

    // Depths are stored as negative numbers and shown without the sign: -9 reads "9 m".
    constraints->Spin(2708, -1);  // the shown depth one metre less
    EXPECT_FLOAT_EQ(MainViewport.Bathymetry.SafetyDepth, -9.0f);
    EXPECT_EQ(Text(constraints, 1705), "9 m");
    EXPECT_EQ(Stored("Bathymetry", "SafetyDepth"), "-9");
    // Unlike the constraints above, the safety depth asks for a redraw, exactly one for one step.
    EXPECT_EQ(redraws, before + 1);
}

// The coast level fields of both pages show the names of levels 0 to 4
// whole, in each shipped language (20 pixels of the entry are its frame and
// padding).
TEST_F(RoutingPagesTest, TheCoastLevelFieldsHoldTheLevelNamesWhole)
{
    auto* constraints = Add(MakeRoutingConstraintsPage);
    auto* barriers = Add(MakeBarrierFilesPage);
    ASSERT_NE(constraints, nullptr);
    ASSERT_NE(barriers, nullptr);
    for (const char* language : {"English", "French", "Spanish", "Dutch"}) {
        // Loading a language replaces the shared table, so the names below are read again for each
        // one.
        ASSERT_TRUE(LoadLanguage(CORVANE_SOURCE_DIR, language));
        for (wxWindow* field : {constraints->Control(1729), barriers->Control(1728)}) {
            ASSERT_NE(field, nullptr);
            for (int entry = 205; entry <= 209; ++entry) {
                const wxString name(LanguageTable.Wide(entry));
                // The extent is measured with the field's own font, and each name is tested
                // without stepping the level to it.
                EXPECT_LE(field->GetTextExtent(name).x, field->GetSize().x - 20)
                    << language << ": " << name << " in " << field->GetSize().x << " pixels";
            }
        }
    }
    // The table is global, and later tests compare against its texts, so English is put back.
    ASSERT_TRUE(LoadLanguage(CORVANE_SOURCE_DIR, "English"));
}

TEST_F(RoutingPagesTest, OneScanAtATimeAndTheIterationsOfEachRange)
{
    CurrentRoutingConfig.StepWindLag = 0;  // as a hand-edited file may hold it
    ASSERT_TRUE(WriteSettings(ConfigIni, true));
    // Reading back does not correct the 0; the page itself has to cope with it.
    ReadSettings(ConfigIni, false, false);
    EXPECT_EQ(CurrentRoutingConfig.StepWindLag, 0);
    // A hook that returns true supplies the percentage of the loaded file. When it returns false,
    // as for the current, the page shows 100 %.
    RoutingPagesShell.activeWindIntensity = [](int& percent) {
        percent = 80;
        return true;
    };
    RoutingPagesShell.activeCurrentIntensity = [](int&) { return false; };  // it does not load
    CurrentRoutingConfig.WindLagInEffect = 3;
    // Added as a plain window, because this page is spun through SpinScanPage and not through
    // rows.
    auto* page = Add<wxWindow>(MakeRoutingScansPage);
    EXPECT_EQ(Text(page, 1857), "80 %");
    EXPECT_EQ(Text(page, 1853), "100 %");
    EXPECT_EQ(CurrentRoutingConfig.WindLagInEffect, 0);  // the scans' lag starts at 0
    // Both ends are counted: (100 - 80) / 5 + 1 = 5.
    EXPECT_EQ(Text(page, 1746), "5");   // 80..100 by 5
    // The count divides by the step, so 0 needs a case of its own.
    EXPECT_EQ(Text(page, 1749), "0");   // a step of 0 counts nothing
    EXPECT_EQ(Text(page, 1855), "100 %");
    SpinScanPage(page, 2791, -1);       // the step comes up to 1
    EXPECT_EQ(Text(page, 1749), "13");
    EXPECT_EQ(Stored("Routing", "StepWindLag"), "1");
    SpinScanPage(page, 2788, -3);       // StepPolar 5 -> 8
    SpinScanPage(page, 2788, -12);
    // 8 plus 12 steps of 1 gives 20, and the range 80..100 then holds (100 - 80) / 20 + 1 = 2
    // iterations.
    EXPECT_EQ(CurrentRoutingConfig.StepPolar, 20);
    EXPECT_EQ(Text(page, 1746), "2");
    // With both ends equal, the minimum has no room left: a step up must not carry it past the
    // maximum.
    CurrentRoutingConfig.MinPolar = CurrentRoutingConfig.MaxPolar = 100;
    SpinScanPage(page, 2782, -1);
    EXPECT_EQ(CurrentRoutingConfig.MinPolar, 100);
    SpinScanPage(page, 2783, 30);       // MinStart stops at -24
    EXPECT_EQ(CurrentRoutingConfig.MinStart, -24);

    Toggle(page, 1264, true);
    // Set directly, because the box for this scan is on the polar set page and not on this one.
    CurrentRoutingConfig.ScanBoats = true;
    Toggle(page, 1267, true);  // wind lag: polar off, boats off
    EXPECT_TRUE(CurrentRoutingConfig.ScanWindLag);
    EXPECT_FALSE(CurrentRoutingConfig.ScanPolar);
    EXPECT_FALSE(CurrentRoutingConfig.ScanBoats);
    EXPECT_FALSE(static_cast<wxCheckBox*>(page->FindWindow(1264))->GetValue());
    EXPECT_EQ(Stored("Routing", "ScanWindLag"), "1");
    EXPECT_EQ(Stored("Routing", "ScanPolar"), "0");
    EXPECT_EQ(Stored("Routing", "ScanBoats"), "0");
    // Switching a scan off must not bring back the one it displaced, so all seven keys are 0.
    Toggle(page, 1267, false);
    for (const char* key : {"ScanPolar", "ScanWindIntensity", "ScanWindLag", "ScanCurrentIntensity",
                            "ScanCurrentLag", "ScanStart", "ScanBoats"})
        EXPECT_EQ(Stored("Routing", key), "0") << key;

    // "Polars" on the polar set page clears the six; the scans page shows it.
    CurrentRoutingConfig.ScanStart = true;
    auto* polars = Add<wxWindow>(MakePolarSetPage);
    Toggle(polars, 1268, true);
    EXPECT_TRUE(CurrentRoutingConfig.ScanBoats);
    EXPECT_FALSE(CurrentRoutingConfig.ScanStart);
    EXPECT_EQ(Stored("Routing", "ScanBoats"), "1");
    // Hiding and showing the page makes it read the flags again; the change came from another
    // page, so its boxes could be out of date.
    page->Hide();
    page->Show();
    EXPECT_FALSE(static_cast<wxCheckBox*>(page->FindWindow(1265))->GetValue());
}

TEST_F(RoutingPagesTest, ThePolarSetWritesOnlyWhatTheUserChanges)
{
    // More decimals than the field shows. If showing the page wrote the field back, the file would
    // lose them and hold 1.2346.
    CurrentRoutingConfig.IRC1 = 1.234567;
    ASSERT_TRUE(WriteSettings(ConfigIni, true));
    auto* page = Add<wxWindow>(MakePolarSetPage);
    page->Hide();
    page->Show();
    EXPECT_EQ(Text(page, 1810), "1.2346");
    EXPECT_EQ(Stored("Routing", "IRC1"), "1.234567");  // showing it wrote nothing

    auto* rating = static_cast<wxTextCtrl*>(page->FindWindow(1810));
    // Each change of the text goes straight to the configuration and the file, with no button in
    // between.
    rating->SetValue("1.25");  // as typed
    EXPECT_DOUBLE_EQ(CurrentRoutingConfig.IRC1, 1.25);
    EXPECT_EQ(Stored("Routing", "IRC1"), "1.25");
    // Text that is not a number counts as 0.
    rating->SetValue("abc");
    EXPECT_DOUBLE_EQ(CurrentRoutingConfig.IRC1, 0.0);

    // A slot without a polar stays off.
    CurrentRoutingConfig.PolarName2.clear();
    // The refusal has to reach all three places: the flag, the box and the stored key.
    Toggle(page, 1271, true);
    EXPECT_FALSE(CurrentRoutingConfig.Polar2);
    EXPECT_FALSE(static_cast<wxCheckBox*>(page->FindWindow(1271))->GetValue());
    EXPECT_EQ(Stored("Routing", "Polar2"), "0");

    // The chooser names slot 0; the set goes to Scans and comes back.
    ui::SetFileChooserHandler([&](const ui::FileChoice& c) -> fs::path {
        if (c.pattern == L"*.pol")
            return PolarsFolder / "Figaro.3.pol";
        return ScansFolder / "Set.ini";
    });
    Press(page, 1101);
    // Only the last extension is removed, so the dot inside the name stays: Figaro.3.pol becomes
    // Figaro.3.
    EXPECT_EQ(CurrentRoutingConfig.PolarName0, "Figaro.3");
    EXPECT_EQ(Text(page, 1813), "Figaro.3");
    EXPECT_EQ(Stored("Routing", "PolarName0"), "Figaro.3");
    Press(page, 1105);
    const auto set = ReadWithConfigParser(ScansFolder / "Set.ini");
    ASSERT_TRUE(set);
    EXPECT_EQ(set->at({"Routing", "PolarName0"}), "Figaro.3");
    EXPECT_EQ(set->at({"Routing", "Polar2"}), "0");
    // Changed in memory only, so that the name seen after the load can have come only from the
    // saved set.
    CurrentRoutingConfig.PolarName0 = "Other";
    Press(page, 1100);
    EXPECT_EQ(Text(page, 1813), "Figaro.3");
}

TEST_F(RoutingPagesTest, RouteFilesDeleteShowAndConvert)
{
    WriteGpxRoute(RoutesFolder / "Passage.gpx", {{-4.5f, 48.3f}, {-5.0f, 47.8f}, {-5.5f, 47.0f}});
    std::ofstream(RoutesFolder / "Other.kml") << "<kml/>";
    // Cut off in the middle of the XML: it is listed by its extension but cannot be read.
    std::ofstream(RoutesFolder / "Broken.gpx") << "<gpx><rte>";
    UserRoute.Append({1.0f, 50.0f});
    UserRoute.Append({2.0f, 51.0f});
    auto* page = Add(MakeRoutePage);
    auto* list = static_cast<wxListBox*>(page->FindWindow(2109));
    ASSERT_EQ(list->GetCount(), 2u);  // the .kml is not listed
    // The names are sorted and shown without their extension, which gives the positions used
    // below: 0 is Broken, 1 is Passage.
    EXPECT_EQ(list->GetString(0), "Broken");
    EXPECT_EQ(list->GetString(1), "Passage");

    // A file that does not read keeps the route.
    list->SetSelection(0);
    Press(page, 1089);
    ASSERT_EQ(UserRoute.Points.size(), 2u);
    EXPECT_EQ(messages.size(), 1u);
    list->SetSelection(1);
    int fitted = 0;
    // Set after the failed attempt, so one fit belongs to the file that did load.
    RoutingPagesShell.fitViewToRoute = [&] { ++fitted; };
    std::string name;
    RoutingPagesShell.setRouteFileName = [&](const std::string& n) { name = n; };
    Press(page, 1089);
    ASSERT_EQ(UserRoute.Points.size(), 3u);
    EXPECT_EQ(name, "Passage");
    EXPECT_EQ(fitted, 1);
    if (ToolExists("ogrinfo")) {
        // Showing a route also makes it the working route, so Route.gpx has to hold the same three
        // points.
        EXPECT_EQ(gpxtools::OgrPoints(RouteFile, "route_points").size(), 3u);
    }

    // Convert to a barrier file.
    ui::SetFileChooserHandler([&](const ui::FileChoice& c) -> fs::path {
        EXPECT_EQ(c.folder, BarriersFolder);
        return BarriersFolder / "Rocks.gpx";
    });
    Press(page, 1090);
    if (ToolExists("gpsbabel")) {
        const auto points = gpxtools::BabelPoints("gpx", BarriersFolder / "Rocks.gpx", "-x transform,wpt=rte");
        ASSERT_EQ(points.size(), 3u);
        EXPECT_NEAR(points[2].lon, -5.5, 1e-5);
    }

    // Segment length within 10..500 by 10, the route saved.
    CurrentRoutingConfig.StraitSegment = 500;
    page->Spin(2800, -1);
    EXPECT_EQ(Text(page, 1805), "500 NM");
    page->Spin(2800, 1);
    EXPECT_EQ(Stored("Route", "StraitSegment"), "490");

    // Delete leaves an empty Route.gpx.
    Press(page, 1014);
    EXPECT_TRUE(UserRoute.Points.empty());
    // With no route left there is nothing to convert, so that button goes off.
    EXPECT_FALSE(page->FindWindow(1090)->IsEnabled());
    ASSERT_TRUE(fs::exists(RouteFile));
    if (ToolExists("ogrinfo")) {
        EXPECT_TRUE(gpxtools::OgrPoints(RouteFile, "route_points").empty());
    }
    // An empty route must still give well-formed XML; xmllint returns 0 only then.
    if (ToolExists("xmllint")) {
        EXPECT_EQ(std::system(("xmllint --noout '" + RouteFile.string() + "' 2>/dev/null").c_str()), 0);
    }
}

TEST_F(RoutingPagesTest, BarrierFlagsFollowTheFileNamesAfterARefresh)
{
    WriteGpxRoute(BarriersFolder / "B.gpx", {{1.0f, 50.0f}, {2.0f, 50.5f}});
    WriteGpxRoute(BarriersFolder / "C.gpx", {{3.0f, 50.0f}, {4.0f, 50.5f}});
    {
        // The inner block closes the stream, so the list is on disk before Load reads it.
        std::ofstream list(BarriersFile);
        list << "<files><file name=\"C\" /></files>";
    }
    Barriers.Load(BarriersFolder, BarriersFile);
    // Both files are in the folder, but only C is named in the list, so only its line is loaded.
    ASSERT_EQ(Barriers.Lines.size(), 1u);
    auto* page = Add(MakeBarrierFilesPage);
    auto* list = static_cast<wxListBox*>(page->FindWindow(2100));
    ASSERT_EQ(list->GetCount(), 2u);
    EXPECT_FALSE(list->IsSelected(0));
    EXPECT_TRUE(list->IsSelected(1));

    // The new file shifts C from position 1 to 2. Flags kept by position would now switch B on and
    // C off.
    WriteGpxRoute(BarriersFolder / "A.gpx", {{5.0f, 50.0f}, {6.0f, 50.5f}});
    Press(page, 1003);  // Refresh: A comes first and off, C stays on
    ASSERT_EQ(list->GetCount(), 3u);
    EXPECT_EQ(Barriers.Enabled, (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(list->IsSelected(2));

    Press(page, 1000);  // All
    EXPECT_EQ(Barriers.Lines.size(), 3u);
    // Deselect sends no event, so the barriers stay as they were until button 1002 applies the
    // selection.
    list->Deselect(1);
    Press(page, 1002);  // -> Map
    EXPECT_EQ(Barriers.Enabled, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(Barriers.Lines.size(), 2u);
    if (ToolExists("xmllint")) {
        const std::string names = CommandOutput("xmllint --xpath '//file/@name' '" + BarriersFile.string() + "'");
        EXPECT_EQ(names, " name=\"A\"\n name=\"C\"\n");
    }
    // None is written out as well: the list file stays valid XML with no file entries, so the
    // choice holds on the next load.
    Press(page, 1001);  // None
    EXPECT_TRUE(Barriers.Lines.empty());
    if (ToolExists("xmllint")) {
        EXPECT_EQ(CommandOutput("xmllint --xpath 'count(//file)' '" + BarriersFile.string() + "'"), "0\n");
    }
}

TEST_F(RoutingPagesTest, TheMarkPageShowsItsTypeAndLoadsTheChosenFiles)
{
    // The temporary stream closes at the end of the statement, so the file is complete when Load
    // reads it.
    std::ofstream(MarksFolder / "Harbours.gpx")
        << "<gpx><wpt lat=\"48.5\" lon=\"-4.5\"><name>Brest</name></wpt></gpx>";
    // Set before the page is made, which picks its radio button from it: type 2 is 2515 and type 3
    // is 2516.
    MainViewport.Marks.Type = 2;
    MarkFiles.Load(MarksFolder, MarksXmlFile);
    int objectButtons = 0;
    RoutingPagesShell.updateObjectButtons = [&] { ++objectButtons; };
    auto* page = Add(MakeMarkFilesPage);
    EXPECT_TRUE(static_cast<wxRadioButton*>(page->FindWindow(2515))->GetValue());
    Press(page, 1057);  // All
    // The harbour file holds one waypoint, so one point shows that it was really loaded; the
    // object buttons are updated once for that change.
    EXPECT_EQ(MarkFiles.PointCount(), 1);
    EXPECT_EQ(objectButtons, 1);
    auto* big = static_cast<wxRadioButton*>(page->FindWindow(2516));
    // SetValue on a radio button sends no event, so the click is completed by hand with the event
    // below.
    big->SetValue(true);
    wxCommandEvent e(wxEVT_RADIOBUTTON, 2516);
    e.SetEventObject(big);
    big->ProcessWindowEvent(e);
    EXPECT_EQ(MainViewport.Marks.Type, 3);
    EXPECT_EQ(Stored("Marks", "Type"), "3");
    if (ToolExists("xmllint")) {
        EXPECT_EQ(CommandOutput("xmllint --xpath 'string(//file/@name)' '" + MarksXmlFile.string() + "'"),
                  "Harbours\n");
    }
}

TEST_F(RoutingPagesTest, TheRoutingFilesPageOpensAndExports)
{
    // Opening the stream is enough to create the file. It can stay empty, because the loadRouting
    // hook below never reads it.
    std::ofstream(RoutingsFolder / "Second.rtg").flush();
    std::ofstream(RoutingsFolder / "First.rtg").flush();
    std::ofstream(RoutingsFolder / "Notes.txt").flush();
    // Starts at 0, as with no routing loaded, and the load hook raises it, so the page sees a
    // result only after a load.
    int points = 0;
    RoutingPagesShell.trackPointCount = [&] { return points; };
    std::vector<std::string> calls;
    RoutingPagesShell.openDialog = [&](int id) { calls.push_back("dialog " + std::to_string(id)); };
    RoutingPagesShell.exportRoutingCsv = [&] { calls.push_back("csv"); };
    RoutingPagesShell.loadRouting = [&](const fs::path& file) {
        calls.push_back("load " + file.filename().string());
        points = 12;
        return true;
    };
    auto* page = Add<wxWindow>(MakeRoutingFilesPage);
    auto* list = static_cast<wxListBox*>(page->FindWindow(2110));
    ASSERT_EQ(list->GetCount(), 2u);
    EXPECT_EQ(list->GetString(0), "First");
    // These buttons act on the selected file, so they stay off until the list has a selection.
    for (int id : {1093, 1094, 1096})
        EXPECT_FALSE(page->FindWindow(id)->IsEnabled()) << id;
    // The list is sorted, so item 1 is Second although it was created first.
    SelectListItem(page, 2110, 1);
    for (int id : {1093, 1094, 1096})
        EXPECT_TRUE(page->FindWindow(id)->IsEnabled()) << id;
    Press(page, 1094);
    // One press does three things in a fixed order: the routing is loaded, dialog 623 is opened,
    // then the export runs. An export before the load would have no track points to write.
    EXPECT_EQ(calls, (std::vector<std::string>{"load Second.rtg", "dialog 623", "csv"}));
}

} // namespace
