#!/usr/bin/python3
# Holds two screenshots of one view, before and after the vector charts were
# switched on, against the coverage (M_COVR CATCOV 1) that OGR reads from a
# cell: counts the client pixels of the box that changed inside the coverage
# and outside it, leaving out a band of 3 pixels along its edge.
# Prints "<inside> <changed inside> <outside> <changed outside>".
# Usage: s57_coverage_pixels.py CELL ZOOM TRANSX TRANSY X0 Y0 X1 Y1
#        BEFORE.ppm AFTER.ppm WINDOWX WINDOWY
import math
import sys

from osgeo import gdal
from PIL import Image, ImageChops, ImageDraw, ImageFilter

gdal.UseExceptions()


def mercator(lat):
    return math.degrees(math.log(math.tan(math.pi / 4 + math.radians(lat) / 2)))


def main(argv):
    cell = argv[0]
    zoom, tx, ty = (float(v) for v in argv[1:4])
    x0, y0, x1, y1 = (int(v) for v in argv[4:8])
    before, after = Image.open(argv[8]).convert("RGB"), Image.open(argv[9]).convert("RGB")
    wx, wy = int(argv[10]), int(argv[11])
    ds = gdal.OpenEx(cell, gdal.OF_VECTOR, allowed_drivers=["S57"], open_options=["UPDATES=APPLY"])
    mask = Image.new("L", (x1, y1), 0)
    draw = ImageDraw.Draw(mask)
    for feature in ds.GetLayerByName("M_COVR"):
        if feature.GetField("CATCOV") != 1:
            continue
        ring = feature.GetGeometryRef().GetGeometryRef(0)
        draw.polygon([(ring.GetX(i) * zoom + tx, ty - mercator(ring.GetY(i)) * zoom)
                      for i in range(ring.GetPointCount())], fill=255)
    inner = mask.filter(ImageFilter.MinFilter(7))
    outer = mask.filter(ImageFilter.MaxFilter(7))
    box = (wx + x0, wy + y0, wx + x1, wy + y1)
    changed = ImageChops.difference(before.crop(box), after.crop(box)).convert("L").point(lambda v: 255 if v else 0)
    counts = [0, 0, 0, 0]
    cp, ip, op = changed.load(), inner.load(), outer.load()
    for y in range(y0, y1):
        for x in range(x0, x1):
            moved = cp[x - x0, y - y0] != 0
            if ip[x, y]:
                counts[0] += 1
                counts[1] += moved
            elif not op[x, y]:
                counts[2] += 1
                counts[3] += moved
    print(" ".join(str(c) for c in counts))


if __name__ == "__main__":
    main(sys.argv[1:])
