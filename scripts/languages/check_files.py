#!/usr/bin/env python3
"""Check the shipped language files against the table of language lines.

Usage: check_files.py LANGUAGE_FOLDER TABLE [--collect FOLDER]

  LANGUAGE_FOLDER  the folder of the language files (Data/Languages)
  TABLE            lines.tsv: line number, English text, meaning

Every *.txt file of the folder must:
  - be valid UTF-8, without a byte-order mark or carriage returns;
  - have at least 336 lines and a line for the highest number in the table;
  - hold a non-empty text on every line of the table and nothing on the others,
    so that the numbering is the same in every language;
  - use the same printf placeholders (%d, %s, %.1f ...) in the same order as
    English on every line, and start or end with a blank where English does
    (texts that are joined to numbers or names).
English.txt must match the table's texts exactly, and English, French, Dutch
and Spanish must all be present.

With --collect FOLDER the design documents in FOLDER are read again with
collect_lines.py and the numbers they cite that the table lacks are listed
(for review: the collector also finds numbers that are not language lines).

Exit status 0 when every check passes, 1 otherwise.
"""
import os
import re
import sys

MINIMUM_LINES = 336
LANGUAGES = ("English", "French", "Dutch", "Spanish")
PLACEHOLDER = re.compile(r"%(?:%|[-+#0]*\d*(?:\.\d+)?(?:hh|h|ll|l|L|z|j|t)?[diouxXeEfFgGaAcsp])")


def read_table(path):
    """{line number: (text, meaning)}; raises ValueError on a malformed row."""
    table = {}
    with open(path, encoding="utf-8") as f:
        rows = f.read().split("\n")
    header_seen = False
    for n, row in enumerate(rows, 1):
        if not row or row.startswith("#"):
            continue
        if not header_seen:
            header_seen = True
            if row.startswith("line\t"):
                continue
        fields = row.split("\t")
        if len(fields) != 3 or not fields[0].isdigit():
            raise ValueError(f"{path}:{n}: expected 'line<TAB>text<TAB>meaning'")
        number = int(fields[0])
        if number in table:
            raise ValueError(f"{path}:{n}: line {number} listed twice")
        if not fields[1].strip():
            raise ValueError(f"{path}:{n}: line {number} has no text")
        table[number] = (fields[1], fields[2])
    return table


def placeholders(text):
    return [p for p in PLACEHOLDER.findall(text) if p != "%%"]


def read_language(path, errors):
    """The lines of a language file, or None when it cannot be decoded."""
    name = os.path.basename(path)
    with open(path, "rb") as f:
        data = f.read()
    if data.startswith(b"\xef\xbb\xbf"):
        errors.append(f"{name}: begins with a byte-order mark")
    if b"\r" in data:
        errors.append(f"{name}: holds carriage returns")
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as e:
        errors.append(f"{name}: not valid UTF-8 ({e})")
        return None
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()  # the line end of the last line
    return lines


def check(folder, table):
    errors = []
    needed = max(MINIMUM_LINES, max(table) + 1)
    files = sorted(n for n in os.listdir(folder) if n.endswith(".txt"))
    for language in LANGUAGES:
        if language + ".txt" not in files:
            errors.append(f"{language}.txt is missing")
    english = {n: placeholders(t) for n, (t, _) in table.items()}
    for name in files:
        lines = read_language(os.path.join(folder, name), errors)
        if lines is None:
            continue
        if len(lines) < needed:
            errors.append(f"{name}: {len(lines)} lines, at least {needed} needed")
        for number, line in enumerate(lines):
            if number in table:
                if not line.strip():
                    errors.append(f"{name}: line {number} is empty")
                    continue
                if name == "English.txt" and line != table[number][0]:
                    errors.append(f"{name}: line {number} is {line!r}, the table says {table[number][0]!r}")
                text = table[number][0]
                if (line[:1] == " ") != (text[:1] == " ") or (line[-1:] == " ") != (text[-1:] == " "):
                    errors.append(f"{name}: line {number} must start and end with a blank where English does")
                if placeholders(line) != english[number]:
                    errors.append(f"{name}: line {number} placeholders {placeholders(line)} differ from English {english[number]}")
            elif line:
                errors.append(f"{name}: line {number} is not in the table and must stay empty")
        for number in table:
            if number >= len(lines):
                errors.append(f"{name}: line {number} is missing")
    return errors


def report_uncollected(docs_folder, table):
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import collect_lines
    cited = {}
    for number, where, _quoted, _clause in collect_lines.collect(docs_folder):
        cited.setdefault(number, []).append(where)
    missing = sorted(n for n in cited if n not in table)
    print(f"{len(cited)} numbers found in the documents, {len(table)} lines in the table")
    for number in missing:
        print(f"  found but not in the table (review): {number} ({', '.join(cited[number][:3])})")


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    if len(args) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    folder, table_path = args[0], args[1]
    try:
        table = read_table(table_path)
    except (OSError, ValueError) as e:
        print(e, file=sys.stderr)
        return 1
    if "--collect" in argv:
        docs = argv[argv.index("--collect") + 1]
        report_uncollected(docs, table)
    errors = check(folder, table)
    for e in errors:
        print(e, file=sys.stderr)
    if errors:
        print(f"{len(errors)} problem(s) in the language files", file=sys.stderr)
        return 1
    print(f"language files agree: {len(table)} lines, highest {max(table)}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
