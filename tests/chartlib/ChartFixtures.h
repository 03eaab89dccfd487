#pragma once
// Fixtures of the chart library tests: archives written with libzip, and the
// generator tests/fixtures/make_plexa_chart.py for charts and PNG images.
#include "support/ShellCommand.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <zip.h>

inline const std::string kGenerator = std::string(CORVANE_SOURCE_DIR) + "/tests/fixtures/make_plexa_chart.py";

inline bool RunGenerator(const std::string& arguments)
{
    int status = -1;
    CommandOutput("/usr/bin/python3 '" + kGenerator + "' " + arguments, &status);
    return status == 0;
}

// An archive holding these entries, written with libzip.
inline std::filesystem::path WriteArchive(const std::filesystem::path& path,
                                          const std::map<std::string, std::string>& entries)
{
    std::filesystem::remove(path);
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const auto& [name, bytes] : entries) {
        void* copy = std::malloc(bytes.size() ? bytes.size() : 1);
        std::memcpy(copy, bytes.data(), bytes.size());
        zip_source_t* s = zip_source_buffer(z, copy, bytes.size(), 1);
        zip_file_add(z, name.c_str(), s, ZIP_FL_OVERWRITE);
    }
    zip_close(z);
    return path;
}

// A PNG made by the generator: colour type, depth, size and options.
inline std::string GeneratedPng(const TempFolder& folder, int type, int depth, int width, int height,
                                const std::string& options = "")
{
    const auto file = folder / "gen.png";
    if (!RunGenerator("png " + std::to_string(type) + " " + std::to_string(depth) + " " + std::to_string(width) +
                      " " + std::to_string(height) + " '" + file.string() + "' " + options))
        return {};
    return folder.Read("gen.png");
}
