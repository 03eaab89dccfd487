#pragma once
#include "core/DateTime.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// One chart of the raster chart selection as the chart information
// command shows it: a BSB chart's name, file and edition date, or a Plexa
// chart's title, file, edition text, description and information caption.
struct RasterChartEntry {
    std::wstring name;  // BSB name, Plexa title
    std::filesystem::path path;
    DateTime edition;          // BSB
    std::wstring editionText;  // Plexa
    std::wstring description;  // Plexa
    std::wstring infoCaption;  // Plexa
};

// A dialog by its template id: the opener (a modal one returns once
// closed), and for a modeless one whether it is open and its close.
struct DialogHook {
    std::function<void()> open;
    std::function<bool()> isOpen;
    std::function<void()> close;
};

// The main window's handlers and the services it calls that belong to work
// not in the shell's core: the command, key and mouse handlers, the live
// tick, the NMEA input, and what the mouse handlers reach of the toolbars,
// panels, weather, routing and dialogs. Each is filled in by the code that
// owns it when it lands; an empty one does nothing (or answers "no").
struct ShellHooks {
    // The key (virtual-key number) and the record's key bits; false for a
    // key the map does not use (the toolkit then handles it).
    std::function<bool(int key, unsigned keys)> OnMainKeyDown;
    std::function<void(int command, int notification)> OnMainCommand;
    std::function<void(int x, int y, unsigned keys)> OnMainMouseMove;
    std::function<void(int x, int y, unsigned keys)> OnMainLeftButtonDown;
    std::function<void(int x, int y, unsigned keys)> OnMainLeftButtonUp;
    std::function<void(int x, int y, unsigned keys)> OnMainRightButtonDown;
    std::function<void(int screenX, int screenY, int delta, unsigned keys)> OnMainMouseWheel;
    std::function<void(int x, int y)> OnMainDoubleClick;  // marks and drawing objects

    std::function<void()> LiveTick;
    std::function<int()> TrackPointCount;  // points of the routing track
    std::function<void()> AdvanceSimulatedBoat;
    std::function<void()> RefreshAisDialogs;

    // NMEA input: the handler of a received block, the monitor filter, the
    // input state after a change of the receiving flags, closing the
    // network socket, and the shut-down of the input (recording, parser,
    // serial link).
    std::function<void(const char* text, int length)> OnNmeaData;
    std::function<std::string(std::string_view block)> FilterNmeaMonitorText;
    std::function<void()> UpdateNmeaInputState;
    std::function<void()> CloseNmeaSocket;
    std::function<void()> StartNmeaInput;
    std::function<void()> StopNmeaInput;
    // Both NMEA monitors emptied, texts and identifier sets.
    std::function<void()> ClearNmeaMonitors;

    // Clicks the mouse handlers offer to the widgets' owners, in the
    // handlers' order; each answers whether it took the click (DIPs).
    std::function<bool(int x, int y)> OnMainToolbarClick;
    std::function<bool(int x, int y)> OnRoutingToolbarClick;
    std::function<bool(int x, int y)> OnPanelCornerClick;
    std::function<bool(int x, int y)> OnStoredRoutingsPanelClick;

    // The meteogram (weather): whether the active wind file loads; the
    // curve box 1..7 when that file has its field, and the previous (8) or
    // next (9) wind file containing RightClickPosition, each with the
    // entries' Selected and Displayed flags set; the time under the cursor.
    std::function<bool()> ActiveWindFileLoads;
    std::function<bool(int box)> MeteogramBoxAvailable;
    std::function<void(int box)> MeteogramBoxClicked;
    std::function<double(int x)> MeteogramTimeAt;

    // The data zones of the three libraries (weather): 1 or 2 for the first
    // or second rectangle of an entry other than the active one, 0 none.
    // The click loads or selects it and updates what follows.
    std::function<int(int x, int y)> WeatherZoneAt;
    std::function<void(int x, int y, int rectangle)> WeatherZoneClicked;
    // Wind files of the library: count, and one selected as the next (+1)
    // or previous (-1) that loads; the same for the waves and currents.
    std::function<int()> WindEntryCount;
    std::function<void(int step)> StepWindFile;
    std::function<int()> WaveEntryCount;
    std::function<void(int step)> StepWaveFile;
    std::function<int()> CurrentEntryCount;
    std::function<void(int step)> StepCurrentFile;
    // The first and last dates (day counts) of the active wind file; false
    // when it does not load.
    std::function<bool(double& first, double& last)> ActiveWindFileRange;
    // The stored routings' tracks projected on the map again (routing).
    std::function<void()> ProjectStoredRoutingTracks;

    // The sail set of the polar view (routing): defaults, load, save as,
    // save; load answers false when the file is refused.
    std::function<void()> SailSetDefaults;
    std::function<bool(const std::string& path)> SailSetLoad;
    std::function<void(const std::string& path)> SailSetSaveAs;
    std::function<void()> SailSetSave;

    // Dialogs by template id, each entry filled by its dialog's owner; the
    // shell reaches them through app/DialogHooks.h, which logs a missing
    // one. The options dialog on a category and tab (-1, -1: on the page it
    // showed last).
    std::map<int, DialogHook> Dialogs;
    std::function<void(int category, int tab)> OpenOptionsDialog;
    // The AIS list dialog follows the selected target.
    std::function<void()> FollowSelectedAisTarget;

    // Boat n chosen in the boat selector (as the keys 1 to 4).
    std::function<void(int boat)> SelectBoat;
    // The instrument histories emptied (graph and VMG samples).
    std::function<void()> ClearInstrumentHistories;
    // The S-57 light sectors under the mouse (vector charts).
    std::function<void()> GetLightSectorsAtCursor;
    // The request zone dragged while the GRIB request dialog is open goes
    // into it (downloads).
    std::function<void()> SaveGribZoneFromDialog;
    // The estimate of a tile download shown in the tile maps dialog.
    std::function<void(int tiles, const std::string& text)> ShowTileDownloadSize;
    // The bar layout of the touch-screen switch (toolbar icons and states).
    std::function<void()> LoadParameterToolbarIcons;
    std::function<void()> UpdateParameterToolbar;
    std::function<void()> LoadRoutingDisplayItems;
    std::function<void()> UpdateTimeBarRange;
    // Which chart families there are (charts): 0 entries of the S-57
    // database, 1 the CM93 composite chart, 2 BSB charts, 3 Plexa charts.
    std::function<bool(int family)> ChartFamilyPresent;
    // The S-52 library's display toggles; empty while it does not exist.
    std::function<void()> ToggleLightsDisplay;
    std::function<void()> ToggleSoundings;
    // The anchorage information and the S-57 text flag of the S-52 library.
    std::function<void(bool shown)> SetAnchorInfoShown;
    std::function<void()> ToggleS57Text;
    // The index of the S-57 chart whose coverage holds the DIP point, -1 none.
    std::function<int(int x, int y)> S57ChartAt;
    // The raster charts chosen for the view (0 BSB, 1 Plexa), in menu
    // order, and the highlight of one of them.
    std::function<std::vector<RasterChartEntry>(int kind)> RasterChartSelection;
    std::function<void(int kind, int index, bool on)> HighlightRasterChart;

    // The right button's claims besides the map (DIPs): the stored-routings
    // panel's and the main toolbar's own menus; true when taken. The
    // repeater dialog of a cell, its right edge and top at a screen point.
    std::function<bool(int x, int y)> OnStoredRoutingsPanelRightClick;
    std::function<bool(int x, int y)> OnMainToolbarRightClick;
    std::function<void(int column, int row, int right, int top)> OpenRepeaterDialog;

    // Routing: the run command and whether a run started by it is in
    // progress; the result commands; the land avoidance over the route (with
    // its Escape watcher); the routing results cleared; the stored routing
    // deselected; the track point shown; the route file name the route page
    // shows, forgotten.
    std::function<void()> ToggleRouting;
    std::function<bool()> RoutingSessionActive;
    std::function<void()> RerunRouting, SaveRoutingFile, QuickSaveRouting, ExportRoutingAsRoute, ExportRoutingCsv,
        ExportRouteDialog;
    std::function<void(double metres)> BuildBarrierOffsets;
    std::function<void()> AvoidLandOnRoute;
    std::function<void()> ClearRoutingResults;
    std::function<void()> DeselectStoredRouting;
    std::function<void(int index)> SetTrackIndex;
    std::function<void()> ForgetRouteFileName;
    // The sail configurations of the sail set, by name, and one removed.
    std::function<std::vector<std::wstring>()> SailNames;
    std::function<void(const std::wstring& name)> RemoveSail;

    // Weather: the time steps (day counts) of the active wind file, false
    // when it does not load; whether it holds a point; the view fitted to
    // it (false: nothing to fit); the meteogram at RightClickPosition; the
    // wind animation started (particles seeded, its thread run).
    std::function<bool(std::vector<double>& steps)> ActiveWindTimeSteps;
    std::function<bool(float lon, float lat)> ActiveWindFileContains;
    std::function<bool()> FitViewToWindGrib;
    std::function<void()> ComputeMeteogram;
    std::function<void()> StartWindAnimation;

    // Downloads: what the bulletin decoder holds (0 nothing, 1 an analysis,
    // 2 a forecast), its clear and the two downloads; the GRIB service
    // account read again (its status, -1 without a valid account, and the
    // names of its models), one model made the request's, whether the last
    // download succeeded, and the downloaded files loaded.
    std::function<int()> BulletinHeld;
    std::function<void()> ClearBulletin, DownloadAnalysisBulletin, DownloadForecastBulletin;
    std::function<int(std::vector<std::wstring>& models)> ReadGribAccount;
    std::function<void(int model)> MakeGribModelCurrent;
    std::function<bool()> GribDownloadOk, GribDownloadCancelled;
    std::function<void()> LoadDownloadedFiles;

    // The window's screenshot.
    std::function<void()> SaveWindowScreenshot;

    // The save file dialog of the barrier files (title, folder); an empty
    // path when cancelled. Empty: the toolkit's dialog.
    std::function<std::filesystem::path(const std::wstring& title, const std::filesystem::path& folder)>
        ChooseBarrierFile;
};

extern ShellHooks Hooks;
