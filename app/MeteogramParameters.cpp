/*
 * Keeps the meteogram's seven switches in the main viewport and its two shown slots in agreement,
 * and turns the active wind file into samples and scales. The slots remember the order of choice,
 * which the switches alone cannot, so a toggle changes the slots first and then rewrites the
 * switches from them. The first and second parameter are derived from the switches afterwards.
 * Sampling is separate: it reads the file under the library's lock and hands the list to the scale
 * computation, which needs no shared state.
 */
#include "app/MeteogramParameters.h"

#include "core/SettingsFile.h"
#include "core/SystemUtilities.h"
#include "core/Viewport.h"
#include "shellstate/ShellState.h"
#include "weather/WindLibrary.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// Lowest and highest parameter switched on (0 when none).
void DeriveFirstAndSecond()
{
    // Ordered by number, not by choice: 5 alone gives 5 and 0, while 2 and 5 give 2 and 5.
    MeteogramFirstParameter = MeteogramSecondParameter = 0;
    for (int p = 1; p <= 7; ++p) {
        if (!*MeteogramParameterSetting(p))
            continue;
        if (MeteogramFirstParameter == 0)
            MeteogramFirstParameter = p;
        else
            MeteogramSecondParameter = p;
    }
}

// The slots name exactly the parameters switched on (a parameter file read
// since may have changed them).
bool SlotsMatchSettings()
{
    for (int p = 1; p <= 7; ++p) {
        // An empty slot holds 0 and so matches no parameter, since p starts at 1.
        const bool inSlots = MeteogramShownSlots[0] == p || MeteogramShownSlots[1] == p;
        if (inSlots != *MeteogramParameterSetting(p))
            return false;
    }
    return true;
}

} // namespace

bool* MeteogramParameterSetting(int parameter)
{
    auto& m = MainViewport.Meteogram;
    bool* settings[7] = {&m.Wind, &m.CloudCover, &m.Convection, &m.Precipitation,
                         &m.Humidity, &m.Temperature, &m.Pressure};
    return parameter >= 1 && parameter <= 7 ? settings[parameter - 1] : nullptr;
}

void NormaliseMeteogramParameters()
{
    // Must come first, as the lines below read the switches that this call may correct.
    MatchMeteogramCurves();
    DeriveFirstAndSecond();
    MeteogramShownSlots = {MeteogramFirstParameter, MeteogramSecondParameter};
}

void ToggleMeteogramParameter()
{
    const int c = MeteogramClickedParameter;
    // A clicked number outside 1..7 has no setting and changes nothing.
    if (!MeteogramParameterSetting(c))
        return;
    if (!SlotsMatchSettings()) {
        DeriveFirstAndSecond();
        MeteogramShownSlots = {MeteogramFirstParameter, MeteogramSecondParameter};
    }
    int& a = MeteogramShownSlots[0];
    int& b = MeteogramShownSlots[1];
    // With slots {2, 5}, a click on 7 gives {5, 7}, on 5 gives {2, 0} and on 2 gives {0, 5}.
    if (b != 0) {
        if (c == b)
            b = 0;
        else if (c == a)
            a = 0;
        else {
            a = b;
            b = c;
        }
    } else if (c == a) {
        // The only curve shown was clicked, so none is left on.
        a = b = 0;
    } else {
        b = c;
    }
    for (int p = 1; p <= 7; ++p)
        *MeteogramParameterSetting(p) = p == a || p == b;
    WriteMeteogramCurves();
    // The slots may stand as {5, 2}, but the derived pair is again 2 and 5.
    DeriveFirstAndSecond();
}

MeteogramScales MeteogramScalesOf(const std::vector<WeatherSample>& samples)
{
    double wind = 0, pressureMax = 0, temperatureMax = -100, rainMax = -100, capeMax = -10000;
    double pressureMin = 2000, temperatureMin = 100;
    for (const WeatherSample& s : samples) {
        if (s.gustValid)
            wind = std::max(wind, s.gust);
        else if (s.windValid)
            wind = std::max(wind, s.windSpeed);
        if (s.pressureValid) {
            pressureMax = std::max(pressureMax, s.pressure);
            pressureMin = std::min(pressureMin, s.pressure);
        }
        if (s.temperatureValid) {
            temperatureMax = std::max(temperatureMax, s.temperature);
            temperatureMin = std::min(temperatureMin, s.temperature);
        }
        if (s.rainValid)
            rainMax = std::max(rainMax, s.rain);
        if (s.capeValid)
            capeMax = std::max(capeMax, s.cape);
    }
    MeteogramScales scale;
    scale.WindTop = 150;
    // The tops ascend, so the first match is the tightest: 47 gives 60, and exactly 60 stays 60.
    for (double top : {30.0, 60.0, 90.0, 120.0})
        if (top >= wind) {
            scale.WindTop = top;
            break;
        }
    // Pressures from 987 to 1013 give a top of 1020 and a range of 1020 - 980 = 40.
    scale.PressureTop = std::ceil(pressureMax / 10) * 10;
    scale.PressureRange = scale.PressureTop - int(std::floor(pressureMin / 10) * 10);
    scale.TemperatureTop = CeilTen(temperatureMax);
    scale.TemperatureRange = scale.TemperatureTop - FloorTen(temperatureMin);
    scale.RainTop = CeilTen(rainMax);
    // The limits belong to the lower step: 1000 keeps 1000, 1001 gives 3000.
    scale.CapeTop = capeMax > 3000 ? 6000 : capeMax > 1000 ? 3000 : 1000;
    return scale;
}

void SampleMeteogram()
{
    // Held to the end, so that grib is read under the same lock it was fetched under.
    std::lock_guard<LibraryMutex> lock(TheWindLibrary.Mutex());
    const WindGrib* grib = TheWindLibrary.ActiveData();
    if (!grib)
        return;
    MeteogramSamples.clear();
    for (double time : grib->stepTimes) {
        WeatherSample s;
        grib->WeatherAt(MeteogramPoint.lon, MeteogramPoint.lat, time, s);
        // Added whatever WeatherAt found, so that sample i belongs to step i.
        MeteogramSamples.push_back(s);
    }
    MeteogramScale = MeteogramScalesOf(MeteogramSamples);
}
