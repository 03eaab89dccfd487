/*
 * Builds the colour legends, the result table, the boat selector and the empty routings panel over
 * the map from constant tables. BuildLegendPanels walks PanelSpecs, joins each row with the stored
 * placement and the settings, lets AddItems fill the panel and hands it to PanelList, which owns
 * it. The global arrays keep plain pointers to the panels, result rows and boat buttons. The build
 * can be run again: a panel that already has a pointer in LegendPanels is replaced in its slot,
 * and the pointers are renewed on the way.
 */
#include "render/LegendPanels.h"

#include "core/Configuration.h"
#include "core/LanguageTable.h"
#include "core/Viewport.h"
#include "core/WindColorScale.h"

#include <cstdio>
#include <string>

// Indexed by PanelIndex and owned by PanelList. A null entry means the panel was not built yet,
// which is how BuildLegendPanels chooses between adding and replacing.
ItemPanel* LegendPanels[PanelCount] = {};
// Owned by the Result panel, so these pointers are valid only as long as that panel and its items;
// AddItems sets them anew at each build.
ItemTxt12* ResultRows[kResultRowCount] = {};
// Owned by the Boats panel, with the same lifetime rule as ResultRows.
ItemBtn32* BoatButtons[4] = {};

namespace {

// Red goes in the low byte: Rgb(0, 100, 254) is 0x00FE6400. Nothing is masked, so a component
// above 255 would spill into the next one.
constexpr uint32_t Rgb(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }

// One legend row; its place in the table becomes the item's id.
struct LegendEntry {
    const wchar_t* text;
    uint32_t colour;
};

// The ramp shared by the CAPE, temperature and humidity legends.
constexpr uint32_t Ramp[20] = {
    Rgb(0, 100, 254), Rgb(0, 150, 254), Rgb(0, 200, 225), Rgb(0, 230, 240), Rgb(0, 230, 160),
    Rgb(0, 230, 120), Rgb(0, 230, 80),  Rgb(0, 240, 40),  Rgb(0, 250, 0),   Rgb(254, 254, 0),
    Rgb(254, 225, 0), Rgb(254, 200, 0), Rgb(254, 175, 0), Rgb(254, 150, 0), Rgb(230, 125, 0),
    Rgb(230, 100, 0), Rgb(220, 75, 30), Rgb(180, 25, 30), Rgb(180, 0, 50),  Rgb(254, 0, 150),
};

// The bands widen with the value, from 15 J/kg in the second row to 250 near the end, so the row
// number is no linear measure of CAPE.
const LegendEntry CapeLegend[] = {
    {L"< 10 J/kg", Ramp[0]},         {L"10 - 25 J/kg", Ramp[1]},      {L"25 - 50 J/kg", Ramp[2]},
    {L"50 - 75 J/kg", Ramp[3]},      {L"75 - 100 J/kg", Ramp[4]},     {L"100 - 200 J/kg", Ramp[5]},
    {L"200 - 300 J/kg", Ramp[6]},    {L"300 - 400 J/kg", Ramp[7]},    {L"400 - 500 J/kg", Ramp[8]},
    {L"500 - 600 J/kg", Ramp[9]},    {L"600 - 700 J/kg", Ramp[10]},   {L"700 - 800 J/kg", Ramp[11]},
    {L"800 - 900 J/kg", Ramp[12]},   {L"900 - 1000 J/kg", Ramp[13]},  {L"1000 - 1250 J/kg", Ramp[14]},
    {L"1250 - 1500 J/kg", Ramp[15]}, {L"1500 - 1750 J/kg", Ramp[16]}, {L"1750 - 2000 J/kg", Ramp[17]},
    {L"2000 - 2250 J/kg", Ramp[18]}, {L"> 2250 J/kg", Ramp[19]},
};

// From row 3 on, row i starts at 2 * (i - 3) degrees: row 12 starts at 18.
const LegendEntry TempLegend[] = {
    {L"< -4 \u00B0C", Ramp[0]},     {L"-2 - -4 \u00B0C", Ramp[1]}, {L"-2 - 0 \u00B0C", Ramp[2]},
    {L"0 - 2 \u00B0C", Ramp[3]},    {L"2 - 4 \u00B0C", Ramp[4]},   {L"4 - 6 \u00B0C", Ramp[5]},
    {L"6 - 8 \u00B0C", Ramp[6]},    {L"8 - 10 \u00B0C", Ramp[7]},  {L"10 - 12 \u00B0C", Ramp[8]},
    {L"12 - 14 \u00B0C", Ramp[9]},  {L"14 - 16 \u00B0C", Ramp[10]}, {L"16 - 18 \u00B0C", Ramp[11]},
    {L"18 - 20 \u00B0C", Ramp[12]}, {L"20 - 22 \u00B0C", Ramp[13]}, {L"22 - 24 \u00B0C", Ramp[14]},
    {L"24 - 26 \u00B0C", Ramp[15]}, {L"26 - 28 \u00B0C", Ramp[16]}, {L"28 - 30 \u00B0C", Ramp[17]},
    {L"30 - 32 \u00B0C", Ramp[18]}, {L"> 32 \u00B0C", Ramp[19]},
};

// 19 rows: the last takes the ramp's last colour.
const LegendEntry HumidityLegend[] = {
    {L"< 50 %", Ramp[0]},     {L"50 - 55 %", Ramp[1]},  {L"55 - 60 %", Ramp[2]},  {L"60 - 65 %", Ramp[3]},
    {L"65 - 70 %", Ramp[4]},  {L"70 - 72 %", Ramp[5]},  {L"72 - 75 %", Ramp[6]},  {L"75 - 77 %", Ramp[7]},
    {L"77 - 80 %", Ramp[8]},  {L"80 - 82 %", Ramp[9]},  {L"82 - 84 %", Ramp[10]}, {L"84 - 86 %", Ramp[11]},
    {L"86 - 88 %", Ramp[12]}, {L"88 - 90 %", Ramp[13]}, {L"90 - 92 %", Ramp[14]}, {L"92 - 94 %", Ramp[15]},
    {L"94 - 96 %", Ramp[16]}, {L"96 - 98 %", Ramp[17]}, {L"98 - 100 %", Ramp[19]},
};

// Has its own colours instead of the ramp, and narrower bands for light rain than for heavy.
const LegendEntry PrecipitationLegend[] = {
    {L"< 0.2 mm", Rgb(254, 254, 254)},   {L"0.2 - 0.5 mm", Rgb(0, 254, 150)}, {L"0.5 - 1.0 mm", Rgb(0, 254, 200)},
    {L"1 - 2 mm", Rgb(0, 254, 254)},     {L"2 - 5 mm", Rgb(0, 200, 254)},     {L"5 - 10 mm", Rgb(0, 150, 254)},
    {L"10 - 15 mm", Rgb(0, 100, 254)},   {L"15 - 20 mm", Rgb(0, 50, 254)},    {L"20 - 25 mm", Rgb(50, 0, 254)},
    {L"25 - 30 mm", Rgb(100, 0, 254)},   {L"30 - 35 mm", Rgb(150, 0, 254)},   {L"35 - 40 mm", Rgb(250, 0, 254)},
    {L"40 - 45 mm", Rgb(200, 0, 200)},   {L"45 - 50 mm", Rgb(150, 0, 150)},   {L"> 50 mm", Rgb(100, 0, 100)},
};

// Between the two open ends row i starts at 983 + 2 * i hPa: row 15 starts at 1013. That is the
// middle one of the 31 rows and is white, with blues for lower and yellow to red for higher
// pressure.
const LegendEntry PressureLegend[] = {
    {L"< 985 hPa", Rgb(28, 50, 107)},         {L"985 - 986 hPa", Rgb(30, 62, 125)},
    {L"987 - 988 hPa", Rgb(33, 76, 147)},     {L"989 - 990 hPa", Rgb(36, 90, 167)},
    {L"991 - 992 hPa", Rgb(53, 114, 183)},    {L"993 - 994 hPa", Rgb(68, 136, 198)},
    {L"995 - 996 hPa", Rgb(87, 164, 216)},    {L"997 - 998 hPa", Rgb(107, 179, 224)},
    {L"999 - 1000 hPa", Rgb(125, 193, 233)},  {L"1001 - 1002 hPa", Rgb(145, 209, 242)},
    {L"1003 - 1004 hPa", Rgb(167, 222, 247)}, {L"1005 - 1006 hPa", Rgb(184, 228, 248)},
    {L"1007 - 1008 hPa", Rgb(201, 234, 249)}, {L"1009 - 1010 hPa", Rgb(218, 240, 250)},
    {L"1011 - 1012 hPa", Rgb(228, 244, 251)}, {L"1013 - 1014 hPa", Rgb(255, 255, 255)},
    {L"1015 - 1016 hPa", Rgb(254, 248, 218)}, {L"1017 - 1018 hPa", Rgb(253, 243, 193)},
    {L"1019 - 1020 hPa", Rgb(252, 237, 163)}, {L"1021 - 1022 hPa", Rgb(253, 220, 129)},
    {L"1023 - 1024 hPa", Rgb(253, 203, 98)},  {L"1025 - 1026 hPa", Rgb(254, 186, 68)},
    {L"1027 - 1028 hPa", Rgb(253, 149, 49)},  {L"1029 - 1030 hPa", Rgb(250, 144, 46)},
    {L"1031 - 1032 hPa", Rgb(247, 124, 43)},  {L"1033 - 1034 hPa", Rgb(242, 100, 41)},
    {L"1035 - 1036 hPa", Rgb(232, 78, 41)},   {L"1037 - 1038 hPa", Rgb(222, 56, 40)},
    {L"1039 - 1040 hPa", Rgb(211, 31, 40)},   {L"1041 - 1042 hPa", Rgb(192, 28, 36)},
    {L"> 1042 hPa", Rgb(176, 26, 32)},
};

// Bands are 0.25 m wide up to 1 m, 0.5 m up to 4 m, 1 m up to 11 m and 2 m up to 15 m.
const LegendEntry WaveLegend[] = {
    {L"< 0.25m", Rgb(0, 102, 255)},   {L"0.25 - 0.5m", Rgb(0, 153, 255)}, {L"0.5 - 0.75m", Rgb(0, 200, 255)},
    {L"0.75 - 1m", Rgb(0, 251, 255)}, {L"1 - 1.5m", Rgb(0, 255, 208)},    {L"1.5 - 2m", Rgb(0, 255, 157)},
    {L"2 - 2.5m", Rgb(0, 255, 110)},  {L"2.5 - 3m", Rgb(0, 255, 60)},     {L"3 - 3.5m", Rgb(0, 255, 8)},
    {L"3.5 - 4m", Rgb(43, 255, 0)},   {L"4 - 5m", Rgb(89, 255, 0)},       {L"5 - 6m", Rgb(140, 255, 0)},
    {L"6 - 7m", Rgb(191, 255, 0)},    {L"7 - 8m", Rgb(242, 255, 0)},      {L"8 - 9m", Rgb(255, 221, 0)},
    {L"9 - 10m", Rgb(255, 170, 0)},   {L"10 - 11m", Rgb(255, 119, 0)},    {L"11 - 13m", Rgb(255, 68, 0)},
    {L"13 - 15m", Rgb(255, 21, 0)},   {L"> 15m", Rgb(255, 0, 30)},
};

// Nine bands that widen from 0.2 to 0.8 kt, with an open one at the end.
const LegendEntry CurrentLegend[] = {
    {L"< 0.2 kt", Rgb(0, 0, 255)},       {L"0.2 - 0.4 kt", Rgb(0, 128, 255)}, {L"0.4 - 0.8 kt", Rgb(0, 255, 255)},
    {L"0.8 - 1.2 kt", Rgb(0, 255, 166)}, {L"1.2 - 1.8 kt", Rgb(166, 255, 0)}, {L"1.8 - 2.4 kt", Rgb(255, 255, 0)},
    {L"2.4 - 3.2 kt", Rgb(255, 180, 0)}, {L"3.2 - 4.0 kt", Rgb(255, 0, 0)},   {L"> 4.0 kt", Rgb(128, 0, 128)},
};

// One row of the Result panel; fields not listed keep the row above's.
struct ResultRow {
    // Every row of the table spells out all its fields, so a row can be changed without touching
    // the ones below it.
    const wchar_t* label;
    const wchar_t* name;
    // False leaves the row with a single text, the label; AddItems turns this into the item's text
    // count.
    bool valueShown;
    int labelFont;
    // Where the second text starts; the rows with the larger label font use 40, the others 45.
    int valueX;
    uint32_t textColour, fill;
    bool framed;
};

constexpr uint32_t kWhite = Rgb(255, 255, 255), kBlack = Rgb(0, 0, 0);
// The position in this table is the item's id and its index in ResultRows, and AddItems picks out
// rows 15 and 16 (AWA and AWS) by number. Inserting or moving a row above them shifts all of these
// together.
const ResultRow ResultRowTable[kResultRowCount] = {
    {L"Result time", L"Result time", false, 9, 40, Rgb(255, 0, 0), kWhite, false},
    {L"DTG", L"Overall distance", true, 9, 40, Rgb(255, 0, 0), kWhite, false},
    {L"Start", L"Date of start", false, 9, 40, Rgb(255, 0, 0), kWhite, false},
    {L"Arrival", L"Date of arrival", false, 9, 40, Rgb(255, 0, 0), kWhite, false},
    {L"Time", L"Date of the current point", false, 9, 40, Rgb(0, 0, 255), kWhite, false},
    {L"BTW", L"Bearing To Waypoint", true, 8, 45, kBlack, kWhite, false},
    {L"DTW", L"Distance To Waypoint", true, 8, 45, kBlack, kWhite, false},
    {L"CD", L"Direction of the Current", true, 8, 45, kBlack, Rgb(200, 255, 200), false},
    {L"CS", L"Speed of the Current", true, 8, 45, kBlack, Rgb(200, 255, 200), false},
    {L"TWD", L"True Wind Direction", true, 8, 45, kBlack, kWhite, false},
    {L"TWS", L"True Wind Speed", true, 8, 45, kBlack, kWhite, false},
    {L"SWD", L"Surface Wind Direction", true, 8, 45, kBlack, Rgb(220, 220, 220), false},
    {L"SWS", L"Surface Wind Speed", true, 8, 45, kBlack, Rgb(220, 220, 220), false},
    {L"S or E", L"Sailing or Engine", false, 8, 45, kBlack, kWhite, false},
    {L"SWA", L"Surface Wind Angle", true, 8, 45, kBlack, kWhite, false},
    {L"AWA", L"Apparent Wind Angle", true, 8, 45, kBlack, Rgb(255, 200, 200), false},
    {L"AWS", L"Apparent Wind Speed", true, 8, 45, kBlack, Rgb(255, 200, 200), true},
    {L"HDG", L"Heading", true, 8, 45, kBlack, Rgb(196, 196, 255), false},
    {L"BS", L"Boat Speed", true, 8, 45, kBlack, Rgb(196, 196, 255), false},
    {L"COG", L"Course Over Ground", true, 8, 45, kBlack, Rgb(255, 220, 96), false},
    {L"SOG", L"Speed Over Ground", true, 8, 45, kBlack, Rgb(255, 220, 96), false},
    {L"GUST", L"Gust", true, 8, 45, kBlack, kWhite, false},
    {L"PRES", L"Pressure", true, 8, 45, kBlack, kWhite, false},
    {L"APCP", L"Accumulated precipitation", true, 8, 45, kBlack, kWhite, false},
    {L"HUMID", L"Relative Humidity", true, 8, 45, kBlack, kWhite, false},
    {L"TCDC", L"Cloud cover", true, 8, 45, kBlack, kWhite, false},
    {L"CAPE", L"Convection", true, 8, 45, kBlack, kWhite, false},
    {L"TEMP", L"Air temperature", true, 8, 45, kBlack, kWhite, false},
    {L"HTSGW", L"Height of waves", true, 8, 45, kBlack, kWhite, false},
    {L"WVDIR", L"Direction of wind waves", true, 8, 45, kBlack, kWhite, false},
    {L"WVPER", L"Period of wind waves", true, 8, 45, kBlack, kWhite, false},
    {L"SWDIR", L"Direction of swell", true, 8, 45, kBlack, kWhite, false},
    {L"SWPER", L"Period of swell", true, 8, 45, kBlack, kWhite, false},
};

// How each panel is built, in id order.
struct PanelSpec {
    // Selects the placement, the slot in LegendPanels and the case in AddItems, so it has to match
    // the row's meaning and not merely its position.
    int panel;              // PanelIndex
    const wchar_t* name;    // short name; null: the language line below
    // Language line for the short name, read only when `name` is null; the rows with a name leave
    // it 0.
    int nameLine;
    // Language line for the caption, which is the panel's longer title.
    int titleLine;
    int size, spacing;
    // 1 stacks the items vertically and 0 horizontally, whatever the placement says.
    int vertical;           // -1: the placement's Vertical key
    bool switchable;
};

// The order matters on the first build: a panel's id is the size of the list at that moment, so
// with an empty list the first row gets id 0, the second id 1 and so on.
const PanelSpec PanelSpecs[PanelCount] = {
    {PanelWind, L"WND", 0, 504, 32, 2, -1, true},
    {PanelCloud, L"CLD", 0, 507, 32, 2, -1, true},
    {PanelCape, L"CAPE", 0, 283, 32, 2, -1, true},
    {PanelPrecipitation, L"PCP", 0, 506, 32, 2, -1, true},
    {PanelHumidity, L"H", 0, 284, 32, 2, -1, true},
    {PanelTemp, L"T", 0, 678, 32, 2, -1, true},
    {PanelPressure, L"P", 0, 285, 32, 2, -1, true},
    {PanelWave, L"WAV", 0, 724, 32, 2, -1, true},
    {PanelCurrent, L"CUR", 0, 505, 32, 1, -1, true},
    {PanelResult, nullptr, 588, 569, 140, 1, 1, false},
    {PanelBoats, L"SEL", 0, 571, 40, 4, 0, true},
    {PanelRoutings, nullptr, 30, 30, 185, 0, 1, false},
};

// Three panels follow a setting and the others start visible. The setting is read while the panel
// is built, so a later change has to reach the panel's `visible` in another way or by a rebuild.
bool PanelShown(int panel)
{
    switch (panel) {
    case PanelWind: return MainViewport.Winds.ShowScale;
    case PanelCurrent: return MainViewport.Currents.ShowScale;
    case PanelBoats: return MainViewport.Selector;
    default: return true;
    }
}

// Ids run from 0 in table order, so the id of a hovered legend item is also its row in the table.
void AddLegend(ItemPanel& panel, const LegendEntry* entries, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        panel.AddItem(std::make_unique<ItemClr>(int32_t(i), 24, 8, entries[i].colour, entries[i].text));
}

// Takes the row count from the array's type, so a table can grow or shrink without a count to keep
// in step.
template <std::size_t N>
void AddLegend(ItemPanel& panel, const LegendEntry (&entries)[N])
{
    AddLegend(panel, entries, N);
}

// The format has to take exactly two ints. Its bytes are widened one by one, which is right for
// ASCII only, so a degree sign could not go through here. Text beyond 63 characters is cut off.
std::wstring Printed(const char* format, int a, int b)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return std::wstring(buffer, buffer + std::char_traits<char>::length(buffer));
}

// Expects a freshly made panel, since it appends without clearing. The Result and Boats cases also
// overwrite the global pointers, which therefore lead to the new items before the old panel is
// destroyed.
void AddItems(ItemPanel& panel, int id)
{
    switch (id) {
    case PanelWind:
        // Bounded by the vector's size as well as by WindColorCount, so a short colour list gives
        // fewer rows instead of a read past its end. With an interval of 5, row 1 reads "05 - 10
        // kt".
        for (int i = 0; i < WindColorCount && i < int(WindColors.size()); ++i)
            panel.AddItem(std::make_unique<ItemClr>(i, 24, 8, uint32_t(WindColors[std::size_t(i)]),
                                                    Printed("%02d - %02d kt", i * WindColorInterval,
                                                            (i + 1) * WindColorInterval)));
        break;
    case PanelCloud:
        for (int i = 0; i < 9; ++i) {
            // Goes from 0 to 224 in steps of 28, so the remainder changes nothing for these nine
            // rows. Row 3 gives 84 and the text "30 - 40 %".
            const int grey = (28 * i) % 256;
            panel.AddItem(std::make_unique<ItemClr>(i, 24, 8, Rgb(grey, grey, 255),
                                                    Printed("%d - %d %%", 10 * i, 10 * i + 10)));
        }
        // Continues the steps of the loop (28 * 9 = 252), but its id is 100 and not 9, so in this
        // panel an id is not always a row number.
        panel.AddItem(std::make_unique<ItemClr>(100, 24, 8, Rgb(252, 252, 255), L"> 90 %"));
        break;
    case PanelCape: AddLegend(panel, CapeLegend); break;
    case PanelPrecipitation: AddLegend(panel, PrecipitationLegend); break;
    case PanelHumidity: AddLegend(panel, HumidityLegend); break;
    case PanelTemp: AddLegend(panel, TempLegend); break;
    case PanelPressure: AddLegend(panel, PressureLegend); break;
    case PanelWave: AddLegend(panel, WaveLegend); break;
    case PanelCurrent: AddLegend(panel, CurrentLegend); break;
    case PanelResult:
        for (int i = 0; i < kResultRowCount; ++i) {
            const ResultRow& r = ResultRowTable[i];
            ItemTxt12Desc d;
            d.id = i;
            d.width = 139;
            d.height = 18;
            d.twoTexts = r.valueShown ? 1 : 0;
            d.firstFont = r.labelFont;
            d.first = r.label;
            d.firstX = 5;
            d.secondFont = FontMono13Bold;
            d.secondX = r.valueX;
            d.textColour = r.textColour;
            d.fillColour = r.fill;
            // Both apparent wind rows get red here, though in the table only AWS starts with
            // `framed` set.
            d.frameColour = i == 15 || i == 16 ? Rgb(255, 0, 0) : Rgb(128, 128, 128);
            d.framed = r.framed;
            d.name = r.name;
            // The panel takes the item over; Add returns the plain pointer with its own type,
            // which AddItem alone would lose.
            ResultRows[i] = panel.Add(std::make_unique<ItemTxt12>(d));
        }
        break;
    case PanelBoats:
        for (int i = 0; i < 4; ++i) {
            auto button = std::make_unique<ItemBtn32>(i, L"PNG_Boat" + std::to_wstring(i), BoatComment[i]);
            // At most one button is selected; a routing number outside 0 to 3 selects none.
            button->selected = i == Settings.Routing.Number;
            BoatButtons[i] = panel.Add(std::move(button));
        }
        break;
    default:
        break;  // the routings are added as they are stored
    }
}

} // namespace

// Builds or rebuilds all the panels, and returns true in every case. A rebuild leaves the routings
// panel without items, because AddItems adds none to it, so its rows have to be added again
// afterwards.
bool BuildLegendPanels(const gfx::Window* window, int statusBarHeight)
{
    PanelList.window = window;
    for (const PanelSpec& spec : PanelSpecs) {
        PanelPlacement& place = PanelPlacements[spec.panel];
        PanelDescription d;
        d.window = window;
        d.bottomOffset = statusBarHeight;
        // Counts only for a panel that is added. On a rebuild the list is already full and this
        // number is too high, but Replace gives the new panel the old one's id.
        d.id = int32_t(PanelList.Size());
        d.caption = LanguageTable.Text(spec.titleLine);
        d.x = place.X;
        d.y = place.Y;
        d.sizeAcross = spec.size;
        d.spacing = spec.spacing;
        d.anchor = place.Place;
        if (spec.panel == PanelRoutings) {
            // MaxItems = 10 gives pages of 10 items; a missing key reads as 0 and leaves the panel
            // unpaged with a page size of -1.
            const int maxItems = ConfigIni.ReadInt(L"Panel Routings", L"MaxItems", 0);
            d.paged = maxItems > 0;  // a negative count limits nothing
            d.pageSize = d.paged ? maxItems : -1;
        }
        d.vertical = spec.vertical < 0 ? place.Vertical : spec.vertical == 1;
        d.spareFlag = spec.switchable;
        d.switchable = spec.switchable;

        auto panel = std::make_unique<ItemPanel>(d);
        panel->visible = PanelShown(spec.panel);
        // Only the Result panel obeys the tooltip setting; the others show tooltips regardless.
        panel->tooltips = spec.panel == PanelResult ? Settings.Toolbars.ShowTooltips : true;
        panel->draggable = place.Mobile;
        panel->noOverlap = place.NoOverlap;
        panel->SetTitle(spec.name ? std::wstring(spec.name) : LanguageTable.Wide(spec.nameLine));
        // Comes after the flags above because each AddItem lays the panel out, and those layouts
        // should already run with the final flags.
        AddItems(*panel, spec.panel);

        ItemPanel*& slot = LegendPanels[spec.panel];
        // Replace destroys the old panel and its items, so any pointer to them kept elsewhere is
        // dead after this line. The slot receives the new address in the same statement.
        slot = slot ? PanelList.Replace(slot, std::move(panel)) : PanelList.Add(std::move(panel));
        place.Built = true;
    }
    return true;
}
