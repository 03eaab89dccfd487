#pragma once
// Outside tools the tests run (oracles and fixture makers). Command lines are
// fixed texts of the test, never outside input.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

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

// The output of `command < file`, the file holding exactly `input` while the
// command runs; nullopt when no such file can be made.
inline std::optional<std::string> CommandOutputWithInput(const std::string& command, const std::string& input)
{
    char pattern[] = "/tmp/corvane-input-XXXXXX";
    const int fd = ::mkstemp(pattern);
    if (fd < 0) return std::nullopt;
    ::close(fd);
    std::ofstream(pattern, std::ios::binary) << input;
    std::string out = CommandOutput(command + " < '" + pattern + "'");
    std::error_code ec;
    std::filesystem::remove(pattern, ec);
    return out;
}

// The lines of a tool's output without their "\n"; a last line without one
// counts too.
inline std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}
