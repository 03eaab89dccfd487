/*
 * Builds the routing parameters page from a table of rows and adds what the table can't express:
 * the departure pickers, the active waypoint box and the showing or hiding of controls by method.
 * Changes with wider effects go through StartFromBoatChanged, ToActiveWaypointChanged and
 * DeparturePicked, which update the user route or the displayed time and then redraw the map.
 * These share the user route, its backup and the global configuration. Times are kept without the
 * time zone offset, which is added for display and taken off again when the user picks.
 */
#include "options/RoutingParametersPage.h"

#include "core/Configuration.h"
#include "platform/ui/DateField.h"
#include "core/LanguageTable.h"
#include "core/RoutingConfig.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/Viewport.h"
#include "navobjects/Route.h"
#include "options/OptionsPage.h"
#include "options/PageColumns.h"
#include "options/PageCommands.h"
#include "options/RoutingPagesShell.h"
#include "options/RoutingSteps.h"
#include "options/OptionsState.h"
#include "render/Toolbar.h"
#include "render/ToolbarSetup.h"
#include "render/VerticalToolbar.h"
#include "routing/RoutingOptionControls.h"
#include "shellstate/ShellState.h"

#include <wx/checkbox.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/timectrl.h>

// Each row names only the fields it sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

Route RouteBackup;

namespace {

// Tells whether RouteBackup holds a route to put back. The backup can't show this itself, since an
// empty route is a valid backup. Being at file scope, it outlasts the page, so the box can be
// unticked after the page was closed and opened again.
bool RouteBackupTaken = false;

// The method's controls of the page for ShowRoutingOptionControls.
class PageControls : public RoutingPageControls {
public:
    explicit PageControls(OptionsPage& page) : page_(page) {}
    void Show(int id, bool shown) override
    {
        // An id without a control on this page is passed over; the other setters do the same.
        if (wxWindow* w = page_.Control(id))
            w->Show(shown);
    }
    void Enable(int id, bool enabled) override
    {
        if (wxWindow* w = page_.Control(id))
            w->Enable(enabled);
    }
    void SetCheck(int id, bool checked) override
    {
        // The cast gives null both for a missing control and for one that is no check box.
        // SetValue sends no check box event, so no change handler runs from here.
        if (auto* box = dynamic_cast<wxCheckBox*>(page_.Control(id)))
            box->SetValue(checked);
    }
    void SetCaption(int id, const std::wstring& caption) override
    {
        if (wxWindow* w = page_.Control(id))
            w->SetLabel(wxString(caption));
    }

private:
    // Not owned. The adapter must not outlive the page, which is why ApplyVisibility makes a new
    // one on the stack for each call.
    OptionsPage& page_;
};

// Lets the shared routing code decide which controls the current method needs, then lays the page
// out again: showing or hiding controls changes the room the rows take, and with it the scrollable
// size.
void ApplyVisibility(OptionsPage& page)
{
    PageControls controls(page);
    ShowRoutingOptionControls(controls, CurrentRoutingConfig, LanguageTable);
    page.Layout();
    page.FitInside();
}

void PressRoutingButton(int index, bool on)
{
    // A negative index turns into a huge unsigned number and fails the same test as one past the
    // end. Only the pressed state is set; drawing is left to the caller's redraw.
    if (std::size_t(index) < RoutingToolbar.Buttons.size())
        RoutingToolbar.Buttons[std::size_t(index)].Checked = on;
}

// The route's first point: the boat's, or the one kept aside.
void PlaceFirstPoint(bool fromBoat)
{
    // The route must have at least one point; the caller checks this. The later points are left
    // alone.
    auto& route = Settings.Route;
    if (fromBoat) {
        // The old point has to be put aside before the boat's position overwrites it, or switching
        // back would have nothing to restore.
        route.Point0X = UserRoute.Points[0].lon;
        route.Point0Y = UserRoute.Points[0].lat;
        UserRoute.Points[0] = {Settings.BoatData.Lon, Settings.BoatData.Lat};
    } else {
        UserRoute.Points[0] = {route.Point0X, route.Point0Y};
    }
}

PageDescription RoutingParametersRows()
{
    // Not const, because the fan rules below take the addresses of its fields. Those pointers stay
    // valid after the return, as the configuration is global.
    RoutingConfig& r = CurrentRoutingConfig;
    const DisplayForm percent{.suffix = L" %"};
    const DisplayForm degrees{.suffix = L" °"};
    const DisplayForm minutes{.unit = UnitText::Minutes};
    const DisplayForm headings{.custom = [](double value) {
        return std::to_wstring(int(value)) + L" " + LanguageTable.Wide(1040);
    }};
    const auto visibility = [](OptionsPage& page, const PageRow&) { ApplyVisibility(page); };
    // The count and the step of a fan bound each other.
    const auto fan = [](int* count, int* step, int limit, bool isCount) {
        // The clicked field's own value comes in as the argument, while its partner is read
        // through the pointer at click time, so the count is bounded by the step as it stands now,
        // and the other way round. The limit is 360 for the first isochrone and 180 for the next
        // ones.
        StepRule rule;
        rule.custom = [count, step, limit, isCount](double value, int delta, double) {
            return isCount ? double(FanCountAfterSpin(int(value), *step, delta, limit))
                           : double(FanStepAfterSpin(int(value), *count, delta, limit));
        };
        return rule;
    };
    StepRule timestep;
    // The upper bound is read from the settings at each click, so a changed maximum counts without
    // rebuilding the page.
    timestep.custom = [](double value, int delta, double) {
        return double(TimestepAfterSpin(int(value), delta, Settings.Routing.TimestepMax));
    };
    // Clicks move along a fixed list of lengths instead of adding a constant step.
    StepRule arrows{.kind = StepKind::Ladder};
    arrows.ladder.assign(std::begin(kArrowLengthLadder), std::end(kArrowLengthLadder));
    std::vector<int> quality;
    // Entry 478 + n names quality n, giving 478 to 484 for 0 to 6. The range must match the row's
    // minimum and maximum, or a reachable value would have no name.
    for (int n = 0; n <= 6; ++n)
        quality.push_back(478 + n);

    // Group order matters here too, for the column split in the constructor. The row for starting
    // from the boat has no WriteKey, because StartFromBoatChanged writes the key itself and must
    // be able to refuse the change. The active waypoint row has no setting at all; the constructor
    // sets its box and binds its event.
    return {738,
            {
                {.kind = RowKind::Group, .id = 3129, .entry = 147, .caption = L"Method"},
                {.kind = RowKind::Radio, .id = 2517, .setting = {L"Routing", L"Method"},
                 .itemEntries = {148, 855, 149}, .itemIds = {2517, 2518, 2519}, .effects = WriteKey | RedrawMap,
                 .onChange =
                     [](OptionsPage& page, const PageRow&) {
                         // The controls are switched to the new method first. The routing results
                         // are then cleared before the time bar range is updated, so the range is
                         // not worked out from results about to go.
                         ApplyVisibility(page);
                         CallIfSet(RoutingPagesShell.clearRoutingResults);
                         CallIfSet(RoutingPagesShell.updateTimeBarRange);
                     }},
                {.kind = RowKind::Group, .id = 3139, .entry = 149, .caption = L"Static"},
                {.kind = RowKind::Number, .id = 1743, .entry = 152, .caption = L"Max iterations:", .labelId = 3178,
                 .setting = {L"Routing", L"MaxIterations"}, .spinIds = {2745},
                 .step = {.steps = {100}, .min = 100, .max = 9900}, .effects = WriteKey},
                {.kind = RowKind::Check, .id = 1233, .entry = 153, .caption = L"Ellipse",
                 .setting = {L"Routing", L"Ellipse"}, .effects = WriteKey | RedrawMap, .onChange = visibility},
                {.kind = RowKind::Number, .id = 1737, .entry = 154, .caption = L"Eccentricity:", .labelId = 3094,
                 .setting = {L"Routing", L"Eccentricity"}, .spinIds = {2741},
                 .step = {.steps = {5}, .min = 5, .max = 90}, .form = percent, .effects = WriteKey | RedrawMap,
                 .onChange = [](OptionsPage&, const PageRow&) { SaveUserRouteLegs(); }},
                {.kind = RowKind::Number, .id = 1774, .entry = 155, .caption = L"First isochrone:", .labelId = 3182,
                 .setting = {L"Routing", L"NbInitialAngles"}, .spinIds = {2751},
                 .step = fan(&r.NbInitialAngles, &r.InitialAngles, 360, true), .form = headings, .effects = WriteKey},
                {.kind = RowKind::Number, .id = 1742, .entry = 157, .caption = L"Step:", .labelId = 3162,
                 .setting = {L"Routing", L"InitialAngles"}, .spinIds = {2744},
                 .step = fan(&r.NbInitialAngles, &r.InitialAngles, 360, false), .form = degrees, .effects = WriteKey},
                {.kind = RowKind::Number, .id = 1773, .entry = 156, .caption = L"Next isochrones:", .labelId = 3181,
                 .setting = {L"Routing", L"NbFurtherAngles"}, .spinIds = {2750},
                 .step = fan(&r.NbFurtherAngles, &r.FurtherAngles, 180, true), .form = headings, .effects = WriteKey},
                {.kind = RowKind::Number, .id = 1739, .entry = 157, .caption = L"Step:", .labelId = 3101,
                 .setting = {L"Routing", L"FurtherAngles"}, .spinIds = {2743},
                 .step = fan(&r.NbFurtherAngles, &r.FurtherAngles, 180, false), .form = degrees, .effects = WriteKey},
                {.kind = RowKind::Number, .id = 1795, .entry = 477, .caption = L"Quality:", .labelId = 3201,
                 .setting = {L"Routing", L"Quality"}, .spinIds = {2770}, .step = {.steps = {1}, .min = 0, .max = 6},
                 .form = {.entries = quality}, .effects = WriteKey},
                {.kind = RowKind::Group, .id = 3298, .entry = 150, .caption = L"Time Step"},
                {.kind = RowKind::Check, .id = 1296, .entry = 151, .caption = L"Auto",
                 .setting = {L"Routing", L"TimestepAuto"}, .effects = WriteKey, .onChange = visibility},
                {.kind = RowKind::Number, .id = 1852, .setting = {L"Routing", L"Timestep"}, .spinIds = {2806},
                 .step = timestep, .form = minutes, .effects = WriteKey},
                {.kind = RowKind::Radio, .id = 2507, .setting = {L"Routing", L"PruningMethod"},
                 .itemEntries = {546, 548}, .itemIds = {2507, 2508}},
                {.kind = RowKind::Check, .id = 1238, .entry = 1013, .caption = L"Selection of gribs by age of data",
                 .setting = {L"Routing", L"HistoricalSelection"}, .effects = WriteKey,
                 .onChange =
                     [](OptionsPage&, const PageRow&) {
                         // Acts on switching on only; switching off leaves the selection of wind
                         // files as it is.
                         if (CurrentRoutingConfig.HistoricalSelection)
                             CallIfSet(RoutingPagesShell.selectAllWindFiles);
                     }},
                {.kind = RowKind::Group, .id = 3145, .entry = 144, .caption = L"Start"},
                {.kind = RowKind::Check, .id = 1237, .entry = 145, .caption = L"Start from the boat",
                 .setting = {L"Routing", L"FromBoat"},
                 .onChange = [](OptionsPage&, const PageRow&) { StartFromBoatChanged(CurrentRoutingConfig.FromBoat); }},
                {.kind = RowKind::Check, .id = 1298, .entry = 592, .caption = L"To active waypoint"},
                {.kind = RowKind::Group, .id = 3138, .entry = 141, .caption = L"Rendering"},
                {.kind = RowKind::Check, .id = 1256, .entry = 210, .caption = L"Render after each isochrone",
                 .setting = {L"Routing", L"RenderAfter"}, .effects = WriteKey | RedrawMap},
                {.kind = RowKind::Check, .id = 1286, .entry = 211, .caption = L"Show the isochrones",
                 .setting = {L"Routing", L"ShowIsochrones"}, .effects = WriteKey | RedrawMap,
                 .onChange =
                     [](OptionsPage&, const PageRow&) {
                         // Keeps the toolbar button in step with the page. The flag is read from
                         // the main viewport, which must hold the new value by now.
                         PressRoutingButton(RtgBtnIso, MainViewport.Routing.ShowIsochrones);
                     }},
                {.kind = RowKind::Check, .id = 1289, .entry = 212, .caption = L"Show the segments",
                 .setting = {L"Routing", L"ShowSegments"}, .effects = WriteKey | RedrawMap,
                 .onChange =
                     [](OptionsPage&, const PageRow&) {
                         PressRoutingButton(RtgBtnSegments, MainViewport.Routing.ShowSegments);
                     }},
                {.kind = RowKind::Number, .id = 1847, .entry = 215, .caption = L"Thickness of the routing:",
                 .labelId = 3217, .setting = {L"Routing", L"Thickness"}, .spinIds = {2804},
                 .step = {.steps = {1}, .min = 1, .max = 10}, .effects = WriteKey,
                 .onChange =
                     [](OptionsPage&, const PageRow&) {
                         // The row has no RedrawMap effect, so the redraw is asked for here, and
                         // only when there is a routing to draw.
                         if (RoutingPagesShell.trackPointCount && RoutingPagesShell.trackPointCount() > 0)
                             RedrawMainWindowNow();
                     }},
                {.kind = RowKind::Check, .id = 1261, .entry = 674, .caption = L"Length of arrows is invariable"},
                {.kind = RowKind::Number, .id = 1807, .entry = 673, .caption = L"Length of arrows:", .labelId = 3216,
                 .setting = {L"Routing", L"LengthInMinute"}, .spinIds = {2773}, .step = arrows, .form = minutes,
                 .effects = WriteKey | RedrawMap},
                {.kind = RowKind::Group, .id = 3326, .entry = 1039, .caption = L"Test de senssibilité"},
                {.kind = RowKind::Check, .id = 1321, .entry = 336, .caption = L"Polaire",
                 .setting = {L"Routing", L"TestSensitivityPolar"}, .effects = WriteKey},
                {.kind = RowKind::Number, .id = 1889, .setting = {L"Routing", L"TestSensitivityPolarDelta"},
                 .spinIds = {2827}, .step = {.steps = {1}, .min = 1, .max = 50}, .form = percent, .effects = WriteKey},
                {.kind = RowKind::Check, .id = 1322, .entry = 337, .caption = L"Force du vent",
                 .setting = {L"Routing", L"TestSensitivityWindIntensity"}, .effects = WriteKey},
                {.kind = RowKind::Number, .id = 1890, .setting = {L"Routing", L"TestSensitivityWindIntensityDelta"},
                 .spinIds = {2828}, .step = {.steps = {1}, .min = 1, .max = 20}, .form = percent, .effects = WriteKey},
                {.kind = RowKind::Check, .id = 1323, .entry = 488, .caption = L"Décalage du vent",
                 .setting = {L"Routing", L"TestSensitivityWindLag"}, .effects = WriteKey},
                {.kind = RowKind::Number, .id = 1891, .setting = {L"Routing", L"TestSensitivityWindLagDelta"},
                 .spinIds = {2829}, .step = {.steps = {1}, .min = 1, .max = 6}, .form = {.unit = UnitText::Hours},
                 .effects = WriteKey},
            }};
}

// DateTime counts months from 1, wxDateTime::Month from 0, so March goes from 3 to 2.
wxDateTime ToolkitTime(const DateTime& t)
{
    return wxDateTime(wxDateTime::wxDateTime_t(t.day), wxDateTime::Month(t.month - 1), t.year,
                      wxDateTime::wxDateTime_t(t.hour), wxDateTime::wxDateTime_t(t.minute),
                      wxDateTime::wxDateTime_t(t.second));
}

// The routing parameters page: the generic rows, the departure pickers and
// the visibility of the method's controls.
class RoutingParametersPage : public OptionsPage {
public:
    // The base class makes the table's controls first, so they can be looked up by id here. The
    // pickers are added next, then the columns are arranged and visibility applied. Column start 4
    // is the sizer item of the Start group, after the ungrouped rows, method, static and time
    // step.
    explicit RoutingParametersPage(wxWindow* parent) : OptionsPage(parent, RoutingParametersRows())
    {
        // The pickers become children of the group's static box, as controls lying inside one
        // should; without that box the page itself is their parent.
        auto* group = dynamic_cast<wxStaticBox*>(Control(3145));
        wxWindow* parentOfPickers = group ? static_cast<wxWindow*>(group) : this;
        // The offset is in days, like dayCount: two hours are about 0.0833, so 100.5 is shown as
        // 100.5833.
        const DateTime shown = DateTime::FromDayCount(CurrentTime.dayCount + TimeZoneOffset);
        date_ = new ui::DateField(parentOfPickers, 1600, ToolkitTime(shown), wxDefaultPosition,
                                     wxSize(ConvertDialogToPixels(wxSize(60, 12)).x, -1));
        time_ = new wxTimePickerCtrl(parentOfPickers, 1601, ToolkitTime(shown));
        if (wxSizer* box = GroupSizer(this, 3145)) {
            auto* line = new wxBoxSizer(wxHORIZONTAL);
            line->Add(date_, 0, wxRIGHT, 4);
            line->Add(time_, 0);
            // Position 0 puts the pickers above the group's own check boxes.
            box->Insert(0, line, 0, wxALL, 4);
        }
        date_->Bind(wxEVT_DATE_CHANGED, [this](wxDateEvent&) { Picked(); });
        time_->Bind(wxEVT_TIME_CHANGED, [this](wxDateEvent&) { Picked(); });
        if (auto* box = dynamic_cast<wxCheckBox*>(Control(1298))) {
            // Set before the handler is bound: showing the present state must not act as a click
            // that changes the route.
            box->SetValue(ToActiveWaypoint);
            box->Bind(wxEVT_CHECKBOX, [box](wxCommandEvent&) { ToActiveWaypointChanged(box->GetValue()); });
        }
        if (RoutingPagesShell.departurePickers)
            RoutingPagesShell.departurePickers(date_, time_);
        // The sizer's items: the rows before any group, then the six groups.
        ArrangeInColumns(this, {0, 4});
        // Comes last, so that its layout pass works on the finished columns with the pickers in
        // place.
        ApplyVisibility(*this);
    }
    ~RoutingParametersPage() override
    {
        // The shell was handed raw pointers and must drop them before the child windows are
        // destroyed, which happens in the base destructors after this body.
        if (RoutingPagesShell.departurePickers)
            RoutingPagesShell.departurePickers(nullptr, nullptr);
    }

private:
    void Picked()
    {
        // Either picker's event leads here and both are read, since the departure needs date and
        // time together. If one is invalid, the departure stays as it was.
        const wxDateTime d = date_->Date(), t = time_->GetValue();
        if (!d.IsValid() || !t.IsValid())
            return;
        DateTime local;
        // The month goes back from 0-based to 1-based. The result is still local time;
        // DeparturePicked takes the offset off.
        local.Set(d.GetDay(), int(d.GetMonth()) + 1, d.GetYear(), t.GetHour(), t.GetMinute(), t.GetSecond(), 0);
        DeparturePicked(local.dayCount);
    }

    ui::DateField* date_ = nullptr;
    wxTimePickerCtrl* time_ = nullptr;
};

} // namespace

// Moves the start of the route to the boat, or back to the point put aside. Without a receiving
// NMEA input the switch to the boat is refused: the flag is reset and nothing is written or
// redrawn. Switching off needs no input.
void StartFromBoatChanged(bool on)
{
    RoutingConfig& r = CurrentRoutingConfig;
    const Setting* fromBoat = FindSetting(L"Routing", L"FromBoat");
    // One receiving input of the two is enough.
    if (on && !NmeaReceiving[0] && !NmeaReceiving[1]) {
        PageMessage(L"No position of the boat", 1);
        r.FromBoat = false;
        // The user has already ticked the box, so the reset flag is announced for the controls
        // that show it.
        if (fromBoat)
            NotifySettingChanged(*fromBoat);
        return;
    }
    r.FromBoat = on;
    // An empty route has no first point to exchange; the flag is still written below. Otherwise
    // the point is placed before the legs are saved, so that they start from the new position.
    if (!UserRoute.Points.empty()) {
        PlaceFirstPoint(on);
        SaveUserRouteLegs();
    }
    WriteSetting(L"Routing", L"FromBoat");
    RedrawMainWindowNow();
}

// Has three outcomes: switched on with an active waypoint, the route is replaced by boat to
// waypoint; switched off with a backup, the former route returns; otherwise the route isn't
// touched and only the start button is updated.
void ToActiveWaypointChanged(bool on)
{
    ToActiveWaypoint = on;
    double lon = 0.0, lat = 0.0;
    // The coordinates mean something only when the callback returns true, so they are used only in
    // the branch that tests this.
    const bool waypoint = MapSources.activeWaypoint && MapSources.activeWaypoint(lon, lat);
    if (on && waypoint) {
        // The copy must be taken before Clear empties the route.
        RouteBackup = UserRoute;
        RouteBackupTaken = true;
        UserRoute.Clear();
        CurrentRoutingConfig.FromBoat = false;
        if (RoutingPagesShell.setRouteFileName)
            RoutingPagesShell.setRouteFileName("");
        UserRoute.ComputeLegs(CurrentRoutingConfig, {});
        // The order gives the direction: the boat is the start, the waypoint the destination. Two
        // points are now certain, so the start button is enabled without a count.
        UserRoute.Append({Settings.BoatData.Lon, Settings.BoatData.Lat});
        UserRoute.Append({float(lon), float(lat)});
        SaveUserRouteLegs();
        EnableStartRouting(true);
    } else if (!on && RouteBackupTaken) {
        // Edits made to the temporary route are lost here. The flag is then dropped, so a second
        // switch-off can't put the old backup over a newer route.
        UserRoute = RouteBackup;
        RouteBackupTaken = false;
        SaveUserRouteLegs();
        EnableStartRouting(!UserRoute.Points.empty());
    } else {
        EnableStartRouting(!UserRoute.Points.empty());
    }
    RedrawMainWindowNow();
}

// Takes the local time of the pickers and makes it both the departure and the displayed time.
void DeparturePicked(double localDayCount)
{
    // The reverse of the page's display sum: with an offset of 0.0833, a picked 100.5833 is stored
    // as 100.5.
    DepartureTime = DateTime::FromDayCount(localDayCount - TimeZoneOffset);
    CurrentTime = DepartureTime;
    // The tooltip shows local time, so the offset is added again.
    const DateTime shown = DateTime::FromDayCount(CurrentTime.dayCount + TimeZoneOffset);
    // The toolbar may have fewer buttons than this index, in which case the tooltip is skipped.
    // The text is cut to 50 characters; a shorter one passes whole.
    if (std::size_t(MainBtnDateTime) < MainToolbar.Buttons.size())
        MainToolbar.Buttons[std::size_t(MainBtnDateTime)].SetTooltip(
            shown.FormatWeekdayDayMonthTimeW(LanguageTable).substr(0, 50));
    // Raised before the redraw, which would otherwise run without the request.
    PartialRenderRequested = true;
    RedrawMainWindowNow();
    DepartureChosen = true;
}

// The parent owns the page; deleting it runs the destructor that takes the pickers back from the
// shell.
wxWindow* MakeRoutingParametersPage(wxWindow* parent) { return new RoutingParametersPage(parent); }
