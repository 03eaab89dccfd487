#pragma once
// A fresh user's home for a bench that runs the program's own code: a new
// folder under /tmp as HOME, its data folder with Config (and Gribs), a
// Config.ini past the first opening and an empty Define.ini. The folder is
// removed when the program ends.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <stdlib.h>

// The data folder of the new home.
inline std::filesystem::path MakeFreshBenchHome()
{
    char pattern[] = "/tmp/corvane-bench-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    const std::filesystem::path home = made ? made : "/tmp";
    static const struct Removal {
        std::filesystem::path folder;
        ~Removal()
        {
            std::error_code ignored;
            if (folder != "/tmp")
                std::filesystem::remove_all(folder, ignored);
        }
    } removal{home};
    ::setenv("HOME", home.c_str(), 1);
    const std::filesystem::path data = home / "Documents" / "Corvane";
    std::filesystem::create_directories(data / "Config");
    std::filesystem::create_directories(data / "Gribs");
    std::ofstream(data / "Config" / "Config.ini") << "[Version]\nFirstOpening=0\n";
    std::ofstream(data / "Config" / "Define.ini").flush();
    return data;
}
