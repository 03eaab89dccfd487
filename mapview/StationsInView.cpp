/*
 * Latitude is tested first, then longitude; with east at 190, lon -175 matches as 185.
 */
#include "mapview/StationsInView.h"

bool StationInView(float lon, float lat, float west, float east, float south, float north)
{
    if (lat < south || lat > north)
        return false;
    if (lon >= west && lon <= east)
        return true;
    return east > 180.0f && lon + 360.0f >= west && lon + 360.0f <= east;
}
