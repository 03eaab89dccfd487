#pragma once

// Runs an outside oracle tool (GeographicLib, PROJ, python3-ephem) on input
// the test writes, and returns its output lines; nullopt when the tool is
// not installed, so the test can skip.

#include "support/ShellCommand.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace geooracle {

// `args` are fixed texts of the test, never outside input.
inline std::optional<std::vector<std::string>> Run(const std::string& tool, const std::string& args,
                                                   const std::string& input)
{
    if (!ToolExists(tool)) return std::nullopt;
    char pattern[] = "/tmp/corvane-oracle-XXXXXX";
    const int fd = ::mkstemp(pattern);
    if (fd < 0) return std::nullopt;
    ::close(fd);
    const std::filesystem::path inputPath = pattern;
    {
        std::ofstream out(inputPath);
        out << input;
    }
    const std::string command = tool + " " + args + " < '" + inputPath.string() + "'";
    std::vector<std::string> lines;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::string current;
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            current += buffer;
            if (!current.empty() && current.back() == '\n') {
                current.pop_back();
                lines.push_back(current);
                current.clear();
            }
        }
        if (!current.empty()) lines.push_back(current);
        ::pclose(pipe);
    }
    std::filesystem::remove(inputPath);
    return lines;
}

// The numbers of one output line.
inline std::vector<double> Numbers(const std::string& line)
{
    std::istringstream in(line);
    std::vector<double> values;
    double v;
    while (in >> v) values.push_back(v);
    return values;
}

}  // namespace geooracle
