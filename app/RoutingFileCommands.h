#pragma once
// The routing result's files as the routings panel's menu and the routing
// options page call them: the .rtg save and load with their file boxes, the
// CSV table, the result as a GPX or KML route, and the trace's GPX files.
#include "routing/RoutingCsv.h"

#include <filesystem>

// The save box (line 28) with the numbered name of the departure, then the
// .rtg file; nothing without a track.
void SaveRoutingFileDialog();
// The .rtg file without asking: "Routing-1.rtg" in the routings folder,
// or the next free number, so that no earlier quick save is overwritten.
void QuickSaveRouting();
// The open box of .rtg files (line 29), then LoadRoutingFileAndShow. True
// when a file was loaded.
bool OpenRoutingFileDialog();
// A routing file made the current result and a stored routing, the tracks
// projected, the time bar's range, the view fitted to the route, a redraw.
// A refused file shows line 490 and changes nothing; one that cannot be
// opened is passed over. True when loaded.
bool LoadRoutingFileAndShow(const std::filesystem::path& path);

// The CSV's columns and forms as the settings choose them.
RoutingCsvOptions RoutingCsvSettings();
// The save box "Excel (*.csv)" (line 584) in the download folder, then the
// chosen columns of [RoutingExport]: nonzero when the file was written.
int ExportRoutingCsv();
// The save box of routes (line 244) in the routes folder: the result as a
// GPX or KML route by the extension.
void ExportRoutingAsRoute();

// The trace replaced by the route points of a GPX file of the traces folder
// (line 238), the view fitted to it and the trace shown.
void ImportTraceGpx();
// The trace saved as a GPX route in the traces folder (line 637) under the
// day's numbered name.
void ExportTraceGpx();

// Hooks.SaveRoutingFile, ExportRoutingAsRoute and ExportRoutingCsv.
void InstallRoutingFileCommands();
