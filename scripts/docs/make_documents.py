#!/usr/bin/python3
"""Writes the help documents of the options dialog into the program folder.

Manual.pdf (English) and Manuel.pdf (French) are the user's guide written in
scripts/docs/manual/<language>.txt, with the pictures make_pictures.py took
from the running program; "Version history.pdf" tells the project's history
from git log; Licenses.pdf names the Debian packages of scripts/packages/
and the shipped data of Data/SOURCES.md with their licences. A4 pages drawn
on Cairo's PDF surface with its own text (DejaVu Sans).

The manuals' texts are the program's own where they can be: {N} is line N
(0-based) of the language file, quoted; {=N} the same unquoted; {key:K} the
row of the keyboard shortcuts table (dialogs/ShortcutRows.cpp) whose English
key is K, as "key (action)" in the manual's language; @shortcuts the whole
table; @missing the README's list of what the program does not do yet.
Run from anywhere: python3 scripts/docs/make_documents.py [program folder]
"""
import datetime
import pathlib
import re
import subprocess
import sys

import cairo

ROOT = pathlib.Path(__file__).resolve().parents[2]
DOCS = ROOT / 'scripts' / 'docs'
PICTURES = DOCS / 'pictures'
WIDTH, HEIGHT = 595, 842  # A4 in points
MARGIN = 56
FONT = 'DejaVu Sans'

LANGUAGES = {'English': 'Manual.pdf', 'French': 'Manuel.pdf'}
QUOTES = {'English': ('\u201c', '\u201d'), 'French': ('\u00ab\u202f', '\u202f\u00bb')}
WORDS = {
    'English': {'contents': 'Contents', 'page': 'Page', 'key': 'Key', 'action': 'Action',
                'version': 'Version'},
    'French': {'contents': 'Sommaire', 'page': 'Page', 'key': 'Touche', 'action': 'Action',
               'version': 'Version'},
}


# ---- What the program itself says ----

def language_lines(language):
    return (ROOT / 'Data' / 'Languages' / (language + '.txt')).read_text(encoding='utf-8').split('\n')


def shortcut_rows(language):
    """(English key, key, action) of every row of the program's shortcuts
    table, top to bottom, in the language."""
    source = (ROOT / 'dialogs' / 'ShortcutRows.cpp').read_text(encoding='utf-8')
    table = source[source.index('Rows = {{'):source.index('}};', source.index('Rows = {{'))]
    token = re.compile(r'L\(L"((?:[^"\\]|\\.)*)"\)|E\((\d+)\)|Boat\((\d)\)')
    english, lines = language_lines('English'), language_lines(language)

    def texts(of):
        out = []
        for m in token.finditer(table):
            if m.group(1) is not None:
                out.append(m.group(1).encode('ascii').decode('unicode_escape'))
            elif m.group(2):
                out.append(of[int(m.group(2))])
            else:
                out.append(of[572] + ' ' + m.group(3))
        return out

    mine, theirs = texts(lines), texts(english)
    if len(mine) % 2:
        raise SystemExit('dialogs/ShortcutRows.cpp: the table was not read')
    return [(theirs[i], mine[i], mine[i + 1]) for i in range(0, len(mine), 2)]


def missing_list():
    """The README's items under "What Corvane does not do yet"."""
    text = (ROOT / 'README.md').read_text(encoding='utf-8')
    part = text[text.index('## What Corvane does not do yet'):]
    part = part[:part.find('\n## ', 5)] if '\n## ' in part[5:] else part
    items, current = [], None
    for line in part.split('\n')[1:]:
        if line.startswith('- '):
            current = [line[2:].strip()]
            items.append(current)
        elif current is not None and line.startswith('  ') and line.strip():
            current.append(line.strip())
    return [re.sub(r'`([^`]*)`', r'\1', ' '.join(i)) for i in items]


# ---- Pages ----

class Writer:
    def __init__(self, path, title):
        self.surface = cairo.PDFSurface(str(path), WIDTH, HEIGHT)
        self.surface.set_metadata(cairo.PDF_METADATA_TITLE, title)
        self.surface.set_metadata(cairo.PDF_METADATA_CREATOR, 'Corvane scripts/docs')
        self.c = cairo.Context(self.surface)
        self.page = 1
        self.y = MARGIN

    def font(self, size, bold=False, italic=False):
        self.c.select_font_face(FONT, cairo.FONT_SLANT_ITALIC if italic else cairo.FONT_SLANT_NORMAL,
                                cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
        self.c.set_font_size(size)

    def footer(self):
        self.font(8)
        text = str(self.page)
        self.c.set_source_rgb(0.4, 0.4, 0.4)
        self.c.move_to((WIDTH - self.c.text_extents(text).x_advance) / 2, HEIGHT - MARGIN / 2)
        self.c.show_text(text)
        self.c.set_source_rgb(0, 0, 0)

    def new_page(self):
        self.footer()
        self.c.show_page()
        self.page += 1
        self.y = MARGIN

    def room(self, height):
        if self.y + height > HEIGHT - MARGIN:
            self.new_page()

    def line(self, text, size, bold=False, italic=False, x=MARGIN):
        self.font(size, bold, italic)
        self.room(size * 1.4)
        self.y += size * 1.4
        self.c.move_to(x, self.y)
        self.c.show_text(text)

    def wrapped(self, text, size, width):
        self.font(size)
        lines, current = [], ''
        for word in (w for w in text.split(' ') if w):  # no break inside French quotes
            trial = (current + ' ' + word).strip()
            if self.c.text_extents(trial).x_advance > width and current:
                lines.append(current)
                current = word
            else:
                current = trial
        if current:
            lines.append(current)
        return lines

    def paragraph(self, text, size=10.5, indent=0, bullet=None):
        x = MARGIN + indent
        for k, line in enumerate(self.wrapped(text, size, WIDTH - MARGIN - x)):
            self.line(line, size, x=x)
            if k == 0 and bullet:
                self.c.move_to(x - 11, self.y)
                self.c.show_text(bullet)
        self.y += size * 0.5

    def heading(self, text, size, before=10):
        self.room(before + size * 1.4 + 60)  # never alone at a page's foot
        self.y += before
        self.font(size, bold=True)
        words, current = [w for w in text.split(' ') if w], ''
        for word in words:  # wrapped in the bold face it is drawn with
            trial = (current + ' ' + word).strip()
            if self.c.text_extents(trial).x_advance > WIDTH - 2 * MARGIN and current:
                self.line(current, size, bold=True)
                self.font(size, bold=True)
                current = word
            else:
                current = trial
        if current:
            self.line(current, size, bold=True)
        self.y += size * 0.4

    def picture(self, name, caption):
        path = PICTURES / (name + '.png')
        if not path.exists():
            return False
        image = cairo.ImageSurface.create_from_png(str(path))
        scale = min((WIDTH - 2 * MARGIN) / image.get_width(), 300 / image.get_height(), 0.6)
        w, h = image.get_width() * scale, image.get_height() * scale
        self.room(h + 30)
        x = (WIDTH - w) / 2
        self.y += 6
        self.c.save()
        self.c.translate(x, self.y)
        self.c.scale(scale, scale)
        self.c.set_source_surface(image, 0, 0)
        self.c.paint()
        self.c.restore()
        self.c.set_source_rgb(0.6, 0.6, 0.6)
        self.c.set_line_width(0.5)
        self.c.rectangle(x, self.y, w, h)
        self.c.stroke()
        self.c.set_source_rgb(0, 0, 0)
        self.y += h
        for line in self.wrapped(caption, 8.5, WIDTH - 2 * MARGIN - 40):
            self.font(8.5, italic=True)
            self.room(12)
            self.y += 12
            self.c.move_to((WIDTH - self.c.text_extents(line).x_advance) / 2, self.y)
            self.c.show_text(line)
        self.y += 10
        return True

    def table(self, rows, head, first=150):
        """Two columns: the first at least `first` points wide, and wider
        than its longest text."""
        size = 9.5
        self.font(size, bold=True)
        first = max([first] + [self.c.text_extents(left).x_advance + 16 for left, _ in rows])
        self.room(3 * size * 1.5)
        self.font(size, bold=True)
        self.y += size * 1.5
        self.c.move_to(MARGIN, self.y)
        self.c.show_text(head[0])
        self.c.move_to(MARGIN + first, self.y)
        self.c.show_text(head[1])
        self.y += 3
        self.c.set_line_width(0.5)
        self.c.move_to(MARGIN, self.y)
        self.c.line_to(WIDTH - MARGIN, self.y)
        self.c.stroke()
        for left, right in rows:
            lines = self.wrapped(right, size, WIDTH - 2 * MARGIN - first)
            self.room(len(lines) * size * 1.4 + 4)
            self.font(size, bold=True)
            self.c.move_to(MARGIN, self.y + size * 1.4)
            self.c.show_text(left)
            self.font(size)
            for line in lines:
                self.y += size * 1.4
                self.c.move_to(MARGIN + first, self.y)
                self.c.show_text(line)
            self.y += 3
        self.y += size

    def finish(self):
        self.footer()
        self.surface.finish()


# ---- The manuals ----

def expand(text, language, lines, rows):
    """The {N}, {=N} and {key:K} of a manual's text."""
    left, right = QUOTES[language]
    by_key = {english: (key, action) for english, key, action in rows}

    def name(n):
        return lines[n].strip().rstrip(':').strip()

    def one(m):
        body = m.group(1)
        if body.startswith('key:'):
            english = body[4:]
            if english not in by_key:
                raise SystemExit('no key "%s" in the shortcuts table' % english)
            key, action = by_key[english]
            return '%s (%s)' % (key, action)
        if body.startswith('='):
            return name(int(body[1:]))
        return left + name(int(body)) + right

    return re.sub(r'\{([^{}]+)\}', one, text)


def read_manual(language):
    """[(kind, text, more)] of scripts/docs/manual/<language>.txt: the blocks
    between blank lines, by their first characters."""
    source = (DOCS / 'manual' / (language + '.txt')).read_text(encoding='utf-8')
    lines, rows = language_lines(language), shortcut_rows(language)
    blocks = []
    for block in re.split(r'\n\s*\n', source):
        block = ' '.join(line.strip() for line in block.strip().split('\n') if not line.startswith(';'))
        if not block:
            continue
        for kind, mark in (('title', '= '), ('chapter', '# '), ('section', '## '), ('picture', '! '),
                           ('bullet', '* '), ('definition', ': ')):
            if block.startswith(mark):
                body = expand(block[len(mark):], language, lines, rows)
                if kind == 'bullet':  # one block may hold several items
                    for item in body.split(' * '):
                        blocks.append(('bullet', item.strip(), None))
                elif kind in ('picture', 'definition'):
                    first, _, rest = body.partition(' | ')
                    blocks.append((kind, first.strip(), rest.strip()))
                else:
                    blocks.append((kind, body, None))
                break
        else:
            if block in ('@shortcuts', '@missing'):
                blocks.append((block[1:], '', None))
            else:
                blocks.append(('paragraph', expand(block, language, lines, rows), None))
    return blocks, rows


def picture_names(language):
    """The pictures the manual shows, in order."""
    blocks, _ = read_manual(language)
    return [text for kind, text, _ in blocks if kind == 'picture']


def manual(path, language):
    blocks, rows = read_manual(language)
    words = WORDS[language]
    title = next(text for kind, text, _ in blocks if kind == 'title')
    w = Writer(path, title)

    # The title page and the contents.
    w.y = 200
    w.line(title, 26, bold=True)
    w.y += 10
    version = re.search(r'project\(Corvane VERSION ([0-9.]+)', (ROOT / 'CMakeLists.txt').read_text()).group(1)
    w.line('%s %s' % (words['version'], version), 12)
    w.y += 40
    w.line(words['contents'], 14, bold=True)
    w.y += 4
    for number, text in enumerate((t for k, t, _ in blocks if k == 'chapter'), 1):
        w.line('%d.  %s' % (number, text), 11, x=MARGIN + 10)

    chapter = 0
    for kind, text, more in blocks:
        if kind == 'title':
            continue
        if kind == 'chapter':
            chapter += 1
            w.new_page()
            w.line('%d.  %s' % (chapter, text), 20, bold=True)
            w.y += 12
        elif kind == 'section':
            w.heading(text, 13)
        elif kind == 'paragraph':
            w.paragraph(text)
        elif kind == 'bullet':
            w.paragraph(text, indent=16, bullet='\u2022')
        elif kind == 'definition':
            w.font(10.5, bold=True)
            w.line(text, 10.5, bold=True)
            w.paragraph(more, indent=16)
        elif kind == 'picture':
            w.picture(text, more)
        elif kind == 'shortcuts':
            w.table([(key, action) for _, key, action in rows], (words['key'], words['action']))
        elif kind == 'missing':
            for item in missing_list() if language == 'English' else []:
                w.paragraph(item, indent=16, bullet='\u2022')
    w.finish()


# ---- The version history and the licences ----

def history_entries():
    """(date, subject) of the project's commits, oldest first, merges aside;
    none outside a git checkout."""
    try:
        out = subprocess.run(['git', '-C', str(ROOT), 'log', '--no-merges', '--reverse', '--date=short',
                              '--format=%ad%x09%s'], capture_output=True, text=True, timeout=60)
    except (OSError, subprocess.TimeoutExpired):
        return []
    if out.returncode != 0:
        return []
    return [tuple(line.split('\t', 1)) for line in out.stdout.splitlines() if '\t' in line]


def history(path):
    w = Writer(path, 'Corvane - Version history')
    w.line('Corvane - Version history', 22, bold=True)
    w.y += 8
    w.paragraph('What changed in Corvane, from its first day to this build, as the developers wrote it down: '
                'one line for each change, grouped by the day it was made, the newest day first.')
    entries = history_entries()
    if not entries:
        w.paragraph('This copy of Corvane was not built from the project\'s history, which is not shown here.')
    days = {}
    for date, subject in entries:
        days.setdefault(date, []).append(subject)
    for day in sorted(days, reverse=True):
        name = datetime.date.fromisoformat(day).strftime('%A %d %B %Y')
        w.heading('%s: %d changes' % (name, len(days[day])), 13)
        for subject in days[day]:
            w.paragraph(subject, size=8.5, indent=12, bullet='\u2013')
    w.finish()


def package_groups():
    """(comment, [packages]) of every scripts/packages/*.txt."""
    groups = []
    for file in sorted((ROOT / 'scripts' / 'packages').glob('*.txt')):
        comment = []
        for line in file.read_text(encoding='utf-8').split('\n'):
            text, _, note = line.partition('#')
            if note.strip() and not text.strip():
                comment.append(note.strip())
            names = text.split()
            if names:
                groups.append((' '.join(comment), names))
                comment = []
    return groups


def package_licence(name):
    """The licence names of an installed Debian package's copyright file."""
    copyright = pathlib.Path('/usr/share/doc') / name / 'copyright'
    try:
        text = copyright.read_text(encoding='utf-8', errors='replace')
    except OSError:
        return ''
    found = []
    for m in re.finditer(r'^License:\s*(\S[^\n]*)', text, re.M):
        licence = m.group(1).strip()
        if licence not in found and len(found) < 6 and len(licence.split()) <= 4:
            found.append(licence)
    if not found:  # a copyright file in free form: the licences it names
        for name, pattern in (('GPL', r'GNU General Public License'), ('LGPL', r'GNU (Lesser|Library) General'),
                              ('MIT/Expat', r'\bMIT\b|Permission is hereby granted, free of charge'),
                              ('BSD', r'Redistribution and use in source and binary forms'),
                              ('Apache-2.0', r'Apache License'), ('PSF', r'Python Software Foundation License')):
            if re.search(pattern, text):
                found.append(name)
    return ', '.join(found)


def licences(path, sources):
    w = Writer(path, 'Corvane - Licences')
    w.line('Corvane - Licences', 22, bold=True)
    w.y += 8
    w.paragraph('Corvane is free software. It is built with, and runs on, the Debian packages below, each under '
                'its own licence (the full texts are in /usr/share/doc/<package>/copyright on a Debian system). '
                'Then come the data shipped in its Data folder, with their sources and licences.')
    w.heading('Debian packages', 15)
    seen = set()
    for comment, names in package_groups():
        names = [n for n in names if n not in seen]
        if not names:
            continue
        seen.update(names)
        if comment:
            w.paragraph(comment, size=9)
        w.table([(n, package_licence(n) or 'see the Debian package') for n in names], ('Package', 'Licence'),
                first=170)
    w.heading('Shipped data', 15)
    for block in sources.read_text(encoding='utf-8').split('\n\n'):
        text = re.sub(r'`([^`]*)`', r'\1', ' '.join(block.split()))
        if text.startswith('#'):
            w.heading(text.lstrip('# '), 12)
        elif text:
            w.paragraph(text, 9)
    w.finish()


def main():
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT
    out.mkdir(parents=True, exist_ok=True)
    for language, name in LANGUAGES.items():
        manual(out / name, language)
    history(out / 'Version history.pdf')
    licences(out / 'Licenses.pdf', ROOT / 'Data' / 'SOURCES.md')


if __name__ == '__main__':
    main()
