#pragma once
#include <functional>
#include <string>
#include <string_view>

// The main window's handlers and the services it calls that belong to work
// not in the shell's core: the command, key and mouse handlers, the live
// tick, the NMEA input, and what the mouse handlers reach of the toolbars,
// panels, weather, routing and dialogs. Each is filled in by the code that
// owns it when it lands; an empty one does nothing (or answers "no").
struct ShellHooks {
    std::function<void(int key, int repeat, unsigned flags)> OnMainKeyDown;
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

    // Dialogs and options. A dialog by its template id (601 AIS target,
    // 625 add a sail, 631 tide); the options dialog on a category and tab
    // (-1, -1: on the page it showed last).
    std::function<void(int dialog)> OpenDialog;
    std::function<void(int dialog)> CloseDialog;
    std::function<bool(int dialog)> DialogOpen;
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

    // The main toolbar's right button (DIPs): true when it took the click.
    std::function<bool(int x, int y)> OnMainToolbarRightClick;
    // The routing results cleared after a change of weather or current data.
    std::function<void()> ClearRoutingResults;
};

extern ShellHooks Hooks;
