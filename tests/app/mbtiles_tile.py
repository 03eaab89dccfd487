#!/usr/bin/python3
"""One tile of an MBTiles package as its image decodes (PIL).

Arguments: package, zoom, column, row counted from the north, output file.
Writes the tile's pixels as width x height x 3 bytes (red, green, blue),
after a line "W H"; nothing when the package holds no such tile.
"""
import io
import sqlite3
import sys

from PIL import Image

package, z, x, y, out = sys.argv[1], *map(int, sys.argv[2:5]), sys.argv[5]
db = sqlite3.connect("file:" + package + "?mode=ro", uri=True)
row = db.execute("select tile_data from tiles where zoom_level=? and tile_column=? and tile_row=?",
                 (z, x, (1 << z) - 1 - y)).fetchone()
if row is not None:
    image = Image.open(io.BytesIO(row[0])).convert("RGB")
    with open(out, "wb") as f:
        f.write(b"%d %d\n" % image.size)
        f.write(image.tobytes())
