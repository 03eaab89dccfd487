#pragma once

// The chart windows of the main window put into Hooks.Dialogs: the Vector
// Chart window (633) and the tile maps download (615, with the estimate and
// zoom field it shows), and the A and L keys' switches of the S-52 library.
void InstallChartDialogs();
