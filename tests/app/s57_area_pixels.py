#!/usr/bin/python3
"""How a drawn S-57 area matches GDAL's rasterization of it: the area's
polygons, read by OGR from the cell, burnt into the client's pixels of the
view. Arguments: the cell, the layer, the view (zoom in pixels per degree
of longitude, TransX, TransY), the client's rectangle checked (left, top,
right, bottom), the screenshot (PPM) and where the client stands on it
(x, y), the area's colour (r, g, b), the margin in pixels. Pixels more
than the margin inside the area must have its colour, those more than the
margin outside must not. Prints `inside wrong_inside outside wrong_outside`."""
import math
import sys

import numpy
from osgeo import gdal, ogr
from PIL import Image

cell, layer_name = sys.argv[1], sys.argv[2]
zoom, trans_x, trans_y = map(float, sys.argv[3:6])
left, top, right, bottom = map(int, sys.argv[6:10])
shot, ox, oy = sys.argv[10], int(sys.argv[11]), int(sys.argv[12])
colour = tuple(int(v) for v in sys.argv[13:16])
margin = int(sys.argv[16])


def pixel(lon, lat):
    merc = math.log(math.tan(math.pi / 4 + math.radians(lat) / 2)) * 180 / math.pi
    return trans_x + lon * zoom, trans_y - merc * zoom


width, height = right - left, bottom - top
raster = gdal.GetDriverByName("MEM").Create("", width, height, 1, gdal.GDT_Byte)
raster.SetGeoTransform((left, 1, 0, top, 0, 1))
memory = ogr.GetDriverByName("Memory").CreateDataSource("")
burnt = memory.CreateLayer("area")
cell_data = ogr.Open(cell)  # kept: its layers die with it
source = cell_data.GetLayerByName(layer_name)
for f in source:
    g = f.GetGeometryRef()
    if g is None or g.GetGeometryName() != "POLYGON":
        continue
    rings = []
    for i in range(g.GetGeometryCount()):
        points = [pixel(x, y) for x, y in g.GetGeometryRef(i).GetPoints()]
        rings.append("(" + ",".join("%.4f %.4f" % p for p in points) + ")")
    out = ogr.Feature(burnt.GetLayerDefn())
    out.SetGeometry(ogr.CreateGeometryFromWkt("POLYGON(" + ",".join(rings) + ")"))
    burnt.CreateFeature(out)
gdal.PushErrorHandler("CPLQuietErrorHandler")  # pixels on both sides: no reference system to say so
gdal.RasterizeLayer(raster, [1], burnt, burn_values=[1])
gdal.PopErrorHandler()
inside = raster.GetRasterBand(1).ReadAsArray().astype(bool)

# Clear of the edge by the margin on both sides.
deep_in, deep_out = inside.copy(), ~inside
padded = numpy.pad(inside, margin, mode="edge")
for dy in range(-margin, margin + 1):
    for dx in range(-margin, margin + 1):
        window = padded[margin + dy:margin + dy + height, margin + dx:margin + dx + width]
        deep_in &= window
        deep_out &= ~window

picture = numpy.asarray(Image.open(shot).convert("RGB"))[oy + top:oy + bottom, ox + left:ox + right]
filled = numpy.all(picture == numpy.array(colour, dtype=picture.dtype), axis=2)
print(int(deep_in.sum()), int((deep_in & ~filled).sum()), int(deep_out.sum()), int((deep_out & filled).sum()))
