#pragma once
// The user route's file dialogs and its land clearing, as the route menu
// and the route page call them.
#include "platform/ui/FileChooser.h"

#include <string>

// File title of the route file last opened or saved; empty at start.
extern std::string RouteFileName;

// Escape released, the watcher started, the route cleared of land with the
// busy cursor, the warning when land remains, a redraw.
void AvoidLandCommand();
// The open box of GPX and KML routes: the route read (by the exact
// extension), its legs, Config/Route.gpx. True when a file was chosen and
// the route has a point.
bool ImportRouteDialog();
// The save box: the route written as GPX or KML by the exact extension.
void ExportRouteDialog();

// The box of GPX and KML routes in the routes folder with its three
// filters; a save box adds "gpx" to a name typed without extension.
ui::FileChoice RouteFileChoice(bool save, int titleLine);

// Hooks.AvoidLandOnRoute, ExportRouteDialog and ForgetRouteFileName.
void InstallRouteFileCommands();
