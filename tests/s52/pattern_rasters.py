#!/usr/bin/python3
"""Rasterises the vector patterns and symbols of a chart-symbol XML as area
pattern rasters, with pycairo: aliased strokes and fills on a bitmap cleared
to the key colour (255, 0, 0), the pivot pixel and bitmap size from the box
in single precision. Writes <out>/<name>.rgba (straight RGBA, alpha 0 for the
key colour) and prints "<kind> <name> <width> <height>" per raster.

usage: pattern_rasters.py chartsymbols.xml pixels-per-mm table-name out-folder"""
import math
import os
import re
import struct
import sys
import xml.etree.ElementTree as ET

import cairo


def f32(v):
    return struct.unpack("f", struct.pack("f", v))[0]


def integer(text):
    m = re.match(r"\s*([+-]?\d+)", text)
    v = int(m.group(1)) if m else 0
    return max(-10000000, min(10000000, v))


def trunc_div(a, b):
    q = abs(a) // b
    return q if a >= 0 else -q


def units_per_pixel(ppmm):
    u = f32(100.0 / ppmm)
    return max(1, int(u))


def render(cr, hpgl, refs, colours, pivot_px, pivot, ppmm):
    u = units_per_pixel(ppmm)
    pen_colour = (0, 0, 0)
    pen = None  # (colour, width) as last selected
    width = 1
    pos = (0, 0)
    polygon = []

    def to_pixel(x, y):
        return (trunc_div(x - pivot[0], u) + pivot_px[0], trunc_div(y - pivot[1], u) + pivot_px[1])

    def at(p):
        return (f32(p[0] + 0.5), f32(p[1] + 0.5))

    def pair(p):
        comma = p.find(",")
        x = integer(p if comma < 0 else p[:comma])
        y = 0 if comma < 0 else integer(p[comma + 1:])
        return to_pixel(x, y)

    def select():
        nonlocal pen
        pen = (pen_colour, max(1, width))

    def stroke(points, closed):
        if pen is None or len(points) < 2:
            return
        cr.new_path()
        cr.move_to(*points[0])
        for p in points[1:]:
            cr.line_to(*p)
        if closed:
            cr.close_path()
        cr.set_source_rgb(*(c / 255 for c in pen[0]))
        cr.set_line_width(pen[1])
        cr.stroke()

    def fill(points, even_odd):
        if pen is None or len(points) < 3:
            return
        cr.new_path()
        cr.move_to(*points[0])
        for p in points[1:]:
            cr.line_to(*p)
        cr.close_path()
        cr.set_fill_rule(cairo.FILL_RULE_EVEN_ODD if even_odd else cairo.FILL_RULE_WINDING)
        cr.set_source_rgb(*(c / 255 for c in pen[0]))
        cr.fill()

    def circle(radius, filled):
        r = trunc_div(radius, u)
        if r <= 0:
            return
        n = min(4096, max(16, 4 * r))
        c = at(pos)
        points = [(f32(c[0] + r * math.cos(2 * math.pi * k / n)), f32(c[1] + r * math.sin(2 * math.pi * k / n)))
                  for k in range(n)]
        if filled:
            fill(points, False)
        stroke(points, True)

    tokens = hpgl.split(";")
    if tokens and tokens[-1] == "":
        tokens.pop()
    i = 0
    while i < len(tokens):
        t = tokens[i]
        cmd, par = t[:2], t[2:]
        if cmd == "SP":
            entries = len(refs) // 6
            chosen = 0
            if par and entries:
                for k in range(entries):
                    if par[0] == chr(ord(refs[0]) + k):
                        chosen = k
                        break
            token = refs[chosen * 6 + 1:chosen * 6 + 6] if entries else ""
            pen_colour = colours.get(token, (0, 0, 0))
        elif cmd == "SW":
            width = max(0, min(1000, integer(par)))
        elif cmd == "PU":
            select()
            pos = pair(par)
        elif cmd == "PD":
            end = (pos[0] + 1, pos[1]) if par == "" else pair(par)
            stroke([at(pos), at(end)], False)
            pos = end
        elif cmd == "CI":
            circle(integer(par), False)
        elif cmd == "PM":
            polygon = [pos]
            if par == "0":
                i += 1
                while i < len(tokens):
                    c, p = tokens[i][:2], tokens[i][2:]
                    if c == "PM":
                        break
                    if c == "CI":
                        circle(integer(p), True)
                    elif c == "PD":
                        nums = [integer(v) for v in p.split(",")] if p else []
                        for k in range(0, len(nums) - 1, 2):
                            polygon.append(to_pixel(nums[k], nums[k + 1]))
                    i += 1
        elif cmd == "FP":
            select()
            points = [at(p) for p in polygon]
            fill(points, True)
            stroke(points, True)
        i += 1


def raster(hpgl, refs, colours, box, pivot, min_distance, ppmm):
    bx, by, bw, bh = box
    u = f32(100.0 / ppmm)
    min_x, min_y = min(bx, pivot[0]), min(by, pivot[1])
    max_x, max_y = max(bx + bw, pivot[0]), max(by + bh, pivot[1])
    w = int(f32(f32(max_x - min_x + min_distance) / u)) + 1
    h = int(f32(f32(max_y - min_y + min_distance) / u)) + 1
    if w <= 0 or h <= 0:
        w = h = 2
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    cr = cairo.Context(surface)
    cr.set_antialias(cairo.ANTIALIAS_NONE)
    cr.set_source_rgb(1, 0, 0)
    cr.paint()
    pivot_px = (int(f32(f32(f32(pivot[0] - min_x) / u) + 1)), int(f32(f32(f32(pivot[1] - min_y) / u) + 1)))
    render(cr, hpgl, refs, colours, pivot_px, pivot, ppmm)
    surface.flush()
    data, stride = bytes(surface.get_data()), surface.get_stride()
    out = bytearray()
    for y in range(h):
        for x in range(w):
            b, g, r, _ = data[y * stride + 4 * x:y * stride + 4 * x + 4]
            out += bytes((r, g, b, 0 if (r, g, b) == (255, 0, 0) else 255))
    return w, h, bytes(out)


def main():
    path, ppmm, table, out = sys.argv[1], float(sys.argv[2]), sys.argv[3], sys.argv[4]
    root = ET.parse(path).getroot()
    colours = {}
    for t in root.find("color-tables"):
        if t.get("name") == table:
            for c in t.findall("color"):
                colours[c.get("name")[:5]] = (int(c.get("r")), int(c.get("g")), int(c.get("b")))
    for section, kind in (("patterns", "P"), ("symbols", "S")):
        for e in root.find(section):
            name = e.findtext("name")[:8]
            v = e.find("vector")
            hpgl = e.findtext("HPGL") if e.find("HPGL") is not None else (v.findtext("HPGL") if v is not None else None)
            if v is None or hpgl is None:
                continue
            box = (int(v.find("origin").get("x")), int(v.find("origin").get("y")), int(v.get("width")), int(v.get("height")))
            pivot = (int(v.find("pivot").get("x")), int(v.find("pivot").get("y")))
            dist = int(v.find("distance").get("min")) if v.find("distance") is not None else 0
            w, h, pixels = raster(hpgl, e.findtext("color-ref") or "", colours, box, pivot, dist, ppmm)
            with open(os.path.join(out, f"{kind}_{name}.rgba"), "wb") as f:
                f.write(pixels)
            print(kind, name, w, h)


if __name__ == "__main__":
    main()
