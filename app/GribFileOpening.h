#pragma once
// GRIB files put into use from the weather pages: a chosen file copied into
// the GRIB folder and added to its library as the active entry, and the
// wave entries chosen by index (the weather entries: app/WindFileSelection.h).

#include <filesystem>

// The open-file box on the Download folder with the GRIB filters, then the
// file added; false when cancelled or refused.
bool OpenWaveGribFile();
bool OpenWindGribFile();
// The same from a chosen file: copied under its own name (a file of that
// name already in the GRIB folder is used instead), added and made active
// with the library's default intensity, and the map brought to it.
bool OpenWaveGribFileFrom(const std::filesystem::path& chosen);
bool OpenWindGribFileFrom(const std::filesystem::path& chosen);

// Wave entry n made active: false when it does not load. From the page the
// view is also fitted to the file.
bool SelectWaveEntry(int n);
bool SelectWaveEntryFromPage(int n);
// The wave file's step at CurrentTime selected and the view fitted to its
// grid; false when no wave file loads or the time lies outside it.
bool FitViewToWaveGrib();

// Fills Hooks.StepWaveFile (the wheel over the wave button).
void InstallWaveFileHooks();
