#!/usr/bin/python3
"""Places to probe on a drawn S-57 cell, read by OGR with the updates
applied: inside a land area, inside a depth area of each depth band, on a
sounding shallower and one deeper than the safety depth and on two wrecks
of known depth inside the safety contour, one in water inside it and one
in water outside it, and on an unlit port and starboard hand buoy, each
well clear of every other object. Arguments: the cell,
then the view (zoom in pixels per degree of longitude, TransX, TransY),
the client's rectangle the map shows through (left, top, right, bottom,
clear of toolbars). Prints one line per place:
`kind x y value` with client pixels (value: DRVAL1, the depth or VALSOU).
Then places inside land and depth areas of many vertices (`largeland`,
`largedepth` with DRVAL1), a few in each."""
import sys

from osgeo import gdal, ogr

from s57_view import View

gdal.SetConfigOption("OGR_S57_OPTIONS", "UPDATES=APPLY,SPLIT_MULTIPOINT=ON,ADD_SOUNDG_DEPTH=ON")
cell, zoom, trans_x, trans_y, left, top, right, bottom = sys.argv[1], *map(float, sys.argv[2:9])
VIEW = View(zoom, trans_x, trans_y)
pixel, lonlat = VIEW.pixel, VIEW.lonlat

ds = ogr.Open(cell)
# Areas drawn with a fill of their own; every other area leaves the
# colour below it as it is, away from its edge.
FILLED = {"LNDARE", "DEPARE", "DRGARE", "BUAARE", "BUISGL", "PONTON", "HULKES", "FLODOC", "CAUSWY", "DAMCON",
          "DYKCON", "SILTNK", "UNSARE", "LAKARE", "RIVERS", "CANALS", "DOCARE", "LOKBSN", "OBSTRN", "WRECKS",
          "UWTROC", "SLCONS"}


def view_features():
    """Every feature meeting the view: (layer, fid, geometry, envelope)."""
    lon0, lat0 = lonlat(left, bottom)
    lon1, lat1 = lonlat(right, top)
    view = ogr.CreateGeometryFromWkt(
        f"POLYGON(({lon0} {lat0},{lon1} {lat0},{lon1} {lat1},{lon0} {lat1},{lon0} {lat0}))")
    found = []
    for i in range(ds.GetLayerCount()):
        layer = ds.GetLayer(i)
        if layer.GetName() == "DSID":
            continue
        layer.SetSpatialFilter(view)
        for f in layer:
            g = f.GetGeometryRef()
            if g is not None:
                found.append((layer.GetName(), f.GetFID(), g.Clone(), g.GetEnvelope(), f))
        layer.SetSpatialFilter(None)
    return found


FEATURES = view_features()


def clear(x, y, radius, allowed=()):
    """True when nothing but the allowed features comes within `radius`
    pixels of (x, y), save areas around the whole box that let the colour
    below them through."""
    lon0, lat0 = lonlat(x - radius, y + radius)
    lon1, lat1 = lonlat(x + radius, y - radius)
    box = None
    for name, fid, g, e, _ in FEATURES:
        if e[0] > lon1 or e[1] < lon0 or e[2] > lat1 or e[3] < lat0 or (name, fid) in allowed:
            continue
        if box is None:
            box = ogr.CreateGeometryFromWkt(
                f"POLYGON(({lon0} {lat0},{lon1} {lat0},{lon1} {lat1},{lon0} {lat1},{lon0} {lat0}))")
        if not g.Intersects(box):
            continue
        if g.GetGeometryName() == "POLYGON" and name not in FILLED and g.Contains(box):
            continue
        return False
    return True


def inside(x, y, margin):
    return left + margin <= x < right - margin and top + margin <= y < bottom - margin


def area_point(layer_name, test, radius=10):
    for name, fid, g, _, f in FEATURES:
        if name != layer_name or g.GetGeometryName() != "POLYGON" or not test(f):
            continue
        e = g.GetEnvelope()
        x0, y1 = pixel(e[0], e[2])
        x1, y0 = pixel(e[1], e[3])
        step = radius
        y = max(y0, top + radius)
        while y < min(y1, bottom - radius):
            x = max(x0, left + radius)
            while x < min(x1, right - radius):
                lon, lat = lonlat(x, y)
                p = ogr.CreateGeometryFromWkt(f"POINT({lon} {lat})")
                if clear(x, y, radius, {(layer_name, fid)}) and g.Contains(p):
                    return x, y, f
                x += step
            y += step
    return None


out = []
land = area_point("LNDARE", lambda f: True)
if land:
    out.append(f"land {land[0]:.0f} {land[1]:.0f} 0")
# Depth areas by DRVAL1: drying, then the bands the shallow (5 m), safety
# (10 m) and deep (20 m) contours make.
bands = {"drying": lambda a: a < 0, "veryshallow": lambda a: 0 <= a < 5, "medium": lambda a: 5 <= a < 10,
         "deep": lambda a: 10 <= a < 20, "verydeep": lambda a: a >= 20}
for band, test in bands.items():
    found = area_point("DEPARE", lambda f: f.GetField("DRVAL1") is not None and f.GetField("DRVAL2") is not None
                       and test(f.GetField("DRVAL1")))
    if found:
        out.append(f"{band} {found[0]:.0f} {found[1]:.0f} {found[2].GetField('DRVAL1')}")


def point_on(layer_name, test, radius, what, around=lambda drval1: True):
    """The first feature passing `test` alone in one depth area whose
    DRVAL1 passes `around`."""
    for name, fid, g, _, f in FEATURES:
        if name != layer_name or not test(f):
            continue
        if g.GetGeometryName() == "MULTIPOINT":
            g = g.GetGeometryRef(0)
        x, y = pixel(g.GetX(), g.GetY())
        if not inside(x, y, radius + 4):
            continue
        # The depth area under it, whose colour must not be the symbol's.
        lon, lat = lonlat(x, y)
        p = ogr.CreateGeometryFromWkt(f"POINT({lon} {lat})")
        under = [(d, df) for n, d, dg, _, df in FEATURES if n == "DEPARE" and dg.Contains(p)]
        if len(under) != 1 or not around(under[0][1].GetField("DRVAL1") or 0.0) \
                or not clear(x, y, radius, {(layer_name, fid), ("DEPARE", under[0][0])}):
            continue
        out.append(f"{what} {x:.0f} {y:.0f} {f.GetField(test.field)}")
        return


def field_test(field, test):
    def t(f):
        return f.GetField(field) is not None and test(f.GetField(field))
    t.field = field
    return t




def vertex_count(g):
    return sum(g.GetGeometryRef(i).GetPointCount() for i in range(g.GetGeometryCount()))


def large_area_points(layer_name, kind, value, each=3, step=45, radius=12):
    """Up to `each` places well inside every polygon of 256 vertices or
    more that meets the view, clear of every other feature."""
    for name, fid, g, e, f in FEATURES:
        if name != layer_name or g.GetGeometryName() != "POLYGON" or vertex_count(g) < 256 or value(f) is None:
            continue
        x0, y1 = pixel(e[0], e[2])
        x1, y0 = pixel(e[1], e[3])
        found = 0
        y = max(y0, top + radius) + step / 2
        while y < min(y1, bottom - radius) and found < each:
            x = max(x0, left + radius) + step / 2
            while x < min(x1, right - radius) and found < each:
                lon0, lat0 = lonlat(x - radius, y + radius)
                lon1, lat1 = lonlat(x + radius, y - radius)
                box = ogr.CreateGeometryFromWkt(
                    f"POLYGON(({lon0} {lat0},{lon1} {lat0},{lon1} {lat1},{lon0} {lat1},{lon0} {lat0}))")
                if g.Contains(box) and clear(x, y, radius, {(name, fid)}):
                    out.append(f"{kind} {x:.0f} {y:.0f} {value(f)}")
                    found += 1
                x += step
            y += step


large_area_points("LNDARE", "largeland", lambda f: 0)
large_area_points("DEPARE", "largedepth", lambda f: f.GetField("DRVAL1") if f.GetField("DRVAL2") is not None else None)

point_on("SOUNDG", field_test("DEPTH", lambda d: d < 4), 22, "shallowsounding")
point_on("SOUNDG", field_test("DEPTH", lambda d: d > 15), 22, "deepsounding")
# Wrecks shallower than the safety contour (10 m): one in water inside it,
# one in water outside it (an isolated danger).
point_on("WRECKS", field_test("VALSOU", lambda d: 0 < d < 10), 16, "wreck", lambda a: a < 10)
point_on("WRECKS", field_test("VALSOU", lambda d: 0 < d < 10), 12, "isolatedwreck", lambda a: a >= 10)
point_on("OBSTRN", field_test("VALSOU", lambda d: 0 < d < 10), 12, "isolatedobstruction", lambda a: a >= 10)


def dangerous_unknown(f):
    return f.GetField("VALSOU") is None and f.GetField("CATWRK") == 2 and f.GetField("WATLEV") == 3


dangerous_unknown.field = "CATWRK"
# A dangerous wreck of unknown depth in water inside the safety contour.
point_on("WRECKS", dangerous_unknown, 20, "dangerouswreck", lambda a: a < 10)


def green_flare():
    """A minor green all-round light, no other light within 30 pixels."""
    lights = [(fid, g, f) for name, fid, g, _, f in FEATURES if name == "LIGHTS" and g.GetGeometryName() == "POINT"]
    for fid, g, f in lights:
        if f.GetField("SECTR1") is not None or (f.GetField("VALNMR") or 9) >= 10 or f.GetField("COLOUR") != ["4"] \
                or f.GetField("CATLIT"):
            continue
        x, y = pixel(g.GetX(), g.GetY())
        if not inside(x, y, 40):
            continue
        if all(o == fid or max(abs(px - x), abs(py - y)) > 30
               for o, og, _ in lights for px, py in [pixel(og.GetX(), og.GetY())]):
            out.append(f"greenflare {x:.0f} {y:.0f} {f.GetField('VALNMR')}")
            return


green_flare()


def unlit_buoy(catlam, radius, what):
    """A lateral buoy of that category alone in one depth area but for the
    topmark on it, with no light."""
    for name, fid, g, _, f in FEATURES:
        if name != "BOYLAT" or f.GetField("CATLAM") != catlam:
            continue
        x, y = pixel(g.GetX(), g.GetY())
        if not inside(x, y, radius + 4):
            continue
        lon, lat = lonlat(x, y)
        p = ogr.CreateGeometryFromWkt(f"POINT({lon} {lat})")
        under = [d for n, d, dg, _, df in FEATURES if n == "DEPARE" and dg.Contains(p)]
        tops = {(n, d) for n, d, dg, _, df in FEATURES if n == "TOPMAR" and dg.Equals(g)}
        if len(under) == 1 and clear(x, y, radius, {(name, fid), ("DEPARE", under[0])} | tops):
            out.append(f"{what} {x:.0f} {y:.0f} {catlam}")
            return


# Port and starboard hand buoys.
unlit_buoy(1, 12, "portbuoy")
unlit_buoy(2, 12, "starboardbuoy")
print("\n".join(out))
