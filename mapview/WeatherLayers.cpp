/*
 * Connects the map's weather layers to the wind, wave and current libraries. RegisterWeatherLayers
 * walks a table that pairs a LayerId with a draw function; the functions hold no state and look up
 * time, entries, viewport and options when called. CurrentFrame must therefore be filled in before
 * the layers are drawn.
 */
#include "mapview/WeatherLayers.h"

#include "core/RoutingConfig.h"
#include "core/Settings.h"
#include "core/Viewport.h"
#include "mapview/FrameLayers.h"
#include "mapview/RenderFrame.h"
#include "shellstate/ShellState.h"
#include "weather/CurrentLibrary.h"
#include "weather/WaveLibrary.h"
#include "weather/WindLibrary.h"

std::function<bool()> GustModeOn;
std::function<bool()> WavesOnGridOn;

namespace {

// Calling an empty std::function throws, so an unset toggle is tested first and counts as off.
bool Gust() { return GustModeOn && GustModeOn(); }

// Read through functions at drawing time; values taken at registration would freeze the layers at
// one moment.
double Time() { return CurrentFrame.weatherTime; }
int Wind() { return CurrentFrame.windEntry; }
int Current() { return CurrentFrame.currentEntry; }

void DrawWindGradient(RenderContext& rc)
{
    // A manual wind is the same all over the map, so no time or file entry is passed; the cast
    // drops the fraction, 12.7 becoming 12.
    if (CurrentRoutingConfig.UniqueWind)
        TheWindLibrary.FillManualGradient(rc, MainViewport, int(CurrentRoutingConfig.WindForce));
    else
        TheWindLibrary.DrawGradient(rc, MainViewport, Time(), Wind(), Gust());
}

void DrawWindArrows(RenderContext& rc)
{
    // A manual wind goes to DrawArrows even with ShowGrid on, since that call is the one that
    // receives the routing configuration.
    if (MainViewport.Winds.ShowGrid && !CurrentRoutingConfig.UniqueWind)
        TheWindLibrary.DrawArrowsOnGrid(rc, MainViewport, Time(), Wind(), Gust());
    else
        TheWindLibrary.DrawArrows(rc, MainViewport, CurrentRoutingConfig, Time(), Wind(), Gust());
}

struct Registration {
    LayerId id;
    // A plain function pointer, so the lambdas in the table cannot capture; what they need must
    // come from globals or the helpers above.
    void (*draw)(RenderContext&);
};

const Registration kWeatherLayers[] = {
    {LayerId::WindGradient, DrawWindGradient},
    {LayerId::CloudCover, [](RenderContext& rc) { TheWindLibrary.DrawCloudLayer(rc, MainViewport, Time(), Wind()); }},
    {LayerId::Cape, [](RenderContext& rc) { TheWindLibrary.DrawCapeLayer(rc, MainViewport, Time(), Wind()); }},
    {LayerId::Precipitation,
     [](RenderContext& rc) { TheWindLibrary.DrawRainLayer(rc, MainViewport, Time(), Wind()); }},
    {LayerId::Humidity,
     [](RenderContext& rc) { TheWindLibrary.DrawHumidityLayer(rc, MainViewport, Time(), Wind()); }},
    {LayerId::Temperature,
     [](RenderContext& rc) { TheWindLibrary.DrawTemperatureLayer(rc, MainViewport, Time(), Wind()); }},
    {LayerId::Pressure,
     [](RenderContext& rc) {
         TheWindLibrary.DrawPressureLayer(rc, MainViewport, Time(), Wind(), DefineSwitches.SHOW_PRESSURE_CRITICAL_PTS);
     }},
    {LayerId::Waves,
     [](RenderContext& rc) {
         TheWaveLibrary.DrawLayer(rc, MainViewport, Time(), CurrentFrame.waveEntry, WavesOnGridOn && WavesOnGridOn());
     }},
    {LayerId::Isobars, [](RenderContext& rc) { TheWindLibrary.DrawIsobars(rc, MainViewport, Time(), Wind()); }},
    {LayerId::CurrentZones, [](RenderContext& rc) { TheCurrentLibrary.DrawZones(rc, MainViewport); }},
    {LayerId::CurrentGradient,
     [](RenderContext& rc) { TheCurrentLibrary.DrawGridCurrents(rc, MainViewport, Time(), Current()); }},
    {LayerId::CurrentArrows,
     [](RenderContext& rc) { TheCurrentLibrary.DrawArrows(rc, MainViewport, Time(), Current()); }},
    {LayerId::CurrentMesh,
     [](RenderContext& rc) {
         TheCurrentLibrary.DrawMesh(rc, MainViewport);
         // The probe follows the mesh so that it lies on top; it takes longitude before latitude.
         TheCurrentLibrary.DrawMeshProbe(MouseGeoPosition.lon, MouseGeoPosition.lat, rc, MainViewport);
     }},
    {LayerId::CurrentFieldImages, [](RenderContext& rc) { TheCurrentLibrary.DrawFieldZones(rc, MainViewport); }},
    {LayerId::WaveZones, [](RenderContext& rc) { TheWaveLibrary.DrawZones(rc, MainViewport); }},
    {LayerId::WindGribGrid, [](RenderContext& rc) { TheWindLibrary.DrawGrid(rc, MainViewport, Time(), Wind()); }},
    {LayerId::WindZones, [](RenderContext& rc) { TheWindLibrary.DrawZones(rc, MainViewport); }},
    {LayerId::WindArrows, DrawWindArrows},
};

}  // namespace

void RegisterWeatherLayers()
{
    for (const Registration& r : kWeatherLayers)
        RegisterLayer(r.id, r.draw);
}
