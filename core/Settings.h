#pragma once
#include <string>

// The settings globals of Config.ini that are neither view options (in
// MainViewport, core/Viewport.h) nor routing values (in CurrentRoutingConfig,
// core/RoutingConfig.h): one member per key, grouped by section, named after
// the key. All are zero or empty until ReadSettings (core/SettingsFile.h)
// fills them; SettingsTable (core/SettingsTable.h) gives each its section,
// key, type and default. Colours are 0x00BBGGRR.

struct AppSettings {
    struct {
        int X = 0, Y = 0, Width = 0, Height = 0;  // main window, screen pixels
        bool WindowsCentered = false;
        int ControlX = 0, ControlY = 0;  // options dialog
        int ShortcutsX = 0, ShortcutsY = 0, ShortcutsW = 0, ShortcutsH = 0;
        int AisListX = 0, AisListY = 0, AisListW = 0, AisListH = 0;
        int AisListCol[10] = {};  // AisListCol0 .. AisListCol9
        int AnalysisX = 0, AnalysisY = 0;
        int TideX = 0, TideY = 0, TideW = 0, TideH = 0;
        int TimeZoneDifference = 0;  // hours
        int ResultTwoRecordsX = 0, ResultTwoRecordsY = 0, ResultTwoRecordsW = 0, ResultTwoRecordsH = 0;
        int MovieIncrement = 0;
        bool ShowMemory = false;
        bool CleanFinish = false;  // the last run ended through the shut-down
        int ColorNight = 0;
        int ShapeX = 0, ShapeY = 0;
        std::wstring BusyCursor;  // cursor file title in Data/Cursors
    } Windows;
    struct {
        std::wstring MainIcons;  // icon set folder under Data/Icons
        bool AlwaysVisible = false;
        int Opacity = 0;  // 0..255
        int Background = 0, Button = 0;
        bool ShowTooltips = false;
        int ColorTooltipBckgrd = 0, ColorTooltipText = 0;
        int ColorTooltime0 = 0, ColorTooltime1 = 0, ColorTooltime2 = 0, ColorTooltime3 = 0,
            ColorTooltime4 = 0;
        int ColorPanels = 0;
        bool Sounds = false;
    } Toolbars;
    struct {
        float X = 0.0f, Y = 0.0f;  // the touch-screen switch, DIPs
    } TouchScreen;
    struct {
        int Port = 0, BaudRate = 0, Parity = 0;
        bool NoScroll = false, Identifiers = false, ConnectAtStart = false;
        std::string Device;  // a device path in place of Port's; empty: Port's
    } Serial;
    struct {
        int IP0 = 0, IP1 = 0, IP2 = 0, IP3 = 0, Port = 0;
        bool UDP = false;
    } Wifi;
    struct {
        float Lat = 0.0f, Lon = 0.0f;  // the boat's last position
        bool MoveTheMap = false;       // the view follows the boat
        int ColorBoat = 0, ColorHdg = 0, ColorCog = 0, ColorTrace = 0;
        int TraceTimestep = 0;  // seconds
        int PolarDamping = 0, Damping = 0, NMEATimeStep = 0;
    } BoatData;
    struct {
        float OffsetDepth = 0.0f;
        int GraphDurationMin = 0;
    } Repeaters;
    struct {
        int ColorMapGrid = 0, ColorDistance = 0;
        double ChartMinScaleFactor = 0.0, ChartMaxScaleFactor = 0.0;  // raster scale window
        bool UseLegacyLib = false;
        float OpacityVector = 0.0f;
        int DetailsCM93 = 0, CM93nCharts = 0;
    } Map;
    struct {
        int ColorCoast = 0, ColorLand = 0, ColorSea = 0, ColorCities = 0;
    } Gshhs;
    struct {
        // The servers of the eight web tile sources, by [TileMap] Type: a
        // host name, with ":port" when needed.
        std::string Server[8];
    } TileMap;
    struct {
        std::string File;  // the bathymetry grid to load
        bool LoadAtStartup = false;
    } Bathymetry;
    struct {
        int ColorGrid = 0, ColorZones = 0, ColorIsobars = 0;
        int DefaultIntensity = 0;  // percent
    } Winds;
    struct {
        bool NoLoadingAtStartup = false;
        int ColorZones = 0, ColorTides = 0;
        int DefaultIntensity = 0;
        int AtlasType = 0;
    } Currents;
    struct {
        int ColorZones = 0, DefaultIntensity = 0;
    } Waves;
    struct {
        bool DeleteOldGribs = false;
        int NbOfDays = 0;
        bool DisplayAfterSelection = false;
    } Gribs;
    struct {
        int Provider = 0;
        bool Runtime = false;
        // Held in the clear in memory only; the file holds the cipher's text.
        std::string Username, Password;
        // The number the credential cipher keys on when the machine has no id.
        std::string CipherFallback;
        // The GRIB service's address (http or https) and the address the
        // e-mail requests go to; both empty until the user sets them.
        std::string ServiceUrl, MailAddress;
    } GreatCircle;
    struct {
        // The bulletin server's addresses of the day's analysis and
        // forecast (http or https); empty until the user sets them.
        std::string AnalysisUrl, ForecastUrl;
    } Bulletins;
    struct {
        int Color = 0;
    } Tss, Marks, Barriers;
    struct {
        float Point0X = 0.0f, Point0Y = 0.0f;
        int Color = 0;
        double LateralGap = 0.0;
    } Route;
    struct {
        int X = 0, Y = 0;
        int TimeLife = 0;  // minutes
        int ColorAisCargo = 0, ColorAisTanker = 0, ColorAisHighSpeed = 0, ColorAisPassenger = 0,
            ColorAisTugs = 0, ColorAisFishing = 0, ColorAisPleasure = 0,
            ColorAisNavigationAids = 0, ColorAisUnspecified = 0;
        int SortColumn = 0;
    } Ais;
    struct {
        int TimeZoneDifferenceAnalysis = 0;  // hours
    } Trace;
    struct {
        int Number = 0;  // current boat file, 0..3 for Boat1.ini .. Boat4.ini
        int TimestepMax = 0;
        int ColorRouting = 0, ColorSailing = 0, ColorEngine = 0, ColorIsochrone = 0,
            ColorSegment = 0, ColorEllipse = 0;
    } Routing;
    struct {
        bool BTW = false, DTW = false, CD = false, CS = false, TWD = false, TWS = false,
             SWD = false, SWS = false, ENG = false, TWA = false, AWA = false, AWS = false,
             HDG = false, BSP = false, COG = false, SOG = false, Sails = false, PRES = false,
             APCP = false, HUMID = false, TCDC = false, CAPE = false, TEMP = false,
             HTSGW = false, WVDIR = false, SWDIR = false;
    } RoutingExport;
    struct {
        std::string DccFile, IdsFile, Url, Username, Password, UrlIds, UsernameIds, PasswordIds;
        bool DisplayBoatName = false, DisplaySkipper = false, DisplayHeading = false,
             DisplaySpeed = false, DisplayTime = false;
    } Race;
    // Section S57, read from Config.ini by ReadS57Settings for the S-52 library.
    struct {
        int X = 0, Y = 0, W = 0, H = 0;  // S-57 objects dialog
        bool CleanFolderAtStart = false;
        int StyleOfPlib = 0;
        bool ShowS57Text = false, ShowSoundg = false, ShowS57ImportantTextOnly = false;
        int ShowLightDescription = 0;
        bool ShowLightSectors = false;
        int DisplayCategory = 0;
        int SymbolStyle = 0, BoundaryStyle = 0;  // letters 'R', 'N'
        bool ShowMeta = false, UseSCAMIN = false, ShowAtonText = false, DeClutterText = false;
        double ShallowContour = 0.0, SafetyContour = 0.0, DeepContour = 0.0, TwoShades = 0.0;
        int ColorScheme = 1;  // of the vector charts: 1 day, 2 dusk, 3 night
    } S57;
};

extern AppSettings Settings;

// Where each map panel sits (one per panel section of the settings).
struct PanelPlacement {
    int X = 0, Y = 0;  // DIPs
    int Place = 0;     // anchor 0..8
    bool Mobile = false, Vertical = false, NoOverlap = false;
    // Set by whoever builds the panel; a panel never built keeps its section
    // out of the written file.
    bool Built = false;
};

enum PanelIndex {
    PanelWind, PanelCloud, PanelCape, PanelPrecipitation, PanelHumidity, PanelTemp,
    PanelPressure, PanelWave, PanelCurrent, PanelResult, PanelBoats, PanelRoutings,
    PanelCount
};
// "Panel Wind" ... "Panel Routings".
const wchar_t* PanelSectionName(int panel);
extern PanelPlacement PanelPlacements[PanelCount];

// Values derived while the settings are read.
extern double TimeZoneOffset;          // TimeZoneDifference / 24, days
extern double TimeZoneOffsetAnalysis;  // TimeZoneDifferenceAnalysis / 24
extern std::string LanguageName;       // Windows/Language: file title of the language file
extern std::string RaceDccPath;        // <data>/Races/<DccFile>.dcc
extern std::string RaceIdsPath;        // <data>/Races/<IdsFile>.txt

// The routing subsystem sets these while PolarPtr and SailSetPtr hold an
// object: the writer stores Polar and SetOfSails only then.
extern bool PolarLoaded;
extern bool SailSetLoaded;

// The debug switches of Define.ini, section Define.
struct DebugSwitches {
    bool CHRONO_ROUTING = false, CHRONO_RENDER = false, CHRONO_START = false,
         RENDER_PARTIAL = false, NO_CURRENT_IN_DEBUGMODE = false, SHOW_DELAUNAY_CURRENT = false,
         SHOW_ZONES_CURRENTS = false, CONNECTIONS = false, SWITCH_FR_ENG = false,
         SHOW_CLEARING_POINTS = false, SHOW_DELAUNAY_ALPHASHAPE = false, MSGBOX_CORVANE = false,
         SHOW_PRESSURE_CRITICAL_PTS = false;
    // The switches that ask for the debug console.
    bool WantConsole() const { return CHRONO_ROUTING || CHRONO_START || RENDER_PARTIAL || CONNECTIONS; }
};
extern DebugSwitches DefineSwitches;
