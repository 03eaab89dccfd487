#!/usr/bin/python3
"""Takes the manuals' pictures from the running program.

Each scene starts the built Corvane (build/Corvane, or CORVANE_BINARY) on a
virtual display (Xvfb) with a fresh home of its own, on the shipped Data/
folder and on files this script writes itself (a GRIB file written with
ecCodes' grib_filter, an MBTiles package written by GDAL), drives it with xdotool as a user
would and keeps a screenshot (ImageMagick's import) in scripts/docs/pictures/.
made.txt there records what the pictures were taken from, so that a test
can tell when they are older than this script.
Run: python3 scripts/docs/make_pictures.py [scene ...]   (about two minutes)
"""
import hashlib
import math
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import Image

ROOT = pathlib.Path(__file__).resolve().parents[2]
OUT = ROOT / 'scripts' / 'docs' / 'pictures'
BINARY = pathlib.Path(os.environ.get('CORVANE_BINARY', ROOT / 'build' / 'Corvane'))
SAMPLE = '/usr/share/eccodes/samples/regular_ll_sfc_grib2.tmpl'
# The window's place on the 1600 x 1000 screen.
WX, WY, WW, WH = 100, 60, 1200, 800
WIDTH = 1000  # pixels of a kept picture, at most


def mercator(lat):
    return math.degrees(math.log(math.tan(math.pi / 4 + math.radians(lat) / 2)))


def view(lon, lat, zoom):
    """[Map] keys that put (lon, lat) at the middle of the map."""
    return '[Map]\nZoom=%g\nTransX=%.6f\nTransY=%.6f\n' % (zoom, 600 - lon * zoom, 400 + mercator(lat) * zoom)


class Display:
    def __enter__(self):
        read, write = os.pipe()
        self.server = subprocess.Popen(['Xvfb', '-displayfd', str(write), '-screen', '0', '1600x1000x24',
                                        '-nolisten', 'tcp', '-noreset'], pass_fds=[write],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            self.name = ':' + f.readline().strip()
        return self

    def __exit__(self, *exc):
        self.server.terminate()
        self.server.wait()


class Run:
    """One start of the program on its own home."""

    def __init__(self, display, config=None, files=None):
        self.display = display
        self.home = pathlib.Path(tempfile.mkdtemp(prefix='corvane-pictures-'))
        self.data = self.home / 'Documents' / 'Corvane'
        # The finer coastline levels scripts/run builds (scripts/build-coastlines);
        # the coarsest stands in for those not built.
        (self.data / 'Gshhs').mkdir(parents=True)
        for level in 'ihf':
            built = ROOT / 'Data' / 'Gshhs' / ('poly-%s-1.dat' % level)
            os.symlink(built if built.exists() else ROOT / 'Data' / 'Gshhs' / 'poly-c-1.dat',
                       self.data / 'Gshhs' / built.name)
        if config is not None:  # a later run: its settings and boat files
            (self.data / 'Config').mkdir(parents=True)
            (self.data / 'Config' / 'Config.ini').write_text('[Version]\nFirstOpening=0\nLog=1\n' + config)
            for sub in ('Polars', 'Sails'):
                shutil.copytree(ROOT / 'Data' / sub, self.data / sub)
            (self.data / 'Config' / 'Define.ini').write_text('')
        for name, writer in (files or {}).items():
            target = self.data / name
            target.parent.mkdir(parents=True, exist_ok=True)
            writer(target)
        env = {'HOME': str(self.home), 'DISPLAY': display.name, 'PATH': '/usr/bin:/bin',
               'GSETTINGS_BACKEND': 'memory', 'NO_AT_BRIDGE': '1', 'LANG': 'en_GB.UTF-8'}
        self.output = open(self.home / 'output.txt', 'w')
        self.process = subprocess.Popen([str(BINARY)], cwd=ROOT, env=env, stdout=self.output,
                                        stderr=subprocess.STDOUT)
        if config is not None:
            self.wait_for(lambda: 'Loop' in self.log(), 60)
        time.sleep(3)

    def log(self):
        try:
            return (self.data / 'Config' / 'Log.txt').read_text(errors='replace')
        except OSError:
            return ''

    def wait_for(self, test, seconds):
        end = time.time() + seconds
        while time.time() < end:
            if test():
                return True
            if self.process.poll() is not None:
                raise RuntimeError('the program stopped:\n' + (self.home / 'output.txt').read_text())
            time.sleep(0.2)
        return False

    def xdo(self, *args):
        return subprocess.run(['xdotool', *args], env={'DISPLAY': self.display.name}, capture_output=True,
                              text=True).stdout

    def key(self, *keys):
        self.xdo('key', '--delay', '120', *keys)
        time.sleep(0.6)

    def move(self, x, y):
        """Client (x, y) of the main window."""
        self.xdo('mousemove', str(WX + x), str(WY + y))
        time.sleep(0.3)

    def click(self, x, y, button='1'):
        self.move(x, y)
        self.xdo('click', button)
        time.sleep(0.8)

    def window(self, title, seconds=15):
        """(x, y, width, height) of the visible window so titled."""
        box = []

        def found():
            ids = self.xdo('search', '--onlyvisible', '--name', '^%s$' % title).split()
            if not ids:
                return False
            geometry = self.xdo('getwindowgeometry', '--shell', ids[-1])
            values = dict(line.split('=') for line in geometry.split() if '=' in line)
            box[:] = [int(values[k]) for k in ('X', 'Y', 'WIDTH', 'HEIGHT')]
            return True

        if not self.wait_for(found, seconds):
            raise RuntimeError('no window "%s"' % title)
        time.sleep(0.8)
        return tuple(box)

    def dialog_point(self, box, x, y):
        """A point of the options dialog in dialog units of its 567 x 306 template."""
        self.xdo('mousemove', str(box[0] + box[2] * x // 567), str(box[1] + box[3] * y // 306))
        time.sleep(0.2)
        self.xdo('click', '1')
        time.sleep(0.7)

    def options(self, category=None, tabs=0):
        """Tab on the map, then a category picture and its tab."""
        self.move(600, 400)
        self.key('Tab')
        box = self.window('Options')
        if category is not None:
            self.dialog_point(box, 39, (28, 74, 120, 167, 213, 259)[category])
            self.dialog_point(box, 95, 11)
            for _ in range(tabs):
                self.key('Right')
        time.sleep(0.8)
        return box

    def menu(self, x, y, downs, more=()):
        """The down-th item of the map's menu at client (x, y)."""
        self.move(x, y)
        self.xdo('click', '3')
        time.sleep(1.5)
        self.xdo('mousemove', '1590', '5')
        self.key(*(['Down'] * downs), *more, 'Return')
        self.move(x, y)

    def shot(self, name, box=(WX, WY, WW, WH)):
        time.sleep(1.0)
        raw = self.home / 'screen.png'
        subprocess.run(['import', '-display', self.display.name, '-window', 'root', str(raw)], check=True)
        picture = Image.open(raw).convert('RGB').crop((box[0], box[1], box[0] + box[2], box[1] + box[3]))
        if picture.width > WIDTH:
            picture = picture.resize((WIDTH, round(picture.height * WIDTH / picture.width)), Image.LANCZOS)
        picture = picture.quantize(colors=256, method=Image.Quantize.MEDIANCUT)
        picture.save(OUT / (name + '.png'), optimize=True)
        print('  ' + name + '.png')

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.output.close()
        shutil.rmtree(self.home, ignore_errors=True)


# ---- The files the scenes read ----

def grib_file(target):
    """Four days of wind and pressure from today 00 UTC, every 6 hours, over
    a low moving east across the Bay of Biscay (20 W to 0, 40 to 55 N)."""
    ni, nj, step = 41, 31, 0.5
    day = time.strftime('%Y%m%d', time.gmtime())
    rules = ['set dataDate=%s; set dataTime=0; set bitsPerValue=16;' % day]
    grid = ('set Ni=%d; set Nj=%d; set latitudeOfFirstGridPointInDegrees=55; '
            'set longitudeOfFirstGridPointInDegrees=-20; set latitudeOfLastGridPointInDegrees=40; '
            'set longitudeOfLastGridPointInDegrees=0; set iDirectionIncrementInDegrees=%g; '
            'set jDirectionIncrementInDegrees=%g;' % (ni, nj, step, step))
    ten = 'set typeOfFirstFixedSurface=103; set scaleFactorOfFirstFixedSurface=0; set scaledValueOfFirstFixedSurface=10;'
    keys = {'u': 'set discipline=0; set parameterCategory=2; set parameterNumber=2;' + ten,
            'v': 'set discipline=0; set parameterCategory=2; set parameterNumber=3;' + ten,
            'msl': 'set discipline=0; set parameterCategory=3; set parameterNumber=1; set typeOfFirstFixedSurface=101;'}
    for hours in range(0, 97, 6):
        cx, cy = -14 + hours * 0.12, 49 - hours * 0.03
        values = {'u': [], 'v': [], 'msl': []}
        for j in range(nj):
            lat = 55 - j * step
            for i in range(ni):
                lon = -20 + i * step
                dx, dy = (lon - cx) * math.cos(math.radians(lat)), lat - cy
                r = math.hypot(dx, dy) + 0.3
                speed = 4 + 14 * math.exp(-((r - 3) / 3) ** 2)  # m/s
                # Anticlockwise round the low, a little inwards.
                values['u'].append(speed * (-dy - 0.3 * dx) / r)
                values['v'].append(speed * (dx - 0.3 * dy) / r)
                values['msl'].append(101500 - 2200 * math.exp(-(r / 4) ** 2))
        for field in ('u', 'v', 'msl'):
            rules.append('%s\n%s set productDefinitionTemplateNumber=0; set indicatorOfUnitOfTimeRange=1; '
                         'set forecastTime=%d;\nset bitmapPresent=0;\nset values={%s};\nwrite "%s";'
                         % (grid, keys[field], hours, ','.join('%.2f' % v for v in values[field]), target))
    with tempfile.NamedTemporaryFile('w', suffix='.rules', delete=False) as f:
        f.write('\n'.join(rules) + '\n')
    try:
        subprocess.run(['grib_filter', f.name, SAMPLE], check=True, stdout=subprocess.DEVNULL)
    finally:
        os.unlink(f.name)


def route_file(target):
    """The user route from off Cape Finisterre to off Brest."""
    target.write_text('<?xml version="1.0"?>\n<gpx version="1.1" creator="pictures" '
                      'xmlns="http://www.topografix.com/GPX/1/1"><rte><name>Biscay</name>'
                      '<rtept lat="43.4" lon="-9.5"/><rtept lat="48.1" lon="-5.3"/></rte></gpx>\n')


def mbtiles_file(target):
    """A made-up chart of the approaches of Brest (5.4 W to 4 W, 47.9 to
    48.6 N): depths shaded in blue under a grid of tenths of a degree,
    written as an MBTiles package by GDAL with its lower zooms."""
    import numpy
    from osgeo import gdal, osr
    w, h, lon0, lon1, lat0, lat1 = 1200, 800, -5.4, -4.0, 47.9, 48.6
    tif = str(target) + '.tif'
    ds = gdal.GetDriverByName('GTiff').Create(tif, w, h, 3, gdal.GDT_Byte)
    ds.SetGeoTransform((lon0, (lon1 - lon0) / w, 0, lat1, 0, -(lat1 - lat0) / h))
    wgs84 = osr.SpatialReference()
    wgs84.ImportFromEPSG(4326)
    ds.SetProjection(wgs84.ExportToWkt())
    y, x = numpy.mgrid[0:h, 0:w]
    lon, lat = lon0 + x * (lon1 - lon0) / w, lat1 - y * (lat1 - lat0) / h
    depth = 40 + 30 * numpy.sin(lon * 7) + 25 * numpy.cos(lat * 9)
    bands = [numpy.clip(200 - depth, 120, 230), numpy.clip(225 - depth * 0.5, 170, 240), numpy.full((h, w), 245.0)]
    grid = (numpy.abs((lon * 10) % 1) < 0.004) | (numpy.abs((lat * 10) % 1) < 0.006)
    for band, value in zip(bands, (90, 90, 140)):
        band[grid] = value
    for k, band in enumerate(bands):
        ds.GetRasterBand(k + 1).WriteArray(band.astype(numpy.uint8))
    ds = None
    gdal.Translate(str(target), tif, format='MBTiles')
    os.unlink(tif)
    gdal.Open(str(target), gdal.GA_Update).BuildOverviews('AVERAGE', [2, 4, 8])
    (target.parent.parent / 'Config').mkdir(parents=True, exist_ok=True)
    (target.parent.parent / 'Config' / 'MBTiles.xml').write_text(
        '<?xml version="1.0"?>\n<Charts creator="Corvane" xmlns:corvane="https://corvane.org/xml/1">\n'
        '\t<dir path="%s/" />\n</Charts>\n' % target.parent)


def boat_file(target):
    target.write_text('[Boat]\nEngine=0\n')


WINDOW = '[Windows]\nX=%d\nY=%d\nWidth=%d\nHeight=%d\n' % (WX, WY, WW, WH)
BARS = '[Toolbars]\nAlwaysVisible=1\nSounds=0\nShowTooltips=0\n'
WEATHER = {'Gribs/Biscay.grb2': grib_file}
ROUTE = {'Config/Route.gpx': route_file, 'Boats/Boat1.ini': boat_file}


# ---- The scenes: each a function of the display ----

def first_start(display):
    run = Run(display)
    try:
        box = run.window('Disclaimer', 60)
        run.shot('disclaimer', box)
        run.key('Return')  # Yes
        box = run.window('Help', 20)
        run.shot('main-bar-help', box)
        run.key('Return')
    finally:
        run.close()


def weather(display):
    run = Run(display, WINDOW + BARS + view(-8, 47, 40) + '[Winds]\nShowArrows=1\nShowIsobars=1\n'
              '[Meteogram]\nWind=1\nPressure=1\nBarbs=1\nWindCurveType=2\n', WEATHER)
    try:
        run.shot('wind')
        run.shot('main-bar', (WX, WY, WW, 75))
        # The map's menu: title, route, objects, mark, barrier, measure, zone,
        # bulletins, go to, then "Meteogram".
        run.menu(600, 400, 10)
        run.shot('meteogram')
    finally:
        run.close()


def options_pages(display):
    """The pages in order: a category's picture, its first tab, then the
    right arrow from tab to tab."""
    run = Run(display, WINDOW + view(-8, 47, 40), WEATHER)
    try:
        pages = [('options-winds', 0, 0), ('options-routing', 1, 0), ('options-constraints', 1, 1),
                 ('options-polars', 1, 3), ('options-routings', 1, 4), ('options-route', 2, 0),
                 ('options-boat', 3, 0), ('options-nmea-serial', 3, 2), ('options-nmea-log', 3, 4),
                 ('options-ais', 3, 5), ('options-races', 3, 7), ('options-vector-charts', 4, 1),
                 ('options-raster-charts', 4, 2), ('options-help', 5, 6), ('options-shortcuts', 5, 7)]
        box = run.options()
        category, tab = None, 0
        for name, c, t in pages:
            if c != category:
                run.dialog_point(box, 39, (28, 74, 120, 167, 213, 259)[c])
                run.dialog_point(box, 95, 11)
                category, tab = c, 0
            for _ in range(t - tab):
                run.key('Right')
            tab = t
            time.sleep(0.8)
            run.shot(name, box)
    finally:
        run.close()


def routing(display):
    keys = ('[Routing]\nMethod=2\nTimestepAuto=0\nTimestep=60\nCheckOnLand=0\nAvoidCoasts=0\nEllipse=0\n'
            'TestSensitivityPolar=0\nRenderAfter=1\n[Winds]\nShowArrows=1\n')
    run = Run(display, WINDOW + BARS + view(-7.5, 45.8, 55) + keys, {**WEATHER, **ROUTE})
    try:
        run.shot('route')
        run.move(600, 400)
        run.key('space')
        if not run.wait_for(lambda: 'Routing end' in run.log(), 180):
            raise RuntimeError('the routing did not end')
        run.shot('routing')
    finally:
        run.close()


def tides(display):
    run = Run(display, WINDOW + BARS + view(-3.5, 48.3, 180) + '[Currents]\nShowTides=1\n')
    try:
        run.shot('tides')
    finally:
        run.close()


def mbtiles(display):
    """The MBTiles button of the main bar over a package of the user's."""
    run = Run(display, WINDOW + BARS + view(-4.7, 48.25, 250), {'Tiles/Brest.mbtiles': mbtiles_file})
    try:
        run.click(862, 23)  # MBTiles charts
        time.sleep(3)
        run.move(600, 790)
        run.shot('mbtiles')
    finally:
        run.close()


def simulation(display):
    """"Start Simulation" on the "Log NMEA" page: the simulated boat and its repeaters."""
    run = Run(display, WINDOW + BARS + view(-5, 47.5, 60), WEATHER)
    try:
        box = run.options(3, 4)
        run.dialog_point(box, 122, 184)  # Start Simulation
        time.sleep(15)
        run.shot('simulation')
    finally:
        run.close()


SCENES = {'first-start': first_start, 'weather': weather, 'options': options_pages, 'routing': routing,
          'tides': tides, 'mbtiles': mbtiles, 'simulation': simulation}


def fingerprint():
    """What the pictures depend on besides the program: this script."""
    return hashlib.sha256(pathlib.Path(__file__).read_bytes()).hexdigest()


def main():
    if not BINARY.exists():
        sys.exit('%s is not built (cmake --build build --target Corvane)' % BINARY)
    OUT.mkdir(parents=True, exist_ok=True)
    chosen = sys.argv[1:] or list(SCENES)
    with Display() as display:
        for name in chosen:
            print(name)
            SCENES[name](display)
    if not sys.argv[1:]:
        pictures = sorted(p.name for p in OUT.glob('*.png'))
        (OUT / 'made.txt').write_text('script %s\n' % fingerprint() + ''.join('picture %s\n' % p for p in pictures))


if __name__ == '__main__':
    main()
