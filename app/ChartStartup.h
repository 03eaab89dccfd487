#pragma once
#include "vector/SencCacheFolder.h"
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class BsbChartSet;
class PlexaChartSet;
class S52plib;
class cm93compchart;

// The chart machinery of the start-up, in this order: vector charts (the
// S-52 library and the S-57 database), the CM93 composite chart, the raster
// chart sets (BSB and Plexa) and the list of MBTiles packages.
void InitVectorCharts();
// The S57 settings (Settings.S57 and the class keys) into the library.
void ApplyS57SettingsToLibrary(S52plib& lib);
void InitCm93Charts();
void InitRasterCharts();
void ListMBTilesFiles();

// Which chart families the start-up found (the main bar's buttons 15, 16, 17).
extern bool VectorChartsAvailable, RasterChartsAvailable, MbTilesAvailable;

// The folder of the SENC files and of the cells' work copies: SENC under
// the user's data folder; set by the vector chart start-up.

// The CM93 composite chart over the first folder of Config/DirCM93.xml;
// none when that folder is no CM93 tree or the chart did not open there.
// The start-up hands it to the chart layer.
extern std::unique_ptr<cm93compchart> Cm93CompositeChart;

// The BSB/KAP charts of Config/DirBsb.xml; none while that list is empty.
// The start-up hands them to the chart layer and the view updates.
extern std::unique_ptr<BsbChartSet> BsbCharts;

// The Plexa charts of Config/DirPlexa.xml, read through the chart library;
// none while that list is empty or the library did not take its messages.
extern std::unique_ptr<PlexaChartSet> PlexaCharts;
// Hands the chart library its message file (plexaFR.txt for the language
// "French", else plexaGB.txt); false, after a message, when the library or
// the file is missing.
bool LoadPlexaMessageFile();
