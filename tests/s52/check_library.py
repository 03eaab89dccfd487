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

# The DAI file's colours, converted back as the DAI reader does, are the
# XML tables' bytes.
M = make_library.RGB_FROM_XYZ
tables = {}
current = None
with open(os.path.join(enc, "S52RAZDS.RLE"), encoding="latin-1") as f:
    for line in f:
        line = line.rstrip("\n")
        if line.startswith("COLS"):
            current = tables.setdefault(line[19:].split("\x1f")[0], {})
        elif line.startswith("****"):
            current = None
        elif current is not None and line.startswith("CCIE"):
            x, y, L = (float(v) for v in line[14:].replace("\x1f", " ").split())
            X, Y, Z = (0, 0, 0) if y == 0 else (x * L / y, L, (1 - x - y) * L / y)
            lin = [min(100.0, M[r][0] * X + M[r][1] * Y + M[r][2] * Z) for r in range(3)]
            rgb = tuple(0 if c < 0 else int(255 * (c / 100) ** (1 / 2.2)) for c in lin)
            if rgb == (0, 0, 0) and min(lin) >= 0:
                rgb = (7, 7, 7)
            current[line[9:14]] = rgb
for name, _ in make_library.TABLES:
    for token, rgb in make_library.colour_table(name).items():
        got = tables.get(name, {}).get(token)
        if got != tuple(rgb) and not (tuple(rgb) == (0, 0, 0) and got == (7, 7, 7)):
            print(f"S52RAZDS.RLE: {name} {token} {got} != {rgb}")
