/*
 * Defines the settings globals shared across the program, at their starting values, and maps panel
 * numbers to section names.
 */
#include "core/Settings.h"

#include "core/RoutingConfig.h"

AppSettings Settings;
PanelPlacement PanelPlacements[PanelCount];
RoutingConfig CurrentRoutingConfig;
bool DepartureChosen = false;
DebugSwitches DefineSwitches;

double TimeZoneOffset = 0.0;
double TimeZoneOffsetAnalysis = 0.0;
std::string LanguageName;
std::string RaceDccPath;
std::string RaceIdsPath;
bool PolarLoaded = false;
bool SailSetLoaded = false;

// The names must follow the order of PanelIndex. A number outside 0 to PanelCount - 1 gives an
// empty string, not null.
const wchar_t* PanelSectionName(int panel)
{
    static const wchar_t* const names[PanelCount] = {
        L"Panel Wind",  L"Panel Cloud",   L"Panel Cape",   L"Panel Precipitation",
        L"Panel Humidity", L"Panel Temp", L"Panel Pressure", L"Panel Wave",
        L"Panel Current", L"Panel Result", L"Panel Boats", L"Panel Routings"};
    return panel >= 0 && panel < PanelCount ? names[panel] : L"";
}
