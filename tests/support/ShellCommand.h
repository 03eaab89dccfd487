#pragma once
// Outside tools the tests run (oracles and fixture makers). Command lines are
// fixed texts of the test, never outside input.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// Whether the tool can run: an executable file when it is a path, else a
// name the shell finds.
inline bool ToolExists(const std::string& tool)
{
    if (tool.find('/') != std::string::npos) return ::access(tool.c_str(), X_OK) == 0;
    return std::system(("command -v '" + tool + "' >/dev/null 2>&1").c_str()) == 0;
}

// The standard output of a shell command line, as it is. `status` gets
// pclose's status; it is left alone when the command cannot start.
inline std::string CommandOutput(const std::string& command, int* status = nullptr)
{
    std::string out;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
    const int rc = ::pclose(pipe);
    if (status) *status = rc;
    return out;
}
