#!/usr/bin/python3
"""The objects of an S-57 cell at one light's position, as OGR reads them
(updates applied), with the meanings of their values from the S-57
catalogue tables.

  s57_light_query.py sectors CELL LON LAT
      prints "start end colour" for each sector light there (the end past
      the start; colour red, green or yellow for the rest).
  s57_light_query.py text CELL LON LAT ENC_FOLDER TEXT_FILE
      holds the S57 Objects text of TEXT_FILE against what the objects there
      must read: each object's block (class name, position, one line per
      attribute in the cell's order) and the light group, sector lights in
      the order of their start bearing, and each TXTDSC line holding its
      description file's text. Prints "ok <objects> <lights>" or
      the faults and exits 1.
"""
import csv
import math
import os
import re
import sys

from osgeo import gdal, ogr

gdal.UseExceptions()
OPTIONS = ["UPDATES=APPLY", "RETURN_PRIMITIVES=ON", "RETURN_LINKAGES=ON", "LNAM_REFS=ON", "LIST_AS_STRING=ON",
           "RECODE_BY_DSSI=YES"]
PRIMITIVES = {"DSID", "IsolatedNode", "ConnectedNode", "Edge", "Face"}


def objects_at(cell, lon, lat):
    ds = gdal.OpenEx(cell, gdal.OF_VECTOR | gdal.OF_READONLY, allowed_drivers=["S57"], open_options=OPTIONS)
    found = []
    for layer in (ds.GetLayer(i) for i in range(ds.GetLayerCount())):
        if layer.GetName() in PRIMITIVES:
            continue
        for f in layer:
            g = f.GetGeometryRef()
            if g is None or g.GetGeometryType() != ogr.wkbPoint:
                continue
            if abs(g.GetX() - lon) < 1e-7 and abs(g.GetY() - lat) < 1e-7:
                found.append(f)
    found.sort(key=lambda f: f.GetFID())
    return found


def txtdsc_names(cell):
    ds = gdal.OpenEx(cell, gdal.OF_VECTOR | gdal.OF_READONLY, allowed_drivers=["S57"], open_options=OPTIONS)
    names = set()
    for layer in (ds.GetLayer(i) for i in range(ds.GetLayerCount())):
        if layer.GetName() in PRIMITIVES or layer.GetLayerDefn().GetFieldIndex("TXTDSC") < 0:
            continue
        for f in layer:
            if f.IsFieldSetAndNotNull("TXTDSC"):
                names.add(f.GetFieldAsString("TXTDSC"))
    return names


def attributes(f):
    """(acronym, OGR type, value) of the object's attributes in the cell's
    order: the feature's fields past the record fields, set and not empty."""
    out = []
    for i in range(f.GetFieldCount()):
        fd = f.GetFieldDefnRef(i)
        name = fd.GetName()
        # The record fields and the source of the data are not kept.
        if i < 8 or len(name) != 6 or not name.isupper() or name in ("SORDAT", "SORIND"):
            continue
        if not f.IsFieldSetAndNotNull(i) or f.GetFieldAsString(i) == "":
            continue
        kind = fd.GetType()
        value = f.GetFieldAsInteger(i) if kind == ogr.OFTInteger else (
            f.GetFieldAsDouble(i) if kind == ogr.OFTReal else f.GetFieldAsString(i))
        out.append((name, kind, value))
    return out


def is_utf8(b):
    try:
        b.decode("utf-8")
        return True
    except UnicodeDecodeError:
        return False


class Catalogue:
    def __init__(self, folder):
        with open(folder + "/s57attributes.csv", newline="", encoding="utf-8") as t:
            self.codes = {r["Acronym"]: r["Code"] for r in csv.DictReader(t)}
        with open(folder + "/s57objectclasses.csv", newline="", encoding="utf-8") as t:
            self.classes = {r["Acronym"]: r["ObjectClass"] for r in csv.DictReader(t)}
        self.meanings = {}
        # One meaning of GDAL's table is in ISO 8859-1, the rest UTF-8.
        with open(folder + "/s57expectedinput.csv", "rb") as t:
            rows = list(csv.reader(line.decode("utf-8") if is_utf8(line) else line.decode("latin-1")
                                   for line in t.read().splitlines()))[1:]
        for r in rows:
            if len(r) >= 3 and re.fullmatch(r"-?\d+", r[1].strip()):
                self.meanings.setdefault((r[0], int(r[1])), r[2])

    def decode(self, acronym, n):
        return self.meanings.get((self.codes.get(acronym, ""), n), "")

    def class_name(self, acronym):
        return self.classes.get(acronym) or acronym[0] + acronym[1:].lower()

    def value_text(self, acronym, kind, v):
        if kind == ogr.OFTInteger:
            d = self.decode(acronym, v)
            return "%s(%d)" % (d, v)
        if kind == ogr.OFTReal:
            suffix = {"SECTR1": "\u00b0", "SECTR2": "\u00b0", "ORIENT": "\u00b0", "VALMAG": "\u00b0",
                      "VALNMR": " Nm", "SIGPER": "s", "VALACM": " Minutes/year"}.get(acronym, " m")
            return ("%2.0f" if v - math.floor(v) < 0.01 else "%4.1f") % v + suffix
        if re.fullmatch(r"[+-]?\d+", v):
            n = int(v)
            if n == 0:
                return "Unknown"
            d = self.decode(acronym, n)
            return "%s(%d)" % (d, n) if d else "%d" % n
        pieces = []
        for i, token in enumerate(v.split(",")):
            if re.fullmatch(r"[+-]?\d+", token):
                piece = self.decode(acronym, int(token)) or " %d" % int(token)
                pieces.append((", " if i > 0 else "") + piece)
        return "".join(pieces) + v


def position_ok(line, lon, lat):
    m = re.fullmatch(r"(\d+)\u00b0([NS]) (\d+)' (\d+) - (\d+)\u00b0([EW]) (\d+)' (\d+)", line)
    if not m:
        return False
    la = (int(m.group(1)) + (int(m.group(3)) + int(m.group(4)) / 1000.0) / 60.0) * (1 if m.group(2) == "N" else -1)
    lo = (int(m.group(5)) + (int(m.group(7)) + int(m.group(8)) / 1000.0) / 60.0) * (1 if m.group(6) == "E" else -1)
    return abs(la - lat) < 0.0011 / 60 and abs(lo - lon) < 0.0011 / 60


def sectors(cell, lon, lat):
    for f in objects_at(cell, lon, lat):
        if f.GetDefnRef().GetName() != "LIGHTS":
            continue
        if not (f.IsFieldSetAndNotNull("SECTR1") and f.IsFieldSetAndNotNull("SECTR2")):
            continue
        start, end = f.GetFieldAsDouble("SECTR1"), f.GetFieldAsDouble("SECTR2")
        if end < start:
            end += 360
        colour = {"3": "red", "4": "green"}.get(f.GetFieldAsString("COLOUR"), "yellow")
        print("%g %g %s" % (start, end, colour))


def text(cell, lon, lat, folder, path):
    cat = Catalogue(folder)
    shown = open(path, encoding="utf-8").read().replace("\r\n", "\n")
    lines = shown.split("\n")
    faults = []
    objects, lights = [], []
    for f in objects_at(cell, lon, lat):
        acronym = f.GetDefnRef().GetName()
        attrs = [(a, cat.value_text(a, k, v)) for a, k, v in attributes(f)]
        if acronym.startswith("SOUND"):
            continue
        if acronym == "LIGHTS":
            lights.append(dict(attrs))
        elif attrs:
            objects.append((cat.class_name(acronym), attrs))

    # Each block of an object there (the window lists those the chart
    # draws): its class name, its position, its attributes.
    described = 0
    for name, attrs in objects:
        body = "".join("%s   \t%s\n" % (a, v) for a, v in attrs)
        at = [i for i, l in enumerate(lines[:-1]) if l == name and position_ok(lines[i + 1], lon, lat)]
        for i in at:
            described += 1
            if not "\n".join(lines[i + 2:]).startswith(body + "\n"):
                faults.append("the block of %s reads\n%s\nwhere\n%s\nbelongs" %
                              (name, "\n".join(lines[i + 2:i + 2 + len(attrs)]), body))
    if not described:
        faults.append("no object at the light is described")

    # The light group, sector lights by their start bearing.
    def start(light):
        return float(re.match(r"\s*([\d.]+)", light["SECTR1"]).group(1)) if "SECTR1" in light else 1e9

    group = ""
    for light in sorted(lights, key=start):
        colour = light.get("COLOUR")
        line = "\u2b1b " if colour in ("red(3)", "green(4)", "white(1)") else ""
        if "LITCHR" in light:
            line += light["LITCHR"].split("(")[0] + " "
        for a in ("SIGGRP", "SIGPER", "HEIGHT", "VALNMR"):
            if a in light:
                line += light[a] + " "
        if "SECTR1" in light:
            line += "(%s - %s) " % (light["SECTR1"], light.get("SECTR2", ""))
        for a in ("CATLIT", "EXCLIT"):
            if a in light:
                line += "(" + light[a]
        if "OBJNAM" in light:
            line += light["OBJNAM"][:1].upper() + light["OBJNAM"][1:]
        group += line + "\n"
    if lights:
        at = [i for i, l in enumerate(lines) if l == "Light"]
        sector = any("SECTR1" in x or "SECTR2" in x for x in lights)
        head = 3 if sector else 2
        if len(at) != 1:
            faults.append("%d Light headings" % len(at))
        else:
            i = at[0]
            if not position_ok(lines[i + 1], lon, lat):
                faults.append("light position %r" % lines[i + 1])
            if sector and lines[i + 2] != "Sector angles are True Bearings from Seaward":
                faults.append("no sector line under the light heading: %r" % lines[i + 2])
            if not "\n".join(lines[i + head:]).startswith(group):
                faults.append("the lights read\n%s\nwhere\n%s\nbelongs" % ("\n".join(lines[i + head:]), group))
    # A description file named by TXTDSC, beside the cell, reads as its
    # lines joined (UTF-8, else ISO 8859-1).
    folder_of_cell = os.path.dirname(cell)
    descriptions = set()
    for name in txtdsc_names(cell):
        path = os.path.join(folder_of_cell, name)
        if os.path.exists(path):
            raw = open(path, "rb").read()
            descriptions.add("".join((raw.decode("utf-8") if is_utf8(raw) else raw.decode("latin-1")).splitlines()))
    shown_descriptions = [l[len("TXTDSC   \t"):] for l in lines if l.startswith("TXTDSC   \t")]
    for d in shown_descriptions:
        if d not in descriptions:
            faults.append("TXTDSC line %r is no description file of the cell" % d[:200])
    if descriptions and not shown_descriptions:
        faults.append("no TXTDSC line")
    if faults:
        print("\n".join(faults))
        sys.exit(1)
    print("ok %d %d" % (described, len(lights)))


if __name__ == "__main__":
    job, cell, lon, lat = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4])
    if job == "sectors":
        sectors(cell, lon, lat)
    else:
        text(cell, lon, lat, sys.argv[5], sys.argv[6])
