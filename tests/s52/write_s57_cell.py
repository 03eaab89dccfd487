#!/usr/bin/python3
"""Writes an S-57 cell with the vector tests' CellWriter from feature lines
on stdin: id, class, primitive (1 point, 2 line, 3 area), longitude,
latitude (empty for none) and NAME=value fields, tab-separated. Values take
the type the class's field has in the cell (list values separated by
commas).

  write_s57_cell.py CATALOGUE_FOLDER FILE
"""

import os
import sys

from osgeo import ogr

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
from make_s57_cells import CellWriter  # noqa: E402


def typed(defn, acronym, name, value):
    index = defn.GetFieldIndex(name)
    if index < 0:
        sys.exit(f"{acronym} has no attribute {name}")
    kind = defn.GetFieldDefn(index).GetType()
    if kind == ogr.OFTInteger:
        return int(value)
    if kind == ogr.OFTReal:
        return float(value)
    if kind == ogr.OFTStringList:
        return value  # the writer takes the list text as it stands
    return value


def main(catalogue, path):
    w = CellWriter(catalogue, path)
    node = 0
    for line in sys.stdin.read().splitlines():
        if not line.strip():
            continue
        fields = line.split("\t")
        fid, acronym, prim, lon, lat = fields[:5]
        layer = w.ds.GetLayerByName(acronym)
        if layer is None:
            sys.exit(f"no class {acronym}")
        refs = []
        if lon and lat:
            node += 1
            w.primitive("IsolatedNode", node, f"POINT ({lon} {lat})")
            refs = [(110, node, 255, 255)]
        attributes = {}
        for item in fields[5:]:
            name, _, value = item.partition("=")
            attributes[name] = typed(layer.GetLayerDefn(), acronym, name, value)
        w.feature(acronym, int(fid), int(prim), refs, **attributes)
    w.close()


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
