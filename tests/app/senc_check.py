#!/usr/bin/python3
# Reads a SENC file byte by byte and holds every part of it against what
# OGR reads from its S-57 cell (updates applied, the program's reader
# options): the header lines, each feature record with its attribute lines,
# geometry line, blob or tessellation record and edge references, then the
# edge and connected-node tables and the end of the file.
# Prints "ok <features> <edges> <nodes> <points> <lines> <areas>", or the
# faults found (at most 20) and exits 1.
# Usage: senc_check.py CELL SENC
import math
import os
import re
import struct
import sys
import time

from osgeo import gdal, ogr

gdal.UseExceptions()

R = 6375585.7452
RAD = math.pi / 180.0
OPTIONS = ["UPDATES=APPLY", "RETURN_PRIMITIVES=ON", "RETURN_LINKAGES=ON", "LNAM_REFS=ON",
           "LIST_AS_STRING=ON", "RECODE_BY_DSSI=YES"]
PRIMITIVES = {"DSID", "IsolatedNode", "ConnectedNode", "Edge", "Face"}

faults = []


def fault(text):
    faults.append(text)
    if len(faults) >= 20:
        finish()


def finish():
    if faults:
        print("\n".join(faults))
        sys.exit(1)


def mercator_y(lat):
    s = math.sin(lat * RAD)
    return R / 2.0 * math.log((1.0 + s) / (1.0 - s))


def project(lat, lon, lat0, lon0):
    return (lon - lon0) * RAD * R, mercator_y(lat) - mercator_y(lat0)


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


class Senc:
    def __init__(self, data):
        self.data = data
        self.at = 0

    def line(self, where):
        end = self.data.find(b"\n", self.at)
        if end < 0:
            fault("%s: no LF before the end of the file at byte %d" % (where, self.at))
            finish()
        text = self.data[self.at:end]
        if b"\r" in text:
            fault("%s: a CR in the line at byte %d" % (where, self.at))
        self.at = end + 1
        return text.decode("utf-8")

    def take(self, n, where):
        if self.at + n > len(self.data):
            fault("%s: %d bytes wanted at byte %d, the file ends first" % (where, n, self.at))
            finish()
        b = self.data[self.at:self.at + n]
        self.at += n
        return b

    def unpack(self, fmt, where):
        return struct.unpack("<" + fmt, self.take(struct.calcsize("<" + fmt), where))

    def expect(self, text, where):
        b = self.take(len(text), where)
        if b != text:
            fault("%s: %r where %r belongs" % (where, b, text))


def dedup(points):
    """A ring's points walked as given, less those within 1e-7 of the point
    kept before them (the first against the ring's last)."""
    kept = []
    ref = points[-1]
    for x, y in points:
        if abs(x - ref[0]) <= 1e-7 and abs(y - ref[1]) <= 1e-7:
            continue
        kept.append((x, y))
        ref = (x, y)
    return kept


def ring_points(ring, clockwise_first):
    pts = [(ring.GetX(i), ring.GetY(i)) for i in range(ring.GetPointCount())]
    twice = sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1]))
    if (twice < 0) == clockwise_first:
        pts.reverse()
    return pts


def triangles_of(kind, xy):
    n = len(xy)
    if kind == 4:
        return [(xy[i], xy[i + 1], xy[i + 2]) for i in range(0, n - 2, 3)]
    if kind == 5:
        # Every second triangle of a strip turns the other way.
        return [(xy[i], xy[i + 1], xy[i + 2]) if i % 2 == 0 else (xy[i + 1], xy[i], xy[i + 2]) for i in range(n - 2)]
    return [(xy[0], xy[i], xy[i + 1]) for i in range(1, n - 1)]


def metres_polygon(rings):
    poly = ogr.Geometry(ogr.wkbPolygon)
    for pts in rings:
        r = ogr.Geometry(ogr.wkbLinearRing)
        for x, y in pts:
            r.AddPoint_2D(x, y)
        r.AddPoint_2D(*pts[0])
        poly.AddGeometry(r)
    return poly


def check_tess(payload, g, lat0, lon0, lod, where, stats):
    """The tessellation record of an area against OGR's polygon: extents,
    contour counts, the first exterior vertex, the primitives' boxes, and
    triangles that fill the polygon without gap or overlap."""
    t = Senc(payload)
    minx, maxx, miny, maxy = g.GetEnvelope()
    props = t.line(where)
    if props != "  POLYTESSGEOPROP %f %f %f %f" % (minx, miny, maxx, maxy):
        fault("%s: %r, OGR's extents are %f %f %f %f" % (where, props, minx, miny, maxx, maxy))
    rings = [g.GetGeometryRef(i) for i in range(g.GetGeometryCount())]
    counts = t.line(where)
    if counts != "Contours/nWKB %d 16" % len(rings):
        fault("%s: %r for %d rings" % (where, counts, len(rings)))
    exterior = dedup(ring_points(rings[0], True))
    holes = [dedup(ring_points(r, False)) for r in rings[1:]]
    nv = t.line(where).split(" ")
    if nv[:2] != ["Contour", "nV"] or len(nv) != 2 + len(rings):
        fault("%s: contour line %r for %d rings" % (where, " ".join(nv), len(rings)))
        return
    fed = int(nv[2])
    simplified = fed != len(exterior)
    if fed > len(exterior) or (simplified and (len(exterior) <= 5 or lod <= 0.01)) or fed < min(3, len(exterior)):
        fault("%s: %d exterior vertices fed of %d" % (where, fed, len(exterior)))
    if [int(v) for v in nv[3:]] != [len(h) for h in holes]:
        fault("%s: hole counts %r, OGR's rings give %r" % (where, nv[3:], [len(h) for h in holes]))
    e, n = t.unpack("2f", where)
    x, y = project(f32(exterior[0][1]), f32(exterior[0][0]), lat0, lon0)
    if (e, n) != (f32(x), f32(y)):
        fault("%s: first exterior vertex (%.3f, %.3f), OGR's is (%.3f, %.3f)" % (where, e, n, x, y))
    t.take(8, where)
    t.expect(b"\n", where + " LF after the raw block")
    triangles = []
    while True:
        if t.data[t.at:] == b"POLYEND\n":
            break
        kind, count = t.unpack("2I", where)
        if kind not in (4, 5, 6) or count < 3:
            fault("%s: primitive of type %d with %d vertices" % (where, kind, count))
            return
        xy = [t.unpack("2f", where) for _ in range(count)]
        bx0, bx1, by0, by1 = t.unpack("4d", where)
        # The box is in degrees: the vertices brought back lie in it.
        for px, py in xy:
            lon = lon0 + px / (RAD * R)
            lat = math.degrees(2.0 * math.atan(math.exp((mercator_y(lat0) + py) / R)) - math.pi / 2.0)
            if not (bx0 - 1e-5 <= lon <= bx1 + 1e-5 and by0 - 1e-5 <= lat <= by1 + 1e-5):
                fault("%s: vertex at %.7f %.7f outside its primitive's box %r" % (where, lat, lon,
                                                                                  (bx0, bx1, by0, by1)))
                break
        triangles += triangles_of(kind, xy)
    poly = metres_polygon([[project(la, lo, lat0, lon0) for lo, la in ring] for ring in [exterior] + holes])
    area = poly.GetArea()
    tiles = ogr.Geometry(ogr.wkbMultiPolygon)
    total = 0.0
    for a, b, c in triangles:
        # Signed: a triangle turned over would cancel another.
        total += ((b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1])) / 2.0
        if a != b and b != c and a != c:
            tiles.AddGeometry(metres_polygon([[a, b, c]]))
    union = tiles.UnionCascaded() if tiles.GetGeometryCount() else ogr.Geometry(ogr.wkbPolygon)
    gap = union.SymDifference(poly).GetArea() if union is not None else area
    # Float metres move the outline by millimetres, a simplified exterior
    # by about the tolerance.
    perimeter = sum(poly.GetGeometryRef(i).Length() for i in range(poly.GetGeometryCount()))
    slack = perimeter * (lod if simplified else 0.01)
    if abs(abs(total) - area) > slack or gap > slack:
        fault("%s: %d triangles of %.1f m2 (union differs by %.1f m2) for OGR's %.1f m2" %
              (where, len(triangles), abs(total), gap, area))
    stats["areas"] += 1
    stats["triangles"] += len(triangles)
    stats["m2"] += area
    stats["gap"] += gap
    stats["holes"] += len(holes)


def ymd(text):
    return text if re.fullmatch(r"\d{8}", text or "") else None


def main():
    cell, senc_path = sys.argv[1], sys.argv[2]
    ds = gdal.OpenEx(cell, gdal.OF_VECTOR | gdal.OF_READONLY, allowed_drivers=["S57"], open_options=OPTIONS)
    base = gdal.OpenEx(cell, gdal.OF_VECTOR | gdal.OF_READONLY, allowed_drivers=["S57"],
                       open_options=["UPDATES=IGNORE"])
    dsid = base.GetLayerByName("DSID").GetNextFeature()
    stem = os.path.splitext(cell)[0]
    updates = []
    n = 1
    while os.path.exists("%s.%03d" % (stem, n)):
        updates.append("%s.%03d" % (stem, n))
        n += 1

    s = Senc(open(senc_path, "rb").read())

    # The header lines, in their order.
    head = [s.line("header") for _ in range(10)]
    keys = ["SENC Version= ", "NAME=", "DATE000=", "EDTN000=", "FILEMOD000=", "FILESIZE000=", "NOGR=", "SCALE=",
            "UPDT=", "DATEUPD="]
    values = {}
    for k, line in zip(keys, head):
        if not line.startswith(k):
            fault("header: %r where a line %r belongs" % (line, k))
        values[k] = line[len(k):]
    finish()
    if values["SENC Version= "] != "123":
        fault("version %r" % values["SENC Version= "])
    if len(values["NAME="].encode()) > 200:
        fault("NAME %r" % values["NAME="])
    if values["DATE000="] != dsid.GetField("DSID_ISDT"):
        fault("DATE000 %r, the base cell's issue date is %r" % (values["DATE000="], dsid.GetField("DSID_ISDT")))
    if values["EDTN000="] != dsid.GetField("DSID_EDTN"):
        fault("EDTN000 %r, the base cell's edition is %r" % (values["EDTN000="], dsid.GetField("DSID_EDTN")))
    mod = time.strftime("%Y%m%d", time.localtime(os.stat(cell).st_mtime))
    if values["FILEMOD000="] != mod:
        fault("FILEMOD000 %r, the file was changed on %s" % (values["FILEMOD000="], mod))
    size = os.stat(cell).st_size
    if values["FILESIZE000="] != "%d%d" % (size >> 32, size & 0xFFFFFFFF):
        fault("FILESIZE000 %r for a file of %d bytes" % (values["FILESIZE000="], size))
    if values["NOGR="] != str(dsid.GetField("DSSI_NOGR")):
        fault("NOGR %r, the cell says %r" % (values["NOGR="], dsid.GetField("DSSI_NOGR")))
    if values["SCALE="] != str(dsid.GetField("DSPM_CSCL")):
        fault("SCALE %r, the cell says %r" % (values["SCALE="], dsid.GetField("DSPM_CSCL")))
    if values["UPDT="] != str(len(updates)):
        fault("UPDT %r with %d update files" % (values["UPDT="], len(updates)))
    if updates:
        last = gdal.OpenEx(updates[-1], gdal.OF_VECTOR, allowed_drivers=["S57"], open_options=["UPDATES=IGNORE"])
        isdt = last.GetLayerByName("DSID").GetNextFeature().GetField("DSID_ISDT")
        if values["DATEUPD="] != isdt:
            fault("DATEUPD %r, the last update was issued %r" % (values["DATEUPD="], isdt))
    for k in ("DATE000=", "FILEMOD000="):
        if not ymd(values[k]):
            fault("%s %r is no yyyymmdd" % (k, values[k]))

    # The cell as OGR reads it.
    features = []
    for layer in (ds.GetLayer(i) for i in range(ds.GetLayerCount())):
        if layer.GetName() in PRIMITIVES:
            continue
        for f in layer:
            features.append(f)
    features.sort(key=lambda f: f.GetFID())
    features = [f for f in features if f.GetGeometryRef() is not None]
    edges = [f for f in ds.GetLayerByName("Edge")]
    nodes = {}
    node_order = []
    for f in ds.GetLayerByName("ConnectedNode"):
        g = f.GetGeometryRef()
        if g is not None and ogr.GT_Flatten(g.GetGeometryType()) == ogr.wkbPoint:
            rcid = f.GetField("RCID")
            if rcid not in nodes:
                nodes[rcid] = (g.GetX(), g.GetY())
                node_order.append(rcid)
    edge_by_id = {e.GetField("RCID"): e for e in edges}
    quality = {}
    for f in ds.GetLayerByName("IsolatedNode"):
        if f.GetFieldIndex("QUAPOS") >= 0 and f.IsFieldSetAndNotNull("QUAPOS"):
            quality[f.GetField("RCID")] = f.GetField("QUAPOS")

    # The chart's reference point from the first connected node (double
    # metres) of the node table, at the end of the file.
    vc = s.data.rfind(b"VCTableStart\n")
    if vc < 0 or not node_order:
        fault("no connected-node table, or the cell has no connected node")
        finish()
    nid, ne, nn = struct.unpack_from("<idd", s.data, vc + 13)
    lon, lat = nodes.get(nid, (0.0, 0.0))
    lon0 = lon - ne / (RAD * R)
    lat0 = math.degrees(2.0 * math.atan(math.exp((mercator_y(lat) - nn) / R)) - math.pi / 2.0)
    reference = "%g %g" % (lat0, lon0)

    counts = {"point": 0, "line": 0, "area": 0}
    # The simplification tolerance of area outlines: twice the smallest
    # usable scale (an eighth of the cell's) over 4000.
    lod = 2.0 * int(values["SCALE="] or 0) * 0.125 / 4000.0
    tess_stats = {"areas": 0, "holes": 0, "triangles": 0, "m2": 0.0, "gap": 0.0}
    for f in features:
        where = "feature %d" % f.GetFID()
        defn = f.GetDefnRef()
        acronym = defn.GetName()
        first = s.line(where)
        if first != "OGRFeature(%s):%d" % (acronym, f.GetFID()) or len(acronym) != 6:
            fault("%s: first line %r" % (where, first))
            finish()
        hdr = s.line(where)
        m = re.fullmatch(r"HDRLEN=(\d+)", hdr)
        if not m:
            fault("%s: %r where the HDRLEN line belongs" % (where, hdr))
            finish()
        block = s.take(int(m.group(1)), where)
        if not block.endswith(b"\n"):
            fault("%s: the header block does not end with LF" % where)
        lines = block.decode("utf-8").split("\n")[:-1]
        wanted = []
        for i in range(f.GetFieldCount()):
            if not (i == 1 or i >= 8) or not f.IsFieldSetAndNotNull(i):
                continue
            text = f.GetFieldAsString(i)
            if not text:
                continue
            fd = f.GetFieldDefnRef(i)
            wanted.append("  %s (%s) = %s" % (fd.GetName(), ogr.GetFieldTypeName(fd.GetType())[0], text))
        g = f.GetGeometryRef()
        gtype = g.GetGeometryType()
        if gtype == ogr.wkbPoint:
            ids = f.GetFieldAsIntegerList("NAME_RCID") if f.GetFieldIndex("NAME_RCID") >= 0 else []
            if ids and ids[0] in quality and quality[ids[0]] != 10:
                wanted.append("  QUALTY (I) = %d" % quality[ids[0]])
        wanted.append("  %s %s" % (g.GetGeometryName(), reference))
        if lines != wanted:
            diff = [(a, b) for a, b in zip(lines, wanted) if a != b][:1] or [(len(lines), len(wanted))]
            fault("%s: header block differs from OGR's fields: %r" % (where, diff))
        if len(lines) < 2 or not lines[0].startswith("  PRIM (I) = "):
            fault("%s: PRIM is not the first attribute line" % where)

        def blob_head(kind, count, unit, extra=9):
            size_line = s.line(where)
            if size_line != "  %d" % (25 + unit * count if kind != 1 else 13):
                fault("%s: blob length line %r for %d vertices" % (where, size_line, count))
            order, t = s.unpack("BI", where)
            if order != 1:
                fault("%s: byte order %d" % (where, order))
            return t

        def check_xy(e, n, lat, lon, tol):
            x, y = project(lat, lon, lat0, lon0)
            # Floats: within one unit of their last place.
            if abs(e - x) > tol + abs(x) * 2.0 ** -23 or abs(n - y) > tol + abs(y) * 2.0 ** -23:
                fault("%s: vertex (%.3f, %.3f), OGR's projects to (%.3f, %.3f)" % (where, e, n, x, y))

        def check_box(lons, lats):
            east, west, north, south = s.unpack("4f", where)
            box = (f32(max(lons)), f32(min(lons)), f32(max(lats)), f32(min(lats))) if lons else (-1000, 1000, -1000, 1000)
            if (east, west, north, south) != box:
                fault("%s: box %r, the vertices give %r" % (where, (east, west, north, south), box))

        def check_references(line_kind):
            count_line = s.line(where)
            m = re.fullmatch(r"LSINDEXLIST (\d+)", count_line)
            if not m:
                fault("%s: %r where the LSINDEXLIST line belongs" % (where, count_line))
                finish()
            ids = f.GetFieldAsIntegerList("NAME_RCID") if f.IsFieldSetAndNotNull("NAME_RCID") else []
            if int(m.group(1)) != len(ids):
                fault("%s: %s edge references for OGR's %d" % (where, m.group(1), len(ids)))
            for k in range(int(m.group(1))):
                start, edge, end = s.unpack("3i", where)
                e = edge_by_id.get(ids[k]) if k < len(ids) else None
                want_start, want_end = -1, -2
                if e is not None:
                    want_start, want_end = e.GetField("NAME_RCID_0"), e.GetField("NAME_RCID_1")
                    if line_kind:
                        want_start = want_start if want_start in nodes else -1
                        want_end = want_end if want_end in nodes else -2
                if (start, edge, end) != (want_start, ids[k] if k < len(ids) else edge, want_end):
                    fault("%s: edge reference %r, OGR gives %r" % (where, (start, edge, end),
                                                                  (want_start, ids[k] if k < len(ids) else None,
                                                                   want_end)))
            s.expect(b"\n", where + " LF after the references")

        if gtype == ogr.wkbPoint:
            counts["point"] += 1
            t = blob_head(1, 1, 0)
            if t != 1:
                fault("%s: point blob of type %d" % (where, t))
            e, n = s.unpack("2f", where)
            check_xy(e, n, g.GetY(), g.GetX(), 0.01)
            s.expect(b"\n", where + " LF after the blob")
        elif gtype in (ogr.wkbMultiPoint, ogr.wkbMultiPoint25D):
            counts["point"] += 1
            count = g.GetGeometryCount()
            t = blob_head(4, count, 12)
            if t != (0x80000004 if gtype == ogr.wkbMultiPoint25D else 4):
                fault("%s: multipoint blob of type %#x" % (where, t))
            (stored,) = s.unpack("I", where)
            if stored != count:
                fault("%s: %d points for OGR's %d" % (where, stored, count))
            lons, lats = [], []
            for i in range(count):
                p = g.GetGeometryRef(i)
                e, n, z = s.unpack("3f", where)
                check_xy(e, n, p.GetY(), p.GetX(), 0.01)
                if z != f32(p.GetZ()):
                    fault("%s: depth %g for OGR's %g" % (where, z, p.GetZ()))
                lons.append(p.GetX())
                lats.append(p.GetY())
            check_box(lons, lats)
            s.expect(b"\n", where + " LF after the blob")
        elif gtype == ogr.wkbLineString:
            counts["line"] += 1
            count = g.GetPointCount()
            t = blob_head(2, count, 8)
            if t != 2:
                fault("%s: line blob of type %d" % (where, t))
            (stored,) = s.unpack("I", where)
            if stored != count:
                fault("%s: %d vertices for OGR's %d" % (where, stored, count))
            lons, lats = [], []
            for i in range(count):
                e, n = s.unpack("2f", where)
                lon, lat = f32(g.GetX(i)), f32(g.GetY(i))
                check_xy(e, n, lat, lon, 0.01)
                lons.append(lon)
                lats.append(lat)
            check_box(lons, lats)
            s.expect(b"\n", where + " LF after the blob")
            check_references(True)
        elif gtype == ogr.wkbPolygon:
            counts["area"] += 1
            at = s.at
            tess = s.line(where)
            m = re.fullmatch(r"  POLYTESSGEO  (\d{8}) (\S+) (\S+)", tess)
            if not m:
                # An area that was not tessellated has nothing after its header.
                if not (tess.startswith("OGRFeature(") or tess == "VETableStart"):
                    fault("%s: %r where the POLYTESSGEO line belongs" % (where, tess))
                    finish()
                counts["area"] -= 1
                s.at = at
                continue
            if "%s %s" % (m.group(2), m.group(3)) != reference:
                fault("%s: tessellation reference %r" % (where, tess))
            check_tess(s.take(int(m.group(1)), where), g, lat0, lon0, lod, where, tess_stats)
            check_references(False)
        else:
            wkb = g.ExportToWkb(ogr.wkbNDR)
            size_line = s.line(where)
            if size_line != "  %d" % len(wkb):
                fault("%s: WKB length line %r for %d bytes" % (where, size_line, len(wkb)))
            s.take(len(wkb), where)

    s.expect(b"VETableStart\n", "edge table")
    for e in edges:
        eid, n = s.unpack("2i", "edge table")
        if eid != e.GetField("RCID"):
            fault("edge table: id %d where edge %d belongs" % (eid, e.GetField("RCID")))
            finish()
        g = e.GetGeometryRef()
        points = [(g.GetX(i), g.GetY(i)) for i in range(g.GetPointCount())] if g is not None else []
        stored = [s.unpack("2d", "edge %d" % eid) for _ in range(max(n, 0))]
        if n == 0 and not points:
            continue
        if not (1 <= n <= len(points)):
            fault("edge %d: %d vertices stored of OGR's %d" % (eid, n, len(points)))
            continue
        # The simplified edge keeps its ends and a subset of its vertices, in order.
        projected = [project(lat, lon, lat0, lon0) for lon, lat in points]
        j = 0
        for k, (x, y) in enumerate(stored):
            while j < len(projected) and (abs(projected[j][0] - x) > 1e-6 or abs(projected[j][1] - y) > 1e-6):
                j += 1
            if j == len(projected) or (k == 0 and j != 0):
                fault("edge %d: stored vertex %d (%.3f, %.3f) is not OGR's next vertex" % (eid, k, x, y))
                break
        if j != len(projected) - 1:
            fault("edge %d: the last stored vertex is not the edge's end" % eid)
    (stop,) = s.unpack("i", "edge table")
    if stop != -1:
        fault("edge table ends with %d, not -1" % stop)
    s.expect(b"\nVETableEnd\n", "edge table end")

    s.expect(b"VCTableStart\n", "node table")
    for rcid in node_order:
        nid, e, n = s.unpack("idd", "node table")
        lon, lat = nodes[rcid]
        x, y = project(lat, lon, lat0, lon0)
        if nid != rcid or abs(e - x) > 1e-6 or abs(n - y) > 1e-6:
            fault("node table: (%d, %.3f, %.3f) where node %d at (%.3f, %.3f) belongs" % (nid, e, n, rcid, x, y))
    (stop,) = s.unpack("i", "node table")
    if stop != -1:
        fault("node table ends with %d, not -1" % stop)
    s.expect(b"\nVCTableEnd\n", "node table end")
    if s.at != len(s.data):
        fault("%d bytes after the node table" % (len(s.data) - s.at))
    finish()
    print("ok %d %d %d %d %d %d" % (len(features), len(edges), len(node_order), counts["point"], counts["line"],
                                    counts["area"]))
    print("tessellated %d areas with %d holes in %d triangles, %.0f m2, union off by %.1f m2" %
          (tess_stats["areas"], tess_stats["holes"], tess_stats["triangles"], tess_stats["m2"], tess_stats["gap"]))


main()
