/*
 * Loads a shared library with dlopen, looks up symbols in it and finds the running executable's
 * folder. Symbol gives null until an Open has succeeded; a failed Open changes only the error text
 * and leaves an earlier handle in place.
 */
#include "platform/DynamicLibrary.h"

#include <dlfcn.h>
#include <system_error>

bool DynamicLibrary::Open(const std::filesystem::path& absolutePath)
{
    if (!absolutePath.is_absolute()) {
        error_ = "not an absolute path: " + absolutePath.string();
        return false;
    }
    dlerror();
    // RTLD_NOW binds all functions at once, so a missing one fails here and not at a later call;
    // RTLD_LOCAL keeps the library's symbols from serving libraries loaded afterwards.
    void* handle = dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error_ = why ? why : "cannot load " + absolutePath.string();
        return false;
    }
    handle_ = handle;
    error_.clear();
    return true;
}

void* DynamicLibrary::Symbol(const char* name) const
{
    return handle_ && name ? dlsym(handle_, name) : nullptr;
}

std::filesystem::path ExecutableFolder()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}
