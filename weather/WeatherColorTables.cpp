/*
 * Builds the colour tables the weather layers are painted from. Set takes a wind scale in Windows
 * byte order, or the built-in one, turns it into opaque pixel words and blends neighbouring
 * colours into one per knot. It then lays the fixed ramps out in one table, where a field's block
 * starts at the offset named in WeatherColorClasses.h, so the numbers in both places must agree.
 */
#include "weather/WeatherColorTables.h"

namespace {

// Built-in wind scale, r g b.
constexpr uint8_t kDefaultScale[26][3] = {
    {40, 140, 255}, {0, 175, 255}, {0, 220, 225}, {0, 247, 176}, {0, 234, 156}, {130, 240, 89},
    {240, 245, 3},  {255, 237, 0}, {255, 219, 0}, {255, 199, 0}, {255, 180, 0}, {255, 152, 0},
    {255, 126, 0},  {247, 120, 0}, {236, 120, 20}, {228, 113, 30}, {224, 97, 40}, {220, 81, 50},
    {213, 69, 60},  {205, 58, 70}, {190, 44, 80}, {180, 26, 90}, {170, 20, 100}, {150, 40, 120},
    {140, 50, 140}, {130, 60, 130},
};

// The ramp shared by CAPE, humidity and temperature.
constexpr uint32_t kRamp[20] = {
    0x0064FE, 0x0096FE, 0x00C8E1, 0x00E6F0, 0x00E6A0, 0x00E678, 0x00E650, 0x00F028, 0x00FA00, 0xFEFE00,
    0xFEE100, 0xFEC800, 0xFEAF00, 0xFE9600, 0xE67D00, 0xE66400, 0xDC4B1E, 0xB4191E, 0xB40032, 0xFE0096,
};
// Precipitation classes 2 to 16 (class 1 is transparent).
constexpr uint32_t kRain[15] = {
    0x00FE96, 0x00FEC8, 0x00FEFE, 0x00C8FE, 0x0096FE, 0x0064FE, 0x0032FE, 0x3200FE,
    0x6400FE, 0x9600FE, 0xC800FE, 0xFA00FE, 0xC800C8, 0x960096, 0x640064,
};
// Pressure: below 984, every 2 hPa to 1042, then 1042 and above.
constexpr uint32_t kPressure[31] = {
    0x1C326B, 0x1E3E7D, 0x214C93, 0x245AA7, 0x3572B7, 0x4488C6, 0x57A4D8, 0x6BB3E0,
    0x7DC1E9, 0x91D1F2, 0xA7DEF7, 0xB8E4F8, 0xC9EAF9, 0xDAF0FA, 0xE4F4FB, 0xFFFFFF,
    0xFEF8DA, 0xFDF3C1, 0xFCEDA3, 0xFDDC81, 0xFDCB62, 0xFEBA44, 0xFD9531, 0xFA902E,
    0xF77C2B, 0xF26429, 0xE84E29, 0xDE3828, 0xD31F28, 0xC01C24, 0xB01A20,
};

constexpr uint32_t kAlpha192 = 0xC0000000u;

// Swaps red and blue: the built-in scale's first colour, 0x00FF8C28, becomes 0xFF288CFF.
uint32_t Opaque(uint32_t windowsRgb)
{
    const uint32_t r = windowsRgb & 0xFF, g = (windowsRgb >> 8) & 0xFF, b = (windowsRgb >> 16) & 0xFF;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

}  // namespace

WindColorScale DefaultWindColorScale()
{
    WindColorScale scale;
    for (const auto& c : kDefaultScale)
        scale.colours.push_back(uint32_t(c[0]) | (uint32_t(c[1]) << 8) | (uint32_t(c[2]) << 16));
    scale.interval = 3;
    return scale;
}

void WeatherColorTables::Set(int count, const uint32_t* colours, int interval)
{
    // Declared outside the branch because colours may point into its vector until the scale has
    // been copied.
    WindColorScale fallback;
    if (count < 1 || interval < 1 || !colours) {
        fallback = DefaultWindColorScale();
        count = int(fallback.colours.size());
        colours = fallback.colours.data();
        interval = fallback.interval;
    }
    scaleInterval = interval;
    scaleCount = count;
    scaleColors.resize(size_t(count));
    for (int c = 0; c < count; ++c)
        scaleColors[size_t(c)] = Opaque(colours[c]);

    PerKnotColorTable.clear();
    // Each gap between neighbours gives interval entries, so 26 colours every 3 knots give 75, for
    // 0 to 74 knots. Faster winds take the last entry, which lies just short of the final colour.
    for (int k = 0; k + 1 < count; ++k) {
        const uint32_t a = scaleColors[size_t(k)], b = scaleColors[size_t(k + 1)];
        for (int j = 0; j < interval; ++j) {
            uint32_t word = 0xFF000000u;
            for (int shift = 0; shift <= 16; shift += 8) {
                const int ca = int((a >> shift) & 0xFF), cb = int((b >> shift) & 0xFF);
                // Integer blend of one channel: red going from 40 to 0 over 3 knots gives 40, 27,
                // 14.
                word |= uint32_t(ca + j * (cb - ca) / interval) << shift;
            }
            PerKnotColorTable.push_back(word);
        }
    }
    // A one-colour scale still colours every speed.
    if (PerKnotColorTable.empty())
        PerKnotColorTable.push_back(scaleColors[0]);
    perKnotCount = int(PerKnotColorTable.size());
    NoDataColor = 0;

    // Cloud runs from pure blue to near white, red and green reaching 28 * 9 = 252.
    for (int k = 0; k < 10; ++k)
        WeatherColorTable[size_t(k)] = 0xA0000000u | uint32_t(28 * k) << 16 | uint32_t(28 * k) << 8 | 0xFF;
    for (int k = 0; k < 20; ++k) {
        WeatherColorTable[size_t(10 + k)] = kAlpha192 | kRamp[k];
        WeatherColorTable[size_t(46 + k)] = kAlpha192 | kRamp[k];
        WeatherColorTable[size_t(66 + k)] = kAlpha192 | kRamp[k];
    }
    // Rain class 0 is fully transparent; classes 1 to 15 follow at entries 31 to 45.
    WeatherColorTable[30] = 0;
    for (int k = 0; k < 15; ++k)
        WeatherColorTable[size_t(31 + k)] = kAlpha192 | kRain[k];
    // The pressure block takes entries 86 to 116, the end of the 117.
    for (int k = 0; k < 31; ++k)
        WeatherColorTable[size_t(86 + k)] = kAlpha192 | kPressure[k];
}
