#!/usr/bin/python3
"""Writes the help documents of the options dialog into the program folder.

Manual.pdf (English) and Manuel.pdf (French) describe the main window, the
toolbars, the options dialog and the keys; "Version history.pdf" lists the
program's versions; Licenses.pdf holds the sources and licences of the
shipped data, taken from Data/SOURCES.md. A4 pages drawn on Cairo's PDF
surface with its own text (DejaVu Sans).
Run from anywhere: python3 scripts/docs/make_documents.py [program folder]
"""
import pathlib
import sys

import cairo

WIDTH, HEIGHT = 595, 842  # A4 in points
MARGIN = 56

MANUAL = {
    'en': ('Corvane - User manual', [
        ('The main window', 'The map fills the window. The main toolbar at the top switches the weather layers '
         '(wind, gusts, clouds, rain, CAPE, humidity, temperature, isobars, waves, currents), the date and time, '
         'the tides, the charts, the marks, the boat, the repeaters and AIS. The time bar under it chooses the '
         'displayed time; the routing toolbar on the left chooses how a routing result is drawn.'),
        ('The options dialog', 'Tab on the map opens the options dialog. Its six categories (forecasts, routing, '
         'route, boat, charts, options) each hold pages; every change is written at once, there is no OK button. '
         'The Options category sets the language, the toolbars, the time zone and the night display, the colours '
         'of every layer, the user folders, and shows this manual.'),
        ('Routing', 'Place a route with at least two points, choose the departure time and the polar of the '
         'boat, then start the routing from the options dialog or with F5. The isochrones grow on the map; the '
         'best route is kept and can be saved, exported or compared with the stored routings.'),
        ('Keys', 'F1 to F11, the number keys 1 to 4 (the boats), the numeric pad (zoom and move), Z, Y, U, P, D, '
         'T and the others are listed on the keyboard shortcuts page of the options dialog.'),
    ]),
    'fr': ('Corvane - Manuel', [
        ('La fenêtre principale', 'La carte occupe la fenêtre. La barre principale en haut affiche les couches '
         'météo (vent, rafales, nuages, pluie, CAPE, humidité, température, isobares, vagues, courants), la date, '
         'les marées, les cartes, les marques, le bateau, les répétiteurs et l\'AIS. La barre de temps choisit '
         'l\'heure affichée; la barre de routage à gauche choisit le dessin du résultat.'),
        ('Les options', 'La touche Tab ouvre les options. Les six catégories (prévisions, routage, route, '
         'bateau, cartes, options) contiennent des pages; chaque changement est enregistré aussitôt. La '
         'catégorie Options règle la langue, les barres, le fuseau horaire et l\'affichage de nuit, les '
         'couleurs, les dossiers, et ouvre ce manuel.'),
        ('Routage', 'Placez une route d\'au moins deux points, choisissez l\'heure de départ et la polaire, puis '
         'lancez le routage depuis les options ou avec F5. Les isochrones s\'affichent sur la carte; la '
         'meilleure route est conservée.'),
        ('Touches', 'Les touches sont listées sur la page des raccourcis clavier des options.'),
    ]),
}

HISTORY = [
    ('0.1', 'Settings, language files, the main window and the map with coastlines.'),
    ('0.2', 'GRIB weather, waves and currents; tides and the current atlases.'),
    ('0.3', 'Charts: S-57, CM93, BSB/KAP, Plexa, web tiles and MBTiles.'),
    ('0.4', 'Routes, marks, drawing objects; NMEA, AIS and the repeaters.'),
    ('0.5', 'Isochrone routing, sweeps, stored routings and exports.'),
    ('0.6', 'The options dialog and its pages; the help documents.'),
]


class Writer:
    def __init__(self, path):
        self.surface = cairo.PDFSurface(str(path), WIDTH, HEIGHT)
        self.c = cairo.Context(self.surface)
        self.c.select_font_face('DejaVu Sans')
        self.y = MARGIN

    def line(self, text, size):
        c = self.c
        c.set_font_size(size)
        if self.y + size > HEIGHT - MARGIN:
            c.show_page()
            self.y = MARGIN
        self.y += size * 1.35
        c.move_to(MARGIN, self.y)
        c.show_text(text)

    def paragraph(self, text, size=11):
        self.c.set_font_size(size)
        words, current = text.split(), ''
        for word in words:
            trial = (current + ' ' + word).strip()
            if self.c.text_extents(trial).x_advance > WIDTH - 2 * MARGIN and current:
                self.line(current, size)
                current = word
            else:
                current = trial
        if current:
            self.line(current, size)
        self.y += size * 0.6

    def finish(self):
        self.surface.finish()


def manual(path, language):
    title, sections = MANUAL[language]
    w = Writer(path)
    w.line(title, 22)
    w.y += 12
    for heading, text in sections:
        w.line(heading, 15)
        w.paragraph(text)
    w.finish()


def history(path):
    w = Writer(path)
    w.line('Corvane - Version history', 22)
    w.y += 12
    for version, text in HISTORY:
        w.line('Version ' + version, 15)
        w.paragraph(text)
    w.finish()


def licences(path, sources):
    w = Writer(path)
    w.line('Corvane - Licences', 22)
    w.y += 12
    for block in sources.read_text(encoding='utf-8').split('\n\n'):
        text = ' '.join(block.split())
        if text.startswith('#'):
            w.line(text.lstrip('# '), 14)
        elif text:
            w.paragraph(text, 9)
    w.finish()


def main():
    root = pathlib.Path(__file__).resolve().parents[2]
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root
    out.mkdir(parents=True, exist_ok=True)
    manual(out / 'Manual.pdf', 'en')
    manual(out / 'Manuel.pdf', 'fr')
    history(out / 'Version history.pdf')
    licences(out / 'Licenses.pdf', root / 'Data' / 'SOURCES.md')


if __name__ == '__main__':
    main()
