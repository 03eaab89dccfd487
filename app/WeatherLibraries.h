#pragma once
// The wind, wave and current libraries in the shell: their start-up steps,
// their catalogues written at shut-down, and what the map reads of them.

// Start-up: the current library on the GRIB folder with Config/Currents.xml,
// the atlases of Data/Currents and the reference ports (none of them with
// [Currents] NoLoadingAtStartup). Connects CurrentCatalog and the map's
// current sources.
void LoadCurrents();
// Some current entry is selected.
bool AnyCurrentSelected();

// Start-up: the wind library on the GRIB folder with Config/Winds.xml, the
// wind colour scale and [Winds] DefaultIntensity; NoWindData when it has no
// file to show. Also connects the map's weather sources.
void LoadWinds();
// The wave library on Config/Waves.xml; false when it has no file to show.
bool LoadWaves();
// Shut-down.
void SaveWeatherCatalogs();

// The first and last step times (day counts, the file's time shift applied)
// of the active wind or wave file; false when it does not load.
bool ActiveWindSteps(double& first, double& last);
bool ActiveWaveSteps(double& first, double& last);
