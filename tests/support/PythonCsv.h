#pragma once
// The rows of a ";"-separated Windows-1252 file as Python's csv module
// reads it, one line per row with the cells joined by "|".
#include "support/ShellCommand.h"

#include <filesystem>
#include <string>
#include <vector>

inline std::vector<std::string> PythonCsvRows(const std::filesystem::path& file)
{
    const std::string script = "import csv,sys\n"
                               "with open(sys.argv[1], newline='', encoding='cp1252') as f:\n"
                               "    for row in csv.reader(f, delimiter=';'):\n"
                               "        sys.stdout.write('|'.join(row) + '\\n')\n";
    const auto out = CommandOutputWithInput("/usr/bin/python3 - '" + file.string() + "'", script);
    return out ? SplitLines(*out) : std::vector<std::string>{};
}
