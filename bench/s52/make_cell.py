#!/usr/bin/python3
"""Writes an S-57 cell of n point objects (buoys, lights, landmarks with the
attributes their look-ups test) through GDAL's S-57 writer.

usage: make_cell.py cell.000 n"""
import sys

from osgeo import gdal, ogr
gdal.UseExceptions()
path, n = sys.argv[1], int(sys.argv[2])
drv = ogr.GetDriverByName("S57")
ds = drv.CreateDataSource(path)
classes = [("BOYLAT", 17, {"CATLAM": [1, 2], "COLOUR": ["3", "4", "3,4"]}),
           ("LIGHTS", 75, {"COLOUR": ["1", "3", "4"], "CATLIT": ["1", "4"]}),
           ("LNDMRK", 74, {"CATLMK": ["3", "17"], "COLOUR": ["1", "2"]})]
layers = {c: ds.GetLayerByName(c) for c, _, _ in classes}
for i in range(n):
    cls, objl, attrs = classes[i % len(classes)]
    layer = layers[cls]
    f = ogr.Feature(layer.GetLayerDefn())
    f.SetField("RCID", i + 1)
    f.SetField("PRIM", 1)
    f.SetField("GRUP", 2)
    f.SetField("OBJL", objl)
    f.SetField("RVER", 1)
    f.SetField("AGEN", 540)
    f.SetField("FIDN", i + 1)
    f.SetField("FIDS", 1)
    for k, (name, values) in enumerate(attrs.items()):
        v = values[(i // 3 + k) % len(values)]
        d = f.GetDefnRef().GetFieldDefn(f.GetFieldIndex(name))
        if d.GetType() == ogr.OFTInteger:
            f.SetField(name, int(v))
        elif d.GetType() == ogr.OFTStringList:
            f.SetFieldStringList(f.GetFieldIndex(name), v.split(","))
        else:
            f.SetField(name, str(v))
    f.SetGeometry(ogr.CreateGeometryFromWkt(f"POINT ({-4 + (i % 1000) * 1e-3} {48 + (i // 1000) * 1e-3})"))
    layer.CreateFeature(f)
ds = None
