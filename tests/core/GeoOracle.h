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
    const auto out = CommandOutputWithInput(tool + " " + args, input);
    if (!out) return std::nullopt;
    return SplitLines(*out);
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
