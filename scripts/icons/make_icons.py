#!/usr/bin/python3
"""Draws the program's icons with Cairo and writes them as PNG files.

    /usr/bin/python3 scripts/icons/make_icons.py [repository root]

Icon set of the main toolbar and the routing display bar:
Data/Icons/Set05/<name>.png, 32 x 32.
Built-in pictures ("Image" resources): Data/Images/<name>.png, 32 x 32
(PNG_Eye and PNG_Pointer 16 x 16).
Options dialog categories: Data/Images/BMP_<id>.png, opaque pictures of an
icon above the category's word in three states and three sizes.
Map menu pictures: Data/Images/BMP_<id>.png, 13 x 13, in colour.
Mark icons: Data/Marks/<name>.png, 48 x 48 (24 x 24 DIP on the map), in colour.
Band patterns: Data/Patterns/Pattern1.png and Pattern2.png, 8 x 8 hatches
that tile (the routing's sensitivity bands are filled with them).

Every icon is a dark glyph on a transparent ground: the toolbar makes its
hover and themed forms from the glyph's alpha, so nothing but the glyph may
be opaque. Strokes are 2 px on a 32 px grid; the output is the same on every
run (needs python3-cairo and fonts-dejavu-core).
"""

import math
import os
import sys

import cairo

INK = (0.12, 0.18, 0.24)  # the one glyph colour
S = 32


def canvas(size=S):
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, size, size)
    cr = cairo.Context(surface)
    cr.set_source_rgb(*INK)
    cr.set_line_width(2)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    return surface, cr


def text(cr, s, x, y, size, bold=True, centre=True):
    cr.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL,
                        cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    cr.set_font_size(size)
    ext = cr.text_extents(s)
    if centre:
        x -= ext.width / 2 + ext.x_bearing
        y -= ext.height / 2 + ext.y_bearing
    cr.move_to(x, y)
    cr.show_text(s)


def arrow(cr, x0, y0, x1, y1, head=5, width=2):
    cr.set_line_width(width)
    cr.move_to(x0, y0)
    cr.line_to(x1, y1)
    cr.stroke()
    a = math.atan2(y1 - y0, x1 - x0)
    cr.move_to(x1, y1)
    cr.line_to(x1 - head * math.cos(a - 0.5), y1 - head * math.sin(a - 0.5))
    cr.line_to(x1 - head * math.cos(a + 0.5), y1 - head * math.sin(a + 0.5))
    cr.close_path()
    cr.fill()
    cr.set_line_width(2)


def wave(cr, x0, x1, y, amp=2.5, period=8):
    cr.move_to(x0, y)
    x = x0
    while x < x1:
        cr.curve_to(x + period / 4, y - amp, x + period / 4, y - amp, x + period / 2, y)
        cr.curve_to(x + 3 * period / 4, y + amp, x + 3 * period / 4, y + amp, x + period, y)
        x += period
    cr.stroke()


def cloud(cr, dx=0, dy=0, scale=1.0, fill=True):
    cr.save()
    cr.translate(dx, dy)
    cr.scale(scale, scale)
    cr.new_path()
    cr.arc(11, 17, 5, math.pi * 0.5, math.pi * 1.5)
    cr.arc(16, 11, 6, math.pi * 1.05, math.pi * 1.95)
    cr.arc(22.5, 15, 4.5, math.pi * 1.3, math.pi * 0.5)
    cr.close_path()
    cr.restore()
    if fill:
        cr.fill()
    else:
        cr.stroke()


def boat_hull(cr, cx, cy, length, beam):
    """A hull seen from above, bow up."""
    cr.new_path()
    cr.move_to(cx, cy - length / 2)
    cr.curve_to(cx + beam / 2, cy - length / 4, cx + beam / 2, cy + length / 4, cx + beam * 0.35, cy + length / 2)
    cr.line_to(cx - beam * 0.35, cy + length / 2)
    cr.curve_to(cx - beam / 2, cy + length / 4, cx - beam / 2, cy - length / 4, cx, cy - length / 2)
    cr.close_path()


def folded_map(cr, label):
    cr.move_to(4, 8)
    cr.line_to(11, 5)
    cr.line_to(21, 8)
    cr.line_to(28, 5)
    cr.line_to(28, 24)
    cr.line_to(21, 27)
    cr.line_to(11, 24)
    cr.line_to(4, 27)
    cr.close_path()
    cr.stroke()
    text(cr, label, 16, 16.5, 11 if len(label) == 1 else 9)


# --- Main toolbar -----------------------------------------------------------

def parameters(cr):
    cx = cy = 16
    cr.new_path()
    for i in range(16):
        a = i * math.pi / 8
        r = 13 if i % 2 == 0 else 10
        a0, a1 = a - math.pi / 16, a + math.pi / 16
        cr.line_to(cx + r * math.cos(a0), cy + r * math.sin(a0))
        cr.line_to(cx + r * math.cos(a1), cy + r * math.sin(a1))
    cr.close_path()
    cr.new_sub_path()
    cr.arc_negative(cx, cy, 4.5, 0, -2 * math.pi)
    cr.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    cr.fill()


def wind_arrow(cr):
    cr.move_to(6, 26)
    cr.line_to(25, 7)
    cr.stroke()
    for k in (0, 5):
        x, y = 25 - k * 0.7, 7 + k * 0.7
        cr.move_to(x - k * 0.3, y + k * 0.3)
        cr.line_to(x - k * 0.3 + 6, y + k * 0.3 + 6)
        cr.stroke()
    cr.arc(6, 26, 2.5, 0, 2 * math.pi)
    cr.fill()


def wind_gust(cr):
    for y, x1 in ((9, 22), (16, 27), (23, 19)):
        cr.move_to(4, y)
        cr.line_to(x1, y)
        cr.stroke()
    cr.arc(22, 6, 3, math.pi * 0.5, math.pi * 2.2)
    cr.stroke()
    cr.arc(24, 20, 3.5, -math.pi * 0.2, math.pi * 1.5)
    cr.stroke()


def wind_gradient(cr):
    for i, alpha in enumerate((0.35, 0.6, 0.85, 1.0)):
        cr.set_source_rgba(INK[0], INK[1], INK[2], alpha)
        cr.rectangle(4 + i * 6.5, 5, 6.5, 22)
        cr.fill()
    cr.set_source_rgb(*INK)


def cloud_icon(cr):
    cloud(cr, 0, 2)


def convection(cr):
    cloud(cr, 0, -3)
    cr.move_to(17, 17)
    cr.line_to(12, 24)
    cr.line_to(16, 24)
    cr.line_to(13, 30)
    cr.line_to(21, 21)
    cr.line_to(17, 21)
    cr.line_to(20, 17)
    cr.close_path()
    cr.fill()


def precipitation(cr):
    cloud(cr, 0, -3)
    for x in (10, 16, 22):
        cr.move_to(x, 22)
        cr.line_to(x - 2, 28)
        cr.stroke()


def humidity(cr):
    cr.move_to(16, 3)
    cr.curve_to(19, 9, 25, 14, 25, 20)
    cr.arc(16, 20, 9, 0, math.pi)
    cr.curve_to(7, 14, 13, 9, 16, 3)
    cr.close_path()
    cr.fill()
    cr.set_operator(cairo.OPERATOR_CLEAR)
    text(cr, "%", 16, 20, 10)
    cr.set_operator(cairo.OPERATOR_OVER)


def temperature(cr):
    cr.arc(16, 24, 5, 0, 2 * math.pi)
    cr.fill()
    cr.set_line_width(2)
    cr.move_to(13, 21)
    cr.line_to(13, 6)
    cr.arc(16, 6, 3, math.pi, 0)
    cr.line_to(19, 21)
    cr.stroke()
    cr.set_line_width(3)
    cr.move_to(16, 22)
    cr.line_to(16, 10)
    cr.stroke()
    cr.set_line_width(1.5)
    for y in (9, 13, 17):
        cr.move_to(21, y)
        cr.line_to(24, y)
        cr.stroke()
    cr.set_line_width(2)


def isobar(cr):
    for rx, ry in ((4, 3), (8.5, 6.5), (13, 10.5)):
        cr.save()
        cr.translate(16, 16)
        cr.scale(rx, ry)
        cr.arc(0, 0, 1, 0, 2 * math.pi)
        cr.restore()
        cr.stroke()


def wave_icon(cr):
    wave(cr, 3, 29, 11, 3, 9)
    wave(cr, 3, 29, 19, 3, 9)
    wave(cr, 3, 29, 27, 3, 9)


def current(cr):
    wave(cr, 3, 20, 11, 2.5, 8.5)
    arrow(cr, 4, 21, 27, 21, head=7, width=3)


def tide(cr):
    arrow(cr, 10, 17, 10, 4, head=5)
    arrow(cr, 22, 7, 22, 20, head=5)
    wave(cr, 3, 29, 26, 2.5, 8.5)


def map_c(cr): folded_map(cr, "C")
def map_v(cr): folded_map(cr, "V")
def map_r(cr): folded_map(cr, "R")
def map_mb(cr): folded_map(cr, "Mb")
def map_t(cr): folded_map(cr, "T")
def map_b(cr): folded_map(cr, "B")


def waypoint(cr):
    cr.move_to(9, 29)
    cr.line_to(9, 4)
    cr.stroke()
    cr.move_to(10, 4)
    cr.line_to(26, 9)
    cr.line_to(10, 15)
    cr.close_path()
    cr.fill()
    cr.save()
    cr.translate(9, 29)
    cr.scale(6, 2)
    cr.arc(0, 0, 1, 0, 2 * math.pi)
    cr.restore()
    cr.stroke()


def centre_on_boat(cr):
    cr.arc(16, 16, 12, 0, 2 * math.pi)
    cr.stroke()
    for x0, y0, x1, y1 in ((16, 1, 16, 6), (16, 26, 16, 31), (1, 16, 6, 16), (26, 16, 31, 16)):
        cr.move_to(x0, y0)
        cr.line_to(x1, y1)
        cr.stroke()
    boat_hull(cr, 16, 16, 14, 7)
    cr.fill()


def data_boat(cr):
    cr.rectangle(3, 6, 26, 20)
    cr.stroke()
    cr.move_to(16, 6)
    cr.line_to(16, 26)
    cr.stroke()
    text(cr, "12", 9.5, 16.5, 7)
    text(cr, "7", 22.5, 16.5, 7)


def ais(cr):
    cr.move_to(16, 5)
    cr.line_to(23, 26)
    cr.line_to(9, 26)
    cr.close_path()
    cr.stroke()
    cr.move_to(16, 5)
    cr.line_to(16, 1)
    cr.stroke()
    cr.arc(16, 19, 2.5, 0, 2 * math.pi)
    cr.fill()


def mob(cr):
    cr.set_line_width(6)
    cr.arc(16, 16, 10, 0, 2 * math.pi)
    cr.stroke()
    cr.set_operator(cairo.OPERATOR_CLEAR)
    cr.set_line_width(3)
    for a in (0.25, 0.75, 1.25, 1.75):
        x, y = math.cos(a * math.pi), math.sin(a * math.pi)
        cr.move_to(16 + 6.5 * x, 16 + 6.5 * y)
        cr.line_to(16 + 13.5 * x, 16 + 13.5 * y)
        cr.stroke()
    cr.set_operator(cairo.OPERATOR_OVER)
    cr.set_line_width(2)


def file_step(cr, direction):
    """A solid triangle against a bar: the previous (-1) or next (+1) file."""
    cx = 16
    cr.move_to(cx - 8 * direction, 7)
    cr.line_to(cx + 6 * direction, 16)
    cr.line_to(cx - 8 * direction, 25)
    cr.close_path()
    cr.fill()
    cr.set_line_width(3)
    cr.move_to(cx + 9 * direction, 7)
    cr.line_to(cx + 9 * direction, 25)
    cr.stroke()
    cr.set_line_width(2)


def previous_file(cr): file_step(cr, -1)
def next_file(cr): file_step(cr, 1)


MAIN = {
    "Parameters": parameters,
    "WindArrow": wind_arrow,
    "WindGust": wind_gust,
    "WindGradient": wind_gradient,
    "Cloud": cloud_icon,
    "Convection": convection,
    "Precipitation": precipitation,
    "Humidity": humidity,
    "Temperature": temperature,
    "Isobar": isobar,
    "Previous": previous_file,
    "Next": next_file,
    "Wave": wave_icon,
    "Current": current,
    "Tide": tide,
    "Map_C": map_c,
    "Map_V": map_v,
    "Map_R": map_r,
    "Map_Mb": map_mb,
    "Map_T": map_t,
    "Map_B": map_b,
    "Waypoint": waypoint,
    "CenterOnBoat": centre_on_boat,
    "DataBoat": data_boat,
    "Ais": ais,
    "Mob": mob,
}

# --- Second display modes of the main toolbar ------------------------------------
# The right button switches these buttons to a second form of their layer;
# the icon shows the same glyph over a fine grid, or the safety-depth mark.

def fine_grid(cr, x0=3, y0=3, x1=29, y1=29, step=6.5):
    cr.save()
    cr.set_line_width(1)
    cr.set_dash([1, 2])
    x = x0
    while x <= x1 + 0.01:
        cr.move_to(x, y0)
        cr.line_to(x, y1)
        x += step
    y = y0
    while y <= y1 + 0.01:
        cr.move_to(x0, y)
        cr.line_to(x1, y)
        y += step
    cr.stroke()
    cr.restore()


def wind_on_grid(cr):
    fine_grid(cr)
    wind_arrow(cr)


def wave_on_grid(cr):
    fine_grid(cr)
    wave(cr, 3, 29, 13, 3, 9)
    wave(cr, 3, 29, 21, 3, 9)


def map_on_grid(cr, label):
    fine_grid(cr, 6, 9, 26, 23, 5)
    folded_map(cr, label)


def map_cgrid(cr): map_on_grid(cr, "C")
def map_rgrid(cr): map_on_grid(cr, "R")


def map_bsafety(cr):
    """The bathymetry map with the safety-depth warning in its corner."""
    folded_map(cr, "B")
    cr.set_operator(cairo.OPERATOR_CLEAR)
    cr.move_to(24, 12)
    cr.line_to(32, 27)
    cr.line_to(32, 32)
    cr.line_to(16, 32)
    cr.line_to(16, 27)
    cr.close_path()
    cr.fill()
    cr.set_operator(cairo.OPERATOR_OVER)
    cr.move_to(24, 15)
    cr.line_to(31, 29)
    cr.line_to(17, 29)
    cr.close_path()
    cr.fill()
    cr.set_operator(cairo.OPERATOR_CLEAR)
    cr.set_line_width(2)
    cr.move_to(24, 19.5)
    cr.line_to(24, 24)
    cr.stroke()
    cr.arc(24, 26.5, 1, 0, 2 * math.pi)
    cr.fill()
    cr.set_operator(cairo.OPERATOR_OVER)


MAIN.update({
    "WindOnGrid": wind_on_grid,
    "WaveGrid": wave_on_grid,
    "Map_CGrid": map_cgrid,
    "Map_RGrid": map_rgrid,
    "Map_BSafety": map_bsafety,
})


# --- Map menu pictures ----------------------------------------------------------

# The pictures of the map's pop-up menu items: Data/Images/BMP_<id>.png,
# 13 x 13, in colour on a transparent ground (the menu shows them as they
# are). One colour per kind of object: the route blue, the measuring line
# green, barriers red, drawing objects orange, marks purple; a red cross
# deletes, a green plus adds.

M = 13
ROUTE_INK = (0.12, 0.36, 0.86)
MEASURE_INK = (0.10, 0.55, 0.22)
BARRIER_INK = (0.82, 0.12, 0.12)
OBJECT_INK = (0.90, 0.48, 0.06)
MARK_INK = (0.58, 0.16, 0.68)
CROSS_INK = (0.80, 0.05, 0.05)
PLUS_INK = (0.05, 0.58, 0.12)
LINE = [(1.5, 11), (5, 5.5), (8.5, 8), (11.5, 2)]


def m_line(cr, colour, points=LINE, width=1.5, dots=True):
    cr.set_source_rgb(*colour)
    cr.set_line_width(width)
    cr.move_to(*points[0])
    for p in points[1:]:
        cr.line_to(*p)
    cr.stroke()
    if dots:
        for x, y in points:
            cr.arc(x, y, 1.4, 0, 2 * math.pi)
            cr.fill()


def m_dot(cr, colour, x, y, r=2.2):
    cr.set_source_rgb(*colour)
    cr.arc(x, y, r, 0, 2 * math.pi)
    cr.fill()


def m_cross(cr, x, y, r=2.5):
    cr.set_source_rgb(*CROSS_INK)
    cr.set_line_width(1.6)
    cr.move_to(x - r, y - r)
    cr.line_to(x + r, y + r)
    cr.move_to(x - r, y + r)
    cr.line_to(x + r, y - r)
    cr.stroke()


def m_plus(cr, x, y, r=2.5):
    cr.set_source_rgb(*PLUS_INK)
    cr.set_line_width(1.6)
    cr.move_to(x - r, y)
    cr.line_to(x + r, y)
    cr.move_to(x, y - r)
    cr.line_to(x, y + r)
    cr.stroke()


def m_arrow(cr, colour, x0, y0, x1, y1, head=3.0):
    arrow(cr, x0, y0, x1, y1, head=head, width=1.3)
    cr.set_source_rgb(*colour)


def m_pencil(cr, colour=INK):
    cr.set_source_rgb(*colour)
    cr.set_line_width(2.2)
    cr.move_to(11.5, 1.5)
    cr.line_to(5, 8)
    cr.stroke()
    cr.move_to(5.6, 9)
    cr.line_to(3.5, 9.5)
    cr.line_to(4, 7.4)
    cr.close_path()
    cr.fill()


def m_padlock(cr, colour, closed=True):
    cr.set_source_rgb(*colour)
    cr.rectangle(2.5, 6, 8, 6)
    cr.fill()
    cr.set_line_width(1.4)
    if closed:
        cr.arc(6.5, 6, 2.6, math.pi, 2 * math.pi)
    else:
        cr.arc(6.5, 4.2, 2.6, math.pi, 1.85 * math.pi)
        cr.move_to(4, 4.2)
        cr.line_to(3.9, 6)
    cr.stroke()


def m_disk(cr, colour):
    cr.set_source_rgb(*colour)
    cr.rectangle(1.5, 1.5, 10, 10)
    cr.fill()
    cr.set_operator(cairo.OPERATOR_CLEAR)
    cr.rectangle(3.5, 1.5, 6, 3.5)
    cr.rectangle(3.5, 7.5, 6, 4)
    cr.fill()
    cr.set_operator(cairo.OPERATOR_OVER)


def m_reverse(cr, colour):
    m_line(cr, colour, [(1.5, 9), (11.5, 9)], dots=False)
    cr.set_source_rgb(*colour)
    arrow(cr, 11, 3.5, 2, 3.5, head=3, width=1.3)
    arrow(cr, 2, 9, 11, 9, head=3, width=1.3)


def m_continue(cr, colour):
    m_line(cr, colour, [(1.5, 11), (5, 6)])
    cr.set_source_rgb(*colour)
    cr.set_dash([1.5, 1.2])
    arrow(cr, 5, 6, 11.5, 2, head=3, width=1.3)
    cr.set_dash([])


def m_new(cr, colour):
    m_line(cr, colour, [(4, 11.5), (7.5, 7), (11.5, 9)])
    m_plus(cr, 3, 3, 2.3)


def m_delete_all(cr, colour):
    m_line(cr, colour)
    m_cross(cr, 6.5, 6.5, 4)


def m_delete_point(cr, colour):
    m_line(cr, colour, [(1.5, 10), (11.5, 10)], dots=False)
    m_dot(cr, colour, 6.5, 10, 2)
    m_cross(cr, 6.5, 4, 2.5)


def m_delete_side(cr, colour, before):
    m_line(cr, colour, [(1.5, 9), (6.5, 9), (11.5, 9)])
    m_cross(cr, 3.5 if before else 9.5, 4, 2.3)


def m_insert(cr, colour):
    m_line(cr, colour, [(1.5, 10), (11.5, 10)])
    m_plus(cr, 6.5, 4, 2.6)


def m_edit_point(cr, colour):
    m_dot(cr, colour, 3, 10.5, 2.2)
    m_pencil(cr)


def m_barrier(cr, points=((1.5, 10), (6, 6.5), (11.5, 8))):
    cr.set_source_rgb(*BARRIER_INK)
    cr.set_line_width(2.2)
    cr.move_to(*points[0])
    for p in points[1:]:
        cr.line_to(*p)
    cr.stroke()


def m_mark(cr, x=6.5, y=7, r=3):
    cr.set_source_rgb(*MARK_INK)
    cr.set_line_width(1.6)
    cr.move_to(x - r, y)
    cr.line_to(x + r, y)
    cr.move_to(x, y - r)
    cr.line_to(x, y + r)
    cr.stroke()
    cr.arc(x, y, 1.3, 0, 2 * math.pi)
    cr.fill()


def m_land(cr):
    cr.set_source_rgb(0.62, 0.46, 0.25)
    cr.arc(6.5, 9, 3.2, 0, 2 * math.pi)
    cr.fill()


def m_zone(cr, dashed):
    cr.set_source_rgba(0.85, 0.1, 0.1, 0.35)
    cr.rectangle(1.5, 2.5, 10, 8)
    cr.fill()
    cr.set_source_rgb(*INK)
    cr.set_line_width(1)
    if dashed:
        cr.set_dash([1.5, 1])
    cr.rectangle(1.5, 2.5, 10, 8)
    cr.stroke()
    cr.set_dash([])


def m_download(cr):
    cr.set_source_rgb(*ROUTE_INK)
    arrow(cr, 6.5, 1, 6.5, 8.5, head=3.2, width=1.6)
    cr.set_source_rgb(*INK)
    cr.set_line_width(1.3)
    cr.move_to(1.5, 8)
    cr.line_to(1.5, 11.5)
    cr.line_to(11.5, 11.5)
    cr.line_to(11.5, 8)
    cr.stroke()


def m_move(cr, colour):
    cr.set_source_rgb(*colour)
    for x0, y0, x1, y1 in ((6.5, 6.5, 6.5, 1), (6.5, 6.5, 6.5, 12), (6.5, 6.5, 1, 6.5), (6.5, 6.5, 12, 6.5)):
        arrow(cr, x0, y0, x1, y1, head=2.6, width=1.2)


def m_lateral_gap(cr):
    m_line(cr, ROUTE_INK, [(1.5, 3), (11.5, 3)], dots=False)
    m_line(cr, BARRIER_INK, [(1.5, 11), (11.5, 11)], dots=False)
    cr.set_source_rgb(*INK)
    arrow(cr, 6.5, 6.5, 6.5, 4.5, head=2, width=1)
    arrow(cr, 6.5, 6.5, 6.5, 9.5, head=2, width=1)


def m_sun_moon(cr):
    cr.set_source_rgb(0.95, 0.62, 0.05)
    cr.arc(4.5, 4.5, 2.4, 0, 2 * math.pi)
    cr.fill()
    cr.set_line_width(1)
    for i in range(8):
        a = i * math.pi / 4
        cr.move_to(4.5 + 3.3 * math.cos(a), 4.5 + 3.3 * math.sin(a))
        cr.line_to(4.5 + 4.3 * math.cos(a), 4.5 + 4.3 * math.sin(a))
    cr.stroke()
    cr.set_source_rgb(0.35, 0.40, 0.60)
    cr.arc(9, 9, 3.2, 0, 2 * math.pi)
    cr.fill()
    cr.set_operator(cairo.OPERATOR_CLEAR)
    cr.arc(10.6, 8, 2.7, 0, 2 * math.pi)
    cr.fill()
    cr.set_operator(cairo.OPERATOR_OVER)


def m_compass(cr):
    cr.set_source_rgb(*INK)
    cr.set_line_width(1)
    cr.arc(6.5, 6.5, 5.3, 0, 2 * math.pi)
    cr.stroke()
    cr.set_source_rgb(*CROSS_INK)
    cr.move_to(7.8, 1.8)
    cr.line_to(8.2, 7)
    cr.line_to(5.6, 6.4)
    cr.close_path()
    cr.fill()
    cr.set_source_rgb(*INK)
    cr.move_to(5.2, 11.2)
    cr.line_to(4.8, 6)
    cr.line_to(7.4, 6.6)
    cr.close_path()
    cr.fill()


def m_laylines(cr):
    cr.set_source_rgb(*INK)
    cr.set_line_width(1.2)
    cr.move_to(1, 12)
    cr.line_to(6.5, 3)
    cr.line_to(12, 12)
    cr.stroke()
    m_dot(cr, CROSS_INK, 6.5, 3, 1.8)


def m_meteogram(cr):
    cr.set_source_rgb(*INK)
    cr.set_line_width(1)
    cr.move_to(1.5, 1.5)
    cr.line_to(1.5, 11.5)
    cr.line_to(11.5, 11.5)
    cr.stroke()
    cr.set_source_rgb(*ROUTE_INK)
    cr.set_line_width(1.4)
    cr.move_to(2.5, 8)
    cr.curve_to(5, 2, 7, 11, 11.5, 3.5)
    cr.stroke()


def m_trajectory(cr):
    cr.set_source_rgb(*ROUTE_INK)
    cr.set_dash([1.6, 1.2])
    cr.set_line_width(1.3)
    cr.move_to(1.5, 11)
    cr.curve_to(3, 3, 8, 9, 10, 3)
    cr.stroke()
    cr.set_dash([])
    arrow(cr, 9.2, 5, 10.8, 1.5, head=3, width=1.3)


def m_flag(cr):
    cr.set_source_rgb(*INK)
    cr.set_line_width(1.3)
    cr.move_to(3, 12.5)
    cr.line_to(3, 1)
    cr.stroke()
    cr.set_source_rgb(*CROSS_INK)
    cr.move_to(3.6, 1.5)
    cr.line_to(11.5, 4)
    cr.line_to(3.6, 6.5)
    cr.close_path()
    cr.fill()


def m_info(cr):
    cr.set_source_rgb(*ROUTE_INK)
    cr.arc(6.5, 6.5, 5.6, 0, 2 * math.pi)
    cr.fill()
    cr.set_source_rgb(1, 1, 1)
    cr.arc(6.5, 3.6, 1.1, 0, 2 * math.pi)
    cr.fill()
    cr.rectangle(5.6, 5.6, 1.8, 5)
    cr.fill()


def m_text(cr):
    cr.set_source_rgb(*OBJECT_INK)
    cr.rectangle(1.5, 1.5, 10, 2.2)
    cr.rectangle(5.4, 1.5, 2.2, 10)
    cr.fill()


def m_circle(cr):
    cr.set_source_rgb(*OBJECT_INK)
    cr.set_line_width(1.6)
    cr.arc(6.5, 6.5, 4.8, 0, 2 * math.pi)
    cr.stroke()
    cr.arc(6.5, 6.5, 1, 0, 2 * math.pi)
    cr.fill()


def m_figure(cr):
    cr.set_source_rgb(*OBJECT_INK)
    cr.set_line_width(1.5)
    cr.move_to(2, 10.5)
    cr.line_to(4, 2.5)
    cr.line_to(11, 4)
    cr.line_to(9.5, 11)
    cr.close_path()
    cr.stroke()


def m_rbl(cr, multi=False):
    pts = [(1.5, 11.5), (6, 5), (11.5, 7)] if multi else [(1.5, 11.5), (10, 3)]
    m_line(cr, OBJECT_INK, pts, dots=False)
    m_dot(cr, OBJECT_INK, *pts[0], 1.6)
    cr.set_line_width(1)
    cr.arc(pts[-1][0], pts[-1][1], 2, 0, 2 * math.pi)
    cr.stroke()
    if multi:
        m_dot(cr, OBJECT_INK, *pts[1], 1.3)


def m_ebl(cr):
    cr.set_source_rgb(*OBJECT_INK)
    cr.set_dash([2, 1.2])
    cr.set_line_width(1.3)
    cr.move_to(3, 10.5)
    cr.line_to(11.5, 2)
    cr.stroke()
    cr.set_dash([])
    cr.set_source_rgb(*INK)
    boat_hull(cr, 3, 9.5, 6, 3.2)
    cr.fill()


def m_sail_title(cr):
    cr.set_source_rgb(*ROUTE_INK)
    cr.move_to(6, 1)
    cr.line_to(6, 9)
    cr.line_to(1.5, 9)
    cr.close_path()
    cr.fill()
    cr.move_to(7, 2.5)
    cr.line_to(11, 9)
    cr.line_to(7, 9)
    cr.close_path()
    cr.fill()
    cr.set_source_rgb(*INK)
    cr.rectangle(1, 10, 11, 2)
    cr.fill()


def m_tide(cr):
    cr.set_source_rgb(*ROUTE_INK)
    cr.set_line_width(1.2)
    wave(cr, 0.5, 12.5, 9.5, amp=1.5, period=4)
    cr.set_source_rgb(*INK)
    arrow(cr, 4, 7, 4, 1, head=2.4, width=1.1)
    arrow(cr, 9, 1, 9, 7, head=2.4, width=1.1)


def m_avoid_land(cr):
    m_land(cr)
    m_line(cr, ROUTE_INK, [(1, 10), (3, 3.5), (10, 3.5), (12, 10)])


def m_export(cr, colour):
    m_line(cr, colour, [(1.5, 11.5), (5, 8), (8, 10)])
    cr.set_source_rgb(*INK)
    arrow(cr, 5, 6, 11.5, 1.5, head=3, width=1.3)


def m_mark_plus(cr): m_mark(cr, 5, 8); m_plus(cr, 10, 3, 2.3)
def m_mark_delete(cr): m_mark(cr, 5, 8); m_cross(cr, 10, 3, 2.3)
def m_mark_edit(cr): m_mark(cr, 4, 9.5, 2.5); m_pencil(cr)
def m_mark_move(cr): m_move(cr, MARK_INK)
def m_mark_measure(cr):
    m_line(cr, MEASURE_INK, [(4.5, 8.5), (12, 2)])
    m_mark(cr, 4.5, 8.5)


MENU_PICTURES = {
    800: m_sun_moon,
    801: lambda cr: (m_barrier(cr), m_cross(cr, 6.5, 6.5, 4)),
    802: lambda cr: (m_barrier(cr, ((1.5, 10), (11.5, 10))), m_dot(cr, BARRIER_INK, 6.5, 10, 2), m_cross(cr, 6.5, 4, 2.5)),
    803: lambda cr: (m_barrier(cr, ((1.5, 9), (11.5, 9))), m_cross(cr, 9.5, 4, 2.3)),
    804: lambda cr: (m_barrier(cr, ((1.5, 9), (11.5, 9))), m_cross(cr, 3.5, 4, 2.3)),
    805: lambda cr: (m_barrier(cr, ((1.5, 10), (11.5, 10))), m_plus(cr, 6.5, 4, 2.6)),
    806: lambda cr: (m_barrier(cr, ((0.5, 12), (12.5, 12))), m_padlock(cr, INK)),
    807: lambda cr: (m_barrier(cr, ((1.5, 11), (5, 6))), m_continue(cr, BARRIER_INK)),
    808: lambda cr: m_disk(cr, BARRIER_INK),
    809: lambda cr: (m_barrier(cr, ((4, 11.5), (7.5, 7), (11.5, 9))), m_plus(cr, 3, 3, 2.3)),
    810: lambda cr: (m_zone(cr, False), m_cross(cr, 6.5, 6.5, 3)),
    811: m_lateral_gap,
    853: lambda cr: m_new(cr, MEASURE_INK),
    854: lambda cr: m_delete_all(cr, MEASURE_INK),
    855: lambda cr: m_delete_point(cr, MEASURE_INK),
    856: lambda cr: m_delete_side(cr, MEASURE_INK, False),
    857: lambda cr: m_delete_side(cr, MEASURE_INK, True),
    858: lambda cr: m_continue(cr, MEASURE_INK),
    859: lambda cr: m_reverse(cr, MEASURE_INK),
    860: lambda cr: m_insert(cr, MEASURE_INK),
    863: lambda cr: (m_figure(cr), m_cross(cr, 9.5, 9.5, 2.3)),
    864: lambda cr: (m_figure(cr), m_plus(cr, 9.5, 9.5, 2.3)),
    865: lambda cr: m_continue(cr, OBJECT_INK),
    884: m_download,
    885: m_laylines,
    889: m_compass,
    890: m_mark_plus,
    891: m_mark_delete,
    892: m_mark_measure,
    893: m_mark_edit,
    894: m_mark_move,
    899: m_meteogram,
    909: m_trajectory,
    910: m_flag,
    911: lambda cr: m_new(cr, ROUTE_INK),
    912: lambda cr: m_delete_all(cr, ROUTE_INK),
    913: lambda cr: m_delete_point(cr, ROUTE_INK),
    914: lambda cr: m_delete_side(cr, ROUTE_INK, True),
    915: m_avoid_land,
    916: lambda cr: m_edit_point(cr, ROUTE_INK),
    917: lambda cr: m_continue(cr, ROUTE_INK),
    918: lambda cr: m_reverse(cr, ROUTE_INK),
    919: lambda cr: m_export(cr, ROUTE_INK),
    929: lambda cr: m_insert(cr, ROUTE_INK),
    930: lambda cr: m_delete_side(cr, ROUTE_INK, False),
    949: m_info,
    950: lambda cr: m_zone(cr, True),
    951: m_circle,
    952: lambda cr: (m_figure(cr), m_cross(cr, 6.5, 6.5, 3.5)),
    953: m_ebl,
    954: m_figure,
    955: lambda cr: m_padlock(cr, OBJECT_INK, closed=True),
    956: lambda cr: (m_figure(cr), m_pencil(cr)),
    957: lambda cr: m_move(cr, OBJECT_INK),
    958: lambda cr: m_rbl(cr, multi=True),
    959: m_rbl,
    960: m_text,
    961: lambda cr: m_padlock(cr, OBJECT_INK, closed=False),
    962: m_sail_title,
    963: m_tide,
}


def menu_canvas():
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, M, M)
    cr = cairo.Context(surface)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    cr.set_source_rgb(*INK)
    return surface, cr


def write_menu_pictures(folder):
    for number, draw in MENU_PICTURES.items():
        surface, cr = menu_canvas()
        draw(cr)
        surface.flush()
        path = os.path.join(folder, "BMP_%d.png" % number)
        tmp = path + ".tmp"
        surface.write_to_png(tmp)
        os.replace(tmp, path)
    return len(MENU_PICTURES)

# --- Routing display toolbar ---------------------------------------------------

ROUTE = [(5, 27), (11, 18), (18, 20), (26, 6)]


def route(cr, dots=False):
    cr.move_to(*ROUTE[0])
    for p in ROUTE[1:]:
        cr.line_to(*p)
    cr.stroke()
    if dots:
        for x, y in ROUTE:
            cr.arc(x, y, 3, 0, 2 * math.pi)
            cr.fill()


def rtg_result(cr):
    cr.rectangle(5, 4, 22, 24)
    cr.stroke()
    for y in (10, 15, 20, 25):
        cr.move_to(9, y - 1)
        cr.line_to(13, y - 1)
        cr.move_to(16, y - 1)
        cr.line_to(23, y - 1)
        cr.stroke()


def rtg_line(cr): route(cr)
def rtg_dots_line(cr): route(cr, dots=True)


def rtg_boat_speed(cr):
    cr.set_line_width(3)
    cr.arc(16, 20, 11, math.pi, 2 * math.pi)
    cr.stroke()
    cr.set_line_width(2)
    arrow(cr, 16, 20, 23, 12, head=5)
    cr.arc(16, 20, 2.5, 0, 2 * math.pi)
    cr.fill()
    text(cr, "kt", 16, 27, 7)


def sail(cr, x=8, scale=1.0):
    cr.move_to(x + 6 * scale, 4)
    cr.line_to(x + 6 * scale, 24)
    cr.line_to(x - 2 * scale, 24)
    cr.curve_to(x + 1 * scale, 16, x + 5 * scale, 9, x + 6 * scale, 4)
    cr.close_path()
    cr.fill()
    cr.move_to(x + 6.8 * scale, 4)
    cr.line_to(x + 14 * scale, 24)
    cr.line_to(x + 6.8 * scale, 24)
    cr.close_path()
    cr.fill()


def rtg_engine_sailing(cr):
    sail(cr, 6, 0.9)
    cr.move_to(2, 28)
    cr.line_to(30, 28)
    cr.stroke()
    cr.arc(25, 17, 4, 0, 2 * math.pi)
    cr.stroke()
    for a in range(3):
        t = a * 2 * math.pi / 3
        cr.move_to(25, 17)
        cr.line_to(25 + 4 * math.cos(t), 17 + 4 * math.sin(t))
        cr.stroke()


def rtg_tack(cr):
    cr.move_to(16, 29)
    for i, x in enumerate((7, 25, 7, 25)):
        cr.line_to(x, 24 - i * 6)
    cr.line_to(16, 3)
    cr.stroke()


def barb(cr, x0, y0, x1, y1, barbs):
    cr.move_to(x0, y0)
    cr.line_to(x1, y1)
    cr.stroke()
    a = math.atan2(y1 - y0, x1 - x0)
    for k in range(barbs):
        bx, by = x1 - k * 4 * math.cos(a), y1 - k * 4 * math.sin(a)
        cr.move_to(bx, by)
        cr.line_to(bx + 7 * math.cos(a + 1.9), by + 7 * math.sin(a + 1.9))
        cr.stroke()


def rtg_wind_force(cr):
    barb(cr, 8, 27, 22, 5, 3)
    cr.arc(8, 27, 2.5, 0, 2 * math.pi)
    cr.fill()


def rtg_wind_force_variation(cr):
    cr.move_to(3, 22)
    cr.curve_to(10, 6, 14, 28, 20, 14)
    cr.curve_to(23, 8, 26, 9, 29, 10)
    cr.stroke()
    arrow(cr, 25, 28, 25, 19, head=4)
    arrow(cr, 7, 4, 7, 12, head=4)


def rtg_wind_force_intensity(cr):
    for i in range(5):
        h = 4 + i * 5
        cr.rectangle(3 + i * 5.5, 28 - h, 4, h)
        cr.fill()


def rtg_wind_direction(cr):
    cr.arc(16, 16, 13, 0, 2 * math.pi)
    cr.stroke()
    cr.move_to(16, 4)
    cr.line_to(20, 16)
    cr.line_to(16, 28)
    cr.line_to(12, 16)
    cr.close_path()
    cr.stroke()
    cr.move_to(16, 4)
    cr.line_to(20, 16)
    cr.line_to(12, 16)
    cr.close_path()
    cr.fill()


def rtg_points_of_sailing(cr):
    boat_hull(cr, 16, 19, 14, 6)
    cr.fill()
    cr.arc(16, 19, 11, math.pi * 1.05, math.pi * 1.95)
    cr.stroke()
    arrow(cr, 16, 1, 16, 7, head=4)


def rtg_sails(cr):
    sail(cr, 10, 1.0)
    cr.move_to(3, 27)
    cr.line_to(29, 27)
    cr.stroke()


def rtg_current_force(cr):
    arrow(cr, 3, 10, 26, 10, head=5, width=1.5)
    arrow(cr, 3, 18, 26, 18, head=6, width=2.5)
    arrow(cr, 3, 26, 26, 26, head=7, width=3.5)


def rtg_current_sign(cr):
    wave(cr, 3, 29, 24, 2.5, 8.5)
    cr.set_line_width(3)
    cr.move_to(5, 10)
    cr.line_to(13, 10)
    cr.move_to(9, 6)
    cr.line_to(9, 14)
    cr.move_to(19, 10)
    cr.line_to(27, 10)
    cr.stroke()
    cr.set_line_width(2)


def rtg_current_direction(cr):
    wave(cr, 3, 29, 25, 2.5, 8.5)
    arrow(cr, 6, 18, 25, 5, head=6, width=2.5)


def rtg_night(cr):
    cr.arc(16, 16, 12, 0, 2 * math.pi)
    cr.fill()
    cr.set_operator(cairo.OPERATOR_CLEAR)
    cr.arc(22, 11, 10, 0, 2 * math.pi)
    cr.fill()
    cr.set_operator(cairo.OPERATOR_OVER)
    cr.arc(25, 24, 1.5, 0, 2 * math.pi)
    cr.fill()


def rtg_centered(cr):
    cr.arc(16, 6, 3.5, 0, 2 * math.pi)
    cr.stroke()
    cr.move_to(4, 29)
    cr.line_to(14, 9)
    cr.move_to(28, 29)
    cr.line_to(18, 9)
    cr.stroke()
    cr.set_dash([2, 3])
    cr.move_to(16, 29)
    cr.line_to(16, 11)
    cr.stroke()
    cr.set_dash([])


def rtg_hours(cr):
    cr.arc(16, 16, 12, 0, 2 * math.pi)
    cr.stroke()
    cr.move_to(16, 16)
    cr.line_to(16, 8)
    cr.move_to(16, 16)
    cr.line_to(22, 19)
    cr.stroke()
    for i in range(12):
        a = i * math.pi / 6
        cr.arc(16 + 10 * math.cos(a), 16 + 10 * math.sin(a), 0.8, 0, 2 * math.pi)
        cr.fill()


def rtg_iso(cr):
    cr.arc(5, 28, 2.5, 0, 2 * math.pi)
    cr.fill()
    for r in (9, 16, 23):
        cr.arc(5, 28, r, -math.pi * 0.5, 0)
        cr.stroke()


def rtg_segments(cr):
    pts = [(4, 26), (12, 20), (20, 14), (28, 6)]
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        cr.move_to(x0, y0)
        cr.line_to(x1, y1)
        cr.stroke()
    for x, y in pts:
        cr.move_to(x - 3, y - 3)
        cr.line_to(x + 3, y + 3)
        cr.move_to(x - 3, y + 3)
        cr.line_to(x + 3, y - 3)
        cr.stroke()
    cr.move_to(10, 28)
    cr.line_to(28, 14)
    cr.set_dash([2, 3])
    cr.stroke()
    cr.set_dash([])


def boat_button(number):
    def draw(cr):
        boat_hull(cr, 12, 16, 26, 12)
        cr.fill()
        cr.set_operator(cairo.OPERATOR_CLEAR)
        cr.arc(12, 17, 4.5, 0, 2 * math.pi)
        cr.fill()
        cr.set_operator(cairo.OPERATOR_OVER)
        text(cr, str(number), 24, 24, 12)
    return draw


def eye(cr):
    # drawn on a 16 px grid
    cr.set_line_width(1.5)
    cr.move_to(1, 8)
    cr.curve_to(4, 3, 12, 3, 15, 8)
    cr.curve_to(12, 13, 4, 13, 1, 8)
    cr.close_path()
    cr.stroke()
    cr.arc(8, 8, 2.6, 0, 2 * math.pi)
    cr.fill()


def pointer(cr):
    # the wind pointer's marker on the map, 16 px: a ring with cross hairs
    # round a red centre, in colour (drawn as it is)
    cr.set_line_width(1.5)
    cr.arc(8, 8, 5.5, 0, 2 * math.pi)
    cr.stroke()
    for x0, y0, x1, y1 in ((8, 0.5, 8, 4), (8, 12, 8, 15.5), (0.5, 8, 4, 8), (12, 8, 15.5, 8)):
        cr.move_to(x0, y0)
        cr.line_to(x1, y1)
    cr.stroke()
    cr.set_source_rgb(0.85, 0.1, 0.1)
    cr.arc(8, 8, 2.2, 0, 2 * math.pi)
    cr.fill()


def tablet(touch):
    """The touch-screen switch: a tablet, with a fingertip when touch mode is on."""
    def draw(cr):
        cr.rectangle(7, 3, 18, 26)
        cr.stroke()
        cr.rectangle(10, 6, 12, 18)
        cr.stroke()
        cr.arc(16, 26.5, 1.2, 0, 2 * math.pi)
        cr.fill()
        if touch:
            cr.arc(18, 14, 4.5, 0, 2 * math.pi)
            cr.fill()
            cr.rectangle(13.5, 14, 9, 14)
            cr.fill()
    return draw


def battery(level):
    """The status strip's power icon: 0 the mains plug, 1 (full) to 4 (low) a battery."""
    def draw(cr):
        if level == 0:
            cr.move_to(16, 30)
            cr.line_to(16, 22)
            cr.stroke()
            cr.rectangle(9, 12, 14, 10)
            cr.fill()
            cr.rectangle(11, 4, 3, 8)
            cr.rectangle(18, 4, 3, 8)
            cr.fill()
            return
        cr.rectangle(3, 9, 24, 14)
        cr.stroke()
        cr.rectangle(27, 13, 3, 6)
        cr.fill()
        bars = 5 - level  # 4 bars full, 1 bar below a quarter
        for k in range(bars):
            cr.rectangle(5.5 + k * 5.3, 11.5, 4.3, 9)
        cr.fill()
        if level == 4:
            cr.set_source_rgb(0.85, 0.1, 0.1)
            cr.rectangle(5.5, 11.5, 4.3, 9)
            cr.fill()
    return draw


# The routing display bar, in the icon set beside the main toolbar's.
ROUTING = {
    "RTG_Result": rtg_result,
    "RTG_Line": rtg_line,
    "RTG_DotsLine": rtg_dots_line,
    "RTG_BoatSpeed": rtg_boat_speed,
    "RTG_EngineSailing": rtg_engine_sailing,
    "RTG_Tack": rtg_tack,
    "RTG_WindForce": rtg_wind_force,
    "RTG_WindForceVariation": rtg_wind_force_variation,
    "RTG_WindForceIntensity": rtg_wind_force_intensity,
    "RTG_WindDirection": rtg_wind_direction,
    "RTG_PointsOfSailing": rtg_points_of_sailing,
    "RTG_Sails": rtg_sails,
    "RTG_CurrentForce": rtg_current_force,
    "RTG_CurrentSign": rtg_current_sign,
    "RTG_CurrentDirection": rtg_current_direction,
    "RTG_Night": rtg_night,
    "RTG_Centered": rtg_centered,
    "RTG_Hours": rtg_hours,
    "RTG_Iso": rtg_iso,
    "RTG_Segments": rtg_segments,
}


IMAGES = {
    "PNG_Boat0": boat_button(1),
    "PNG_Boat1": boat_button(2),
    "PNG_Boat2": boat_button(3),
    "PNG_Boat3": boat_button(4),
    "Tablet100": tablet(False),
    "Tablet300": tablet(True),
    "BAT_Battery0": battery(0),
    "BAT_Battery1": battery(1),
    "BAT_Battery2": battery(2),
    "BAT_Battery3": battery(3),
    "BAT_Battery4": battery(4),
}


# --- Options dialog categories ----------------------------------------------

# Each picture: the icon above the word, on a white (normal), light grey
# (hover) or blue-to-green (selected) ground; 96 x 72, 120 x 90 and 144 x 108
# under three consecutive ids. Opaque (24-bit), unlike the glyphs above.

def forecasts_glyph(cr):
    cloud(cr, 0, -3)
    for y, x0, x1 in ((22, 6, 22), (26.5, 10, 27)):
        cr.move_to(x0, y)
        cr.line_to(x1, y)
        cr.stroke()


def routing_glyph(cr):
    rtg_iso(cr)
    arrow(cr, 5, 28, 24, 10, head=5)


def route_glyph(cr):
    route(cr, dots=True)


def boat_glyph(cr):
    sail(cr, 11, 1.0)
    cr.move_to(4, 26)
    cr.line_to(28, 26)
    cr.line_to(24, 30)
    cr.line_to(8, 30)
    cr.close_path()
    cr.fill()


def chart_glyph(cr):
    folded_map(cr, "")
    wave(cr, 7, 25, 16, amp=2, period=6)


CATEGORY_PICTURES = [
    # word, French word, first ids of the normal, hover and selected groups
    # (English, then French), icon
    ("Forecasts", "Prévisions", (866, 872, 878), (869, 875, 881), forecasts_glyph),
    ("Routing", "Routage", (931, 937, 943), (934, 940, 946), routing_glyph),
    ("Route", None, (920, 923, 926), None, route_glyph),
    ("Boat", "Bateau", (812, 818, 824), (815, 821, 827), boat_glyph),
    ("Chart", "Carte", (834, 840, 846), (837, 843, 849), chart_glyph),
    ("Options", None, (900, 903, 906), None, parameters),
]
CATEGORY_SIZES = [(96, 72), (120, 90), (144, 108)]
HOVER_GREY = (0.86, 0.86, 0.86)
SELECTED_FROM = (0.16, 0.40, 0.82)  # blue, top left
SELECTED_TO = (0.18, 0.66, 0.38)    # green, bottom right


def category_picture(word, glyph, state, width, height):
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, width, height)
    cr = cairo.Context(surface)
    if state == 2:
        ground = cairo.LinearGradient(0, 0, width, height)
        ground.add_color_stop_rgb(0, *SELECTED_FROM)
        ground.add_color_stop_rgb(1, *SELECTED_TO)
        cr.set_source(ground)
        ink = (1, 1, 1)
    else:
        cr.set_source_rgb(*((1, 1, 1) if state == 0 else HOVER_GREY))
        ink = INK
    cr.paint()
    k = width / 96.0
    cr.save()
    cr.translate(width / 2 - 20 * k, 4 * k)
    cr.scale(40 * k / S, 40 * k / S)
    cr.set_source_rgb(*ink)
    cr.set_line_width(2)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    glyph(cr)
    cr.restore()
    cr.set_source_rgb(*ink)
    size = 14 * k
    cr.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    cr.set_font_size(size)
    while cr.text_extents(word).width > width - 8 * k and size > 6:
        size -= 0.5
        cr.set_font_size(size)
    text(cr, word, width / 2, 58 * k, size)
    surface.flush()
    return surface


def write_category_pictures(folder):
    count = 0
    for word, french, ids, french_ids, glyph in CATEGORY_PICTURES:
        forms = [(word, ids)] + ([(french, french_ids)] if french else [])
        for label, first_ids in forms:
            for state, first in enumerate(first_ids):
                for n, (width, height) in enumerate(CATEGORY_SIZES):
                    surface = category_picture(label, glyph, state, width, height)
                    path = os.path.join(folder, "BMP_%d.png" % (first + n))
                    tmp = path + ".tmp"
                    surface.write_to_png(tmp)
                    os.replace(tmp, path)
                    count += 1
    return count


# --- Mark icons ---------------------------------------------------------------
# Data/Marks/<name>.png, drawn on a 24 x 24 grid (the size a mark's icon takes
# on the map, standing on its point: the bottom centre is the position) at two
# pixels a unit. In colour, each shape outlined in dark so that it reads over
# sea and land alike.

MARK_UNIT = 2
ICON_EDGE = (0.1, 0.1, 0.12)
RED = (0.82, 0.1, 0.1)
GREEN = (0.0, 0.55, 0.22)
YELLOW = (1.0, 0.8, 0.0)
BLACK = (0.1, 0.1, 0.12)
WHITE = (1.0, 1.0, 1.0)
BLUE = (0.1, 0.3, 0.75)

BODY = [(8, 21), (16, 21), (14.5, 11), (9.5, 11)]  # a pillar buoy


def mark_outline(cr, width=1.0):
    cr.set_source_rgb(*ICON_EDGE)
    cr.set_line_width(width)
    cr.stroke()


def filled(cr, colour, width=1.0):
    """The current path filled with the colour, then outlined."""
    cr.set_source_rgb(*colour)
    cr.fill_preserve()
    mark_outline(cr, width)


def polygon(cr, points):
    cr.move_to(*points[0])
    for p in points[1:]:
        cr.line_to(*p)
    cr.close_path()


def segment(cr, colour, width, start, end):
    cr.set_source_rgb(*colour)
    cr.set_line_width(width)
    cr.move_to(*start)
    cr.line_to(*end)
    cr.stroke()


def waterline(cr):
    segment(cr, BLUE, 1.2, (4, 22.5), (20, 22.5))


def pillar(cr, bands):
    """The buoy's body in horizontal bands of colour, top first."""
    top, bottom = 11, 21
    step = (bottom - top) / len(bands)
    for i, colour in enumerate(bands):
        cr.save()
        polygon(cr, BODY)
        cr.clip()
        cr.rectangle(0, top + i * step, 24, step + 0.05)
        cr.set_source_rgb(*colour)
        cr.fill()
        cr.restore()
    polygon(cr, BODY)
    mark_outline(cr)
    cr.move_to(12, 11)
    cr.line_to(12, 8.5)
    mark_outline(cr)


def cone(cr, y, up, colour=BLACK):
    """A cone topmark 3.5 units high whose base or point is at y."""
    if up:
        polygon(cr, [(12, y - 3.5), (15, y), (9, y)])
    else:
        polygon(cr, [(9, y - 3.5), (15, y - 3.5), (12, y)])
    filled(cr, colour, 0.8)


def ball(cr, y, colour=BLACK, r=1.7):
    cr.arc(12, y, r, 0, 2 * math.pi)
    filled(cr, colour, 0.8)


def cardinal(bands, first_up, second_up):
    def draw(cr):
        waterline(cr)
        pillar(cr, bands)
        cone(cr, 4.5, first_up)
        cone(cr, 8.5, second_up)
    return draw


def port_mark(cr):
    waterline(cr)
    cr.rectangle(8.5, 11, 7, 10)
    filled(cr, RED)
    cr.rectangle(9.5, 5, 5, 4)
    filled(cr, RED, 0.8)
    cr.move_to(12, 9)
    cr.line_to(12, 11)
    mark_outline(cr)


def starboard_mark(cr):
    waterline(cr)
    polygon(cr, [(12, 10), (16.5, 21), (7.5, 21)])
    filled(cr, GREEN)
    cone(cr, 8, True, GREEN)


def danger_mark(cr):
    waterline(cr)
    pillar(cr, [BLACK, RED, BLACK])
    ball(cr, 2.5)
    ball(cr, 6.5)


def safe_water_mark(cr):
    waterline(cr)
    cr.save()
    cr.arc(12, 16, 5, 0, 2 * math.pi)
    cr.clip()
    for i, colour in enumerate([RED, WHITE, RED, WHITE, RED]):
        cr.rectangle(7 + 2 * i, 11, 2.05, 10)
        cr.set_source_rgb(*colour)
        cr.fill()
    cr.restore()
    cr.arc(12, 16, 5, 0, 2 * math.pi)
    mark_outline(cr)
    cr.move_to(12, 11)
    cr.line_to(12, 8)
    mark_outline(cr)
    ball(cr, 6, RED)


def special_mark(cr):
    waterline(cr)
    pillar(cr, [YELLOW])
    cr.set_source_rgb(*YELLOW)
    cr.set_line_width(2.2)
    cr.set_line_cap(cairo.LINE_CAP_BUTT)
    for a, b in (((9.5, 2.5), (14.5, 7.5)), ((14.5, 2.5), (9.5, 7.5))):
        cr.move_to(*a)
        cr.line_to(*b)
    cr.stroke_preserve()
    cr.set_line_width(0.6)
    cr.set_source_rgb(*ICON_EDGE)
    cr.stroke()


def lighthouse_mark(cr):
    tower = [(9, 22), (15, 22), (13.8, 9), (10.2, 9)]
    cr.save()
    polygon(cr, tower)
    cr.clip()
    for i, colour in enumerate([WHITE, RED, WHITE, RED]):
        cr.rectangle(0, 9 + i * 3.25, 24, 3.3)
        cr.set_source_rgb(*colour)
        cr.fill()
    cr.restore()
    polygon(cr, tower)
    mark_outline(cr)
    cr.rectangle(10, 5.5, 4, 3.5)
    filled(cr, YELLOW, 0.8)
    polygon(cr, [(9.5, 5.5), (14.5, 5.5), (12, 3)])
    cr.set_source_rgb(*BLACK)
    cr.fill()
    cr.set_source_rgb(*YELLOW)
    cr.set_line_width(1)
    for x0, x1 in ((8.5, 5), (15.5, 19)):
        for dy in (-1.5, 0, 1.5):
            cr.move_to(x0, 7.2)
            cr.line_to(x1, 7.2 + dy * 1.6)
    cr.stroke()


def anchorage_mark(cr):
    cr.set_source_rgb(*BLUE)
    cr.set_line_width(1.8)
    cr.arc(12, 4.5, 2, 0, 2 * math.pi)
    cr.stroke()
    cr.move_to(12, 6.5)
    cr.line_to(12, 21)
    cr.move_to(8, 10)
    cr.line_to(16, 10)
    cr.stroke()
    cr.arc_negative(12, 14, 7, math.pi * 0.95, math.pi * 0.05)
    cr.stroke()
    for x in (5, 19):
        polygon(cr, [(x - 1.8, 16), (x + 1.8, 16), (x, 12.5)])
        cr.fill()


def routing_mark(cr):
    """A chequered flag on its staff: the end of a routing kept as a figure."""
    segment(cr, ICON_EDGE, 1.5, (7, 23), (7, 2))
    for row in range(3):
        for col in range(4):
            cr.rectangle(7.5 + col * 3, 2.5 + row * 3, 3, 3)
            cr.set_source_rgb(*(BLACK if (row + col) % 2 == 0 else WHITE))
            cr.fill()
    cr.rectangle(7.5, 2.5, 12, 9)
    mark_outline(cr, 0.8)


MARK_ICONS = {
    "Anchorage": anchorage_mark,
    "Port": port_mark,
    "Starboard": starboard_mark,
    "North": cardinal([BLACK, YELLOW], True, True),
    "East": cardinal([BLACK, YELLOW, BLACK], True, False),
    "South": cardinal([YELLOW, BLACK], False, False),
    "West": cardinal([YELLOW, BLACK, YELLOW], False, True),
    "Danger": danger_mark,
    "SafeWater": safe_water_mark,
    "Special": special_mark,
    "Lighthouse": lighthouse_mark,
    "Routing-1": routing_mark,
}


def write_mark_icons(folder):
    for name, draw in MARK_ICONS.items():
        size = 24 * MARK_UNIT
        surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, size, size)
        cr = cairo.Context(surface)
        cr.scale(MARK_UNIT, MARK_UNIT)
        cr.set_line_cap(cairo.LINE_CAP_ROUND)
        cr.set_line_join(cairo.LINE_JOIN_ROUND)
        draw(cr)
        surface.flush()
        path = os.path.join(folder, name + ".png")
        tmp = path + ".tmp"
        surface.write_to_png(tmp)
        os.replace(tmp, path)
    return len(MARK_ICONS)


def write(folder, name, draw, size=S):
    surface, cr = canvas(size)
    draw(cr)
    surface.flush()
    path = os.path.join(folder, name + ".png")
    tmp = path + ".tmp"
    surface.write_to_png(tmp)
    os.replace(tmp, path)


# --- Band patterns ---------------------------------------------------------------
# Hatches of the routing's sensitivity bands, tiled over the band: a line
# that leaves the tile on one side comes back on the other, so the tiles join.

PATTERN = 8


def hatch(cr, rising):
    cr.set_line_width(1.5)
    cr.set_line_cap(cairo.LINE_CAP_BUTT)
    for shift in (-PATTERN, 0, PATTERN):
        if rising:
            cr.move_to(shift, PATTERN)
            cr.line_to(shift + PATTERN, 0)
        else:
            cr.move_to(shift, 0)
            cr.line_to(shift + PATTERN, PATTERN)
    cr.stroke()


def pattern_wind_strength(cr):
    cr.set_source_rgba(0.1, 0.1, 0.1, 0.8)
    hatch(cr, True)


def pattern_wind_timing(cr):
    cr.set_source_rgba(0.1, 0.1, 0.45, 0.8)
    hatch(cr, False)


PATTERNS = {"Pattern1": pattern_wind_strength, "Pattern2": pattern_wind_timing}


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    icons = os.path.join(root, "Data", "Icons", "Set05")
    images = os.path.join(root, "Data", "Images")
    os.makedirs(icons, exist_ok=True)
    os.makedirs(images, exist_ok=True)
    patterns = os.path.join(root, "Data", "Patterns")
    os.makedirs(patterns, exist_ok=True)
    for name, draw in PATTERNS.items():
        write(patterns, name, draw, PATTERN)
    for name, draw in MAIN.items():
        write(icons, name, draw)
    for name, draw in ROUTING.items():
        write(icons, name, draw)
    for name, draw in IMAGES.items():
        write(images, name, draw)
    write(images, "PNG_Eye", eye, 16)
    write(images, "PNG_Pointer", pointer, 16)
    categories = write_category_pictures(images)
    menus = write_menu_pictures(images)
    marks = os.path.join(root, "Data", "Marks")
    os.makedirs(marks, exist_ok=True)
    write_mark_icons(marks)
    print(f"{len(MAIN) + len(ROUTING)} icons in {icons}, {len(IMAGES) + 2 + categories + menus} pictures in {images}, "
          f"{len(MARK_ICONS)} mark icons in {marks}")


if __name__ == "__main__":
    main()
