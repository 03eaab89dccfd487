#pragma once
// One data file of a weather, wave or current library: what the header scan
// learned of it, the user's choices for it and a little run-time state.
// A plain value: copies copy every field.

#include "core/DateTime.h"

#include <string>

// A screen rectangle in device-independent pixels.
struct GribLabelBox {
    float left = 0, top = 0, right = 0, bottom = 0;
    // Borders are outside.
    bool StrictlyContains(float x, float y) const { return left < x && x < right && top < y && y < bottom; }
};

struct GribEntry {
    // The file's name inside the library's folder (UTF-8), never a path; the
    // built-in current sources carry fixed names.
    std::string Name;
    // Name without its last extension: the label beside the zone.
    std::wstring Path;
    double DateCreation = 0;  // last-write time of the file, UTC day count
    // 4 a GRIB file; current library: 1 default mesh atlas, 2 SHOM mesh
    // atlas, 3 grid atlas, 4 GRIB currents.
    int Type = -1;
    int Edition = 0;
    DateTime Ref_date;    // reference time of the first counted record
    DateTime First_date;  // earliest and latest valid times
    DateTime Last_date;
    DateTime Duration;    // its day count is Last_date - First_date
    float Lon_1 = 0;      // first and last grid column, in [-180, 180]:
    float Lat_1 = 0;      // Lon_2 < Lon_1 across the 180th meridian;
    float Lon_2 = 0;      // Lat_1 <= Lat_2 after a scan
    float Lat_2 = 0;
    int Nx = 0, Ny = 0;
    double Dx = 0, Dy = 0;  // degrees
    bool Selected = false;   // takes part in queries and drawing
    bool Displayed = false;  // the file shown
    int Intensity = 100;     // percent applied to speeds or wave heights
    // Current entries: minutes added to the query time. Weather and wave
    // entries: hours the file's steps are shifted.
    int Lag = 0;
    bool Loaded = false;     // the data object holds the file; never stored
    GribLabelBox LabelBox1;  // where the zone drawing last drew the label's boxes; never stored
    GribLabelBox LabelBox2;
    bool HasWIND = false, HasPRES = false, HasGUST = false, HasTCDC = false;
    bool HasAPCP = false, HasTEMP = false, HasCAPE = false, HasHUMID = false;
    bool HasHTSGW = false, HasWVDIR = false, HasWVPER = false, HasSWDIR = false, HasSWPER = false;
};

// The scanned grid box holds the point (edges included; a box across the
// 180th meridian has Lon_2 < Lon_1).
inline bool GribEntryContains(const GribEntry& e, float lon, float lat)
{
    if (lat < e.Lat_1 || lat > e.Lat_2)
        return false;
    return e.Lon_1 <= e.Lon_2 ? lon >= e.Lon_1 && lon <= e.Lon_2 : lon >= e.Lon_1 || lon <= e.Lon_2;
}
