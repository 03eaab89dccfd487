/*
 * Finds the highest number in use in a series of file names. The folder version gathers the names
 * of regular files and hands them to the list version, so one set of matching rules serves both.
 */
#include "core/NumberedFileName.h"

#include <charconv>
#include <system_error>

int HighestFileNumber(const std::vector<std::string>& names, std::string_view base, std::string_view extension)
{
    int highest = 0;
    const std::string dotExtension = "." + std::string(extension);
    for (const std::string& name : names) {
        const std::string_view n(name);
        // The extension is the text after the last full stop.
        const std::size_t dot = n.rfind('.');
        if (dot == std::string_view::npos || n.substr(dot) != dotExtension) continue;
        const std::string_view stem = n.substr(0, dot);
        if (stem.size() < base.size() || stem.substr(0, base.size()) != base) continue;
        const std::string_view rest = stem.substr(base.size());
        // Four characters are the least that can match, the separator and one digit, so front()
        // below has a character to read. With base "Shot", "Shot - 12b.png" leaves " - 12b" and
        // reads 12.
        if (rest.size() < 4 || rest.substr(0, 3) != " - ") continue;
        const std::string_view digits = rest.substr(3);
        // from_chars would take a minus sign, so the first character must be a digit.
        if (digits.front() < '0' || digits.front() > '9') continue;
        int value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        (void)end;
        if (error != std::errc()) continue;  // beyond int
        if (value > highest) highest = value;
    }
    return highest;
}

int HighestFileNumberInFolder(const std::filesystem::path& folder, std::string_view base, std::string_view extension)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) names.push_back(it->path().filename().string());
    return HighestFileNumber(names, base, extension);
}
