#!/usr/bin/python3
# Reads the S-57 chart list Config/DatabaseS57 field by field and holds each
# record against what OGR reads from its cell (updates applied): the header
# (count, version 1), the path, entry number, reserved words, extent,
# skew, projection, native scale (DSPM CSCL), the coverage (M_COVR CATCOV 1,
# or the corners of the features' extent when the cell has none) and the
# no-coverage polygons (CATCOV 2); no byte may be left over.
# Prints "ok <records>", or the faults found and exits 1.
# Usage: s57_database_check.py DATABASE CELL...
import struct
import sys

from osgeo import gdal, ogr

gdal.UseExceptions()
OPTIONS = ["UPDATES=APPLY", "RETURN_PRIMITIVES=OFF"]

faults = []


def f32(v):
    return struct.unpack("<f", struct.pack("<f", v))[0]


def coverage(cell):
    ds = gdal.OpenEx(cell, gdal.OF_VECTOR, allowed_drivers=["S57"], open_options=OPTIONS)
    scale = ds.GetLayerByName("DSID").GetNextFeature().GetField("DSPM_CSCL")
    covered, uncovered = [], []
    layer = ds.GetLayerByName("M_COVR")
    for feature in layer or []:
        g = feature.GetGeometryRef()
        if g is None or g.GetGeometryName() != "POLYGON":
            continue
        ring = g.GetGeometryRef(0)
        if ring.GetPointCount() <= 2:
            continue
        points = [(f32(ring.GetY(i)), f32(ring.GetX(i))) for i in range(ring.GetPointCount())]
        {1: covered, 2: uncovered}.get(feature.GetField("CATCOV"), []).append(points)
    if covered:
        lats = [p[0] for c in covered for p in c]
        lons = [p[1] for c in covered for p in c]
        extent = (max(lats), min(lats), max(lons), min(lons))
    else:
        west = south = 1e9
        east = north = -1e9
        for i in range(ds.GetLayerCount()):
            layer = ds.GetLayer(i)
            if layer.GetGeomType() == ogr.wkbNone:
                continue
            try:
                w, e, s, n = layer.GetExtent(force=1)
            except RuntimeError:
                continue
            west, east, south, north = min(west, w), max(east, e), min(south, s), max(north, n)
        extent = (f32(north), f32(south), f32(east), f32(west))
        n, s, e, w = extent
        covered = [[(n, w), (n, e), (s, e), (s, w)]]
    return scale, extent, covered, uncovered


class Reader:
    def __init__(self, data):
        self.data, self.at = data, 0

    def take(self, fmt):
        size = struct.calcsize(fmt)
        if self.at + size > len(self.data):
            raise EOFError("the file ends at byte %d" % len(self.data))
        values = struct.unpack_from(fmt, self.data, self.at)
        self.at += size
        return values if len(values) > 1 else values[0]

    def pairs(self, n):
        return [self.take("<ff") for _ in range(n)]


def main():
    database, cells = sys.argv[1], sys.argv[2:]
    r = Reader(open(database, "rb").read())
    count, version = r.take("<ii")
    if (count, version) != (len(cells), 1):
        faults.append("header (%d, %d), not (%d, 1)" % (count, version, len(cells)))
    for entry in range(count):
        path = r.take("<%ds" % r.take("<i")).decode()
        number = r.take("<i")
        reserved = r.take("<4i")
        north, south, east, west = r.take("<4f")
        skew, projection, scale = r.take("<d"), r.take("<i"), r.take("<i")
        outline_points, polygon_count, no_coverage_count = r.take("<3i")
        reserved5 = r.take("<B")
        outline = r.pairs(outline_points)
        polygons = [r.pairs(n) for n in [r.take("<i") for _ in range(polygon_count)]]
        no_coverage = [r.pairs(n) for n in [r.take("<i") for _ in range(no_coverage_count)]]
        name = "record %d (%s)" % (entry, path)
        if entry >= len(cells) or path != cells[entry]:
            faults.append("%s: not the cell %s" % (name, cells[entry] if entry < len(cells) else "-"))
            continue
        if number != entry or reserved != (0, 0, 0, 0) or reserved5 != 0:
            faults.append("%s: entry number %d, reserved %s %d" % (name, number, reserved, reserved5))
        want_scale, want_extent, covered, uncovered = coverage(path)
        if scale != want_scale:
            faults.append("%s: native scale %d, OGR %d" % (name, scale, want_scale))
        if (north, south, east, west) != want_extent:
            faults.append("%s: extent %s, OGR %s" % (name, (north, south, east, west), want_extent))
        if skew != 0.0 or projection != 1:
            faults.append("%s: skew %g, projection %d" % (name, skew, projection))
        if len(covered) == 1:
            want_outline, want_polygons = covered[0], []
        else:
            want_outline = [(want_extent[0], want_extent[3]), (want_extent[0], want_extent[2]),
                            (want_extent[1], want_extent[2]), (want_extent[1], want_extent[3])]
            want_polygons = covered
        if outline != want_outline:
            faults.append("%s: outline of %d points differs from OGR's %d" % (name, len(outline), len(want_outline)))
        if polygons != want_polygons:
            faults.append("%s: %d coverage polygons differ from OGR's %d" % (name, len(polygons), len(want_polygons)))
        if no_coverage != uncovered:
            faults.append("%s: %d no-coverage polygons differ from OGR's %d" % (name, len(no_coverage), len(uncovered)))
    if r.at != len(r.data):
        faults.append("%d bytes after the last record" % (len(r.data) - r.at))
    if faults:
        print("\n".join(faults))
        sys.exit(1)
    print("ok %d" % count)


if __name__ == "__main__":
    try:
        main()
    except EOFError as e:
        print(e)
        sys.exit(1)
