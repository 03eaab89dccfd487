#!/usr/bin/python3
"""Checks the shipped S-52 library against its generator and gdal-data's class
table: sheets 1500 x 1200 RGBA, each symbol's sheet rectangle equal to the
generator's rasterisation of its HPGL, and look-ups for every class per
primitive and table kind. Prints one line per fault; nothing when all holds."""
import csv
import os
import sys
import xml.etree.ElementTree as ET

from PIL import Image

root = sys.argv[1]
sys.path.insert(0, os.path.join(root, "scripts", "s52"))
import make_library  # noqa: E402

enc = os.path.join(root, "Data", "Enc")
lookups, symbols, lines, patterns, drawings, where = make_library.library(enc)
faults = []

for sheet, table in make_library.SHEETS:
    image = Image.open(os.path.join(enc, sheet))
    if image.size != (1500, 1200) or image.mode != "RGBA":
        faults.append(f"{sheet}: {image.size} {image.mode}")
        continue
    colours = make_library.colour_table(table)
    for d in drawings:
        surface = make_library.rasterise(d, colours)
        w, h = surface.get_width(), surface.get_height()
        expected = Image.frombuffer("RGBA", (w, h), bytes(surface.get_data()), "raw", "BGRa", surface.get_stride(), 1)
        x, y, _, _ = where[d.name]
        got = image.crop((x, y, x + w, y + h))
        if list(got.getdata()) != list(expected.getdata()):
            faults.append(f"{sheet}: {d.name} differs from its rasterisation")

doc = ET.parse(os.path.join(enc, "chartsymbols.xml")).getroot()
have = set()
for lu in doc.find("lookups"):
    have.add((lu.get("name"), lu.findtext("table-name")))
kinds = {"P": ("Simplified", "Paper"), "L": ("Lines",), "A": ("Plain", "Symbolized")}
with open(os.path.join(enc, "s57objectclasses.csv"), newline="", encoding="latin-1") as f:
    for row in list(csv.reader(f))[1:]:
        if not row[2]:
            continue
        prims = make_library.primitives(row[7]) or {"P", "L", "A"}
        for p in prims:
            for kind in kinds[p]:
                if (row[2], kind) not in have:
                    faults.append(f"{row[2]}: no {kind} look-up")
if len(doc.find("lookups")) < 738:
    faults.append("fewer than 738 look-ups")
for name in ("SAFECN", "SAFECD"):
    if (name, "Plain") not in have:
        faults.append(f"{name}: no Plain look-up")
print("\n".join(faults))
