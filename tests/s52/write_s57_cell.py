#!/usr/bin/python3
"""Writes an S-57 cell with GDAL's S-57 writer from feature lines on stdin:
id, class, primitive (1 point, 2 line, 3 area), longitude, latitude (empty
for none) and NAME=value fields, tab-separated. Values take the type the
class's field has in the cell (list values separated by commas)."""

import sys

from osgeo import gdal, ogr

gdal.UseExceptions()


def main(path):
    ds = ogr.GetDriverByName("S57").CreateDataSource(path)
    nodes = ds.GetLayerByName("IsolatedNode")
    node_id = 0
    for line in sys.stdin.read().splitlines():
        if not line.strip():
            continue
        fields = line.split("\t")
        fid, acronym, prim, lon, lat = fields[:5]
        layer = ds.GetLayerByName(acronym)
        if layer is None:
            sys.exit(f"no class {acronym}")
        defn = layer.GetLayerDefn()
        feature = ogr.Feature(defn)
        for name, value in (("RCID", int(fid)), ("PRIM", int(prim)), ("GRUP", 2), ("AGEN", 540),
                            ("FIDN", int(fid)), ("FIDS", 1)):
            feature.SetField(name, value)
        if lon and lat:
            node_id += 1
            node = ogr.Feature(nodes.GetLayerDefn())
            node.SetField("RCNM", 110)
            node.SetField("RCID", node_id)
            node.SetGeometry(ogr.CreateGeometryFromWkt(f"POINT ({lon} {lat})"))
            nodes.CreateFeature(node)
            for name, value in (("NAME_RCNM", [110]), ("NAME_RCID", [node_id]), ("ORNT", [255]),
                                ("USAG", [255]), ("MASK", [255])):
                feature.SetFieldIntegerList(defn.GetFieldIndex(name), value)
        for item in fields[5:]:
            name, _, value = item.partition("=")
            index = defn.GetFieldIndex(name)
            if index < 0:
                sys.exit(f"{acronym} has no attribute {name}")
            kind = defn.GetFieldDefn(index).GetType()
            if kind == ogr.OFTInteger:
                feature.SetField(index, int(value))
            elif kind == ogr.OFTReal:
                feature.SetField(index, float(value))
            elif kind == ogr.OFTStringList:
                feature.SetFieldStringList(index, value.split(","))
            elif kind == ogr.OFTIntegerList:
                feature.SetFieldIntegerList(index, [int(v) for v in value.split(",")])
            else:
                feature.SetField(index, value)
        layer.CreateFeature(feature)
    ds = None


if __name__ == "__main__":
    main(sys.argv[1])
