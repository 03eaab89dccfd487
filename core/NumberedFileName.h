#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Files named base + " - " + N + "." + extension (screenshots, routing
// files): the largest N among the names, 0 when none. A name takes part
// when its extension is exactly the one given and it begins with base; what
// follows base must be " - " and a decimal number that fits an int
// (digits after it are allowed, "3b" reads 3). Other names are skipped.
int HighestFileNumber(const std::vector<std::string>& names, std::string_view base, std::string_view extension);
// The same over the files of a folder (none when it cannot be listed).
int HighestFileNumberInFolder(const std::filesystem::path& folder, std::string_view base,
                              std::string_view extension);
