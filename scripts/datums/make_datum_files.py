#!/usr/bin/python3
"""Writes the chart library's datum files into Data/ from proj-data's
proj.db (EPSG's ellipsoids and three-parameter shifts to WGS 84):

  DATUM.DAT    name,ellipsoid number,dx,dy,dz,second name,n1,n2,n3,n4
  ELLIPS.DAT   name,number,a,inverse flattening
  ELLIPS2.DAT  name in 30 columns, code, a, b, inverse flattening
  3_param.DAT  code "name" ellipsoid code dx 0 dy 0 dz 0 0 0 0 0

Numbers are EPSG codes; shifts are rounded to whole metres.
Usage: make_datum_files.py [OUT_FOLDER] [PROJ_DB]
"""
import os
import sqlite3
import sys

ELLIPSOIDS = """
SELECT code, name, semi_major_axis, inv_flattening, semi_minor_axis FROM ellipsoid
WHERE auth_name = 'EPSG' AND deprecated = 0 AND celestial_body_code = 'EARTH' AND uom_code = 9001
ORDER BY CAST(code AS INTEGER)"""

# One geocentric-translation shift to WGS 84 per datum: the lowest code.
SHIFTS = """
SELECT MIN(CAST(h.code AS INTEGER)), d.code, d.name, d.ellipsoid_code, h.tx, h.ty, h.tz
FROM helmert_transformation_table h
JOIN geodetic_crs c ON c.auth_name = h.source_crs_auth_name AND c.code = h.source_crs_code
JOIN geodetic_datum d ON d.auth_name = c.datum_auth_name AND d.code = c.datum_code
WHERE h.auth_name = 'EPSG' AND h.deprecated = 0 AND h.method_code = 9603
  AND h.target_crs_auth_name = 'EPSG' AND h.target_crs_code = 4326
  AND h.translation_uom_code = 9001 AND d.deprecated = 0 AND d.ellipsoid_auth_name = 'EPSG'
GROUP BY d.code ORDER BY CAST(d.code AS INTEGER)"""


def clean(name):
    return name.replace('"', "'").replace("\n", " ")


def write(path, lines):
    tmp = path + ".part"
    with open(tmp, "w", encoding="latin-1", errors="replace") as f:
        f.writelines(line + "\n" for line in lines)
    os.replace(tmp, path)


def main(argv):
    out = argv[0] if argv else os.path.join(os.path.dirname(__file__), "..", "..", "Data")
    db = argv[1] if len(argv) > 1 else "/usr/share/proj/proj.db"
    con = sqlite3.connect("file:%s?mode=ro" % db, uri=True)
    ellipsoids = {}
    ellips, ellips2 = [], []
    for code, name, a, invf, b in con.execute(ELLIPSOIDS):
        if invf is None or invf == 0:
            if b is None or b >= a:
                continue  # a sphere has no inverse flattening
            invf = a / (a - b)
        b = a * (1 - 1 / invf)
        ellipsoids[str(code)] = name
        ellips.append('"%s",%s,%.3f,%.9f' % (clean(name), code, a, invf))
        ellips2.append("%-30.30s E%s %.3f %.4f %.9f" % (clean(name), code, a, b, invf))
    # WGS 84 itself first, so that its numbers find a named datum.
    datums = ['"WGS 84",7030,0,0,0,"EPSG:6326",0,6326,0,0']
    params = ['D6326 "World Geodetic System 1984" E7030 0 0 0 0 0 0 0 0 0 0']
    for tcode, dcode, name, ecode, tx, ty, tz in con.execute(SHIFTS):
        if str(ecode) not in ellipsoids:
            continue
        dx, dy, dz = (int(round(v)) for v in (tx, ty, tz))
        datums.append('"%s",%s,%d,%d,%d,"EPSG:%s",%s,%s,0,0' % (clean(name), ecode, dx, dy, dz, tcode, tcode, dcode))
        params.append('D%s "%s" E%s %d 0 %d 0 %d 0 0 0 0 0' % (dcode, clean(name), ecode, dx, dy, dz))
    os.makedirs(out, exist_ok=True)
    write(os.path.join(out, "ELLIPS.DAT"), ellips)
    write(os.path.join(out, "ELLIPS2.DAT"), ellips2)
    write(os.path.join(out, "DATUM.DAT"), datums)
    write(os.path.join(out, "3_param.DAT"), params)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
