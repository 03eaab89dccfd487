#!/usr/bin/python3
"""Line objects that a cell's updates delete or add, read by OGR without and
with the updates applied, at places clear of every other object but the
areas around them. Arguments: the base cell, then the view (zoom in pixels
per degree of longitude, TransX, TransY) and the client's rectangle the
map shows through (left, top, right, bottom). Prints one line per object:
`deleted|added CLASS RCID x y` with the client pixel of its first segment's
middle."""
import sys

from osgeo import gdal, ogr

from s57_view import View

cell, zoom, trans_x, trans_y, left, top, right, bottom = sys.argv[1], *map(float, sys.argv[2:9])
RADIUS = 8  # pixels that must hold nothing else
VIEW = View(zoom, trans_x, trans_y)
pixel, lonlat = VIEW.pixel, VIEW.lonlat


def features(updates):
    gdal.SetConfigOption("OGR_S57_OPTIONS", f"UPDATES={updates},SPLIT_MULTIPOINT=ON")
    ds = ogr.Open(cell)
    found = {}
    for i in range(ds.GetLayerCount()):
        layer = ds.GetLayer(i)
        if layer.GetName() == "DSID" or layer.GetLayerDefn().GetFieldIndex("RCID") < 0:
            continue
        for f in layer:
            g = f.GetGeometryRef()
            if g is not None:
                found[(layer.GetName(), f.GetField("RCID"))] = g.Clone()
    return found


def box_at(x, y):
    lon0, lat0 = lonlat(x - RADIUS, y + RADIUS)
    lon1, lat1 = lonlat(x + RADIUS, y - RADIUS)
    return ogr.CreateGeometryFromWkt(
        f"POLYGON(({lon0} {lat0},{lon1} {lat0},{lon1} {lat1},{lon0} {lat1},{lon0} {lat0}))")


def clear(x, y, key, everything):
    """Nothing but the object itself and areas holding the whole box."""
    box = box_at(x, y)
    for other, g in everything.items():
        if other == key or not g.Intersects(box):
            continue
        if g.GetGeometryName() == "POLYGON" and g.Contains(box):
            continue
        return False
    return True


base, updated = features("OFF"), features("APPLY")
both = dict(base)
both.update(updated)
for change, keys, source in (("deleted", base.keys() - updated.keys(), base),
                             ("added", updated.keys() - base.keys(), updated)):
    for key in sorted(keys):
        g = source[key]
        if g.GetGeometryName() != "LINESTRING" or g.GetPointCount() < 2:
            continue
        x0, y0 = pixel(g.GetX(0), g.GetY(0))
        x1, y1 = pixel(g.GetX(1), g.GetY(1))
        x, y = (x0 + x1) / 2, (y0 + y1) / 2
        if left + RADIUS <= x < right - RADIUS and top + RADIUS <= y < bottom - RADIUS and clear(x, y, key, both):
            print(f"{change} {key[0]} {key[1]} {x:.0f} {y:.0f}")
