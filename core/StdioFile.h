#pragma once
// A C stdio file that closes itself (null when the open failed).

#include <cstdio>
#include <memory>

struct StdioFileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

using StdioFile = std::unique_ptr<std::FILE, StdioFileCloser>;
