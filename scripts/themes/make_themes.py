#!/usr/bin/python3
"""Writes the colour themes of the main toolbar into Data/Themes/.

A theme is <name>.ini (section Theme: the headband picture's name and the
colours TbBckgrd, BtnDesign, BtnBckgrd and Text as red green blue) and the
headband <name>.png, a 64 x 64 tile drawn with Cairo: a vertical gradient
between two colours of the theme with a thin light line at the top.
Run from anywhere: python3 scripts/themes/make_themes.py [output folder]
"""
import pathlib
import sys

import cairo

THEMES = {
    # name: (gradient top, gradient bottom, TbBckgrd, BtnDesign, BtnBckgrd, Text)
    'Ocean': ((0.10, 0.35, 0.60), (0.02, 0.15, 0.35), (20, 60, 110), (255, 255, 255), (40, 90, 150), (255, 255, 255)),
    'Sand': ((0.93, 0.87, 0.72), (0.78, 0.68, 0.48), (200, 180, 140), (70, 50, 20), (230, 215, 180), (40, 30, 10)),
    'Night': ((0.25, 0.05, 0.05), (0.08, 0.0, 0.0), (40, 5, 5), (200, 60, 60), (70, 10, 10), (220, 120, 120)),
}


def headband(path, top, bottom):
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, 64, 64)
    c = cairo.Context(surface)
    gradient = cairo.LinearGradient(0, 0, 0, 64)
    gradient.add_color_stop_rgb(0, *top)
    gradient.add_color_stop_rgb(1, *bottom)
    c.set_source(gradient)
    c.paint()
    c.set_source_rgba(1, 1, 1, 0.35)
    c.rectangle(0, 0, 64, 1)
    c.fill()
    surface.write_to_png(str(path))


def rgb(colour):
    return ' '.join(str(v) for v in colour)


def main():
    root = pathlib.Path(__file__).resolve().parents[2]
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / 'Data' / 'Themes'
    out.mkdir(parents=True, exist_ok=True)
    for name, (top, bottom, bar, design, button, text) in THEMES.items():
        headband(out / f'{name}.png', top, bottom)
        (out / f'{name}.ini').write_bytes(
            (f'[Theme]\r\nHeadband={name}\r\nTbBckgrd={rgb(bar)}\r\nBtnDesign={rgb(design)}\r\n'
             f'BtnBckgrd={rgb(button)}\r\nText={rgb(text)}\r\n').encode('ascii'))


if __name__ == '__main__':
    main()
