#!/usr/bin/python3
"""Writes Corvane's own S-52 symbol library into Data/Enc: chartsymbols.xml
(colour tables, look-ups, line styles, patterns, symbols) and the raster
symbol sheets rastersymbols-{day,dusk,dark}.png, rasterised from the same
HPGL. Every colour and drawing here is ours. The class list comes from
gdal-data's S-57 tables (copied into Data/Enc by scripts/setup)."""

import argparse
import csv
import math
import os
import subprocess
import sys
from xml.sax.saxutils import escape, quoteattr

import cairo

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

SHEET_W, SHEET_H = 1500, 1200
UNITS_PER_PIXEL = 32  # HPGL units (0.01 mm) per sheet pixel

# ---------------------------------------------------------------- colours

# Day colours, ours; the day tables derive from them.
DAY = {
    "NODTA": (163, 180, 183), "CURSR": (235, 125, 0), "CHBLK": (7, 7, 7),
    "CHGRD": (125, 137, 140), "CHGRF": (163, 180, 183), "CHRED": (241, 84, 105),
    "CHGRN": (104, 228, 86), "CHYLW": (244, 218, 72), "CHMGD": (197, 69, 195),
    "CHMGF": (211, 166, 233), "CHBRN": (177, 145, 57), "CHWHT": (212, 234, 238),
    "SCLBR": (235, 125, 0), "CHCOR": (235, 125, 0), "LITRD": (241, 84, 105),
    "LITGN": (104, 228, 86), "LITYW": (244, 218, 72), "ISDNG": (197, 69, 195),
    "DNGHL": (241, 84, 105), "TRFCD": (197, 69, 195), "TRFCF": (211, 166, 233),
    "LANDA": (201, 185, 122), "LANDF": (139, 102, 31), "CSTLN": (82, 90, 92),
    "SNDG1": (125, 137, 140), "SNDG2": (7, 7, 7), "DEPSC": (82, 90, 92),
    "DEPCN": (125, 137, 140), "DEPDW": (212, 234, 238), "DEPMD": (186, 213, 225),
    "DEPMS": (152, 197, 242), "DEPVS": (115, 182, 239), "DEPIT": (131, 178, 149),
    "RADHI": (104, 228, 86), "RADLO": (63, 138, 52), "ARPAT": (63, 165, 111),
    "NINFO": (235, 125, 0), "RESBL": (58, 120, 240), "ADINF": (178, 159, 52),
    "RESGR": (125, 137, 140), "SHIPS": (7, 7, 7), "PSTRK": (7, 7, 7),
    "SYTRK": (125, 137, 140), "PLRTE": (220, 64, 37), "APLRT": (235, 125, 0),
    "UINFD": (7, 7, 7), "UINFF": (125, 137, 140), "UIBCK": (212, 234, 238),
    "UIAFD": (115, 182, 239), "UINFR": (241, 84, 105), "UINFG": (104, 228, 86),
    "UINFO": (235, 125, 0), "UINFB": (58, 120, 240), "UINFM": (197, 69, 195),
    "UIBDR": (125, 137, 140), "UIAFF": (201, 185, 122), "OUTLW": (7, 7, 7),
    "OUTLL": (201, 185, 122), "RES01": (163, 180, 183), "RES02": (163, 180, 183),
    "RES03": (163, 180, 183), "BKAJ1": (7, 7, 7), "BKAJ2": (35, 39, 40),
}
TOKENS = list(DAY)
TABLES = [("DAY_BRIGHT", "rastersymbols-day.png"), ("DAY_BLACKBACK", "rastersymbols-day.png"),
          ("DAY_WHITEBACK", "rastersymbols-day.png"), ("DUSK", "rastersymbols-dusk.png"),
          ("NIGHT", "rastersymbols-dark.png")]
SHEETS = [("rastersymbols-day.png", "DAY_BRIGHT"), ("rastersymbols-dusk.png", "DUSK"),
          ("rastersymbols-dark.png", "NIGHT")]


# Dusk and night, ours: the chart on a dark sea. Text, soundings, lines and
# outlines turn light (CHBLK, SNDG1/2, CSTLN, DEPSC); the depth bands run
# from the lightest (drying, very shallow) down to near black (deep water),
# each its own; land a dark earth; aids and lights keep their hue, dimmed.
# Night is dimmer than dusk.
DUSK = {
    "NODTA": (60, 66, 68), "CURSR": (200, 105, 0), "CHBLK": (215, 215, 205),
    "CHGRD": (150, 158, 162), "CHGRF": (75, 82, 84), "CHRED": (210, 70, 88),
    "CHGRN": (85, 195, 70), "CHYLW": (210, 185, 60), "CHMGD": (185, 80, 185),
    "CHMGF": (100, 70, 115), "CHBRN": (110, 90, 40), "CHWHT": (200, 210, 212),
    "SCLBR": (200, 105, 0), "CHCOR": (200, 105, 0), "LITRD": (215, 70, 88),
    "LITGN": (85, 200, 70), "LITYW": (215, 190, 60), "ISDNG": (195, 85, 195),
    "DNGHL": (215, 70, 88), "TRFCD": (185, 80, 185), "TRFCF": (95, 65, 110),
    "LANDA": (85, 75, 45), "LANDF": (150, 115, 45), "CSTLN": (170, 175, 170),
    "SNDG1": (180, 186, 192), "SNDG2": (230, 230, 220), "DEPSC": (170, 175, 170),
    "DEPCN": (115, 122, 128), "DEPDW": (10, 16, 26), "DEPMD": (18, 32, 52),
    "DEPMS": (28, 50, 78), "DEPVS": (38, 68, 100), "DEPIT": (40, 72, 48),
    "RADHI": (85, 195, 70), "RADLO": (45, 110, 38), "ARPAT": (50, 140, 90),
    "NINFO": (200, 105, 0), "RESBL": (70, 115, 215), "ADINF": (160, 140, 45),
    "RESGR": (115, 122, 128), "SHIPS": (215, 215, 205), "PSTRK": (215, 215, 205),
    "SYTRK": (130, 138, 142), "PLRTE": (190, 55, 32), "APLRT": (200, 105, 0),
    "UINFD": (215, 215, 205), "UINFF": (130, 138, 142), "UIBCK": (10, 16, 26),
    "UIAFD": (38, 68, 100), "UINFR": (210, 70, 88), "UINFG": (85, 195, 70),
    "UINFO": (200, 105, 0), "UINFB": (70, 115, 215), "UINFM": (185, 80, 185),
    "UIBDR": (130, 138, 142), "UIAFF": (85, 75, 45), "OUTLW": (7, 7, 7),
    "OUTLL": (85, 75, 45), "RES01": (60, 66, 68), "RES02": (60, 66, 68),
    "RES03": (60, 66, 68), "BKAJ1": (7, 7, 7), "BKAJ2": (24, 26, 28),
}
NIGHT = {
    "NODTA": (30, 34, 36), "CURSR": (130, 70, 0), "CHBLK": (160, 160, 150),
    "CHGRD": (110, 115, 118), "CHGRF": (40, 44, 46), "CHRED": (150, 40, 50),
    "CHGRN": (50, 130, 40), "CHYLW": (140, 125, 35), "CHMGD": (130, 50, 130),
    "CHMGF": (60, 40, 70), "CHBRN": (60, 50, 25), "CHWHT": (130, 135, 135),
    "SCLBR": (130, 70, 0), "CHCOR": (130, 70, 0), "LITRD": (160, 40, 50),
    "LITGN": (50, 140, 40), "LITYW": (150, 135, 35), "ISDNG": (150, 55, 150),
    "DNGHL": (160, 40, 50), "TRFCD": (130, 50, 130), "TRFCF": (55, 35, 65),
    "LANDA": (42, 36, 20), "LANDF": (95, 70, 25), "CSTLN": (120, 125, 120),
    "SNDG1": (140, 145, 150), "SNDG2": (170, 170, 160), "DEPSC": (120, 125, 120),
    "DEPCN": (80, 85, 90), "DEPDW": (5, 7, 10), "DEPMD": (9, 15, 24),
    "DEPMS": (14, 24, 38), "DEPVS": (20, 34, 52), "DEPIT": (22, 38, 24),
    "RADHI": (50, 130, 40), "RADLO": (25, 70, 20), "ARPAT": (30, 90, 55),
    "NINFO": (130, 70, 0), "RESBL": (40, 70, 140), "ADINF": (100, 90, 30),
    "RESGR": (80, 85, 90), "SHIPS": (160, 160, 150), "PSTRK": (160, 160, 150),
    "SYTRK": (90, 95, 98), "PLRTE": (130, 35, 20), "APLRT": (130, 70, 0),
    "UINFD": (160, 160, 150), "UINFF": (90, 95, 98), "UIBCK": (5, 7, 10),
    "UIAFD": (20, 34, 52), "UINFR": (150, 40, 50), "UINFG": (50, 130, 40),
    "UINFO": (130, 70, 0), "UINFB": (40, 70, 140), "UINFM": (130, 50, 130),
    "UIBDR": (90, 95, 98), "UIAFF": (42, 36, 20), "OUTLW": (5, 5, 5),
    "OUTLL": (42, 36, 20), "RES01": (30, 34, 36), "RES02": (30, 34, 36),
    "RES03": (30, 34, 36), "BKAJ1": (7, 7, 7), "BKAJ2": (12, 13, 14),
}


def colour_table(name):
    if name == "DUSK":
        return dict(DUSK)
    if name == "NIGHT":
        return dict(NIGHT)
    out = {}
    for token, rgb in DAY.items():
        if name == "DAY_BLACKBACK":
            out[token] = (7, 7, 7) if token in ("UIBCK", "BKAJ2") else rgb
        elif name == "DAY_WHITEBACK":
            out[token] = (255, 255, 255) if token in ("CHWHT", "UIBCK", "DEPDW") else rgb
        else:
            out[token] = rgb
    return out

# ---------------------------------------------------------------- S-57 tables


def read_csv(path, encoding):
    with open(path, newline="", encoding=encoding) as f:
        rows = list(csv.reader(f))
    return rows[0], rows[1:]


def primitives(text):
    letters = set()
    for part in text.replace(";", " ").split():
        if part[:1] in ("P", "L", "A") and part != "N/A":
            letters.add(part[0])
    return letters

# Keys of section S57 that make classes visible (the program's own list).
SETTING_CLASSES = """DEPARE LNDARE COALNE DEPCNT _texto LAKARE LAKSHR UWTROC RIVERS $LINES $AREAS WRECKS
COSARE EXEZNE NATARE SEAARE FSHGRD RESARE FSHZNE TESARE CONZNE TSEZNE PRCARE DWRTPT TSSLPT TWRTPT RCTLPT
TSSCRS OFSPRD CTNARE SBDARE MIPARE BUAARE BRIDGE CBLSUB PIPSOL RCRTCL RIVBNK SLCONS STSLNE TSELNE TSSBND
ZEMCNT OBSTRN PRDINS BUISGL TOWERS BCNSPP BOYCAR BOYINB BOYSAW BOYSPP CTRPNT FOGSIG LIGHTS LITFLT LITVES
OFSPLF PILPNT PILBOP RADRFL RADSTA RTPBCN RDOSTA TOPMAR $COMPS _extgn SOUNDG LITHOU NAMFLO NAMFIX DRGARE
CANALS CBLARE FAIRWY ACHARE GATCON CANBNK NAVLNE RECTRC CHIMNY HRBFAC PYLONS WATTUR BCNCAR BCNISD BCNLAT
BCNSAW BOYLAT LITMOI MSTCON RDOCAL SISTAT SISTAW $CSYMB AIRARE BUIREL CGUSTA MONUMT HRBARE DMPGRD VEGARE
SNDWAV TIDEWY DIFFUS MORFAC CRANES FLASTK FORSTC MARCUL SMCFAC TNKCON WNDMIL WIMCON ACHBRT BOYISD DRYDOC
SILBUI DAMCON ROADPT CBLOHD RAILWY SLOTOP DISMAR LOKBSN TELPHC FLODOC RSCSTA LNDRGN FSHFAC CAUSWY RADRNG
LNDELV LOCMAG SLIPWY RMPARE FERYRT GRIDRN PIPARE WEDKLP M_SREL FLGSTF HULKES DSHAER LNDMRK SILTNK M_NPUB
M_NSYS M_QUAL MAGVAR CURENT DYKCON ADMARE DAYMAR ROADWY UNSARE DOCARE TS_PAD SLOGRD OSPARE ISTZNE PRDARE
TUNNEL M_SDAT PONTON BERTHS TS_FEB M_VDAT CTSARE M_CSCL RUNWAY RADDOM RETRFL PIPOHD VEGATN SPLARE""".split()

# Primitives of the setting classes gdal-data lacks.
EXTRA_PRIMITIVES = {"$AREAS": "A", "$LINES": "L", "$CSYMB": "P", "$COMPS": "P", "_texto": "P",
                    "_extgn": "P", "TS_PAD": "A", "TS_FEB": "PA"}

# Conditional procedures per class (all primitives of the class).
CS_CLASSES = {"DEPARE": "DEPARE01", "DRGARE": "DEPARE02", "DEPCNT": "DEPCNT02", "SOUNDG": "SOUNDG02",
              "LIGHTS": "LIGHTS05", "OBSTRN": "OBSTRN04", "UWTROC": "OBSTRN04", "WRECKS": "WRECKS02",
              "RESARE": "RESARE02", "TOPMAR": "TOPMAR01", "SLCONS": "SLCONS03", "M_QUAL": "DATCVR01",
              "COALNE": "QUAPOS01", "LNDARE": "QUAPOS01", "SBDARE": "SEABED01", "ACHARE": "RESTRN01",
              "ACHBRT": "RESTRN01", "CTNARE": "RESTRN01", "CBLARE": "RESTRN01", "PIPARE": "RESTRN01",
              "FSHZNE": "RESTRN01", "MIPARE": "RESTRN01", "M_COVR": "DATCVR01"}

# Area colours of the classes drawn as a plain fill (ours): land and what is
# built on it in the land colours, inland and enclosed water in the
# shallow-water blue, unsurveyed areas in the no-data grey.
AREA_FILLS = {"LNDARE": "LANDA", "BUAARE": "CHBRN", "BUISGL": "CHBRN", "PONTON": "CHBRN", "HULKES": "CHBRN",
              "FLODOC": "CHBRN", "CAUSWY": "CHBRN", "DAMCON": "CHBRN", "DYKCON": "CHBRN", "SILTNK": "CHBRN",
              "UNSARE": "NODTA", "LAKARE": "DEPVS", "RIVERS": "DEPVS", "CANALS": "DEPVS", "DOCARE": "DEPVS",
              "LOKBSN": "DEPVS"}

# Place names of areas, in the viewing group of geographic names.
AREA_NAMES = {a: ";TX(OBJNAM,1,2,3,'15110',0,0,CHBLK,26)" for a in ("SEAARE", "LNDRGN", "BUAARE", "LAKARE")}

# Texts of the important viewing group (below 20): clearances under bridges
# and the bearings of leading lines and tracks.
CLASS_TEXTS = {"BRIDGE": ";TE('clr %4.1lf','VERCLR',3,1,2,'15110',0,1,CHBLK,11)",
               "NAVLNE": ";TE('%03.0lf deg','ORIENT',3,1,2,'15110',0,1,CHBLK,11)",
               "RECTRC": ";TE('%03.0lf deg','ORIENT',3,1,2,'15110',0,1,CHBLK,11)"}

# Buoy and beacon shapes by category attribute values (checked against
# s57expectedinput.csv): class -> (attribute, {value: colour token}).
AID_CASES = {
    "BOYLAT": ("CATLAM", {1: "CHRED", 2: "CHGRN", 3: "CHRED", 4: "CHGRN"}),
    "BCNLAT": ("CATLAM", {1: "CHRED", 2: "CHGRN", 3: "CHRED", 4: "CHGRN"}),
    "BOYCAR": ("CATCAM", {1: "CHYLW", 2: "CHYLW", 3: "CHYLW", 4: "CHYLW"}),
    "BCNCAR": ("CATCAM", {1: "CHYLW", 2: "CHYLW", 3: "CHYLW", 4: "CHYLW"}),
    "BOYSPP": ("CATSPM", {9: "CHYLW", 15: "CHYLW", 27: "CHYLW"}),
    "BCNSPP": ("CATSPM", {9: "CHYLW", 15: "CHYLW", 27: "CHYLW"}),
    "BOYISD": ("BOYSHP", {1: "CHRED", 2: "CHRED", 4: "CHRED"}),
    "BOYSAW": ("BOYSHP", {1: "CHRED", 3: "CHRED", 4: "CHRED"}),
}

# Names the conditional procedures emit (symbols, complex lines, patterns).
PROC_SYMBOLS = """ACHARE02 ACHRES51 ACHRES61 ACHRES71 CTYARE51 CTYARE71 DANGER01 DANGER51 DANGER52 DANGER53
ENTRES51 ENTRES61 ENTRES71 FSHRES51 FSHRES71 INFARE51 ISODGR51 LIGHTS11 LIGHTS12 LIGHTS13 LIGHTS81 LIGHTS82
LITDEF11 LNDARE01 LOWACC01 LOWACC03 OBSTRN01 OBSTRN03 OBSTRN11 QUAPOS01 QUAPOS02 QUAPOS03 QUESMRK1
RESTRN51 RSRDEF51 TMARDEF1 TMARDEF2 TOPMAR02 TOPMAR04 TOPMAR05 TOPMAR06 TOPMAR07 TOPMAR08 TOPMAR10
TOPMAR12 TOPMAR13 TOPMAR14 TOPMAR16 TOPMAR17 TOPMAR18 TOPMAR22 TOPMAR24 TOPMAR25 TOPMAR26 TOPMAR27
TOPMAR28 TOPMAR30 TOPMAR32 TOPMAR33 TOPMAR34 TOPMAR36 TOPMAR65 TOPMAR85 TOPMAR86 TOPMAR87 TOPMAR88
TOPMAR89 UWTROC03 UWTROC04 WRECKS01 WRECKS04 WRECKS05 WRECKS07""".split()
# Symbols their rules turn (the light flares at 135 degrees): drawn from
# their vector, since a sheet picture is never turned.
TURNED_SYMBOLS = {"LIGHTS11", "LIGHTS12", "LIGHTS13", "LITDEF11"}
PROC_LINES = "CTYARE51 FSHRES51 HODATA01 LOWACC01 LOWACC21 LOWACC31 LOWACC41 RESARE51 ACHARE51".split()
PROC_PATTERNS = "CROSSX01 DRGARE01 FOULAR01 QUESMRK1V".split()


def sounding_names():
    names = []
    for prefix in ("SOUNDG", "SOUNDS"):
        for position in range(6):
            for digit in range(10):
                names.append(f"{prefix}{position}{digit}")
        names += [prefix + "A1", prefix + "B1", prefix + "C2"]
    return names

# ---------------------------------------------------------------- HPGL drawings


def hpgl_polygon(points, fill=True):
    p = points
    s = f"PU{p[0][0]},{p[0][1]};PM0;PD" + ",".join(f"{x},{y}" for x, y in p[1:] + [p[0]]) + ";PM2;"
    return s + ("FP;" if fill else "")


def hpgl_line(points):
    # One PD a point: the chart's interpreter draws a PD to its first pair only.
    p = points
    return f"PU{p[0][0]},{p[0][1]};" + "".join(f"PD{x},{y};" for x, y in p[1:])


def regular(n, r, cx, cy, phase=-math.pi / 2):
    return [(int(round(cx + r * math.cos(phase + 2 * math.pi * k / n))),
             int(round(cy + r * math.sin(phase + 2 * math.pi * k / n)))) for k in range(n)]

# 7-segment digit strokes in a 160 x 280 cell.
SEGMENTS = {"a": [(0, 0), (160, 0)], "b": [(160, 0), (160, 140)], "c": [(160, 140), (160, 280)],
            "d": [(0, 280), (160, 280)], "e": [(0, 140), (0, 280)], "f": [(0, 0), (0, 140)],
            "g": [(0, 140), (160, 140)]}
DIGIT_SEGMENTS = ["abcdef", "bc", "abged", "abgcd", "fgbc", "afgcd", "afgedc", "abc", "abcdefg", "abcdfg"]


class Drawing:
    """One symbol, line style or pattern: its HPGL, colours and box."""

    def __init__(self, name, pens, hpgl, box, pivot, description=""):
        self.name, self.pens, self.hpgl = name, pens, hpgl
        self.box, self.pivot, self.description = box, pivot, description  # box: x, y, w, h

    def colour_ref(self):
        return "".join(chr(ord("A") + i) + t for i, t in enumerate(self.pens))


def sounding_drawing(name):
    suffix = name[6:]
    # SOUNDS: at or above the safety depth, in the dark sounding colour.
    pen = "SNDG2" if name.startswith("SOUNDS") else "SNDG1"
    if suffix[0].isdigit():
        position, digit = int(suffix[0]), int(suffix[1])
        # Position 1 at the pivot's left, 2 further left, 0 and 4 right of it,
        # 3 furthest left; 5 the decimal, lower right.
        offset = {0: 40, 1: -200, 2: -440, 3: -680, 4: 280, 5: 40}[position]
        dy = 80 if position == 5 else 0
        body = "SPA;SW1;"
        for seg in DIGIT_SEGMENTS[digit]:
            (x0, y0), (x1, y1) = SEGMENTS[seg]
            f = 0.7 if position == 5 else 1.0
            body += hpgl_line([(int(offset + x0 * f), int(dy + y0 * f - 140)), (int(offset + x1 * f), int(dy + y1 * f - 140))])
        return Drawing(name, [pen], body, (-700, -150, 1150, 330), (0, 0), "sounding digit")
    if suffix == "A1":  # drying mark: a bar under the figure
        body = "SPA;SW1;" + hpgl_line([(-440, 180), (-40, 180)])
    elif suffix == "B1":  # swept: a bar over the figure
        body = "SPA;SW1;" + hpgl_line([(-440, -180), (160, -180)])
    else:  # C2 uncertain: a ring around the figure
        body = "SPA;SW1;PU-140,0;CI300;"
    return Drawing(name, [pen], body, (-460, -310, 620, 620), (0, 0), "sounding mark")


def disc(r, cx=0, cy=0):
    return hpgl_polygon(regular(24, r, cx, cy))


def dotted_ring(r, dashes=12):
    out = ""
    for k in range(dashes):
        a0 = 2 * math.pi * k / dashes
        a1 = a0 + math.pi / dashes
        out += hpgl_line([(int(round(r * math.cos(a0))), int(round(r * math.sin(a0)))),
                          (int(round(r * math.cos(a1))), int(round(r * math.sin(a1))))])
    return out


def wreck_hull(width):
    body = f"SW{width};" + hpgl_line([(-320, 0), (320, 0)])
    for x in (-160, 0, 160):
        body += hpgl_line([(x, -130), (x, 130)])
    return body


# Dangers, wrecks and rocks: one shape each, so that a glance tells them apart.
# name -> (pens, HPGL, half size); pen A first, B second.
DANGERS = {
    # isolated danger: a white disc, a magenta ring and cross
    "ISODGR51": (["ISDNG", "CHWHT"], "SPB;" + disc(300) + "SPA;SW2;PU0,0;CI300;"
                 + hpgl_line([(-200, -200), (200, 200)]) + hpgl_line([(-200, 200), (200, -200)]), 340),
    # underwater danger of known depth: ring over the very shallow blue
    "DANGER01": (["CHBLK", "DEPVS"], "SPB;" + disc(260) + "SPA;SW1;PU0,0;CI260;", 300),
    # danger within the safety contour: a dotted ring over the very shallow blue
    "DANGER51": (["CHBLK", "DEPVS"], "SPB;" + disc(260) + "SPA;SW2;" + dotted_ring(260), 300),
    # danger outside the safety contour: a grey dotted ring, no fill
    "DANGER52": (["CHGRD"], "SPA;SW1;" + dotted_ring(260), 300),
    # danger that covers and uncovers: a dotted ring over the intertidal green
    "DANGER53": (["CHBLK", "DEPIT"], "SPB;" + disc(260) + "SPA;SW2;" + dotted_ring(260), 300),
    # dangerous wreck: a bold hull with three masts
    "WRECKS01": (["CHBLK"], "SPA;" + wreck_hull(3), 360),
    # non-dangerous wreck of unknown depth: a thin grey hull
    "WRECKS04": (["CHGRD"], "SPA;" + wreck_hull(1), 360),
    # dangerous wreck of unknown depth: the hull inside a dotted ring
    "WRECKS05": (["CHBLK"], "SPA;" + wreck_hull(1) + "SW1;" + dotted_ring(380, 16), 420),
    # least depth unknown: a short broken hull
    "WRECKS07": (["CHBLK"], "SPA;SW2;" + hpgl_line([(-320, 0), (-80, 0)]) + hpgl_line([(80, 0), (320, 0)]), 360),
    # obstruction of unknown depth: a dotted ring round a dot
    "OBSTRN01": (["CHBLK"], "SPA;SW1;" + dotted_ring(260) + disc(50), 300),
    # obstruction that covers and uncovers: brown disc in a dotted ring
    "OBSTRN03": (["CHBLK", "CHBRN"], "SPB;" + disc(200) + "SPA;SW1;" + dotted_ring(260), 300),
    # obstruction above water: a brown square with a coast-line edge
    "OBSTRN11": (["CSTLN", "CHBRN"], "SPB;" + hpgl_polygon([(-200, -200), (200, -200), (200, 200), (-200, 200)])
                 + "SPA;SW1;" + hpgl_line([(-200, -200), (200, -200), (200, 200), (-200, 200), (-200, -200)]), 240),
    # rock awash: a cross with a dot in each quarter
    "UWTROC03": (["CHBLK"], "SPA;SW2;" + hpgl_line([(-260, 0), (260, 0)]) + hpgl_line([(0, -260), (0, 260)])
                 + "".join(disc(40, x, y) for x, y in ((-130, -130), (130, -130), (130, 130), (-130, 130))), 300),
    # rock that covers and uncovers: an eight-armed star
    "UWTROC04": (["CHBLK"], "SPA;SW2;" + hpgl_line([(-260, 0), (260, 0)]) + hpgl_line([(0, -260), (0, 260)])
                 + hpgl_line([(-180, -180), (180, 180)]) + hpgl_line([(-180, 180), (180, -180)]), 300),
    # rock or danger above water: a small brown islet
    "LNDARE01": (["CSTLN", "CHBRN"], "SPB;" + disc(160) + "SPA;SW1;PU0,0;CI160;", 200),
}


def danger_drawing(name):
    pens, body, half = DANGERS[name]
    return Drawing(name, pens, body, (-half, -half, 2 * half, 2 * half), (0, 0), "danger symbol " + name)


def class_drawing(name, token="CHBLK", fill="CHWHT"):
    """A point symbol, its shape chosen from the name."""
    stem = name[:6]
    h = sum(ord(c) * (i + 1) for i, c in enumerate(name))
    if name in DANGERS:
        return danger_drawing(name)
    if stem.startswith("BOY"):
        shape = [(-200, 0), (200, 0), (120, -360), (-120, -360)]
        fill = token if token != "CHBLK" else "CHGRD"
    elif stem.startswith("BCN") or stem in ("DAYMAR", "RTPBCN"):
        shape = [(-60, 0), (60, 0), (60, -480), (-60, -480)]
        fill = token if token != "CHBLK" else "CHBLK"
    elif stem.startswith("LIGHT") or stem.startswith("LIT"):
        shape = [(0, 0), (100, -500), (-100, -500)] if stem != "LITDEF" else regular(6, 220, 0, -220)
        fill = {"LIGHTS11": "LITRD", "LIGHTS12": "LITGN", "LIGHTS13": "LITYW"}.get(name, "CHMGD")
    elif stem.startswith("SOUND"):
        return sounding_drawing(name)
    elif stem.startswith("TOPMAR") or stem.startswith("TMARDE"):
        n = 3 + h % 5
        shape = regular(n, 160, 0, -300)
        fill = "CHBLK"
    elif stem.startswith("DANGER") or stem.startswith("ISODGR") or stem.startswith("UWTROC") \
            or stem.startswith("WRECKS") or stem.startswith("OBSTRN"):
        shape = regular(4 + h % 4, 260, 0, 0)
        fill = "DEPVS"
        token = "CHBLK"
    elif stem == "QUESMR":
        body = ("SPA;SW2;" + hpgl_line([(-150, -250), (-150, -350), (150, -350), (150, -100), (0, -100), (0, 100)])
                + "PU0,250;CI40;")
        return Drawing(name, ["CHMGD"], body, (-200, -400, 400, 700), (0, 0), "question mark")
    else:
        n = 3 + h % 6
        shape = regular(n, 200 + (h % 3) * 40, 0, 0, -math.pi / 2 + (h % 7) * 0.2)
        token = ["CHBLK", "CHMGD", "CHGRD", "LANDF", "TRFCD"][h % 5]
        fill = ["CHWHT", "CHMGF", "CHGRF", "LANDA", "TRFCF", "CHYLW"][h % 6]
    xs = [p[0] for p in shape]
    ys = [p[1] for p in shape]
    pad = 40
    box = (min(xs) - pad, min(ys) - pad, max(xs) - min(xs) + 2 * pad, max(ys) - min(ys) + 2 * pad)
    body = "SPB;" + hpgl_polygon(shape) + "SPA;SW1;" + hpgl_line(shape + [shape[0]]) + "PU0,0;CI30;"
    return Drawing(name, [token, fill], body, box, (0, 0), "point symbol " + name)


def framed(d):
    """The symbol moved into positive coordinates, its pivot inside its box:
    the renderer sizes a vector symbol's offscreen target from the box's far
    corner (four times box x plus width), so a box at negative coordinates
    leaves no room above or left of the pivot. The shift, the box's larger
    side, keeps room for any rotation."""
    bx, by, bw, bh = d.box
    o = max(bw, bh)
    out = []
    for inst in d.hpgl.split(";"):
        op, arg = inst[:2], inst[2:]
        if op in ("PU", "PD") and arg:
            nums = [int(v) for v in arg.split(",")]
            inst = op + ",".join(str(v + o) for v in nums)
        out.append(inst)
    return Drawing(d.name, d.pens, ";".join(out), (bx + o, by + o, bw, bh), (d.pivot[0] + o, d.pivot[1] + o),
                   d.description)


def line_style(name, token):
    h = sum(ord(c) for c in name)
    dash = 200 + (h % 4) * 100
    body = "SPA;SW1;" + hpgl_line([(0, 0), (dash, 0)]) + hpgl_line([(dash + 100, -100), (dash + 200, 0)])
    return Drawing(name, [token], body, (0, -120, dash + 300, 240), (0, 0), "line style " + name)


def pattern(name, token):
    h = sum(ord(c) for c in name)
    if name.startswith("QUESMRK"):
        return Drawing(name, ["CHMGD"], "SPA;SW1;" + hpgl_line([(100, 100), (300, 100), (300, 250), (200, 250), (200, 350)])
                       + "PU200,420;CI20;", (50, 50, 300, 420), (200, 200), "pattern " + name)
    body = "SPA;SW1;" + hpgl_line([(0, 0), (300, 300)]) + hpgl_line([(0, 300), (300, 0)]) if h % 2 \
        else "SPA;SW1;PU150,150;CI" + str(60 + h % 60) + ";"
    return Drawing(name, [token], body, (0, 0, 300, 300), (150, 150), "pattern " + name)

# ---------------------------------------------------------------- rasterising


def rasterise(drawing, colours):
    """The drawing's bitmap: an ARGB32 surface of the box at 32 units a pixel."""
    bx, by, bw, bh = drawing.box
    w = max(1, int(math.ceil(bw / UNITS_PER_PIXEL)))
    h = max(1, int(math.ceil(bh / UNITS_PER_PIXEL)))
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    cr = cairo.Context(surface)
    cr.set_antialias(cairo.ANTIALIAS_NONE)
    pen = (0, 0, 0)
    width = 1
    pos = (0, 0)
    polygon = None
    last_polygon = None

    def px(x, y):
        return ((x - bx) / UNITS_PER_PIXEL, (y - by) / UNITS_PER_PIXEL)

    for inst in drawing.hpgl.split(";"):
        if len(inst) < 2:
            continue
        op, arg = inst[:2], inst[2:]
        nums = [int(v) for v in arg.split(",") if v.strip().lstrip("-").isdigit()]
        if op == "SP":
            token = drawing.pens[ord(arg[0]) - ord("A")]
            pen = colours[token]
        elif op == "SW":
            width = max(1, nums[0] if nums else 1)
        elif op == "PU" and len(nums) >= 2:
            pos = (nums[0], nums[1])
        elif op == "PD":
            pts = list(zip(nums[0::2], nums[1::2]))
            if polygon is not None:
                polygon += pts
            else:
                cr.set_source_rgb(pen[0] / 255, pen[1] / 255, pen[2] / 255)
                cr.set_line_width(width)
                cr.move_to(*px(*pos))
                for p in pts:
                    cr.line_to(*px(*p))
                cr.stroke()
            if pts:
                pos = pts[-1]
        elif op == "CI" and nums:
            cr.set_source_rgb(pen[0] / 255, pen[1] / 255, pen[2] / 255)
            cr.set_line_width(width)
            cr.new_path()
            cr.arc(*px(*pos), nums[0] / UNITS_PER_PIXEL, 0, 2 * math.pi)
            cr.stroke()
        elif op == "PM":
            if nums and nums[0] == 0:
                polygon = [pos]
            else:
                last_polygon, polygon = polygon, None
        elif op == "FP" and last_polygon:
            cr.set_source_rgb(pen[0] / 255, pen[1] / 255, pen[2] / 255)
            cr.move_to(*px(*last_polygon[0]))
            for p in last_polygon[1:]:
                cr.line_to(*px(*p))
            cr.close_path()
            cr.fill()
    surface.flush()
    return surface

# ---------------------------------------------------------------- the library


def build(enc):
    _, classes = read_csv(os.path.join(enc, "s57objectclasses.csv"), "latin-1")
    _, attributes = read_csv(os.path.join(enc, "s57attributes.csv"), "latin-1")
    _, expected = read_csv(os.path.join(enc, "s57expectedinput.csv"), "latin-1")
    attribute_code = {row[2]: row[0] for row in attributes if len(row) > 2}
    allowed = {(row[0], row[1]) for row in expected if len(row) > 1}
    class_prims = [(row[2], primitives(row[7])) for row in classes if len(row) > 7 and row[2]]
    known = {a for a, _ in class_prims}
    for acronym in SETTING_CLASSES:
        if acronym not in known:
            class_prims.append((acronym, set(EXTRA_PRIMITIVES.get(acronym, "PLA"))))
    # A class without primitives (meta data, collections) still gets every kind.
    class_prims = [(a, p or {"P", "L", "A"}) for a, p in class_prims]

    symbols, lines, patterns_ = {}, {}, {}
    lookups = []

    def add_symbol(name, token="CHBLK"):
        if name not in symbols:
            symbols[name] = framed(class_drawing(name, token))
        return name

    def lookup(acronym, geometry, table, instruction, attcs=(), category="Standard", prio="Point Symbol"):
        instruction += CLASS_TEXTS.get(acronym, "")
        lookups.append({"name": acronym, "type": geometry, "table": table, "inst": instruction,
                        "attc": list(attcs), "cat": category, "prio": prio})

    for acronym, prims in class_prims:
        cs = CS_CLASSES.get(acronym)
        meta = acronym.startswith("M_") or acronym.startswith("C_")
        category = "Displaybase" if acronym in ("DEPARE", "LNDARE", "COALNE", "DEPCNT", "SOUNDG") \
            else ("Other" if meta else "Standard")
        if "P" in prims:
            sym = add_symbol(acronym[:6] + "01")
            # Buoys and beacons carry their name, one body size right of the
            # symbol, in the viewing group of other texts.
            name = ";TX(OBJNAM,3,2,3,'15110',1,0,CHBLK,21)" if acronym[:3] in ("BOY", "BCN") else ""
            inst = f"CS({cs})" if cs else f"SY({sym}){name}"
            if cs == "QUAPOS01":  # the class's own symbol, then the quality mark
                inst = f"SY({sym});CS({cs})"
            for table in ("Simplified", "Paper"):
                lookup(acronym, "Point", table, inst, category=category, prio="Point Symbol")
            if acronym in AID_CASES:
                attribute, cases = AID_CASES[acronym]
                code = attribute_code[attribute]
                for value, token in cases.items():
                    if (code, str(value)) not in allowed:
                        sys.exit(f"{acronym}: {attribute}{value} is no expected input")
                    sym = add_symbol(f"{acronym[:4]}{attribute[3:5]}{value:02d}"[:8], token)
                    for table in ("Simplified", "Paper"):
                        lookup(acronym, "Point", table, f"SY({sym}){name}", [f"{attribute}{value}"], category,
                               "Point Symbol")
        if "L" in prims:
            token = "CSTLN" if acronym in ("COALNE", "SLCONS", "LNDARE") else "CHGRD"
            inst = f"LS(SOLD,1,{token})" + (f";CS({cs})" if cs else "")
            lookup(acronym, "Line", "Lines", inst, category=category, prio="Line Symbol")
        if "A" in prims:
            fill = AREA_FILLS.get(acronym)
            if acronym in ("DEPARE", "DRGARE"):
                fill = "DEPIT"  # the procedure picks the band
            base = f"AC({fill})" if fill else "LS(DASH,1,CHGRD)"
            # A procedure that colours the area stands alone; one about the
            # position quality of the edges follows the fill.
            colouring = cs in ("DEPARE01", "DEPARE02", "OBSTRN04", "WRECKS02", "RESARE02", "RESTRN01", "DATCVR01",
                               "SLCONS03", "SEABED01")
            for table, edge in (("Plain", "LS(SOLD,1,CHGRD)"), ("Symbolized", "LC(RESARE51)")):
                if cs and colouring:
                    inst = f"CS({cs})"
                elif fill:
                    inst = base
                else:
                    inst = f"CS({cs})" if cs else edge
                inst += AREA_NAMES.get(acronym, "")
                lookup(acronym, "Area", table, inst, category=category, prio="Area 1" if fill else "Area Symbol")

    # A new object that carries its own instruction text (SYMINS) is drawn
    # by it; one without keeps the class's rows above.
    for geometry, tables, prio in (("Point", ("Simplified", "Paper"), "Point Symbol"), ("Line", ("Lines",), "Line Symbol"),
                                   ("Area", ("Plain", "Symbolized"), "Area Symbol")):
        for table in tables:
            lookup("NEWOBJ", geometry, table, "CS(SYMINS01)", ["SYMINS "], "Standard", prio)

    lookup("SAFECN", "Line", "Plain", "LS(SOLD,2,DEPSC)", category="Displaybase", prio="Hazards")
    lookup("SAFECD", "Line", "Plain", "LS(DASH,2,DEPSC)", category="Displaybase", prio="Hazards")

    for name in PROC_SYMBOLS + sounding_names():
        add_symbol(name)
    for name in PROC_LINES:
        lines[name] = line_style(name, "CHMGD")
    for name in PROC_PATTERNS:
        patterns_[name] = pattern(name, "CHGRD")
    return lookups, symbols, lines, patterns_


def place(drawings):
    """Shelf packing of the bitmaps into the sheet; name -> (x, y, w, h)."""
    where = {}
    x = y = shelf = 0
    for d in drawings:
        w = max(1, int(math.ceil(d.box[2] / UNITS_PER_PIXEL)))
        h = max(1, int(math.ceil(d.box[3] / UNITS_PER_PIXEL)))
        if x + w > SHEET_W:
            x, y, shelf = 0, y + shelf + 2, 0
        if y + h > SHEET_H:
            sys.exit("the raster sheet is full")
        where[d.name] = (x, y, w, h)
        x += w + 2
        shelf = max(shelf, h)
    return where


def geometry_xml(tag, d, where=None, in_pixels=False):
    bx, by, bw, bh = d.box
    px_, py_ = d.pivot
    if in_pixels:
        x, y, w, h = where
        return (f'<{tag} width="{w}" height="{h}"><distance min="0" max="0"/>'
                f'<pivot x="{(px_ - bx) // UNITS_PER_PIXEL}" y="{(py_ - by) // UNITS_PER_PIXEL}"/>'
                f'<origin x="0" y="0"/><graphics-location x="{x}" y="{y}"/></{tag}>')
    return (f'<{tag} width="{bw}" height="{bh}"><distance min="0" max="0"/>'
            f'<pivot x="{px_}" y="{py_}"/><origin x="{bx}" y="{by}"/>')


def write_xml(path, lookups, symbols, lines, patterns_, where):
    out = ['<?xml version="1.0" encoding="UTF-8"?>', "<chartsymbols>", "<color-tables>"]
    for name, sheet in TABLES:
        out.append(f'<color-table name="{name}"><graphics-file name="{sheet}"/>')
        for token, (r, g, b) in colour_table(name).items():
            out.append(f'<color name="{token}" r="{r}" g="{g}" b="{b}"/>')
        out.append("</color-table>")
    out.append("</color-tables>")
    out.append("<lookups>")
    for i, lu in enumerate(lookups):
        out.append(f'<lookup id="{i}" RCID="{30000 + i}" name={quoteattr(lu["name"])}>'
                   f'<type>{lu["type"]}</type><disp-prio>{lu["prio"]}</disp-prio>'
                   f'<radar-prio>Suppressed</radar-prio><table-name>{lu["table"]}</table-name>'
                   + "".join(f'<attrib-code index="{k}">{escape(a)}</attrib-code>' for k, a in enumerate(lu["attc"]))
                   + f'<instruction>{escape(lu["inst"])}</instruction><display-cat>{lu["cat"]}</display-cat>'
                   f'<comment>{10000 + i}</comment></lookup>')
    out.append("</lookups>")
    out.append("<line-styles>")
    for i, d in enumerate(lines.values()):
        out.append(f'<line-style RCID="{20000 + i}"><name>{d.name}</name>'
                   + geometry_xml("vector", d) + "</vector>"
                   + f'<description>{escape(d.description)}</description><HPGL>{d.hpgl}</HPGL>'
                   f'<color-ref>{d.colour_ref()}</color-ref></line-style>')
    out.append("</line-styles>")
    out.append("<patterns>")
    for i, d in enumerate(patterns_.values()):
        out.append(f'<pattern RCID="{21000 + i}"><name>{d.name}</name><definition>V</definition>'
                   f'<filltype>S</filltype><spacing>C</spacing>'
                   + geometry_xml("vector", d) + "</vector>"
                   + geometry_xml("bitmap", d, where[d.name], True)
                   + f'<description>{escape(d.description)}</description><HPGL>{d.hpgl}</HPGL>'
                   f'<color-ref>{d.colour_ref()}</color-ref></pattern>')
    out.append("</patterns>")
    out.append("<symbols>")
    for i, d in enumerate(symbols.values()):
        out.append(f'<symbol RCID="{22000 + i}"><name>{d.name}</name>'
                   f'<description>{escape(d.description)}</description>'
                   + geometry_xml("bitmap", d, where[d.name], True)
                   + f'<color-ref>{d.colour_ref()}</color-ref>'
                   + geometry_xml("vector", d) + f"<HPGL>{d.hpgl}</HPGL></vector>"
                   + "<definition>V</definition>"
                   + ("<prefer-bitmap>no</prefer-bitmap>" if d.name in TURNED_SYMBOLS else "") + "</symbol>")
    out.append("</symbols>")
    out.append("</chartsymbols>")
    tmp = path + ".part"
    with open(tmp, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(out) + "\n")
    os.replace(tmp, path)


def write_sheet(path, table, drawings, where):
    colours = colour_table(table)
    sheet = cairo.ImageSurface(cairo.FORMAT_ARGB32, SHEET_W, SHEET_H)
    cr = cairo.Context(sheet)
    for d in drawings:
        x, y, _, _ = where[d.name]
        cr.set_source_surface(rasterise(d, colours), x, y)
        cr.paint()
    sheet.flush()
    tmp = path + ".part"
    sheet.write_to_png(tmp)
    os.replace(tmp, path)


# ---------------------------------------------------------------- DAI file

# Linear RGB from CIE XYZ as the DAI reader converts; we write the inverse.
RGB_FROM_XYZ = [[3.4561267605633805, -1.5720422535211267, -0.5368309859154929],
                [-0.9505069930069933, 1.8397027972027975, 0.04075174825174828],
                [0.05858231707317086, -0.19751524390243913, 0.9229115853658537]]


def invert3(m):
    a, b, c = m[0]
    d, e, f = m[1]
    g, h, i = m[2]
    det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g)
    return [[(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det],
            [(f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det],
            [(d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det]]


XYZ_FROM_RGB = invert3(RGB_FROM_XYZ)


def cie(rgb):
    """x, y, L whose conversion by the DAI reader gives back the bytes."""
    lin = [0.0 if c == 0 else 100.0 * ((c + 0.5) / 255.0) ** 2.2 for c in rgb]
    X, Y, Z = (sum(XYZ_FROM_RGB[r][k] * lin[k] for k in range(3)) for r in range(3))
    total = X + Y + Z
    if total <= 0:
        return 0.0, 0.0, 0.0
    return X / total, Y / total, Y


def dai_line(tag, data):
    return f"{tag}{len(data):05d}{data}\n"


def dai_text(tag, text, width=480):
    chunks = [text[i:i + width] for i in range(0, len(text), width)] or [""]
    return "".join(dai_line(tag, chunk + "\x1f") for chunk in chunks)


def write_dai(path, lookups, symbols, lines, patterns_):
    out = [dai_line("0001", "    0\x1f"), dai_line("LBID", "Corvane S-52 library\x1f"), "****\n"]
    rid = 1

    def record(body):
        nonlocal rid
        out.append(dai_line("0001", f"{rid:5d}\x1f") + body + "****\n")
        rid += 1

    for name, _ in TABLES:
        body = dai_line("COLS", f"CS{rid:05d}NIL{name}\x1f")
        for token, rgb in colour_table(name).items():
            x, y, L = cie(rgb)
            body += dai_line("CCIE", f"{token}{x:.6f} {y:.6f} {L:.6f}\x1f")
        record(body)
    kind = {"Simplified": "L", "Paper": "R", "Lines": "S", "Plain": "N", "Symbolized": "O"}
    prio = {"Group 1": "1", "Area 1": "2", "Area 2": "3", "Point Symbol": "4", "Line Symbol": "5",
            "Area Symbol": "6", "Routing": "7", "Hazards": "8", "Mariners": "9"}
    for i, lu in enumerate(lookups):
        body = dai_line("LUPT", f"LU{30000 + i:05d}NIL{lu['name'][:6]:<6}{lu['type'][0]}0000"
                                f"{prio.get(lu['prio'], '0')}S    {kind[lu['table']]}\x1f")
        body += dai_line("ATTC", "".join(a + "\x1f" for a in lu["attc"]) if lu["attc"] else "\x1f")
        body += dai_line("INST", lu["inst"] + "\x1f")
        body += dai_line("DISC", lu["cat"].upper() + "\x1f")
        body += dai_line("LUCM", f"{10000 + i}\x1f")
        record(body)

    def box(d):
        bx, by, bw, bh = d.box
        return "".join(f"{v:05d}" for v in (d.pivot[0], d.pivot[1], bw, bh, bx, by))

    for i, d in enumerate(lines.values()):
        record(dai_line("LNST", f"LS{20000 + i:05d}NIL\x1f") + dai_line("LIND", f"{d.name:<8}{box(d)}\x1f")
               + dai_text("LXPO", d.description) + dai_text("LCRF", d.colour_ref()) + dai_text("LVCT", d.hpgl))
    for i, d in enumerate(patterns_.values()):
        record(dai_line("PATT", f"PT{21000 + i:05d}NIL\x1f")
               + dai_line("PATD", f"{d.name[:8]:<8}VSTGCON{0:05d}{0:05d}{box(d)}\x1f")
               + dai_text("PXPO", d.description) + dai_text("PCRF", d.colour_ref()) + dai_text("PVCT", d.hpgl))
    for i, d in enumerate(symbols.values()):
        record(dai_line("SYMB", f"SY{22000 + i:05d}NIL\x1f") + dai_line("SYMD", f"{d.name:<8}V{box(d)}\x1f")
               + dai_text("SXPO", d.description) + dai_text("SCRF", d.colour_ref()) + dai_text("SVCT", d.hpgl))
    tmp = path + ".part"
    with open(tmp, "w", encoding="latin-1", newline="\n") as f:
        f.write("".join(out))
    os.replace(tmp, path)


def library(enc):
    lookups, symbols, lines, patterns_ = build(enc)
    drawings = list(patterns_.values()) + list(symbols.values())
    return lookups, symbols, lines, patterns_, drawings, place(drawings)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--enc", default=os.path.join(ROOT, "Data", "Enc"),
                        help="folder with the S-57 tables; the library is written there")
    parser.add_argument("--out", help="output folder (default: the Enc folder)")
    args = parser.parse_args()
    out = args.out or args.enc
    lookups, symbols, lines, patterns_, drawings, where = library(args.enc)
    write_xml(os.path.join(out, "chartsymbols.xml"), lookups, symbols, lines, patterns_, where)
    for sheet, table in SHEETS:
        write_sheet(os.path.join(out, sheet), table, drawings, where)
    write_dai(os.path.join(out, "S52RAZDS.RLE"), lookups, symbols, lines, patterns_)
    print(f"{len(lookups)} look-ups, {len(symbols)} symbols, {len(lines)} line styles, "
          f"{len(patterns_)} patterns")


if __name__ == "__main__":
    main()
