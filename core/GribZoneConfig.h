#pragma once
#include <cstdint>
#include <set>
#include <string>

// One GRIB request zone of GribsConfig.xml (element "config"). The XML
// names of the fields are given beside them.
struct GribZoneConfig {
    std::string name;               // child "name"
    std::int32_t provider = 0;      // child "provider"
    std::set<std::int32_t> models;  // child "models", blank-separated

    // Requested variables, children "1" or "0" of these names.
    bool wind = false;
    bool temp = false;
    bool gust = false;
    bool prmsl = false;             // pressure
    bool r = false;                 // relative humidity
    bool tcc = false;               // total cloud cover
    bool cape = false;
    bool apcp = false;              // precipitation
    bool curr = false;              // current
    bool swh = false;               // significant wave height
    bool wvdir = false;             // wind-wave direction
    bool swdir = false;             // swell direction

    std::int32_t duration = 0;      // child "duration": forecast length
    std::int32_t step = 0;          // child "step": forecast time step

    // The zone's box, attributes "lon1", "lat1", "lon2", "lat2", degrees.
    float lon1 = 0.0f;
    float lat1 = 0.0f;
    float lon2 = 0.0f;
    float lat2 = 0.0f;
};
