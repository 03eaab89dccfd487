"""The map view of a program run: Mercator pixels of `zoom` per degree of
longitude, offset by (trans_x, trans_y), as the program's Config.ini keys
give them."""
import math


class View:
    def __init__(self, zoom, trans_x, trans_y):
        self.zoom, self.trans_x, self.trans_y = zoom, trans_x, trans_y

    def pixel(self, lon, lat):
        merc = math.log(math.tan(math.pi / 4 + math.radians(lat) / 2)) * 180 / math.pi
        return self.trans_x + lon * self.zoom, self.trans_y - merc * self.zoom

    def lonlat(self, x, y):
        lon = (x - self.trans_x) / self.zoom
        lat = math.degrees(2 * math.atan(math.exp(-(y - self.trans_y) / self.zoom * math.pi / 180)) - math.pi / 2)
        return lon, lat
