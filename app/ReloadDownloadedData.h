#pragma once

// After GRIB files were downloaded (DownloadedDataFlags): the current, wave
// and weather catalogues read again in that order, the first GRIB current
// file and the first wave and weather entries shown, the flags cleared, the
// bars and the status brought in step and the map redrawn.
void ReloadDownloadedData();

// The GRIB service in the shell: dialogs 611 to 613, the account read for
// the map menu's models, a model made the request's, the downloaded files
// loaded, the request zone dragged into dialog 612.
void InstallGribServiceHooks();
