#pragma once

// The chart windows of the main window put into Hooks.Dialogs: the Vector
// Chart window (633).
void InstallChartDialogs();
