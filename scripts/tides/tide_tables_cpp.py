#!/usr/bin/env python3
"""Turns the tide table CSV files into C++ constant data.

usage: tide_tables_cpp.py ReferencePorts.csv TideStations.csv out.cpp

Checks every row on the way: rows numbered 0, 1, 2... in order, names of
the allowed characters and distinct across both tables, amplitudes never
negative, phases 0 to 360, a zero amplitude with a zero phase. A bad row
stops the build with its file and row.
"""
import csv
import re
import sys

COLUMNS = ["Sa", "K1", "O1", "Q1", "M2", "N2", "S2", "MN4", "M4", "MS4"]
NAME = re.compile(r"^[A-Z12 ',\-.:()]+$")


def fail(path, row, text):
    sys.exit(f"{path}: row {row}: {text}")


def read(path, count):
    rows = []
    with open(path, newline="", encoding="ascii") as f:
        for n, r in enumerate(csv.DictReader(f)):
            if int(r["Row"]) != n:
                fail(path, n, "rows must be numbered in order")
            name = r["Name"]
            if not NAME.match(name):
                fail(path, n, f"name {name!r} holds a character outside the table's set")
            amps = [int(r["A_" + c]) for c in COLUMNS]
            phases = [int(r["G_" + c]) for c in COLUMNS]
            for c, a, g in zip(COLUMNS, amps, phases):
                if a < 0 or not 0 <= g <= 360 or (a == 0 and g != 0):
                    fail(path, n, f"{c}: amplitude {a}, phase {g}")
            has = r["Constants"] == "1"
            rows.append((name, int(r["Z0"]), amps, phases, r["Latitude"], r["Longitude"],
                         int(r["UtcOffset"]), has))
    if len(rows) != count:
        fail(path, len(rows), f"{count} rows expected")
    return rows


def literal(name):
    return '"' + name.replace("\\", "\\\\").replace('"', '\\"') + '"'


def number(text):
    v = float(text)
    return f"{text}f" if "." in text else f"{v:.1f}f"


def table(out, symbol, count_symbol, rows):
    out.write(f"const TideTableRecord {symbol}[] = {{\n")
    for name, z0, amps, phases, lat, lon, off, has in rows:
        out.write(f"    {{{literal(name)}, {z0}, {{{', '.join(map(str, amps))}}}, "
                  f"{{{', '.join(map(str, phases))}}}, {number(lat)}, {number(lon)}, {off}, "
                  f"{'true' if has else 'false'}}},\n")
    out.write("};\n")
    out.write(f"const std::int16_t {count_symbol} = {len(rows)};\n\n")


def main():
    ports_csv, stations_csv, out_path = sys.argv[1:4]
    ports = read(ports_csv, 19)
    stations = read(stations_csv, 1053)
    names = [r[0] for r in ports + stations]
    if len(set(names)) != len(names):
        sys.exit("tide tables: a name occurs twice")
    with open(out_path, "w", encoding="ascii") as out:
        out.write("// Generated from Data/TideTables/*.csv by scripts/tides/tide_tables_cpp.py.\n")
        out.write('#include "tides/TideTableRecord.h"\n\n')
        table(out, "ReferencePortTable", "ReferencePortCount", ports)
        table(out, "TideStationTable", "TideStationCount", stations)


if __name__ == "__main__":
    main()
