#include "vector/PolyTessGeo.h"

#include <ogr_geometry.h>

PolyTessGeo::PolyTessGeo(const OGRPolygon* /*polygon*/, bool /*projected*/, double refLat, double refLon,
                         bool /*useInternal*/, double toleranceMeters)
    : ErrorCode(PolyTessUnusable), m_ref_lat(refLat), m_ref_lon(refLon), m_LOD_meters(toleranceMeters)
{
}
