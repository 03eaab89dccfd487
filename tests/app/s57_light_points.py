#!/usr/bin/python3
"""The lights of an S-57 cell as OGR reads it (updates applied), in client
pixels of a view. Arguments: the cell, the view (zoom in pixels per degree
of longitude, TransX, TransY). Prints one `x y` line per light."""
import sys

from osgeo import gdal, ogr

from s57_view import View

gdal.SetConfigOption("OGR_S57_OPTIONS", "UPDATES=APPLY,SPLIT_MULTIPOINT=ON")
cell, zoom, trans_x, trans_y = sys.argv[1], *map(float, sys.argv[2:5])
view = View(zoom, trans_x, trans_y)
ds = ogr.Open(cell)
layer = ds.GetLayerByName("LIGHTS")
for feature in layer if layer is not None else []:
    g = feature.GetGeometryRef()
    if g is not None:
        x, y = view.pixel(g.GetX(), g.GetY())
        print(f"{x:.0f} {y:.0f}")
