#pragma once
#include <filesystem>
#include <string>

// A shared library loaded with dlopen, by absolute path only: a bare or
// relative name would go through the loader's search path, where a planted
// library could be found first.
class DynamicLibrary {
public:
    DynamicLibrary() = default;
    // Keeps the library loaded: a loaded library is never unloaded here.
    ~DynamicLibrary() = default;

    // False for a relative path or a file the loader refuses; Error() tells.
    bool Open(const std::filesystem::path& absolutePath);
    bool IsOpen() const { return handle_ != nullptr; }
    // Null when the library is not open or has no such symbol.
    void* Symbol(const char* name) const;
    const std::string& Error() const { return error_; }

private:
    void* handle_ = nullptr;
    std::string error_;
};

// The folder of the running executable, from /proc/self/exe; empty when
// the link cannot be read.
std::filesystem::path ExecutableFolder();
