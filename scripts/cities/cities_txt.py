#!/usr/bin/python3
"""Writes the place-name file of the map from a table of places and two GMT
shoreline dumps (scripts/cities/make-cities runs it).

usage: cities_txt.py places.tsv shores.gmt lakes.gmt Cities.txt

places.tsv: country, feature code, population, latitude, longitude, name,
tab-separated. The output has one place a line: code, kind, name ("_" for
each blank), population, latitude, longitude, tab-separated, UTF-8. Kind 9
for the capitals (PPLC), 1 for places within 10 km of a shoreline of the
first dump, 2 within 10 km of one of the second; other places are left out.
"""
import math
import os
import sys

import numpy as np
from scipy.spatial import cKDTree

EARTH_RADIUS_KM = 6371.0
NEAR_KM = 10.0
STEP_KM = 1.0  # shoreline vertices are added so that none lies further apart


def unit_vectors(lat, lon):
    la, lo = np.radians(lat), np.radians(lon)
    return np.column_stack((np.cos(la) * np.cos(lo), np.cos(la) * np.sin(lo), np.sin(la)))


def read_shore_points(path):
    """Every vertex of the dump, with points added along segments longer
    than STEP_KM, as unit vectors."""
    pieces, piece = [], []
    with open(path) as f:
        for line in f:
            if line.startswith('>'):
                if piece:
                    pieces.append(piece)
                piece = []
                continue
            parts = line.split()
            if len(parts) >= 2:
                piece.append((float(parts[0]), float(parts[1])))
    if piece:
        pieces.append(piece)
    chunks = []
    for p in pieces:
        a = np.array(p)
        lon, lat = a[:, 0], a[:, 1]
        v = unit_vectors(lat, lon)
        chunks.append(v)
        if len(v) < 2:
            continue
        chord = np.linalg.norm(v[1:] - v[:-1], axis=1) * EARTH_RADIUS_KM
        for i in np.nonzero(chord > STEP_KM)[0]:
            n = int(math.ceil(chord[i] / STEP_KM))
            t = np.linspace(0, 1, n + 1)[1:-1, None]
            mid = v[i] * (1 - t) + v[i + 1] * t
            chunks.append(mid / np.linalg.norm(mid, axis=1)[:, None])
    return np.vstack(chunks)


def field(text):
    """A field without blanks: each blank becomes "_", an empty one "_"."""
    text = '_'.join(text.split(' '))
    text = ''.join('_' if c.isspace() else c for c in text)
    return text or '_'


def main():
    places_path, shores_path, lakes_path, out_path = sys.argv[1:5]
    places = []
    with open(places_path, encoding='utf-8') as f:
        for line in f:
            country, code, population, lat, lon, name = line.rstrip('\n').split('\t', 5)
            places.append((country, code, int(population), float(lat), float(lon), name))

    points = unit_vectors(np.array([p[3] for p in places]), np.array([p[4] for p in places]))
    chord = 2 * math.sin(NEAR_KM / EARTH_RADIUS_KM / 2)
    near = {}
    for level, path in ((1, shores_path), (2, lakes_path)):
        tree = cKDTree(read_shore_points(path))
        distance, _ = tree.query(points, distance_upper_bound=chord)
        near[level] = distance <= chord

    counts = {1: 0, 2: 0, 9: 0}
    temp = out_path + '.tmp'
    with open(temp, 'w', encoding='utf-8', newline='\n') as out:
        for i, (country, code, population, lat, lon, name) in enumerate(places):
            kind = 9 if code == 'PPLC' else 1 if near[1][i] else 2 if near[2][i] else 0
            if not kind:
                continue
            counts[kind] += 1
            out.write('%s\t%d\t%s\t%d\t%.5f\t%.5f\n' % (field(country), kind, field(name), population, lat, lon))
    os.replace(temp, out_path)
    print('%d places: %d capitals, %d coastal, %d lake cities' %
          (sum(counts.values()), counts[9], counts[1], counts[2]))


if __name__ == '__main__':
    main()
