#pragma once
// S-57 cells written by GDAL's S-57 writer (tests/fixtures/make_s57_cells.py)
// once per test program, copied into each test's own folder.
#include "support/ShellCommand.h"
#include "support/TempFolder.h"
#include "vector/S57ClassRegistrar.h"

#include <filesystem>
#include <memory>
#include <string>

inline const std::filesystem::path kCatalogue = std::filesystem::path(CORVANE_SOURCE_DIR) / "Data/Enc";
inline const std::string kCellGenerator = std::string(CORVANE_SOURCE_DIR) + "/tests/fixtures/make_s57_cells.py";

// The generated cells (HARBOR01.000 to .003, NOCOVR01.000); empty when the
// generator failed.
inline const std::filesystem::path& GeneratedCells()
{
    static TempFolder folder("s57cells");
    static const bool made = [] {
        int status = -1;
        CommandOutput("/usr/bin/python3 '" + kCellGenerator + "' '" + kCatalogue.string() + "' '" +
                          folder.path().string() + "' 2>&1",
                      &status);
        InitS57ClassRegistrar(kCatalogue);
        return status == 0;
    }();
    static const std::filesystem::path none;
    return made ? folder.path() : none;
}

// One update cell of HARBOR01 written by the generator.
inline bool WriteUpdateCell(const std::filesystem::path& file, const std::string& edition, int number,
                            const std::string& issued)
{
    int status = -1;
    CommandOutput("/usr/bin/python3 '" + kCellGenerator + "' '" + kCatalogue.string() + "' '" + file.string() +
                      "' update " + edition + " " + std::to_string(number) + " " + issued + " 2>&1",
                  &status);
    return status == 0;
}

// The named generated files copied into `to`.
inline void CopyCells(const std::filesystem::path& to, std::initializer_list<const char*> names)
{
    for (const char* name : names) std::filesystem::copy_file(GeneratedCells() / name, to / name);
}

// The cell damaged the way GDAL's reader dies on (iso8211_patch.py empty-edges).
inline bool DamageEdges(const std::filesystem::path& cell)
{
    int status = -1;
    CommandOutput("/usr/bin/python3 '" + std::string(CORVANE_SOURCE_DIR) + "/tests/fixtures/iso8211_patch.py' '" +
                      cell.string() + "' empty-edges 2>&1",
                  &status);
    return status == 0;
}
