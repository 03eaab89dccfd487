/*
 * Turns an INI file into a map and a map into an INI file by running short Python scripts through
 * the shell. Both ways the entries travel as text, one line each, with section, key and value
 * parted by the byte 0x1F. Reading takes them from the script's output; writing feeds them to its
 * input.
 */
#pragma once
// INI files read by Python's configparser, an independent reader: strict
// (a section or key given twice refuses the file), no interpolation, keys
// as written, values trimmed.
#include "support/ShellCommand.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>

using IniEntries = std::map<std::pair<std::string, std::string>, std::string>;  // {section, key} -> value

// nullopt when configparser refuses the file.
inline std::optional<IniEntries> ReadWithConfigParser(const std::filesystem::path& file)
{
    // Goes to the shell inside single quotes, so its own strings keep to double quotes.
    // configparser's read skips a file it cannot open, so a missing one gives an empty map, not
    // nullopt.
    static const char* const script =
        "import configparser, sys\n"
        "c = configparser.ConfigParser(interpolation=None, strict=True, delimiters=(\"=\",))\n"
        "c.optionxform = str\n"
        "try:\n"
        "    c.read(sys.argv[1], encoding=\"utf-8\")\n"
        "except configparser.Error as e:\n"
        "    print(\"ERROR\", e)\n"
        "    sys.exit(1)\n"
        "for s in c.sections():\n"
        "    for k, v in c.items(s):\n"
        "        sys.stdout.write(s + \"\\x1f\" + k + \"\\x1f\" + v + \"\\n\")\n";
    // Stays -1, and so counts as a failure, when the command cannot start.
    int status = -1;
    const std::string out =
        CommandOutput("/usr/bin/python3 -c '" + std::string(script) + "' '" + file.string() + "'", &status);
    if (status != 0)
        return std::nullopt;
    IniEntries entries;
    for (const std::string& line : SplitLines(out)) {
        const auto a = line.find('\x1f'), b = line.find('\x1f', a + 1);
        if (a == std::string::npos || b == std::string::npos)
            return std::nullopt;
        // For "s", "k", "v" parted by 0x1F, a = 1 and b = 3: the key is one character from 2, the
        // value the rest from 4.
        entries[{line.substr(0, a), line.substr(a + 1, b - a - 1)}] = line.substr(b + 1);
    }
    return entries;
}

// Writes the entries with configparser's own writer.
inline bool WriteWithConfigParser(const std::filesystem::path& file, const IniEntries& entries)
{
    std::string script =
        "import configparser, sys\n"
        "c = configparser.ConfigParser(interpolation=None)\n"
        "c.optionxform = str\n"
        "for line in sys.stdin.read().split(\"\\n\"):\n"
        "    if line:\n"
        "        s, k, v = line.split(\"\\x1f\")\n"
        "        if not c.has_section(s): c.add_section(s)\n"
        "        c.set(s, k, v)\n"
        "with open(sys.argv[1], \"w\", encoding=\"utf-8\") as f:\n"
        "    c.write(f, space_around_delimiters=False)\n"
        "print(\"written\")\n";
    std::string input;
    for (const auto& [name, value] : entries)
        input += name.first + "\x1f" + name.second + "\x1f" + value + "\n";
    const auto out = CommandOutputWithInput(
        "/usr/bin/python3 -c '" + script + "' '" + file.string() + "'", input);
    // No exit status comes back here; the script prints this word last, so an exception before it
    // gives false.
    return out && out->find("written") != std::string::npos;
}
