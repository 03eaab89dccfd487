#!/usr/bin/python3
"""GDAL's picture of a BSB/KAP chart in a Corvane map view.

Arguments: chart, zoom (DIPs a degree), TransX, TransY, x, y, width, height
(the window's client DIPs to draw), output file. The chart is warped with
nearest neighbour onto the spherical Mercator plane of the view
(EPSG:3857) and written as width x height x 4 bytes: red, green, blue and
255 where the chart has a pixel, 0 elsewhere.
"""
import math
import sys

import numpy

from osgeo import gdal

gdal.UseExceptions()
chart, zoom, trans_x, trans_y = sys.argv[1], *map(float, sys.argv[2:5])
x, y, width, height = map(int, sys.argv[5:9])
metres = 6378137.0 * math.pi / 180.0  # EPSG:3857 metres a Mercator degree
west = (x - trans_x) / zoom * metres
east = (x + width - trans_x) / zoom * metres
north = (trans_y - y) / zoom * metres
south = (trans_y - y - height) / zoom * metres
source = gdal.Open(chart)
warped = gdal.Warp("", source, format="MEM", dstSRS="EPSG:3857", outputBounds=(west, south, east, north),
                   width=width, height=height, resampleAlg="near", dstAlpha=True)
index = warped.GetRasterBand(1).ReadAsArray()
alpha = warped.GetRasterBand(2).ReadAsArray()
table = source.GetRasterBand(1).GetColorTable()
colours = numpy.zeros((256, 3), numpy.uint8)
for i in range(min(256, table.GetCount())):
    colours[i] = table.GetColorEntry(i)[:3]
out = numpy.empty((height, width, 4), numpy.uint8)
out[:, :, :3] = colours[index]
out[:, :, 3] = numpy.where(alpha > 0, 255, 0)
with open(sys.argv[9], "wb") as f:
    f.write(out.tobytes())
