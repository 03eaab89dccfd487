#!/usr/bin/env python3
"""List every language line number that the design documents cite.

Usage: collect_lines.py FOLDER [--by-line] [--context]

Reads every *.md file of FOLDER and prints one TSV row per citation:
    line  where  quoted
  line     the 0-based language line number
  where    file:line of the citation
  quoted   the double-quoted texts of the clause or table row it stands in
           (a template caption, a text given for the line ...)
With --context a fourth column holds the clause around the citation, for
review on the spot; leave it out of anything committed.

With --by-line the rows are grouped: one row per language line number with
every place that cites it and the quoted texts seen.

The patterns are generous on purpose and some numbers they find are not
language lines (pool or palette entries, control ids): scripts/languages/
lines.tsv is the reviewed list that the language files are checked against.
"""
import os
import re
import sys

NUM = r"\d{1,4}"
# "12", "12, 13 and 14", "333 to 335", "12 or 13"
NUMLIST = (rf"{NUM}(?:(?:\s*,\s*(?:and\s+|or\s+)?|\s+(?:and|or|to)\s+|\s*[-\u2013]\s*)"
           rf"{NUM}(?!\.?\d)(?!\s+(?:line|entry|lines|entries|DIP|pixel)))*")

PATTERNS = [
    # language entry 12, language-table line 12, LanguageTable entries 3 and 4,
    # line 118 of the `LanguageTable`, caption line 229, title entry 237,
    # item texts 343, 618 and 132 ... : every "entry/line/text N" is taken,
    # then the words around it rule out the other meanings.
    re.compile(rf"\b(?:entry|entries|line|lines|text|texts)\s+({NUMLIST})", re.IGNORECASE),
    # "step 1 line 422, 2 line 423": the later numbers of such a run
    re.compile(rf",\s*\d+\s+(?:line|entry)\s+({NUM})", re.IGNORECASE),
    # popup menus written "id (bitmap, line)" and "menu, title N"
    re.compile(rf"\b\d{{2,3}} \(\d{{3,4}}, ({NUM})\)"),
    re.compile(rf"\b\d{{2,3}} \((\d{{3,4}}) when"),
    re.compile(rf"\b\d{{2,3}} \(\d{{3,4}}, (\d{{3,4}}) when"),
    re.compile(rf"\belse (\d{{3,4}})\)"),
    re.compile(rf"\bmenu, title ({NUM})"),
    re.compile(rf"\b(?:menu|item)s? \d{{2,3}} \((\d{{3,4}})\)"),
    re.compile(rf"(?:[:;,]|\u2014) \d{{2,3}} \((\d{{3,4}})\)"),
]

# Lists of the form "Lines used: 4 (meaning), 117 (meaning), 319 to 330 (...)"
LIST_TRIGGER = re.compile(
    r"(?:lines used(?: here)?|entries used by line number|line numbers of the language file\)|"
    r"entries used|language entries)\s*:", re.IGNORECASE)
LIST_ITEM = re.compile(rf"(?:^|[:;,]|\)\s*,?)\s*({NUM}(?:\s+(?:to|and)\s+{NUM})?)\s*(?:\(([^)]*)\)|,\s*(the [^;]*))")

# After the number: a measure or a decimal, not a language line.
NOT_AFTER = re.compile(r"^(?:[.,]\d|\s*(?:DIP|dip|pixel|px|wide|long|of the file|of each|onward|into|holds|is a header|is used|through|to the top while|pixel))")
# Before the number: other kinds of entries and lines.
NOT_BEFORE = re.compile(
    r"(?<![\w`])(pool|palette|per-knot|vertex array|template|catalogue|racer|grid|"
    r"radial|black|horizontal|vertical|a|Read|read|reads|writes|Moving|moving|former|active|no|only|"
    r"lat|`lat`|value|list|index;|La[12]\W*\(|Lo[12]\W*\(|with the|the last)\s*$"
)
OFFSET_RUN = re.compile(r"\((\d{2,4}) for \d+ to (\d{2,4}) for \d+\)")
HEADING = re.compile(r"^#+\s+(.*)")
QUOTE = re.compile(r"\u201c([^\u201d]*)\u201d|\"([^\"]*)\"")


def expand(numlist):
    """'12, 13 and 14' -> [12, 13, 14]; '333 to 335' -> [333, 334, 335]."""
    out = []
    tokens = re.findall(r"\d+|to|[-\u2013]", numlist)
    i = 0
    while i < len(tokens):
        t = tokens[i]
        if t.isdigit():
            if i + 2 < len(tokens) and tokens[i + 1] in ("to", "-", "\u2013") and tokens[i + 2].isdigit():
                a, b = int(t), int(tokens[i + 2])
                if a <= b and b - a <= 40:
                    out.extend(range(a, b + 1))
                else:
                    out.extend([a, b])
                i += 3
                continue
            out.append(int(t))
        i += 1
    return out


def sentence_around(text, start, end):
    """The clause of `text` around [start, end), cut at sentence ends."""
    left = max(text.rfind(". ", 0, start), text.rfind("; ", 0, start), text.rfind("|", 0, start))
    right_candidates = [p for p in (text.find(". ", end), text.find("; ", end), text.find("|", end)) if p >= 0]
    right = min(right_candidates) if right_candidates else len(text)
    return text[left + 1 : right].strip()


def quoted_near(row_or_clause):
    q = [a or b for a, b in QUOTE.findall(row_or_clause)]
    return " / ".join(x for x in q if x)


def table_columns(header):
    """Indices of header cells that hold language line numbers."""
    cells = [c.strip().lower() for c in header.strip().strip("|").split("|")]
    cols = []
    for i, c in enumerate(cells):
        if re.search(r"\b(entry|entries|language|title line|caption line|text line|tooltip line|language line)\b", c):
            if not re.search(r"\b(entry number|entry name|entry point|active wind entry)\b", c):
                cols.append(i)
        elif re.fullmatch(r"(text|tooltip|title|first tooltip|label text|text (at|set at|or content at) .*)", c):
            cols.append(i)
    return cols


def scan_file(path):
    """(line number, where, quoted texts, clause) for every citation in one file."""
    rows = []
    name = os.path.basename(path)
    table_cols = None
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for n, line in enumerate(lines, 1):
        if HEADING.match(line):
            table_cols = None
            continue
        where = f"{name}:{n}"
        found = set()
        for pat in PATTERNS:
            for m in pat.finditer(line):
                before = line[max(0, m.start() - 40) : m.start()]
                after = line[m.end() : m.end() + 20]
                near = line[max(0, m.start() - 120) : m.end() + 40].lower()
                languageish = "language" in near
                if not languageish and (NOT_AFTER.search(after) or NOT_BEFORE.search(before)):
                    continue
                for num in expand(m.group(1)):
                    if num in found:
                        continue
                    found.add(num)
                    clause = sentence_around(line, m.start(), m.end())
                    quoted = quoted_near(line if line.startswith("|") else clause)
                    rows.append((num, where, quoted, clause[:300]))
        # "entry 478 + n (478 for 0 to 484 for 6)": the whole run of lines
        for m in OFFSET_RUN.finditer(line):
            first, last = int(m.group(1)), int(m.group(2))
            for num in range(first, last + 1) if 0 <= last - first <= 40 else ():
                if num not in found:
                    found.add(num)
                    rows.append((num, where, "", sentence_around(line, m.start(), m.end())[:300]))
        t = LIST_TRIGGER.search(line)
        if t:
            for m in LIST_ITEM.finditer(line[t.end():]):
                for num in expand(m.group(1)):
                    if num not in found:
                        found.add(num)
                        rows.append((num, where, "", (m.group(2) or m.group(3) or "").strip()[:300]))
        # tables whose header names a language column: bare numbers in it
        if line.startswith("|"):
            if table_cols is None:
                table_cols = table_columns(line)
                continue
            if re.match(r"^\|\s*-", line):
                continue
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            for i in table_cols:
                if i < len(cells) and re.fullmatch(NUMLIST, cells[i]):
                    for num in expand(cells[i]):
                        if num not in found:
                            found.add(num)
                            rows.append((num, where, quoted_near(line), line[:300]))
        else:
            table_cols = None
    return rows


def collect(folder):
    rows = []
    for name in sorted(os.listdir(folder)):
        if name.endswith(".md"):
            rows.extend(scan_file(os.path.join(folder, name)))
    return rows


def clean(text):
    return text.replace("\t", " ")


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    if not args or not os.path.isdir(args[0]):
        print(__doc__, file=sys.stderr)
        return 2
    rows = collect(args[0])
    by_line = "--by-line" in argv
    context = "--context" in argv
    out = sys.stdout
    if by_line:
        out.write("line\twhere\tquoted\n")
        grouped = {}
        for num, where, quoted, _ in rows:
            places, quotes = grouped.setdefault(num, ([], []))
            places.append(where)
            if quoted and quoted not in quotes:
                quotes.append(quoted)
        for num in sorted(grouped):
            places, quotes = grouped[num]
            out.write(f"{num}\t{', '.join(places)}\t{clean(' || '.join(quotes))}\n")
    else:
        out.write("line\twhere\tquoted" + ("\tcontext" if context else "") + "\n")
        for num, where, quoted, clause in sorted(rows, key=lambda r: r[0]):
            row = [str(num), where, clean(quoted)] + ([clean(clause)] if context else [])
            out.write("\t".join(row) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
