#!/usr/bin/python3
"""What GDAL's BSB driver reads of a chart, for the BSB/KAP tests.

Prints, from gdalinfo's JSON form of the dataset:
    size W H
    colour I R G B          one line per colour table entry
    gcp PIXEL LINE LON LAT  the reference points, positions on WGS 84
    cutline WKT
and writes the raster (one byte a pixel, rows from the top) to the file
named by the second argument.
"""
import sys

from osgeo import gdal, osr

gdal.UseExceptions()
ds = gdal.Open(sys.argv[1])
info = gdal.Info(ds, format="json")
print("size", *info["size"])
for i, entry in enumerate(info["bands"][0]["colorTable"]["entries"]):
    print("colour", i, *entry[:3])

gcps = ds.GetGCPs()
source = ds.GetGCPSpatialRef()
transform = None
if source is not None:
    wgs84 = osr.SpatialReference()
    wgs84.ImportFromEPSG(4326)
    for srs in (source, wgs84):
        srs.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
    transform = osr.CoordinateTransformation(source, wgs84)
for g in gcps:
    x, y = g.GCPX, g.GCPY
    if transform is not None:
        x, y, _ = transform.TransformPoint(x, y)
    print("gcp", g.GCPPixel, g.GCPLine, repr(x), repr(y))

print("cutline", info["metadata"][""].get("BSB_CUTLINE", ""))
with open(sys.argv[2], "wb") as out:
    out.write(ds.GetRasterBand(1).ReadRaster())
