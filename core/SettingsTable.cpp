/*
 * Builds the table that ties INI keys to the globals they fill, with the default, the read and
 * write forms and the flags that steer loading and saving. BuildTable adds the rows through small
 * helpers, and SettingsTable builds it on first use and hands out the same rows from then on.
 * Readers and writers walk the rows in order or look one up with FindSetting, and
 * StoreSettingValue puts a value through the row's pointer. Building only takes addresses: the
 * globals keep their values until a row is stored. In a few places a row depends on one stored
 * before it, so rows cannot be moved freely.
 */
#include "core/SettingsTable.h"

#include "core/Configuration.h"
#include "core/RoutingConfig.h"
#include "core/Settings.h"
#include "core/Viewport.h"
#include "platform/Ini.h"
#include "core/TextConversions.h"

namespace {

using F = SettingForm;

// A new setting needs one row here to be read, written and found by name. Its group decides which
// read or write takes it, and its flags which files and which calls apply.
std::vector<Setting> BuildTable()
{
    std::vector<Setting> t;
    // Room for 600 rows avoids moving them while the table grows. A longer table still works, as
    // the vector then takes more memory.
    t.reserve(600);
    // The row helper captures section and group by reference and copies what they hold at the
    // moment a row is added. A row placed above its section line would therefore land in the
    // section before it.
    const wchar_t* section = L"";
    SettingGroup group = SettingGroup::Main;

    // The returned reference holds only until a later push_back moves the rows, so callers use it
    // at once, as in the panel loop with .panel = p. Rows outside that loop leave panel at its
    // initial value.
    auto row = [&](const wchar_t* key, SettingTarget target, F read, F write, double number,
                   const wchar_t* text, unsigned flags) -> Setting& {
        Setting s;
        s.section = section;
        s.key = key;
        s.group = group;
        s.readForm = read;
        s.writeForm = write;
        s.target = target;
        s.number = number;
        s.text = text;
        s.flags = flags;
        t.push_back(s);
        return t.back();
    };
    // Each of these helpers takes one pointer type, so the compiler refuses a field of another
    // type. Where the type in memory and the form in the file differ, row is called directly.
    auto I = [&](const wchar_t* key, int* p, double d, unsigned f = 0) -> Setting& { return row(key, p, F::Int, F::Int, d, L"", f); };
    // The default is kept as 1.0 or 0.0 in number, and ReadRow turns it back into a bool by
    // comparing with 0.
    auto B = [&](const wchar_t* key, bool* p, bool d, unsigned f = 0) -> Setting& { return row(key, p, F::Bool, F::Bool, d, L"", f); };
    // The default is held as a double and narrowed when it is read, so 0.6 reaches the field as
    // the nearest float.
    auto R = [&](const wchar_t* key, float* p, double d, unsigned f = 0) -> Setting& { return row(key, p, F::Float, F::Float, d, L"", f); };
    auto D = [&](const wchar_t* key, double* p, double d, unsigned f = 0) -> Setting& { return row(key, p, F::Double, F::Double, d, L"", f); };
    // T and W use the same Text form and a wide default. They differ in the field:
    // StoreSettingValue converts to UTF-8 for a std::string and copies the wide text for a
    // std::wstring.
    auto T = [&](const wchar_t* key, std::string* p, const wchar_t* d, unsigned f = 0) -> Setting& { return row(key, p, F::Text, F::Text, 0, d, f); };
    auto W = [&](const wchar_t* key, std::wstring* p, const wchar_t* d, unsigned f = 0) -> Setting& { return row(key, p, F::Text, F::Text, 0, d, f); };
    // Read as an int and kept as a flag, written through the integer writer.
    auto IB = [&](const wchar_t* key, bool* p, int d, unsigned f = 0) -> Setting& { return row(key, p, F::Int, F::Int, d, L"", f); };

    // The section does not tell which object holds a field: Bathymetry/CheckDepth and
    // Barriers/Lock go to the routing configuration, Gshhs/Opacity to OpacityCoast of the
    // viewport. A field can move by changing its pointer here, but section and key have to stay as
    // they are for existing files to be understood.
    Viewport& v = MainViewport;
    RoutingConfig& r = CurrentRoutingConfig;
    AppSettings& a = Settings;

    // ---- Config.ini, in the order of the files ----
    section = L"Windows";
    // WindowKey rows are read and written only when the caller asks for window keys. Otherwise
    // both the globals and the keys in the file stay as they are.
    I(L"X", &a.Windows.X, 0, WindowKey);
    I(L"Y", &a.Windows.Y, 0, WindowKey);
    I(L"Width", &a.Windows.Width, 1400, WindowKey);
    I(L"Height", &a.Windows.Height, 900, WindowKey);
    B(L"WindowsCentered", &a.Windows.WindowsCentered, true, WindowKey);
    // NotWritten makes WriteSettings leave the key as the file has it. WriteSetting does not test
    // the flag and can still save the row.
    B(L"Borderless", &v.Borderless, true, WindowKey | NotWritten);
    B(L"OuterBorder", &v.OuterBorder, false, WindowKey);
    // FromConfig steers reading only: the value comes from ConfigIni whichever file is read.
    // Without ToConfig it is written to the file being saved.
    B(L"Theme", &v.Theme, false, WindowKey | FromConfig);
    // With BareName, a filled text that IsBareFileName refuses is logged and replaced by the
    // default of the row. An empty text is stored unchecked.
    W(L"ThemeName", &v.ThemeName, L"Corvane", WindowKey | FromConfig | BareName);
    I(L"ControlX", &a.Windows.ControlX, 540);
    I(L"ControlY", &a.Windows.ControlY, 317);
    T(L"Language", &LanguageName, L"English", BareName);
    I(L"ShortcutsX", &a.Windows.ShortcutsX, 0);
    I(L"ShortcutsY", &a.Windows.ShortcutsY, 0);
    I(L"ShortcutsW", &a.Windows.ShortcutsW, 342);
    I(L"ShortcutsH", &a.Windows.ShortcutsH, 652);
    I(L"AisListX", &a.Windows.AisListX, 0);
    I(L"AisListY", &a.Windows.AisListY, 0);
    // Wide enough for the ten columns at their default widths (826).
    I(L"AisListW", &a.Windows.AisListW, 854);
    I(L"AisListH", &a.Windows.AisListH, 307);
    {
        static const wchar_t* const keys[10] = {L"AisListCol0", L"AisListCol1", L"AisListCol2", L"AisListCol3",
                                                L"AisListCol4", L"AisListCol5", L"AisListCol6", L"AisListCol7",
                                                L"AisListCol8", L"AisListCol9"};
        // MMSI wide enough for its nine digits.
        static const int widths[10] = {154, 90, 42, 74, 65, 61, 67, 58, 62, 153};
        // The two arrays and AisListCol run in step, so a new column needs an entry in each and a
        // higher loop bound. The ten widths add up to 826, which leaves 28 of the default AisListW
        // of 854.
        for (int i = 0; i < 10; ++i)
            I(keys[i], &a.Windows.AisListCol[i], widths[i], ZeroIsDefault);
    }
    I(L"AnalysisX", &a.Windows.AnalysisX, 0);
    I(L"AnalysisY", &a.Windows.AnalysisY, 0);
    I(L"TideX", &a.Windows.TideX, 0);
    I(L"TideY", &a.Windows.TideY, 0);
    I(L"TideW", &a.Windows.TideW, 600);
    I(L"TideH", &a.Windows.TideH, 400);
    // ReadSettings derives TimeZoneOffset from this row. Storing the row alone, as
    // ReadSettingGroup does, leaves the offset at its old value.
    I(L"TimeZoneDifference", &a.Windows.TimeZoneDifference, 0);
    I(L"ResultTwoRecordsX", &a.Windows.ResultTwoRecordsX, 0);
    I(L"ResultTwoRecordsY", &a.Windows.ResultTwoRecordsY, 0);
    I(L"ResultTwoRecordsW", &a.Windows.ResultTwoRecordsW, 326);
    I(L"ResultTwoRecordsH", &a.Windows.ResultTwoRecordsH, 372);
    I(L"MovieIncrement", &a.Windows.MovieIncrement, 5);
    B(L"ShowMemory", &a.Windows.ShowMemory, false);
    B(L"CleanFinish", &a.Windows.CleanFinish, false, NotWritten);
    I(L"ColorNight", &a.Windows.ColorNight, 125);
    R(L"OpacityNight", &v.OpacityNight, 0.6);
    I(L"ShapeX", &a.Windows.ShapeX, 0);
    I(L"ShapeY", &a.Windows.ShapeY, 0);
    I(L"PixelsForSelection", &v.PixelsForSelection, 5, NotWritten);
    W(L"BusyCursor", &a.Windows.BusyCursor, L"Corvane - 06", FromConfig | NotWritten | BareName);

    section = L"Toolbars";
    W(L"MainIcons", &a.Toolbars.MainIcons, L"Set05", FromConfig | BareName);
    I(L"SizeButtons", &v.SizeButtons, 32, NotWritten);
    I(L"SpaceBetweenButtons", &v.SpaceBetweenButtons, 4);
    // Shares its global with Windows/WindowsCentered. NotRead keeps this copy from overriding that
    // one and hides it from FindSetting. As it has no WindowKey flag, it is written even when the
    // window keys are not.
    B(L"WindowsCentered", &a.Windows.WindowsCentered, true, NotRead);
    B(L"AlwaysVisible", &a.Toolbars.AlwaysVisible, true);
    I(L"Opacity", &a.Toolbars.Opacity, 200);
    I(L"Background", &a.Toolbars.Background, 16777215);
    I(L"Button", &a.Toolbars.Button, 15066880);
    B(L"ShowTooltips", &a.Toolbars.ShowTooltips, true);
    I(L"ColorTooltipBckgrd", &a.Toolbars.ColorTooltipBckgrd, 6974058);
    I(L"ColorTooltipText", &a.Toolbars.ColorTooltipText, 16777215);
    I(L"ColorTooltime0", &a.Toolbars.ColorTooltime0, 11842740);
    I(L"ColorTooltime1", &a.Toolbars.ColorTooltime1, 14869218);
    I(L"ColorTooltime2", &a.Toolbars.ColorTooltime2, 8388608);
    I(L"ColorTooltime3", &a.Toolbars.ColorTooltime3, 8388863);
    I(L"ColorTooltime4", &a.Toolbars.ColorTooltime4, 65535);
    I(L"ColorPanels", &a.Toolbars.ColorPanels, 16777215);
    B(L"Sounds", &a.Toolbars.Sounds, true);

    // The panel number on each row lets WriteGroup pass over a panel whose Built is false. A row
    // added here without it would be written for unbuilt panels too and replace their stored
    // placement.
    for (int p = 0; p < PanelCount; ++p) {
        section = PanelSectionName(p);
        PanelPlacement& pp = PanelPlacements[p];
        // This relies on the order of the panel constants: a panel added before PanelResult gets
        // Place 2 and a Vertical key, one added after it gets 8 and no such key.
        const int place = p < PanelResult ? 2 : p == PanelResult ? 4 : p == PanelBoats ? 0 : 8;
        I(L"X", &pp.X, 0).panel = p;
        I(L"Y", &pp.Y, 0).panel = p;
        I(L"Place", &pp.Place, place).panel = p;
        B(L"Mobile", &pp.Mobile, true).panel = p;
        // The file holds an int and the field a bool, so a nonzero number counts as true: 2 is
        // read as true and goes back as 1.
        if (p < PanelResult)
            IB(L"Vertical", &pp.Vertical, 0).panel = p;
        B(L"NoOverlap", &pp.NoOverlap, true).panel = p;
    }

    section = L"TouchScreen";
    // With both flags the section lives in ConfigIni alone. TouchScreen keys in another file are
    // ignored when it is read, and saving to another file updates ConfigIni for these rows.
    B(L"SwitchVisible", &v.TouchScreen.SwitchVisible, false, FromConfig | ToConfig);
    // Called through row, which leaves the type of the field open, while the Int forms keep whole
    // numbers in the file.
    row(L"X", &a.TouchScreen.X, F::Int, F::Int, 1377, L"", FromConfig | ToConfig);
    // PlaceTouchScreenSwitchHook runs as soon as this row is stored, so SwitchVisible and X have
    // to stay above it.
    row(L"Y", &a.TouchScreen.Y, F::Int, F::Int, 482, L"", FromConfig | ToConfig);
    I(L"SizeButtons", &v.TouchScreen.SizeButtons, 32, FromConfig | ToConfig);
    // Read from ConfigIni like its neighbours, but left out when all settings are written, so a
    // value typed into the file stays there.
    I(L"ScreenPixelsForSelection", &v.TouchScreen.ScreenPixelsForSelection, 30, FromConfig | NotWritten);

    section = L"Serial";
    I(L"Port", &a.Serial.Port, 3);
    I(L"BaudRate", &a.Serial.BaudRate, 4800);
    I(L"Parity", &a.Serial.Parity, 0);
    B(L"NoScroll", &a.Serial.NoScroll, true);
    B(L"Identifiers", &a.Serial.Identifiers, false);
    B(L"ConnectAtStart", &a.Serial.ConnectAtStart, false);
    T(L"Device", &a.Serial.Device, L"");

    section = L"Wifi";
    // The address is kept as four separate rows, so a file that lacks one part gets the default
    // for that part next to its own values for the others.
    I(L"IP0", &a.Wifi.IP0, 10);
    I(L"IP1", &a.Wifi.IP1, 0);
    I(L"IP2", &a.Wifi.IP2, 0);
    I(L"IP3", &a.Wifi.IP3, 1);
    I(L"Port", &a.Wifi.Port, 10110);
    B(L"UDP", &a.Wifi.UDP, false);

    section = L"BoatData";
    // Positions pass through float. Near 51 neighbouring floats are about 0.000004 apart, so the
    // sixth decimal is not kept exactly.
    R(L"Lat", &a.BoatData.Lat, 51.042877);
    R(L"Lon", &a.BoatData.Lon, 2.372814);
    B(L"ShowBoat", &v.Boat.ShowBoat, true);
    B(L"SchemaDisplay", &v.Boat.SchemaDisplay, false);
    B(L"MoveTheMap", &a.BoatData.MoveTheMap, false);
    I(L"ColorBoat", &a.BoatData.ColorBoat, 255);
    I(L"ColorHdg", &a.BoatData.ColorHdg, 0);
    I(L"ColorCog", &a.BoatData.ColorCog, 255);
    I(L"ColorTrace", &a.BoatData.ColorTrace, 33023);
    I(L"ThicknessTrace", &v.Boat.ThicknessTrace, 3);
    B(L"ShowTrace", &v.Boat.ShowTrace, true);
    I(L"TraceTimestep", &a.BoatData.TraceTimestep, 10);
    B(L"ShowPolar", &v.Boat.ShowPolar, false);
    I(L"LengthArrow", &v.Boat.LengthArrow, 60);
    I(L"PolarDamping", &a.BoatData.PolarDamping, 0);
    I(L"Damping", &a.BoatData.Damping, 0);
    I(L"NMEATimeStep", &a.BoatData.NMEATimeStep, 1);
    B(L"ShowCircles", &v.Boat.ShowCircles, true);
    I(L"CirclesIfScale", &v.Boat.CirclesIfScale, 20000);
    I(L"NumberOfCircles", &v.Boat.NumberOfCircles, 2);
    I(L"Unit", &v.Boat.Unit, 0);
    I(L"DistBetweenCircles", &v.Boat.DistBetweenCircles, 100);
    B(L"Graduation", &v.Boat.Graduation, true);
    B(L"UseRealDimensions", &v.Boat.UseRealDimensions, true);
    I(L"RealIfScale", &v.Boat.RealIfScale, 20000);
    R(L"Length", &v.Boat.Length, 9.85);
    // Windows has a Width too, with an int field. Lookups compare section and key together, so
    // both must be given to reach the right row.
    R(L"Width", &v.Boat.Width, 3.23);
    I(L"Width0", &v.Boat.Width0, 0);
    I(L"Width25", &v.Boat.Width25, 55);
    I(L"Width50", &v.Boat.Width50, 90);
    I(L"Width75", &v.Boat.Width75, 100);
    I(L"Width100", &v.Boat.Width100, 75);
    R(L"GPSFromBow", &v.Boat.GPSFromBow, 9);
    R(L"GPSFromMidship", &v.Boat.GPSFromMidship, 1);

    section = L"Repeaters";
    R(L"OffsetDepth", &a.Repeaters.OffsetDepth, 0.3);
    // WriteGroup looks for this section and key to run WriteRepeaterGridHook. If the row were
    // renamed, marked NotWritten or removed, the repeater grid would no longer be saved with the
    // settings.
    I(L"GraphDurationMin", &a.Repeaters.GraphDurationMin, 5);

    section = L"Map";
    // KeepViewShowable finds the defaults of Zoom, TransX, TransY and ZoomFactor by these key
    // names. They have to pass its own tests: at Zoom 1000 the offsets 700 and 5200 lie well
    // inside 360000 and 180000, and 1.3 is above 1.
    D(L"Zoom", &v.Zoom, 1000);
    D(L"TransX", &v.TransX, 700);
    D(L"TransY", &v.TransY, 5200);
    D(L"ZoomFactor", &v.ZoomFactor, 1.3);
    B(L"ZoomSmooth", &v.ZoomSmooth, false);
    B(L"ShowScale", &v.ShowScale, true);
    I(L"TypeOfScale", &v.TypeOfScale, 0);
    I(L"ColorMapGrid", &a.Map.ColorMapGrid, 11119017);
    I(L"ColorDistance", &a.Map.ColorDistance, 16711935);
    I(L"FormatLatLon", &v.FormatLatLon, 0, NotWritten);
    R(L"OpacityWeather", &v.OpacityWeather, 0.6);
    B(L"RasterActive", &v.RasterActive, false);
    R(L"OpacityRaster", &v.OpacityRaster, 1);
    B(L"OutlinesRaster", &v.OutlinesRaster, false);
    D(L"ChartMinScaleFactor", &a.Map.ChartMinScaleFactor, 1);
    D(L"ChartMaxScaleFactor", &a.Map.ChartMaxScaleFactor, 0.5);
    I(L"TypeRaster", &v.TypeRaster, 0);
    B(L"VectorActive", &v.VectorActive, false);
    I(L"TypeVector", &v.TypeVector, 0);
    // Goes through the integer forms although the field is a bool. NotWritten leaves the choice to
    // whoever edits the file or saves this single row.
    IB(L"UseLegacyLib", &a.Map.UseLegacyLib, 0, NotWritten);
    R(L"OpacityVector", &a.Map.OpacityVector, 1);
    B(L"OutlinesVector", &v.OutlinesVector, false);
    I(L"DetailsCM93", &a.Map.DetailsCM93, 4);
    I(L"CM93nCharts", &a.Map.CM93nCharts, 0);

    section = L"Gshhs";
    B(L"ShowShorelines", &v.ShowShorelines, true);
    B(L"ShowCoastalCities", &v.ShowCoastalCities, false);
    B(L"ShowLakeCities", &v.ShowLakeCities, false);
    B(L"ShowLakes", &v.ShowLakes, false);
    B(L"ShowCapitals", &v.ShowCapitals, false);
    B(L"EnableOSMGshhs", &v.EnableOSMGshhs, false);
    // The five defaults rise by a factor of about 3.1 each. Nothing ties the rows together: a file
    // that sets only Factor1 to 700 still gets 197 for Factor2.
    I(L"Factor0", &v.Factor0, 20);
    I(L"Factor1", &v.Factor1, 63);
    I(L"Factor2", &v.Factor2, 197);
    I(L"Factor3", &v.Factor3, 620);
    I(L"Factor4", &v.Factor4, 1948);
    I(L"ColorCoast", &a.Gshhs.ColorCoast, 6843740);
    I(L"ColorLand", &a.Gshhs.ColorLand, 10934749);
    I(L"ColorSea", &a.Gshhs.ColorSea, 16773343);
    I(L"ColorCities", &a.Gshhs.ColorCities, 8404992);
    R(L"Opacity", &v.OpacityCoast, 1);

    section = L"TileMap";
    B(L"Active", &v.TileMap.Active, false);
    B(L"ByInternet", &v.TileMap.ByInternet, true);
    I(L"Type", &v.TileMap.Type, 0);
    R(L"Opacity", &v.TileMap.Opacity, 1);
    {
        static const wchar_t* const keys[8] = {L"Server0", L"Server1", L"Server2", L"Server3",
                                               L"Server4", L"Server5", L"Server6", L"Server7"};
        static const wchar_t* const hosts[8] = {
            L"mt0.google.com",       L"mt1.google.com", L"data.geopf.fr",
            L"tile.openstreetmap.org", L"tile.opentopomap.org", L"ecn.t0.tiles.virtualearth.net",
            L"ecn.t1.tiles.virtualearth.net", L"server.arcgisonline.com"};
        // Key, default host and array slot share the index, so the order of the hosts matters. A
        // default is used only when its key is missing: changing a host here does not change a
        // file that already names one.
        for (int i = 0; i < 8; ++i)
            T(keys[i], &a.TileMap.Server[i], hosts[i]);
    }

    section = L"Bathymetry";
    // Has no BareName flag, so a text with folders in it is stored as read.
    T(L"File", &a.Bathymetry.File, L"", FromConfig);
    R(L"SafetyDepth", &v.Bathymetry.SafetyDepth, -10);
    // These contour defaults are negative and go down from -10 to -50. The S57 section has rows
    // with the same key names but positive defaults, 5, 10 and 20, so a value cannot be copied
    // from one section to the other unchanged.
    I(L"ShallowContour", &v.Bathymetry.ShallowContour, -10);
    I(L"SafetyContour", &v.Bathymetry.SafetyContour, -20);
    I(L"DeepContour", &v.Bathymetry.DeepContour, -50);
    R(L"Opacity", &v.Bathymetry.Opacity, 0.57);
    B(L"CheckDepth", &r.CheckDepth, false);
    B(L"LoadAtStartup", &a.Bathymetry.LoadAtStartup, false);

    section = L"Winds";
    B(L"ShowArrows", &v.Winds.ShowArrows, false);
    B(L"ShowGradient", &v.Winds.ShowGradient, false);
    B(L"OneColorPerKnot", &v.Winds.OneColorPerKnot, true);
    B(L"ShowScale", &v.Winds.ShowScale, false);
    I(L"ColorGrid", &a.Winds.ColorGrid, 5855577);
    // The stored value does not have the last word: ReadSettings turns the grid off after reading
    // when Routing/UniqueWind is on.
    B(L"ShowGrid", &v.Winds.ShowGrid, false);
    I(L"ColorZones", &a.Winds.ColorZones, 4194368);
    B(L"ShowZones", &v.Winds.ShowZones, false);
    B(L"ShowZonesNonSelected", &v.Winds.ShowZonesNonSelected, false);
    I(L"ColorIsobars", &a.Winds.ColorIsobars, 8421504);
    B(L"ShowIsobars", &v.Winds.ShowIsobars, false);
    R(L"ThicknessArrowBlack", &v.Winds.ThicknessArrowBlack, 2);
    R(L"ThicknessArrowColored", &v.Winds.ThicknessArrowColored, 2);
    I(L"SpaceBetweenArrows", &v.Winds.SpaceBetweenArrows, 50);
    I(L"LengthArrow", &v.Winds.LengthArrow, 15);
    I(L"LengthBarb", &v.Winds.LengthBarb, 10);
    B(L"ShowWindBarbs", &v.Winds.ShowWindBarbs, true);
    B(L"ArrowCentered", &v.Winds.ArrowCentered, false);
    // The key DefaultIntensity returns under Currents and Waves. Each has its own field, so the
    // three are set independently.
    I(L"DefaultIntensity", &a.Winds.DefaultIntensity, 100);

    section = L"Currents";
    B(L"NoLoadingAtStartup", &a.Currents.NoLoadingAtStartup, false);
    B(L"ShowArrows", &v.Currents.ShowArrows, false);
    B(L"ShowZones", &v.Currents.ShowZones, false);
    B(L"ShowScale", &v.Currents.ShowScale, false);
    I(L"ColorZones", &a.Currents.ColorZones, 16711808);
    B(L"ShowTides", &v.Currents.ShowTides, false);
    I(L"ColorTides", &a.Currents.ColorTides, 65535);
    B(L"ShowGradient", &v.Currents.ShowGradient, false);
    I(L"DefaultIntensity", &a.Currents.DefaultIntensity, 100);
    B(L"DensityArrows", &v.Currents.DensityArrows, true);
    I(L"AtlasType", &a.Currents.AtlasType, 0);

    section = L"Waves";
    B(L"ShowZones", &v.Waves.ShowZones, false);
    B(L"ShowScale", &v.Waves.ShowScale, false);
    I(L"ColorZones", &a.Waves.ColorZones, 4227327);
    I(L"DefaultIntensity", &a.Waves.DefaultIntensity, 100);

    section = L"Gribs";
    B(L"DeleteOldGribs", &a.Gribs.DeleteOldGribs, false);
    I(L"NbOfDays", &a.Gribs.NbOfDays, 1);
    B(L"DisplayAfterSelection", &a.Gribs.DisplayAfterSelection, true);

    section = L"GreatCircle";
    I(L"Provider", &a.GreatCircle.Provider, 1, NotWritten);
    B(L"Runtime", &a.GreatCircle.Runtime, true, NotWritten);
    // Has to stay above all Secret rows, as decrypting them may use this number. It is kept as
    // text because it may go up to 0xFFFFFFFF, beyond what an int holds: the default is already
    // larger than 2147483647. Text that is not a plain decimal number in that range makes KeyText
    // use its built-in fallback.
    T(L"CipherFallback", &a.GreatCircle.CipherFallback, L"3141592653", FromConfig | NotWritten);
    // Secret rows hold plain text in memory and encrypted text in the file. NotWritten keeps the
    // two out of WriteSettings, so they reach the file through WriteSetting, which encrypts them.
    T(L"Username", &a.GreatCircle.Username, L"", NotWritten | Secret);
    T(L"Password", &a.GreatCircle.Password, L"", NotWritten | Secret);
    T(L"ServiceUrl", &a.GreatCircle.ServiceUrl, L"");
    T(L"MailAddress", &a.GreatCircle.MailAddress, L"");

    section = L"Bulletins";
    T(L"AnalysisUrl", &a.Bulletins.AnalysisUrl, L"");
    T(L"ForecastUrl", &a.Bulletins.ForecastUrl, L"");

    section = L"Meteogram";
    // The defaults switch on Wind and Pressure only, two curves, so MatchMeteogramCurves leaves
    // them alone. WriteMeteogramCurves finds the seven curve rows by key name and silently passes
    // over one it cannot find, so a renamed key has to change there as well. Barbs is not one of
    // the curves counted.
    B(L"Wind", &v.Meteogram.Wind, true);
    B(L"Barbs", &v.Meteogram.Barbs, false);
    B(L"CloudCover", &v.Meteogram.CloudCover, false);
    B(L"Convection", &v.Meteogram.Convection, false);
    B(L"Precipitation", &v.Meteogram.Precipitation, false);
    B(L"Humidity", &v.Meteogram.Humidity, false);
    B(L"Temperature", &v.Meteogram.Temperature, false);
    B(L"Pressure", &v.Meteogram.Pressure, true);
    R(L"Thickness", &v.Meteogram.Thickness, 1.5);
    I(L"WindCurveType", &v.Meteogram.WindCurveType, 2);

    section = L"Tss";
    I(L"Color", &a.Tss.Color, 14525149);
    section = L"Marks";
    B(L"Show", &v.Marks.Show, false);
    I(L"Type", &v.Marks.Type, 3);
    I(L"Color", &a.Marks.Color, 14427456);
    section = L"Barriers";
    I(L"Color", &a.Barriers.Color, 0);
    B(L"Lock", &r.Lock, true);

    section = L"Route";
    R(L"Point0X", &a.Route.Point0X, 0);
    R(L"Point0Y", &a.Route.Point0Y, 0);
    B(L"Magnet", &r.Magnet, false);
    I(L"Color", &a.Route.Color, 2441436);
    I(L"Thickness", &v.Route.Thickness, 2);
    I(L"StraitSegment", &r.StraitSegment, 10);
    R(L"MinLength", &v.Route.MinLength, 0.5);
    R(L"MaxLength", &v.Route.MaxLength, 5000);
    D(L"LateralGap", &a.Route.LateralGap, 1);

    section = L"AIS";
    I(L"X", &a.Ais.X, 0);
    I(L"Y", &a.Ais.Y, 20);
    // The display switches go to the viewport, the colours for the same nine kinds of target to
    // Settings. A new kind needs a row in both runs, which are not in the same order.
    B(L"ShowCargoTargets", &v.Ais.ShowCargoTargets, true);
    B(L"ShowTankerTargets", &v.Ais.ShowTankerTargets, true);
    B(L"ShowPassengerTargets", &v.Ais.ShowPassengerTargets, true);
    B(L"ShowTugsTargets", &v.Ais.ShowTugsTargets, true);
    B(L"ShowHighSpeedTargets", &v.Ais.ShowHighSpeedTargets, true);
    B(L"ShowFishingTargets", &v.Ais.ShowFishingTargets, true);
    B(L"ShowPleasureTargets", &v.Ais.ShowPleasureTargets, true);
    B(L"ShowUnspecifiedTargets", &v.Ais.ShowUnspecifiedTargets, true);
    B(L"ShowNavigationTargets", &v.Ais.ShowNavigationTargets, true);
    I(L"TimeLife", &a.Ais.TimeLife, 5);
    B(L"ShowNames", &v.Ais.ShowNames, true);
    I(L"ColorAisCargo", &a.Ais.ColorAisCargo, 65280);
    I(L"ColorAisTanker", &a.Ais.ColorAisTanker, 255);
    I(L"ColorAisHighSpeed", &a.Ais.ColorAisHighSpeed, 0);
    I(L"ColorAisPassenger", &a.Ais.ColorAisPassenger, 16711680);
    I(L"ColorAisTugs", &a.Ais.ColorAisTugs, 10329344);
    I(L"ColorAisFishing", &a.Ais.ColorAisFishing, 33023);
    I(L"ColorAisPleasure", &a.Ais.ColorAisPleasure, 65535);
    I(L"ColorAisNavigationAids", &a.Ais.ColorAisNavigationAids, 12698111);
    I(L"ColorAisUnspecified", &a.Ais.ColorAisUnspecified, 12632256);
    I(L"SortColumn", &a.Ais.SortColumn, 2);

    section = L"Trace";
    // Independent of Windows/TimeZoneDifference: ReadSettings turns it into
    // TimeZoneOffsetAnalysis, where -3 gives -0.125.
    I(L"TimeZoneDifferenceAnalysis", &a.Trace.TimeZoneDifferenceAnalysis, 0);

    section = L"Routing";
    // The name is written only while PolarLoaded is true, so a polar that failed to load does not
    // replace the stored name. SetOfSails follows the same rule with SailSetLoaded. As both are
    // FromConfig, an import keeps the names that ConfigIni holds.
    T(L"Polar", &r.Polar, L"First 31.7", FromConfig | BareName | NeedsPolar);
    T(L"SetOfSails", &r.SetOfSails, L"First 31.7", FromConfig | BareName | NeedsSailSet);
    // Picks the entry of BoatIni that the boat functions use. Values outside 0 to 3 are stored as
    // read; reading the boat then gives defaults and writing it fails.
    I(L"Number", &a.Routing.Number, 0, FromConfig);
    B(L"Selector", &v.Selector, false, FromConfig);
    B(L"FromBoat", &r.FromBoat, false);
    I(L"Method", &r.Method, 2);
    B(L"HistoricalSelection", &r.HistoricalSelection, false);
    I(L"Timestep", &r.Timestep, 60);
    B(L"TimestepAuto", &r.TimestepAuto, true);
    I(L"Quality", &r.Quality, 3);
    I(L"PruningMethod", &r.PruningMethod, 0);
    I(L"MaxIterations", &r.MaxIterations, 5000);
    I(L"TimestepMax", &a.Routing.TimestepMax, 360);
    B(L"CheckOnLand", &r.CheckOnLand, true);
    B(L"AvoidCoasts", &r.AvoidCoasts, true);
    I(L"CoastsQuality", &r.CoastsQuality, 2);
    B(L"AvoidBarriers", &r.AvoidBarriers, true);
    I(L"NbInitialAngles", &r.NbInitialAngles, 181);
    I(L"InitialAngles", &r.InitialAngles, 1);
    I(L"NbFurtherAngles", &r.NbFurtherAngles, 51);
    I(L"FurtherAngles", &r.FurtherAngles, 3);
    // Repeats the defaults of the four angle rows above, 181, 1, 51 and 3, in fields of its own.
    // Changing a default in one set leaves the other as it is.
    I(L"AutoNbInitialAngles", &r.AutoNbInitialAngles, 181);
    I(L"AutoInitialAngles", &r.AutoInitialAngles, 1);
    I(L"AutoNbFurtherAngles", &r.AutoNbFurtherAngles, 51);
    I(L"AutoFurtherAngles", &r.AutoFurtherAngles, 3);
    B(L"Ellipse", &r.Ellipse, true);
    I(L"Eccentricity", &r.Eccentricity, 75);
    I(L"NbIsochrones", &r.NbIsochrones, 30);
    B(L"NoRoutingOutside", &r.NoRoutingOutside, true);
    B(L"IntegrateGusts", &r.IntegrateGusts, false);
    I(L"IntegratedGustMin", &r.IntegratedGustMin, 12);
    I(L"IntegratedGustMax", &r.IntegratedGustMax, 20);
    D(L"IntegratedGustCoeff", &r.IntegratedGustCoeff, 0.25);
    B(L"AvoidStorms", &r.AvoidStorms, true);
    // ReadSettings rounds the value after reading, so 2749 in the file becomes 2500 in memory and
    // is saved as 2500. The default is already a multiple of 500.
    I(L"CAPEMax", &r.CAPEMax, 3000);
    I(L"WindMin", &r.WindMin, 0);
    // Read as a double but written as an int: 35.5 in the file goes back as 35.
    row(L"WindMax", &r.WindMax, F::Double, F::Int, 35, L"", 0);
    B(L"UniqueWind", &r.UniqueWind, false);
    // The reverse of WindMax: read through ReadInt and written through DoubleText, so the text in
    // the file can change its look on a save although the value is the same.
    row(L"WindForce", &r.WindForce, F::Int, F::Double, 10, L"", 0);
    row(L"WindDirection", &r.WindDirection, F::Int, F::Double, 270, L"", 0);
    D(L"WaveHeightMax", &r.WaveHeightMax, 4.5);
    B(L"WaveNoPeriod", &r.WaveNoPeriod, true);
    D(L"WavePeriodMin", &r.WavePeriodMin, 4.5);
    D(L"WavePeriodMax", &r.WavePeriodMax, 4.5);
    B(L"WaveNoAngle", &r.WaveNoAngle, true);
    D(L"WaveAngleMin", &r.WaveAngleMin, 4.5);
    D(L"WaveAngleMax", &r.WaveAngleMax, 4.5);
    I(L"WindNbDates", &r.WindNbDates, 0);
    {
        static const wchar_t* const keys[3][5] = {
            {L"WindDate0_Year", L"WindDate0_Month", L"WindDate0_Day", L"WindDate0_Hour", L"WindDate0_Min"},
            {L"WindDate1_Year", L"WindDate1_Month", L"WindDate1_Day", L"WindDate1_Hour", L"WindDate1_Min"},
            {L"WindDate2_Year", L"WindDate2_Month", L"WindDate2_Day", L"WindDate2_Hour", L"WindDate2_Min"}};
        DateTime* dates[3] = {&r.WindDate0, &r.WindDate1, &r.WindDate2};
        // Row k of the keys fills dates[k], field by field in the order year, month, day, hour,
        // minute. These rows do not touch the seconds, the UTC offset or the day count, which
        // ReadSettings puts right afterwards. Code that stores the rows by another way has to call
        // UpdateDayCount itself.
        for (int k = 0; k < 3; ++k) {
            I(keys[k][0], &dates[k]->year, 2024);
            I(keys[k][1], &dates[k]->month, 10);
            I(keys[k][2], &dates[k]->day, 1);
            I(keys[k][3], &dates[k]->hour, 1);
            I(keys[k][4], &dates[k]->minute, 0);
        }
    }
    // The numbered forces have float fields and keep a fraction such as 12.5 on reading and
    // writing, while the directions are whole numbers.
    R(L"WindForce0", &r.WindForce0, 10);
    I(L"WindDirection0", &r.WindDirection0, 270);
    R(L"WindForce1", &r.WindForce1, 10);
    I(L"WindDirection1", &r.WindDirection1, 270);
    I(L"DeltaHrs2", &r.DeltaHrs2, 1);
    R(L"WindForce2", &r.WindForce2, 10);
    I(L"WindDirection2", &r.WindDirection2, 270);
    I(L"DeltaHrs3", &r.DeltaHrs3, 3);
    R(L"WindForce3", &r.WindForce3, 10);
    I(L"WindDirection3", &r.WindDirection3, 270);
    B(L"SeaState", &r.SeaState, false);
    I(L"SeaStateUp", &r.SeaStateUp, 80);
    I(L"SeaStateDown", &r.SeaStateDown, 115);
    I(L"ColorRouting", &a.Routing.ColorRouting, 16711680);
    I(L"ColorSailing", &a.Routing.ColorSailing, 65280);
    I(L"ColorEngine", &a.Routing.ColorEngine, 255);
    I(L"ColorIsochrone", &a.Routing.ColorIsochrone, 13828244);
    I(L"ColorSegment", &a.Routing.ColorSegment, 12171775);
    I(L"ColorEllipse", &a.Routing.ColorEllipse, 14381203);
    I(L"RenderMode", &v.Routing.RenderMode, 1);
    B(L"RenderWindDirection", &v.Routing.RenderWindDirection, false);
    B(L"RenderCurrentDirection", &v.Routing.RenderCurrentDirection, false);
    B(L"RenderAfter", &v.Routing.RenderAfter, true);
    B(L"ShowIsochrones", &v.Routing.ShowIsochrones, true);
    B(L"ShowSegments", &v.Routing.ShowSegments, true);
    B(L"ShowHours", &v.Routing.ShowHours, false);
    R(L"Thickness", &v.Routing.Thickness, 3);
    I(L"LengthInMinute", &v.Routing.LengthInMinute, 5);
    B(L"ScanPolar", &r.ScanPolar, false);
    // Min, Max and Step are read, defaulted and stored each on its own, here and in the scans
    // below. If a file sets only MinPolar, to 85, MaxPolar and StepPolar still come from the
    // defaults 100 and 5.
    I(L"MinPolar", &r.MinPolar, 80);
    I(L"MaxPolar", &r.MaxPolar, 100);
    I(L"StepPolar", &r.StepPolar, 5);
    B(L"ScanWindIntensity", &r.ScanWindIntensity, false);
    I(L"MinWindIntensity", &r.MinWindIntensity, 90);
    I(L"MaxWindIntensity", &r.MaxWindIntensity, 110);
    I(L"StepWindIntensity", &r.StepWindIntensity, 5);
    B(L"ScanWindLag", &r.ScanWindLag, false);
    // Lags are offsets around zero and may be negative, unlike the scans above, whose defaults lie
    // around or above 100.
    I(L"MinWindLag", &r.MinWindLag, -6);
    I(L"MaxWindLag", &r.MaxWindLag, 6);
    I(L"StepWindLag", &r.StepWindLag, 1);
    B(L"ScanCurrentIntensity", &r.ScanCurrentIntensity, false);
    I(L"MinCurrentIntensity", &r.MinCurrentIntensity, 100);
    I(L"MaxCurrentIntensity", &r.MaxCurrentIntensity, 150);
    I(L"StepCurrentIntensity", &r.StepCurrentIntensity, 5);
    B(L"ScanCurrentLag", &r.ScanCurrentLag, false);
    I(L"MinCurrentLag", &r.MinCurrentLag, -6);
    I(L"MaxCurrentLag", &r.MaxCurrentLag, 6);
    I(L"StepCurrentLag", &r.StepCurrentLag, 1);
    B(L"ScanStart", &r.ScanStart, false);
    I(L"MinStart", &r.MinStart, -3);
    I(L"MaxStart", &r.MaxStart, 3);
    I(L"StepStart", &r.StepStart, 1);
    B(L"TestSensitivityPolar", &r.TestSensitivityPolar, true);
    I(L"TestSensitivityPolarDelta", &r.TestSensitivityPolarDelta, 10);
    B(L"TestSensitivityWindIntensity", &r.TestSensitivityWindIntensity, false);
    I(L"TestSensitivityWindIntensityDelta", &r.TestSensitivityWindIntensityDelta, 10);
    B(L"TestSensitivityWindLag", &r.TestSensitivityWindLag, false);
    I(L"TestSensitivityWindLagDelta", &r.TestSensitivityWindLagDelta, 1);
    B(L"ScanDeselect", &r.ScanDeselect, true);
    B(L"ScanBoats", &r.ScanBoats, false);
    B(L"Polar0", &r.Polar0, true);
    // An empty name is the default and passes the BareName check, so an unused slot is not logged
    // as a bad file name.
    T(L"PolarName0", &r.PolarName0, L"", BareName);
    D(L"IRC0", &r.IRC0, 1);
    B(L"Polar1", &r.Polar1, true);
    T(L"PolarName1", &r.PolarName1, L"", BareName);
    D(L"IRC1", &r.IRC1, 1);
    B(L"Polar2", &r.Polar2, true);
    T(L"PolarName2", &r.PolarName2, L"", BareName);
    D(L"IRC2", &r.IRC2, 1);
    B(L"Polar3", &r.Polar3, true);
    T(L"PolarName3", &r.PolarName3, L"", BareName);
    D(L"IRC3", &r.IRC3, 1);

    section = L"RoutingExport";
    {
        auto& e = a.RoutingExport;
        // Key and field carry the same name in each row. As all the fields are bools, a mismatched
        // pair would still compile and would only show as the wrong switch being read or saved.
        B(L"BTW", &e.BTW, true);
        B(L"DTW", &e.DTW, true);
        B(L"CD", &e.CD, true);
        B(L"CS", &e.CS, true);
        B(L"TWD", &e.TWD, true);
        B(L"TWS", &e.TWS, true);
        B(L"SWD", &e.SWD, true);
        // The one export switch that WriteSettings leaves out: it is read like the others, and a
        // key already in the file keeps its text.
        B(L"SWS", &e.SWS, true, NotWritten);
        B(L"ENG", &e.ENG, true);
        B(L"TWA", &e.TWA, true);
        B(L"AWA", &e.AWA, true);
        B(L"AWS", &e.AWS, true);
        B(L"HDG", &e.HDG, true);
        B(L"BSP", &e.BSP, true);
        B(L"COG", &e.COG, true);
        B(L"SOG", &e.SOG, true);
        B(L"Sails", &e.Sails, true);
        B(L"PRES", &e.PRES, true);
        B(L"APCP", &e.APCP, true);
        B(L"HUMID", &e.HUMID, true);
        B(L"TCDC", &e.TCDC, true);
        B(L"CAPE", &e.CAPE, true);
        B(L"TEMP", &e.TEMP, true);
        B(L"HTSGW", &e.HTSGW, true);
        B(L"WVDIR", &e.WVDIR, true);
        B(L"SWDIR", &e.SWDIR, true);
    }

    section = L"Race";
    // Holds a bare name without extension; ReadSettings adds the Races folder and .dcc. IdsFile
    // works the same way with .txt.
    T(L"DccFile", &a.Race.DccFile, L"", BareName);
    T(L"IdsFile", &a.Race.IdsFile, L"", BareName);
    T(L"Url", &a.Race.Url, L"");
    T(L"Username", &a.Race.Username, L"");
    // Without NotWritten, this secret is saved by WriteSettings, encrypted, when the file is
    // Config.ini. For another file the writer leaves it out.
    T(L"Password", &a.Race.Password, L"", Secret);
    // The three Ids rows are read with the rest but saved only one at a time through WriteSetting.
    T(L"UrlIds", &a.Race.UrlIds, L"", NotWritten);
    T(L"UsernameIds", &a.Race.UsernameIds, L"", NotWritten);
    T(L"PasswordIds", &a.Race.PasswordIds, L"", NotWritten | Secret);
    B(L"DisplayBoatName", &a.Race.DisplayBoatName, true);
    B(L"DisplaySkipper", &a.Race.DisplaySkipper, true);
    B(L"DisplayHeading", &a.Race.DisplayHeading, false);
    B(L"DisplaySpeed", &a.Race.DisplaySpeed, false);
    B(L"DisplayTime", &a.Race.DisplayTime, false);

    // ---- section Boat of the current boat file ----
    group = SettingGroup::Boat;
    // The reading and writing of the main settings pass over the rows below because their group
    // differs. They come from the boat file chosen by Routing/Number, so they change with the
    // boat.
    section = L"Boat";
    I(L"Power", &r.Power, 100);
    B(L"Night", &r.Night, false);
    I(L"PowerNight", &r.PowerNight, 90);
    B(L"SplineInterpolation", &r.SplineInterpolation, true);
    B(L"DegradationVMGUp", &r.DegradationVMGUp, false);
    I(L"AngleDegradationVMGUp", &r.AngleDegradationVMGUp, 0);
    B(L"DegradationVMGDn", &r.DegradationVMGDn, false);
    I(L"AngleDegradationVMGDn", &r.AngleDegradationVMGDn, 0);
    I(L"TackLossSpeed", &r.TackLossSpeed, 70);
    I(L"TackDuration", &r.TackDuration, 30);
    B(L"Engine", &r.Engine, true);
    // Goes through ReadFloat and FloatText whatever the type of the field. A default such as the
    // 4.85 of EngineSpeed therefore arrives as the nearest float, about 4.8499999.
    row(L"LowSpeed", &r.LowSpeed, F::Float, F::Float, 4, L"", 0);
    row(L"EngineSpeed", &r.EngineSpeed, F::Float, F::Float, 4.85, L"", 0);
    row(L"EngineConsumption", &r.EngineConsumption, F::Float, F::Float, 1.5, L"", 0);

    // ---- section S57 of Config.ini, for the S-52 library ----
    group = SettingGroup::S57;
    section = L"S57";
    {
        auto& s = a.S57;
        // Shared by all rows of the section: they are read from ConfigIni and changed there one at
        // a time. The section also holds a visibility key for each object class; those have no
        // rows here and are read by ReadS57ClassVisibility.
        const unsigned f = FromConfig | NotWritten;
        I(L"X", &s.X, 0, f);
        I(L"Y", &s.Y, 200, f);
        I(L"W", &s.W, 0, f);
        I(L"H", &s.H, 200, f);
        B(L"CleanFolderAtStart", &s.CleanFolderAtStart, false, f);
        I(L"StyleOfPlib", &s.StyleOfPlib, 0, f);
        IB(L"ShowS57Text", &s.ShowS57Text, 1, f);
        IB(L"ShowSoundg", &s.ShowSoundg, 1, f);
        IB(L"ShowS57ImportantTextOnly", &s.ShowS57ImportantTextOnly, 1, f);
        // An int field among flags, so unlike the IB rows around it a value such as 2 is kept as
        // 2.
        I(L"ShowLightDescription", &s.ShowLightDescription, 1, f);
        IB(L"ShowLightSectors", &s.ShowLightSectors, 0, f);
        I(L"DisplayCategory", &s.DisplayCategory, 1, f);
        I(L"SymbolStyle", &s.SymbolStyle, 82, f);
        I(L"BoundaryStyle", &s.BoundaryStyle, 78, f);
        IB(L"ShowMeta", &s.ShowMeta, 0, f);
        IB(L"UseSCAMIN", &s.UseSCAMIN, 1, f);
        IB(L"ShowAtonText", &s.ShowAtonText, 1, f);
        IB(L"DeClutterText", &s.DeClutterText, 1, f);
        D(L"ShallowContour", &s.ShallowContour, 5, f);
        D(L"SafetyContour", &s.SafetyContour, 10, f);
        D(L"DeepContour", &s.DeepContour, 20, f);
        D(L"TwoShades", &s.TwoShades, 0, f);
        I(L"ColorScheme", &s.ColorScheme, 1, f);
    }

    // ---- section Version of Config.ini ----
    group = SettingGroup::Version;
    section = L"Version";
    // The one row of this group without NotWritten. WriteSetting finds the group by its section
    // name and saves into ConfigIni.
    B(L"FirstOpening", &FirstOpening, true, FromConfig);
    W(L"Name", &ProgramName, L"Corvane", FromConfig | NotWritten);
    // Without the keys (a Config.ini emptied by hand), the program's own.
    W(L"Version", &ProgramVersion, L"" CORVANE_VERSION, FromConfig | NotWritten);
    W(L"Beta", &ProgramBeta, L"", FromConfig | NotWritten);
    // The default is the build number compiled into the program, so a file that holds an older
    // number overrides it when the row is read.
    I(L"Build", &ProgramBuild, CORVANE_BUILD, FromConfig | NotWritten);
    B(L"Log", &LogEnabled, true, FromConfig | NotWritten);

    // ---- Define.ini ----
    group = SettingGroup::Define;
    section = L"Define";
    {
        // These switches have no FromConfig flag, so they come from whichever file the caller
        // passes to ReadSettingGroup. WriteSetting sends them to DefineIni. All are off unless the
        // file turns them on.
        auto& d = DefineSwitches;
        B(L"CHRONO_ROUTING", &d.CHRONO_ROUTING, false, NotWritten);
        B(L"CHRONO_RENDER", &d.CHRONO_RENDER, false, NotWritten);
        B(L"CHRONO_START", &d.CHRONO_START, false, NotWritten);
        B(L"RENDER_PARTIAL", &d.RENDER_PARTIAL, false, NotWritten);
        B(L"NO_CURRENT_IN_DEBUGMODE", &d.NO_CURRENT_IN_DEBUGMODE, false, NotWritten);
        B(L"SHOW_DELAUNAY_CURRENT", &d.SHOW_DELAUNAY_CURRENT, false, NotWritten);
        B(L"SHOW_ZONES_CURRENTS", &d.SHOW_ZONES_CURRENTS, false, NotWritten);
        B(L"CONNECTIONS", &d.CONNECTIONS, false, NotWritten);
        B(L"SWITCH_FR_ENG", &d.SWITCH_FR_ENG, false, NotWritten);
        B(L"SHOW_CLEARING_POINTS", &d.SHOW_CLEARING_POINTS, false, NotWritten);
        B(L"SHOW_DELAUNAY_ALPHASHAPE", &d.SHOW_DELAUNAY_ALPHASHAPE, false, NotWritten);
        B(L"MSGBOX_CORVANE", &d.MSGBOX_CORVANE, false, NotWritten);
        B(L"SHOW_PRESSURE_CRITICAL_PTS", &d.SHOW_PRESSURE_CRITICAL_PTS, false, NotWritten);
    }
    return t;
}

} // namespace

// The table is built on the first call, once even if several threads arrive together, and is
// constant afterwards. References and pointers to its rows therefore stay valid until the program
// ends.
const std::vector<Setting>& SettingsTable()
{
    static const std::vector<Setting> table = BuildTable();
    return table;
}

// Walks the rows in order and returns the first match, or null when there is none. The group has
// to match as well, so a Boat key is not found when Main is asked for. Rows marked NotRead are
// passed over: Toolbars/WindowsCentered gives null, Windows/WindowsCentered gives its row. The
// pointer belongs to the table.
const Setting* FindSetting(std::wstring_view section, std::wstring_view key, SettingGroup group)
{
    const std::string s = WideToUtf8(section), k = WideToUtf8(key);
    for (const Setting& row : SettingsTable())
        if (row.group == group && !(row.flags & NotRead) && ini::NamesEqual(WideToUtf8(row.section), s) &&
            ini::NamesEqual(WideToUtf8(row.key), k))
            return &row;
    return nullptr;
}

// Only the argument that suits the target's type is used: text for the two string types, number
// for the rest. The caller has to decrypt secrets and apply the checks on names and zeros
// beforehand, as the value goes into the global as it is.
void StoreSettingValue(const Setting& s, double number, const std::wstring& text)
{
    std::visit(
        [&](auto* p) {
            using T = std::remove_pointer_t<decltype(p)>;
            // The type is settled at compile time, so each pointer type gets only its own branch.
            // bool and int come before the general cast: a bool needs the comparison with 0, and
            // an int needs the range test because an out-of-range cast is undefined. So -3.9 is
            // stored as -3, and 3000000000 as 0.
            if constexpr (std::is_same_v<T, std::string>)
                *p = WideToUtf8(text);
            else if constexpr (std::is_same_v<T, std::wstring>)
                *p = text;
            else if constexpr (std::is_same_v<T, bool>)
                *p = number != 0.0;
            else if constexpr (std::is_same_v<T, int>)
                *p = number > -2147483649.0 && number < 2147483648.0 ? static_cast<int>(number) : 0;
            else
                *p = static_cast<T>(number);
        },
        s.target);
}

// Changes the global only; the file keeps its text until the row is written.
void SetSettingDefault(const Setting& s) { StoreSettingValue(s, s.number, s.text); }
