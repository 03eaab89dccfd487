#include "options/ChartPageHooks.h"

ChartPageHooks ChartPages;

// Hosts chosen here; the paths are those of the data sets.
const char* const CoastlineDownloadAddress = "https://osmdata.openstreetmap.de/download/coastlines-split-4326.zip";
const char* const EmodnetPortalAddress = "https://emodnet.ec.europa.eu/en/bathymetry";
