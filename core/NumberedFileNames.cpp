/*
 * Cuts each matching name down from both ends until the digits lead, then parses them and keeps
 * the maximum.
 */
#include "core/NumberedFileNames.h"

#include "core/FileNames.h"

#include <charconv>

int HighestNumberAfterStem(const std::vector<std::string>& names, std::string_view stem, std::string_view extension)
{
    int highest = 0;
    for (const std::string& name : names) {
        // The length test keeps stem and extension from overlapping, so both cuts below stay
        // inside the name.
        if (GetExtension(name) != extension || name.size() < stem.size() + extension.size() + 1 ||
            name.compare(0, stem.size(), stem) != 0)
            continue;
        std::string_view rest(name);
        rest.remove_suffix(extension.size() + 1);
        rest.remove_prefix(stem.size());
        // rest[0] exists after the next cut: " - 7" leaves "7".
        if (rest.size() <= 3)
            continue;
        rest.remove_prefix(3);
        int number = 0;
        if (rest[0] < '0' || rest[0] > '9' ||
            std::from_chars(rest.data(), rest.data() + rest.size(), number).ec != std::errc())
            continue;
        if (number > highest)
            highest = number;
    }
    return highest;
}
