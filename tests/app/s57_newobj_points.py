#!/usr/bin/python3
"""New objects (NEWOBJ) of an S-57 cell whose SYMINS draws point symbols, as
OGR reads them. Arguments: the cell, the view (zoom, TransX, TransY) and the
client's rectangle (left, top, right, bottom). Prints `x y SYMBOL...` a line
(client pixels, the symbols SYMINS names) for each one inside the rectangle
with no other point feature within 14 pixels."""
import re
import sys

from osgeo import gdal, ogr

from s57_view import View

gdal.SetConfigOption("OGR_S57_OPTIONS", "UPDATES=APPLY,SPLIT_MULTIPOINT=ON")
cell, zoom, trans_x, trans_y, left, top, right, bottom = sys.argv[1], *map(float, sys.argv[2:9])
view = View(zoom, trans_x, trans_y)
ds = ogr.Open(cell)
points, candidates = [], []
for i in range(ds.GetLayerCount()):
    layer = ds.GetLayer(i)
    for f in layer:
        g = f.GetGeometryRef()
        if g is None or g.GetGeometryName() != "POINT":
            continue
        x, y = view.pixel(g.GetX(), g.GetY())
        points.append((x, y))
        symins = f.GetField("SYMINS") if layer.GetName() == "NEWOBJ" else None
        names = re.findall(r"SY\(([A-Z0-9]{8})\)", symins or "")
        if names and left + 14 <= x < right - 14 and top + 14 <= y < bottom - 14:
            candidates.append((x, y, names))
for x, y, names in candidates:
    near = [p for p in points if abs(p[0] - x) < 14 and abs(p[1] - y) < 14]
    if len(near) == 1:
        print(f"{x:.0f} {y:.0f} {' '.join(names)}")
