#!/usr/bin/python3
"""One web-map tile's area of an MBTiles package as GDAL draws it.

Arguments: package, zoom, column, row counted from the north, output file.
GDAL's MBTiles driver places the package in Web Mercator; the tile's
square (EPSG:3857) is cut from it at 256 x 256 pixels, from the overview
of that zoom. Writes "256 256" and a line end, then 256 x 256 x 4 bytes
(red, green, blue, alpha: 0 where the package has nothing); nothing when
the tile's square holds no pixel of the package.
"""
import sys

from osgeo import gdal

gdal.UseExceptions()
package, z, x, y, out = sys.argv[1], *map(int, sys.argv[2:5]), sys.argv[5]
half = 20037508.342789244
size = 2 * half / (1 << z)
west, north = -half + x * size, half - y * size
ds = gdal.Open(package)
if ds.RasterCount < 3:
    sys.exit(0)
tile = gdal.Translate("", ds, format="MEM", projWin=[west, north, west + size, north - size], width=256,
                      height=256, resampleAlg="bilinear")
bands = [tile.GetRasterBand(b + 1).ReadRaster() for b in range(tile.RasterCount)]
if len(bands) == 3:
    bands.append(b"\xff" * (256 * 256))
if not any(bands[3]):
    sys.exit(0)
with open(out, "wb") as f:
    f.write(b"256 256\n")
    f.write(bytes(v for px in zip(*bands[:4]) for v in px))
