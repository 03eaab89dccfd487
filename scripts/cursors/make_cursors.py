#!/usr/bin/python3
"""Writes the animated busy cursors into Data/Cursors/.

Each cursor is a RIFF "ACON" file of eight 32 x 32 frames (32-bit cursor
images with alpha, hotspot at the centre) shown 6 jiffies each, drawn with
Cairo: "Corvane - 01" to "Corvane - 06" turn a ring of dots, a compass
needle, a ship's wheel, a sail, a radar sweep and a wave in turn.
Run from anywhere: python3 scripts/cursors/make_cursors.py [output folder]
"""
import math
import pathlib
import struct
import sys

import cairo

SIZE = 32
FRAMES = 8


def dots(c, k):
    for i in range(8):
        a = 2 * math.pi * (i + k) / 8
        level = 0.25 + 0.75 * i / 7
        c.set_source_rgba(0.05, 0.30, 0.60, level)
        c.arc(16 + 10 * math.cos(a), 16 + 10 * math.sin(a), 3, 0, 2 * math.pi)
        c.fill()


def needle(c, k):
    c.set_source_rgb(0.1, 0.1, 0.1)
    c.set_line_width(2)
    c.arc(16, 16, 13, 0, 2 * math.pi)
    c.stroke()
    c.translate(16, 16)
    c.rotate(2 * math.pi * k / FRAMES)
    c.set_source_rgb(0.8, 0.1, 0.1)
    c.move_to(0, -11); c.line_to(3, 0); c.line_to(-3, 0); c.close_path(); c.fill()
    c.set_source_rgb(0.95, 0.95, 0.95)
    c.move_to(0, 11); c.line_to(3, 0); c.line_to(-3, 0); c.close_path(); c.fill()


def wheel(c, k):
    c.translate(16, 16)
    c.rotate(2 * math.pi * k / (FRAMES * 4))
    c.set_source_rgb(0.45, 0.25, 0.05)
    c.set_line_width(3)
    c.arc(0, 0, 9, 0, 2 * math.pi)
    c.stroke()
    c.set_line_width(2)
    for i in range(8):
        a = 2 * math.pi * i / 8
        c.move_to(0, 0)
        c.line_to(14 * math.cos(a), 14 * math.sin(a))
    c.stroke()


def sail(c, k):
    swing = math.sin(2 * math.pi * k / FRAMES) * 6
    c.set_source_rgb(0.2, 0.2, 0.2)
    c.set_line_width(1.5)
    c.move_to(16, 3); c.line_to(16, 26); c.stroke()
    c.set_source_rgb(0.95, 0.95, 1.0)
    c.move_to(16, 4); c.curve_to(20 + swing, 10, 22 + swing, 18, 16 + swing, 24); c.line_to(16, 24); c.close_path()
    c.fill_preserve()
    c.set_source_rgb(0.1, 0.3, 0.6)
    c.stroke()
    c.move_to(6, 27); c.line_to(26, 27); c.line_to(22, 30); c.line_to(10, 30); c.close_path(); c.fill()


def radar(c, k):
    c.set_source_rgb(0.0, 0.25, 0.0)
    c.arc(16, 16, 14, 0, 2 * math.pi)
    c.fill()
    a = 2 * math.pi * k / FRAMES
    c.set_source_rgba(0.3, 1.0, 0.3, 0.8)
    c.move_to(16, 16)
    c.arc(16, 16, 14, a - 0.8, a)
    c.close_path()
    c.fill()


def wave(c, k):
    c.set_line_width(2.5)
    for row, shade in ((10, 0.9), (17, 0.6), (24, 0.35)):
        c.set_source_rgb(0.0, shade * 0.5, shade)
        for x in range(0, 33):
            y = row + 3 * math.sin((x / 32.0 + k / FRAMES) * 2 * math.pi + row)
            if x == 0:
                c.move_to(x, y)
            else:
                c.line_to(x, y)
        c.stroke()


STYLES = [dots, needle, wheel, sail, radar, wave]


def frame_bgra(style, k):
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, SIZE, SIZE)
    c = cairo.Context(surface)
    style(c, k)
    surface.flush()
    data = bytes(surface.get_data())
    stride = surface.get_stride()
    rows = []
    for y in range(SIZE):
        row = bytearray()
        for x in range(SIZE):
            b, g, r, a = data[y * stride + 4 * x: y * stride + 4 * x + 4]
            if a:  # cursor images hold straight alpha
                b, g, r = (min(255, v * 255 // a) for v in (b, g, r))
            row += bytes((b, g, r, a))
        rows.append(bytes(row))
    return b''.join(reversed(rows))  # bottom-up


def cursor_file(pixels):
    mask = bytes(SIZE * 4)  # 32 bits a row, all clear: the alpha decides
    header = struct.pack('<IiiHHIIiiII', 40, SIZE, SIZE * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    image = header + pixels + mask
    directory = struct.pack('<HHH', 0, 2, 1)
    entry = struct.pack('<BBBBHHII', SIZE, SIZE, 0, 0, SIZE // 2, SIZE // 2, len(image), 6 + 16)
    return directory + entry + image


def chunk(tag, body):
    pad = b'\0' if len(body) % 2 else b''
    return tag + struct.pack('<I', len(body)) + body + pad


def ani_file(style):
    header = struct.pack('<9I', 36, FRAMES, FRAMES, SIZE, SIZE, 32, 1, 6, 1)
    frames = b''.join(chunk(b'icon', cursor_file(frame_bgra(style, k))) for k in range(FRAMES))
    body = b'ACON' + chunk(b'anih', header) + chunk(b'LIST', b'fram' + frames)
    return b'RIFF' + struct.pack('<I', len(body)) + body


def main():
    root = pathlib.Path(__file__).resolve().parents[2]
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / 'Data' / 'Cursors'
    out.mkdir(parents=True, exist_ok=True)
    for n, style in enumerate(STYLES, start=1):
        (out / f'Corvane - {n:02d}.ani').write_bytes(ani_file(style))


if __name__ == '__main__':
    main()
