/*
 * Answers the router's questions by passing them to the weather, wave, current, coastline, almanac
 * and depth services, and turns weather samples into the router's form. Wind and current queries
 * try the active source first and fall back to the wider search when it returns a negative index.
 * The adapters hold plain pointers, so the services must outlive them.
 */
#include "routing/RoutingAdapters.h"

#include "charts/BathyGrid.h"
#include "charts/CoastlineReader.h"
#include "core/SunAlmanac.h"
#include "weather/CurrentLibrary.h"
#include "weather/WaveLibrary.h"
#include "weather/WeatherSample.h"
#include "weather/WindLibrary.h"

// An invalid value is stored as 0 with its flag down. The wind gets no flag here, so a missing
// wind reads as a calm from 0.
void CopyWeatherSample(const WeatherSample& from, RoutingWeatherSample& to)
{
    to.windDirection = from.windValid ? from.windDirection : 0.0;
    to.windSpeed = from.windValid ? from.windSpeed : 0.0;
    // Flag and value are written together, so nothing from an earlier use of the target survives
    // in these entries.
    auto set = [&](StepWeather which, bool valid, double value) { to.Value(which) = {valid, valid ? value : 0.0}; };
    set(StepWeather::Gust, from.gustValid, from.gust);
    set(StepWeather::Pressure, from.pressureValid, from.pressure);
    set(StepWeather::Rain, from.rainValid, from.rain);
    set(StepWeather::Humidity, from.humidityValid, from.humidity);
    set(StepWeather::CloudCover, from.cloudValid, from.cloud);
    set(StepWeather::Cape, from.capeValid, from.cape);
    set(StepWeather::Temperature, from.temperatureValid, from.temperature);
    set(StepWeather::WaveHeight, from.heightValid, from.height);
    set(StepWeather::WaveDirection, from.windWaveDirValid, from.windWaveDir);
    set(StepWeather::WavePeriod, from.windWavePeriodValid, from.windWavePeriod);
    set(StepWeather::SwellDirection, from.swellDirValid, from.swellDir);
    set(StepWeather::SwellPeriod, from.swellPeriodValid, from.swellPeriod);
}

// The method is const for the adapter only; the reader behind the pointer can still change.
bool CoastlineForRouting::CrossesLand(const RoutingPoint& step) const
{
    return reader_->CrossesLand(step);
}

bool AlmanacForRouting::IsDark(float lon, float lat, const DateTime& utc) const
{
    // Nothing finer than the minute is passed on, so all times within one minute get the same
    // answer.
    return almanac_->IsDark(lon, lat, utc.year, utc.month, utc.day, utc.hour, utc.minute);
}

int WindForRouting::WeatherAt(float lon, float lat, double dayCount, const RoutingConfig& config,
                              RoutingWeatherSample& sample) const
{
    // The library reads the settings only; its signature predates const.
    RoutingConfig& settings = const_cast<RoutingConfig&>(config);
    WeatherSample s;
    // The file the map shows first; the other ticked files where it has no data.
    if (!config.UniqueWind && !config.HistoricalSelection) {
        // Skipped for a unique wind or a historical selection, which go straight to the general
        // query below.
        const int active = library_->ActiveWeatherAt(lon, lat, dayCount, settings, s);
        if (active >= 0) {
            CopyWeatherSample(s, sample);
            return active;
        }
        // Clears whatever the failed query may have left, so that it cannot mix with the next
        // answer.
        s = WeatherSample();
    }
    const int from = library_->WeatherAt(lon, lat, dayCount, settings, s);
    // The sample is overwritten whatever index comes back, unlike in WavesAt.
    CopyWeatherSample(s, sample);
    return from;
}

bool WindForRouting::HasWeatherAt(float lon, float lat, const RoutingConfig& config, double dayCount) const
{
    // As in WeatherAt, the cast holds only while the library leaves the settings unchanged.
    return library_->HasWeatherAt(lon, lat, const_cast<RoutingConfig&>(config), dayCount);
}

int WavesForRouting::WavesAt(float lon, float lat, double dayCount, RoutingWeatherSample& sample) const
{
    WeatherSample s;
    const int from = library_->WavesAt(lon, lat, dayCount, s);
    // Without wave data the caller's sample stays untouched.
    if (from < 0) return from;
    // Converted in a scratch sample, because CopyWeatherSample writes every field it knows: used
    // directly on the caller's sample, it would replace the wind and the other values already
    // there. Only the five wave and swell entries are carried over, each with its flag.
    RoutingWeatherSample waves;
    CopyWeatherSample(s, waves);
    for (StepWeather w : {StepWeather::WaveHeight, StepWeather::WaveDirection, StepWeather::WavePeriod,
                          StepWeather::SwellDirection, StepWeather::SwellPeriod})
        sample.Value(w) = waves.Value(w);
    return from;
}

int CurrentsForRouting::CurrentAt(float lon, float lat, double dayCount, double& direction, double& knots) const
{
    // The library calls fill this in, but the router's interface has no place for it, so it is
    // dropped.
    double coefficient = 0.0;
    const int active = library_->ActiveCurrentAt(lon, lat, dayCount, direction, knots, coefficient);
    // The second query writes to the same direction and knots, so its results replace anything the
    // first one left.
    return active >= 0 ? active : library_->CurrentAt(lon, lat, dayCount, direction, knots, coefficient);
}

bool BathymetryForRouting::IsTooShallow(float lon, float lat, double safetyDepth) const
{
    // The depth is rounded to single precision for the grid: 3.1 goes in as about 3.0999999.
    return grid_->IsTooShallow(lon, lat, float(safetyDepth));
}
