#include "app/GribFolderCopy.h"

#include <system_error>

namespace {

// A temporary name beside the destination that no catalogue scan takes
// for a GRIB file of its own.
std::filesystem::path PartialCopyName(const std::filesystem::path& destination)
{
    return destination.parent_path() / ("." + destination.filename().string() + ".part");
}

} // namespace

bool CopyIntoGribFolder(const std::filesystem::path& chosen, const std::filesystem::path& destination)
{
    std::error_code ec;
    if (std::filesystem::exists(destination, ec))
        return true;
    const std::filesystem::path partial = PartialCopyName(destination);
    std::filesystem::remove(partial, ec);
    if (!std::filesystem::copy_file(chosen, partial, ec) || ec) {
        std::filesystem::remove(partial, ec);
        return false;
    }
    if (std::filesystem::exists(destination, ec)) {  // another copy came first
        std::filesystem::remove(partial, ec);
        return true;
    }
    std::filesystem::rename(partial, destination, ec);
    if (ec) {
        std::filesystem::remove(partial, ec);
        return false;
    }
    return true;
}

