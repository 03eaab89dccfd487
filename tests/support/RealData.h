#pragma once
// Files made by real producers (hydrographic offices, weather centres,
// boats), kept beside the repository in ../shared/realdata and never
// copied into it. A test that needs one skips when the folder is absent.
#include <gtest/gtest.h>
#include <filesystem>
#include <string>

inline std::filesystem::path RealDataFolder()
{
    return std::filesystem::path(CORVANE_SOURCE_DIR).parent_path() / "shared" / "realdata";
}

inline std::filesystem::path RealDataFile(const std::string& relative) { return RealDataFolder() / relative; }

// Skips the calling test when the real file (or folder) is not there.
#define SKIP_WITHOUT_REAL_DATA(relative)                                                 \
    do {                                                                                 \
        if (!std::filesystem::exists(RealDataFile(relative)))                            \
            GTEST_SKIP() << "no real data at " << RealDataFile(relative).string();       \
    } while (0)
