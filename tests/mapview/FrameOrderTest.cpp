// The order of the layer calls of every kind of frame, written out from the
// compositor's tables as a sailor's eye checks them.
#include "MapFrameFixture.h"

#include <algorithm>
#include <regex>
#include <set>

namespace {

using Names = std::vector<std::string>;

// Complete and partial frames share this order; both expectations splice the list in just before
// StatusStrip.
const Names kTooltips = {"DisplayedFilesTooltip", "GpsStatusTooltip", "MarkTooltip",   "AisTargetTooltip",
                         "StationTooltip",        "RouteTooltip",     "MeasureLineTooltip", "BarrierTooltip",
                         "StoredRoutingTooltip",  "TimeBarTooltip",   "FilmButtonTooltips"};

Names Join(std::initializer_list<Names> parts)
{
    Names all;
    for (const Names& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Every condition of the tables off.
void AllOff()
{
    Viewport& v = MainViewport;
    // Assigning an empty value resets the whole group, so a test calls this first and then sets
    // only the switches it is about.
    v.Winds = {};
    v.Waves = {};
    v.Currents = {};
    v.ShowClouds = v.ShowCape = v.ShowPrecipitation = v.ShowHumidity = v.ShowTemperature = v.ShowPressure = false;
    v.ShowShorelines = v.RasterActive = false;
    ShowWavesLayer = false;
    CurrentRoutingConfig.UniqueWind = false;
    CurrentRoutingConfig.Ellipse = false;
    CurrentRoutingConfig.Method = 2;
}

// Every condition on (all weather fields selected at once).
void AllOn(bool& trackNotEmpty)
{
    // UniqueWind is left alone here: with manual wind on, Isobars, WindGribGrid and WindZones
    // would drop out of the frame.
    Viewport& v = MainViewport;
    v.Winds.ShowGradient = v.Winds.ShowIsobars = v.Winds.ShowArrows = v.Winds.ShowGrid = v.Winds.ShowZones = true;
    v.Waves.ShowZones = true;
    v.Currents.ShowZones = v.Currents.ShowGradient = v.Currents.ShowArrows = v.Currents.ShowTides = true;
    v.ShowClouds = v.ShowCape = v.ShowPrecipitation = v.ShowHumidity = v.ShowTemperature = v.ShowPressure = true;
    ShowWavesLayer = true;
    v.ShowShorelines = true;
    CoastGridMode = true;
    CurrentRoutingConfig.Ellipse = true;
    DefineSwitches.SHOW_DELAUNAY_CURRENT = DefineSwitches.SHOW_ZONES_CURRENTS = true;
    DefineSwitches.SHOW_DELAUNAY_ALPHASHAPE = DefineSwitches.SHOW_CLEARING_POINTS = true;
    AreaBoxFirstCorner = MarkMoveMode = SweepRunning = true;
    // This only sets the caller's flag. The track's time bar depends on the trackPointCount
    // source, which the callers install themselves.
    trackNotEmpty = true;
}

// The background calls that remain in a complete frame when every switch in AllOff is off.
// StoredRoutings still has a condition of its own: it is left out while the router redraws.
const Names kBackgroundOff = {"TssFiles",   "IacAnalysis", "MarkFiles",      "UserMarks",
                              "PlaceNames", "Barriers",    "UserRoute",      "StoredRoutings",
                              "IsochronesAndSegments",     "RoutingResult",  "MeasureTool",
                              "ZoneRectangles",            "SweepTitle"};

// The overlays of a complete frame in call order. With a track, TrackTimeBar goes directly behind
// TimeBar, which here comes before Panels; a partial frame has the time bars after the panels, so
// this list can't serve for it.
Names CompleteOverlays(bool track)
{
    Names head = {"DrawingObjects", "RaceCompetitors", "WaypointLine", "Laylines", "TraceAndBoat",
                  "AisTargets",     "RecordedAisTargets", "MobPanel",  "TimeBar"};
    if (track)
        head.push_back("TrackTimeBar");
    const Names middle = {"PlaybackControls", "Panels",       "ScaleBar",     "Repeaters",     "InstrumentHistoryGraph",
                          "InstrumentGraphTooltip", "VmgGraph", "WindPointer", "MainToolbar", "RoutingToolbar",
                          "LiveIndicator",    "TrueWindArrow"};
    const Names tail = {"StatusStrip", "CaptionButtons", "WindowOutline", "TabletMarkers", "NightFilter"};
    return Join({head, middle, kTooltips, tail});
}

} // namespace

// Compares the whole sequence of calls at both extremes, so a layer that is added, lost or moved
// fails the test even if the picture looks the same.
TEST_F(MapFrameTest, ACompleteRenderDrawsTheBackgroundThenTheOverlaysInOrder)
{
    AllOff();
    EXPECT_EQ(Frame(), Join({kBackgroundOff, CompleteOverlays(false)}));
    EXPECT_EQ(CurrentFrame.kind, FrameKind::Complete);

    bool track = false;
    AllOn(track);
    MapSources.trackPointCount = [] { return 3; };
    // AllOn selects every weather field, yet WindGradient is the only one of them expected,
    // because one field is drawn per frame. The other conditional layers slot in between the fixed
    // ones, as RouteEllipses does between UserRoute and StoredRoutings.
    const Names background = {
        "TssFiles", "WindGradient", "Isobars", "LatLonGrid", "CurrentZones", "WaveZones", "WindGribGrid",
        "CurrentGradient", "CurrentArrows", "CurrentMesh", "CurrentFieldImages", "WindZones", "WindArrows",
        "IacAnalysis", "MarkFiles", "UserMarks", "PlaceNames", "Barriers", "UserRoute", "RouteEllipses",
        "StoredRoutings", "IsochronesAndSegments", "RoutingResult", "AlphaShape", "ClearingPoints",
        "TideStationsInView", "MeasureTool", "ZoneRectangles", "SweepTitle"};
    EXPECT_EQ(Frame(), Join({background, CompleteOverlays(true)}));
}

TEST_F(MapFrameTest, OneWeatherFieldIsDrawnTheFirstOfTheTableThatIsSelected)
{
    struct Case {
        bool gradient, clouds, pressure, temperature, waves;
        const char* drawn;  // null: none
    };
    // Each row selects several fields or none and names the single winner. In the third, pressure
    // and temperature are both on and Temperature is drawn, so it stands before Pressure in the
    // table.
    const Case cases[] = {
        {true, true, false, false, true, "WindGradient"},  // the wind gradient wins over everything
        {false, true, false, false, true, "CloudCover"},
        {false, false, true, true, false, "Temperature"},
        {false, false, false, false, true, "Waves"},        // waves come last
        {false, false, false, false, false, nullptr},
    };
    // All the competing fields, including those no case selects, so that one drawn unasked shows
    // up in the comparison too.
    const std::set<std::string> fields = {"WindGradient", "CloudCover", "Cape", "Precipitation", "Humidity",
                                          "Temperature", "Pressure", "Waves"};
    for (const Case& c : cases) {
        // Clears the selection of the case before, which could otherwise win over this one.
        AllOff();
        MainViewport.Winds.ShowGradient = c.gradient;
        MainViewport.ShowClouds = c.clouds;
        MainViewport.ShowPressure = c.pressure;
        MainViewport.ShowTemperature = c.temperature;
        ShowWavesLayer = c.waves;
        Names drawn;
        for (const std::string& name : Frame())
            if (fields.count(name))
                drawn.push_back(name);
        EXPECT_EQ(drawn, c.drawn ? Names{c.drawn} : Names{}) << (c.drawn ? c.drawn : "none");
    }
}

TEST_F(MapFrameTest, ManualWindLeavesOutTheGribWindLayersButNotTheArrows)
{
    AllOff();
    MainViewport.Winds.ShowIsobars = MainViewport.Winds.ShowArrows = MainViewport.Winds.ShowGrid = true;
    MainViewport.Winds.ShowZones = true;
    CurrentRoutingConfig.UniqueWind = true;
    const Names frame = Frame();
    for (const char* absent : {"Isobars", "WindGribGrid", "WindZones"})
        EXPECT_EQ(std::count(frame.begin(), frame.end(), absent), 0) << absent;
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "WindArrows"), 1);

    // The same settings in a drag frame: WindZones is missing here too, although ShowZones is on,
    // because the wind is manual.
    MapPanned = true;
    EXPECT_EQ(Frame(), (Names{"DragLandAndCoast", "CurrentZones", "WaveZones", "UserRoute", "RoutingResult",
                              "NightFilter"}));
    CurrentRoutingConfig.UniqueWind = false;
}

TEST_F(MapFrameTest, ADragFrameIsTheQuickFrameAndTouchesNeitherCache)
{
    AllOff();
    // Fills the frame cache first, so there is a picture to compare with after the drag frame.
    RenderFrame();  // composes the charts
    // Left pending on purpose: a drag frame doesn't compose the charts, so it must not clear the
    // flag, or the new view would never get its charts.
    MainViewport.ViewChanged = true;
    MapPanned = true;
    const uint32_t cached = MainRenderContext.FrameBitmap.PixelAt(10, 10);
    // Red reaches the target but not the cache: the pixel at (10, 10) turns red while FrameBitmap
    // keeps the value read above.
    Paint(LayerId::UserRoute, {1, 0, 0, 1});
    // WindZones is called although AllOff has cleared the wind switches; in the drag frame of the
    // manual wind test it is absent.
    EXPECT_EQ(Frame(), (Names{"DragLandAndCoast", "CurrentZones", "WindZones", "WaveZones", "UserRoute",
                              "RoutingResult", "NightFilter"}));
    EXPECT_EQ(CurrentFrame.kind, FrameKind::Drag);
    EXPECT_EQ(Pixel(10, 10), 0xFFFF0000u);
    EXPECT_EQ(MainRenderContext.FrameBitmap.PixelAt(10, 10), cached);
    EXPECT_TRUE(MainViewport.ViewChanged) << "the charts come back with the first frame after the drag";
}

TEST_F(MapFrameTest, APartialRenderDrawsOnlyTheOverlaysOverTheFrameCache)
{
    AllOff();
    // A partial frame paints the frame cache under its overlays, so a complete frame has to come
    // first.
    RenderFrame();
    PartialRenderRequested = true;
    // LightSectors, WindParticles, DriftPaths and RoutingPointPath are in this list but not in
    // CompleteOverlays: a complete frame doesn't call them.
    const Names head = {"DrawingObjects", "RaceCompetitors", "LightSectors", "WaypointLine", "Laylines",
                        "TraceAndBoat", "AisTargets", "RecordedAisTargets", "MobPanel", "WindParticles",
                        "DriftPaths", "RoutingPointPath", "Panels", "ScaleBar", "TimeBar", "PlaybackControls",
                        "Repeaters", "InstrumentHistoryGraph", "InstrumentGraphTooltip", "VmgGraph",
                        "WindPointer", "MainToolbar", "RoutingToolbar", "LiveIndicator", "TrueWindArrow"};
    const Names tail = {"StatusStrip", "CaptionButtons", "WindowOutline", "TabletMarkers", "NightFilter"};
    EXPECT_EQ(Frame(), Join({head, kTooltips, tail}));
    EXPECT_EQ(CurrentFrame.kind, FrameKind::Partial);
    EXPECT_FALSE(PartialRenderRequested);

    // The mouse-following layers and the ones a complete render bakes in.
    bool track = false;
    AllOn(track);
    MapSources.trackPointCount = [] { return 2; };
    // The frame before has used up the request, so it is made again; without it this would be a
    // complete render.
    PartialRenderRequested = true;
    const Names full = Frame();
    const Names expectedHead = {"DrawingObjects", "RaceCompetitors", "ZoneRectangles", "MarkRubberBand",
                                "LightSectors"};
    // Stops the test here if the list is too short, as begin() + 5 would then run past its end.
    ASSERT_GE(full.size(), 5u);
    EXPECT_EQ(Names(full.begin(), full.begin() + 5), expectedHead);
    // Gives the position of a layer's first call, or full.size() if it was not called.
    auto at = [&](const char* name) { return std::find(full.begin(), full.end(), name) - full.begin(); };
    EXPECT_EQ(at("SweepTitle"), at("RoutingPointPath") + 1);
    EXPECT_EQ(at("TrackTimeBar"), at("TimeBar") + 1);
    EXPECT_LT(at("Panels"), at("TimeBar")) << "time bars after the panels in a partial render";
}

TEST_F(MapFrameTest, FullWindowViewsReplaceTheMap)
{
    PolarDiagramShown = true;
    EXPECT_EQ(Frame(), Names{"PolarView"});
    EXPECT_EQ(Pixel(5, 5), 0xFFFFFFFFu) << "on white";
    PolarDiagramShown = false;

    MeteogramMode = true;
    EXPECT_EQ(Frame(), Names{"MeteogramView"});
    PartialRenderRequested = true;
    // The pending request changes which meteogram layer is called: MeteogramPanel in place of
    // MeteogramView.
    EXPECT_EQ(Frame(), Names{"MeteogramPanel"}) << "no map overlays over the meteogram";
    MeteogramMode = false;

    // The sail-set view forces a complete render and drops the partial request.
    PolarViewMode = true;
    PartialRenderRequested = true;
    EXPECT_EQ(Frame(), Names{"SailSetView"});
    EXPECT_FALSE(PartialRenderRequested);
    EXPECT_EQ(CurrentFrame.kind, FrameKind::Complete);
}

TEST_F(MapFrameTest, AMinimisedOrEmptyWindowDrawsNothingAndChangesNothing)
{
    RenderFrame();
    // Taken before the skipped frames and compared at the end: neither the minimised window nor
    // the three empty sizes may count as a rendered frame.
    const long long frames = RenderedFrames;
    // The request must outlive the skipped frames, so that it is still there once the window can
    // be drawn again.
    PartialRenderRequested = true;
    Minimised = true;
    EXPECT_TRUE(Frame().empty());
    EXPECT_TRUE(PartialRenderRequested);
    Minimised = false;

    // One side of zero is enough to skip the frame.
    for (gfx::SizeU size : {gfx::SizeU{0, 600}, gfx::SizeU{800, 0}, gfx::SizeU{0, 0}}) {
        window_.SetClientPixelSize(size);
        EXPECT_TRUE(Frame().empty());
        EXPECT_TRUE(PartialRenderRequested);
    }
    EXPECT_EQ(RenderedFrames, frames);
}

// Checks who decides the weather entries: a router redraw first, then a selected point within the
// track, and otherwise the active entries.
TEST_F(MapFrameTest, WeatherEntriesComeFromTheRouterTheTrackPointOrTheLibraries)
{
    AllOff();
    MapSources.activeEntries = [](int& w, int& c, int& v) { w = 1, c = 2, v = 3; };
    MapSources.trackPointEntries = [](int point, int& w, int& c, int& v) {
        w = 10 + point, c = 20 + point, v = 30 + point;
        return true;
    };
    MapSources.trackPointCount = [] { return 4; };
    struct Case {
        bool router;
        int selected;
        int wind, current, wave;
    };
    // With four track points the valid ones are 0 to 3. Point 2 gives 10 + 2, 20 + 2 and 30 + 2;
    // point 4 falls back to 1, 2, 3; in the last row the router's 7, 8, 9 win although point 2 is
    // selected.
    const Case cases[] = {
        {false, 2, 12, 22, 32},
        {false, 4, 1, 2, 3},  // beyond the track's end: no point selected
        {true, 2, 7, 8, 9},
    };
    for (const Case& c : cases) {
        IsochroneRedraw = {c.router, 123.5, 7, 8, 9};
        MapSources.selectedTrackPoint = [&] { return c.selected; };
        RenderFrame();
        EXPECT_EQ(CurrentFrame.windEntry, c.wind);
        EXPECT_EQ(CurrentFrame.currentEntry, c.current);
        EXPECT_EQ(CurrentFrame.waveEntry, c.wave);
        EXPECT_EQ(CurrentFrame.weatherTime, c.router ? 123.5 : CurrentTime.dayCount);
    }
    // Relies on the router case being the last of the table, so that its redraw is still set for
    // this frame.
    const Names frame = Frame();
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "StoredRoutings"), 0) << "not while the router redraws";
}

TEST_F(MapFrameTest, DebugSwitchesTimeTheFramesAndMarkThemOnTheConsole)
{
    std::string marks;
    WriteRenderMark = [&](char c) { marks += c; };
    std::wstring shown;
    ShowRenderTitle = [&](const std::wstring& title) { shown = title; };
    DefineSwitches.CHRONO_RENDER = DefineSwitches.RENDER_PARTIAL = DefineSwitches.CHRONO_ROUTING = true;
    RoutingRenderFrames = 0;

    RenderFrame();
    EXPECT_TRUE(std::regex_match(std::string(shown.begin(), shown.end()), std::regex("Complete Render - \\d+ ms")));
    PartialRenderRequested = true;
    RenderFrame();
    EXPECT_TRUE(std::regex_match(std::string(shown.begin(), shown.end()), std::regex("Partial Render - \\d+ ms")));
    EXPECT_EQ(WindowTitle, shown);
    RenderFrame();
    // A complete render writes a plus and a partial one a dot; the three frames were complete,
    // partial, complete.
    EXPECT_EQ(marks, "+.+");
    EXPECT_EQ(RoutingRenderFrames, 2) << "complete renders only";

    // Both hooks hold references to locals of this test, so they must be removed before those go
    // out of scope.
    WriteRenderMark = nullptr;
    ShowRenderTitle = nullptr;
}

TEST_F(MapFrameTest, ALostTargetIsReleasedAndMadeAgainAtTheNextFrame)
{
    RenderFrame();
    ASSERT_TRUE(MainRenderContext.Target);
    MainRenderContext.Target.SimulateDeviceLoss();
    // The frame that meets the loss only releases the target; the one after it makes a new target
    // at the window's size.
    RenderFrame();
    EXPECT_FALSE(MainRenderContext.Target);
    RenderFrame();
    EXPECT_TRUE(MainRenderContext.Target);
    EXPECT_EQ(MainRenderContext.Target.PixelSize(), (gfx::SizeU{800, 600}));
}
