#!/usr/bin/python3
"""Writes the S-57 cell the S-52 render test draws, with GDAL's S-57 writer:
a depth area (DRVAL1 5, DRVAL2 10) and its coverage over four edges between
connected nodes, a 10 m depth contour across it, a sounding of 5.4 m, a
white light with a sector from 270 to 360 degrees and a red lateral buoy
with a name.

  write_render_cell.py CATALOGUE_FOLDER FILE
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
from make_s57_cells import CellWriter, wkt_line  # noqa: E402


def main(catalogue, path):
    w = CellWriter(catalogue, path, nogr=8, nall=1)
    corners = {10: (-4.0, 50.02), 11: (-4.0, 50.08), 12: (-3.9, 50.08), 13: (-3.9, 50.02),
               14: (-3.99, 50.05), 15: (-3.91, 50.05)}
    for rcid, p in corners.items():
        w.primitive("ConnectedNode", rcid, "POINT (%.7f %.7f)" % p)
    # Clockwise round the square; each edge holds one interior vertex.
    w.primitive("Edge", 20, wkt_line([(-4.0, 50.05)]), (120, 10), (120, 11))
    w.primitive("Edge", 21, wkt_line([(-3.95, 50.08)]), (120, 11), (120, 12))
    w.primitive("Edge", 22, wkt_line([(-3.9, 50.05)]), (120, 12), (120, 13))
    w.primitive("Edge", 23, wkt_line([(-3.95, 50.02)]), (120, 13), (120, 10))
    w.primitive("Edge", 24, wkt_line([(-3.95, 50.05)]), (120, 14), (120, 15))
    w.primitive("IsolatedNode", 1, "POINT (-3.93 50.065)")
    w.primitive("IsolatedNode", 2, "MULTIPOINT Z ((-3.96 50.035 5.4))")
    w.primitive("IsolatedNode", 3, "POINT (-3.975 50.065)")
    square = [(130, 20, 1, 1), (130, 21, 1, 1), (130, 22, 1, 1), (130, 23, 1, 1)]
    w.feature("M_COVR", 100, 3, square, CATCOV=1)
    w.feature("DEPARE", 101, 3, square, DRVAL1=5.0, DRVAL2=10.0)
    w.feature("DEPCNT", 102, 2, [(130, 24, 1, 255)], VALDCO=10.0)
    w.feature("SOUNDG", 103, 1, [(110, 2, 255, 255)])
    w.feature("LIGHTS", 104, 1, [(110, 1, 255, 255)], COLOUR="1", SECTR1=270.0, SECTR2=360.0)
    w.feature("BOYLAT", 105, 1, [(110, 3, 255, 255)], CATLAM=1, OBJNAM="Men Gam")
    w.close()


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
