#!/usr/bin/python3
"""The danger points of known depth of an S-57 cell (updates applied), of
the classes given after the cell (default WRECKS), each with the least
shallow limit (DRVAL1, 0 when absent) of the depth and dredged areas
holding it. Prints `class longitude latitude VALSOU DRVAL1` a line; DRVAL1
is `none` when no area holds the danger."""
import sys

from osgeo import gdal, ogr

gdal.SetConfigOption("OGR_S57_OPTIONS", "UPDATES=APPLY,SPLIT_MULTIPOINT=ON")
ds = ogr.Open(sys.argv[1])
areas = []
for name in ("DEPARE", "DRGARE"):
    layer = ds.GetLayerByName(name)
    for f in layer or []:
        g = f.GetGeometryRef()
        if g is not None and g.GetGeometryName() == "POLYGON":
            areas.append((g.Clone(), f.GetField("DRVAL1") or 0.0))
for name in sys.argv[2:] or ["WRECKS"]:
    for w in ds.GetLayerByName(name) or []:
        g = w.GetGeometryRef()
        if g is None or g.GetGeometryName() != "POINT" or w.GetField("VALSOU") is None:
            continue
        under = [d for a, d in areas if a.Contains(g)]
        print(f"{name} {g.GetX():.7f} {g.GetY():.7f} {w.GetField('VALSOU')} {min(under) if under else 'none'}")
