/*
 * Builds the multi-line description of a catalogue entry. The three public functions for wind,
 * wave and current go through FromLibrary, which locks the library, checks the index and passes
 * the entry to FormatGribEntryInfo; that function assembles the lines from the small formatting
 * helpers. The degree and multiplication signs are written as UTF-8 byte escapes.
 */
#include "downloads/CatalogueInfoTexts.h"

#include "weather/CurrentLibrary.h"
#include "weather/WaveLibrary.h"
#include "weather/WindLibrary.h"

#include <cmath>
#include <cstdio>
#include <mutex>

namespace {

struct Field {
    // A pointer to a bool member, so that one loop can test a different flag of the entry for each
    // row.
    bool GribEntry::*flag;
    const char* name;
};

// Row order is the order of the names in the text.
const Field kWindFields[] = {
    {&GribEntry::HasWIND, "wind"},          {&GribEntry::HasGUST, "gusts"},
    {&GribEntry::HasPRES, "pressure"},      {&GribEntry::HasTCDC, "cloud cover"},
    {&GribEntry::HasAPCP, "precipitation"}, {&GribEntry::HasTEMP, "temperature"},
    {&GribEntry::HasCAPE, "CAPE"},          {&GribEntry::HasHUMID, "humidity"},
};
const Field kWaveFields[] = {
    {&GribEntry::HasHTSGW, "wave height"},  {&GribEntry::HasWVDIR, "wave direction"},
    {&GribEntry::HasWVPER, "wave period"},  {&GribEntry::HasSWDIR, "swell direction"},
    {&GribEntry::HasSWPER, "swell period"},
};

std::string Fields(const GribEntry& e, CatalogueKind kind)
{
    // Currents are told apart by Type alone; their field flags are not looked at.
    if (kind == CatalogueKind::Current) {
        switch (e.Type) {
        case 1: return "currents (tidal atlas on a mesh)";
        case 2: return "currents (SHOM tidal atlas on a mesh)";
        case 3: return "currents (tidal atlas on a grid)";
        case 4: return "currents (GRIB)";
        default: return "currents";
        }
    }
    std::string out;
    const auto add = [&](const Field& f) {
        if (e.*f.flag)
            out += (out.empty() ? "" : ", ") + std::string(f.name);
    };
    if (kind == CatalogueKind::Wind)
        for (const Field& f : kWindFields) add(f);
    else
        for (const Field& f : kWaveFields) add(f);
    return out.empty() ? "none" : out;
}

// 47°30.0'N, 5°15.0'W
std::string Corner(float lat, float lon)
{
    const auto part = [](float v, char positive, char negative) {
        const double a = std::fabs(double(v));
        int degrees = int(a);
        // Minutes rounded to a tenth: a fraction of 0.5 gives 300 / 10 = 30.0.
        double minutes = std::round((a - degrees) * 600) / 10;
        // Rounding can reach a full degree: 47.9999 leaves 599.94, rounded to 600 and so 60.0
        // minutes, which is carried over to 48°00.0' instead of showing 47°60.0'.
        if (minutes >= 60)
            ++degrees, minutes = 0;
        char text[32];
        std::snprintf(text, sizeof text, "%d\xC2\xB0%04.1f'%c", degrees, minutes, v < 0 ? negative : positive);
        return std::string(text);
    };
    return part(lat, 'N', 'S') + ", " + part(lon, 'E', 'W');
}

std::string Number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

template <class Library>
bool FromLibrary(Library& library, int index, CatalogueKind kind, std::string& out)
{
    // Held until the text is complete, because the entry is read through a reference into the
    // library.
    std::lock_guard<LibraryMutex> lock(library.Mutex());
    out.clear();
    if (index < 0 || std::size_t(index) >= library.entries.size())
        return false;
    out = FormatGribEntryInfo(library.entries[std::size_t(index)], kind);
    return true;
}

}  // namespace

// The north-west corner pairs the higher latitude with the starting longitude. A zone from 170 to
// -170 across the 180th meridian therefore reads 170°00.0'E in the north-west and 170°00.0'W in
// the south-east.
std::string FormatGribEntryInfo(const GribEntry& e, CatalogueKind kind)
{
    const DateTime& r = e.Ref_date;
    char run[48];
    std::snprintf(run, sizeof run, "%04d-%02d-%02d %02d:%02d UTC", r.year, r.month, r.day, r.hour, r.minute);
    // Lat_1 <= Lat_2; Lon_2 < Lon_1 across the 180th meridian.
    return e.Name + "\n" +
           "Fields: " + Fields(e, kind) + "\n" +
           "Run: " + run + "\n" +
           "North-west: " + Corner(e.Lat_2, e.Lon_1) + "\n" +
           "South-east: " + Corner(e.Lat_1, e.Lon_2) + "\n" +
           "Grid: " + Number(e.Dx) + "\xC2\xB0 \xC3\x97 " + Number(e.Dy) + "\xC2\xB0\n" +
           "Points: " + std::to_string(e.Nx) + " \xC3\x97 " + std::to_string(e.Ny) + "\n";
}

bool FormatWindGribInfo(int index, std::string& out) { return FromLibrary(TheWindLibrary, index, CatalogueKind::Wind, out); }
bool FormatWaveGribInfo(int index, std::string& out) { return FromLibrary(TheWaveLibrary, index, CatalogueKind::Wave, out); }

bool FormatCurrentFileInfo(int index, std::string& out)
{
    return FromLibrary(TheCurrentLibrary, index, CatalogueKind::Current, out);
}
