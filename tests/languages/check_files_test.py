#!/usr/bin/env python3
"""The language file check refuses each kind of fault it is there to catch."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "languages", "check_files.py")

TABLE = (
    "# test table\n"
    "line\ttext\tmeaning\n"
    "0\tParameters\ttooltip\n"
    "2\t%d legs cross land.\tcount message\n"
    "3\tTide station: \tname follows\n"
    "400\tCurrent\tlabel\n"
)
GOOD = {
    "English": ["Parameters", "", "%d legs cross land.", "Tide station: ", "Current"],
    "French": ["Paramètres", "", "%d segments coupent la terre.", "Station de marée : ", "Courant"],
    "Dutch": ["Parameters", "", "%d routedelen kruisen land.", "Getijstation: ", "Stroming"],
    "Spanish": ["Parámetros", "", "%d tramos cruzan tierra.", "Estación de mareas: ", "Corriente"],
}


def file_lines(lines):
    """Lines 0..3 as given, then empty lines up to 400, then line 400."""
    return lines[:4] + [""] * (400 - 4) + [lines[4]]


class CheckFilesTest(unittest.TestCase):
    def run_check(self, change=None):
        with tempfile.TemporaryDirectory() as folder:
            table = os.path.join(folder, "lines.tsv")
            with open(table, "w", encoding="utf-8") as f:
                f.write(TABLE)
            languages = os.path.join(folder, "Languages")
            os.mkdir(languages)
            for name, lines in GOOD.items():
                data = ("\n".join(file_lines(lines)) + "\n").encode("utf-8")
                if change and change[0] == name:
                    data = change[1](data)
                if data is not None:
                    with open(os.path.join(languages, name + ".txt"), "wb") as f:
                        f.write(data)
            result = subprocess.run([sys.executable, CHECK, languages, table], capture_output=True, text=True)
            return result.returncode, result.stderr

    def test_agreeing_files_pass(self):
        code, err = self.run_check()
        self.assertEqual(code, 0, err)

    def test_each_fault_is_refused(self):
        cases = [
            ("missing file", ("Spanish", lambda d: None), "Spanish.txt is missing"),
            ("invalid UTF-8", ("Dutch", lambda d: d.replace(b"Stroming", b"Str\xffming")), "not valid UTF-8"),
            ("byte-order mark", ("French", lambda d: b"\xef\xbb\xbf" + d), "byte-order mark"),
            ("carriage returns", ("French", lambda d: d.replace(b"\n", b"\r\n")), "carriage returns"),
            ("empty cited line", ("French", lambda d: d.replace("Courant".encode(), b"")), "line 400 is empty"),
            ("text on an unused line", ("Dutch", lambda d: d.replace(b"Parameters\n\n", b"Parameters\nextra\n")), "line 1 is not in the table"),
            ("placeholder lost", ("Spanish", lambda d: d.replace(b"%d tramos", b"Los tramos")), "placeholders"),
            ("placeholder changed", ("French", lambda d: d.replace(b"%d segments", b"%s segments")), "placeholders"),
            ("trailing blank lost", ("Dutch", lambda d: d.replace(b"Getijstation: ", b"Getijstation:")), "blank"),
            ("English differs from the table", ("English", lambda d: d.replace(b"Current", b"Currents")), "the table says"),
            ("file too short", ("French", lambda d: d[: d.index("Courant".encode())]), "lines, at least"),
        ]
        for label, change, message in cases:
            with self.subTest(label):
                code, err = self.run_check(change)
                self.assertEqual(code, 1, label)
                self.assertIn(message, err, label)


if __name__ == "__main__":
    unittest.main()
