#pragma once
// The GRIB service's windows: 611 Download gribs (modal), 612 Request a
// grib (modeless) and 613 the weather-service account (modal). Their work
// is in downloads/ (GribDownloadRun, RequestGribForm, WeatherAccountForm);
// these are the windows over it.
#include <functional>

class wxDialog;
class wxWindow;

// What the windows need of the shell, filled in at start-up; an empty one
// does nothing.
struct GribDialogServices {
    std::function<void()> redrawMainWindow;
    // After a download of the Request a grib window: the catalogues read
    // again and the new data shown.
    std::function<void()> reloadDownloadedData;
    // The area box's grips placed again after it moved.
    std::function<void()> updateZoneHandles;
};
extern GribDialogServices GribDialogShell;

// Dialog 611: downloads CurrentGribRequest into the GRIB folder with a
// progress line and a Cancel; GribDownloadOk tells how it went.
void RunDownloadGribsDialog(wxWindow* owner);

// Dialog 612, the window while it is open, else null.
extern wxDialog* RequestGribWindow;
// Opens it (once) over the owner on the selected zone, whose box becomes
// the area box, shown on the map.
void OpenRequestGribDialog(wxWindow* owner);
// Ends it: a running download stopped and waited for, RequestGribWindow
// and the area box flags cleared, the map redrawn.
void CloseRequestGribDialog();
// The window's settings and the area box into the selected zone and
// GribsConfig.xml (the area box was dragged while the window is open).
void SaveGribZoneFromRequestDialog();

// Dialog 613: user name and password (masked), each stored as typed, and
// the login test.
void RunWeatherAccountDialog(wxWindow* owner);
