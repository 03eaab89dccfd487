#!/usr/bin/python3
"""Points along the depth contours of an S-57 cell as OGR reads it (updates
applied), in client pixels of a view: every 6 pixels along each contour
segment, inside the client's rectangle given. Arguments: the cell, the view
(zoom in pixels per degree of longitude, TransX, TransY), the rectangle
(left, top, right, bottom). Prints one `x y` line per point."""
import math
import sys

from osgeo import gdal, ogr

gdal.SetConfigOption("OGR_S57_OPTIONS", "UPDATES=APPLY")
cell, zoom, trans_x, trans_y, left, top, right, bottom = sys.argv[1], *map(float, sys.argv[2:9])


def pixel(lon, lat):
    merc = math.log(math.tan(math.pi / 4 + math.radians(lat) / 2)) * 180 / math.pi
    return trans_x + lon * zoom, trans_y - merc * zoom


ds = ogr.Open(cell)
layer = ds.GetLayerByName("DEPCNT")
for feature in layer:
    g = feature.GetGeometryRef()
    if g is None:
        continue
    lines = [g.GetGeometryRef(i) for i in range(g.GetGeometryCount())] if g.GetGeometryCount() else [g]
    for line in lines:
        points = [pixel(line.GetX(i), line.GetY(i)) for i in range(line.GetPointCount())]
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            n = max(1, int(math.hypot(x1 - x0, y1 - y0) / 6))
            for k in range(n):
                x, y = x0 + (x1 - x0) * k / n, y0 + (y1 - y0) * k / n
                if left <= x <= right and top <= y <= bottom:
                    print(f"{x:.2f} {y:.2f}")
