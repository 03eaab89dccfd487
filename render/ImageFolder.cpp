/*
 * Walks one folder, without descending into subfolders, and hands the bytes of each acceptable PNG
 * file to the image registry. A file that cannot be used is skipped and not counted.
 */
#include "render/ImageFolder.h"

#include "platform/gfx/ImageResources.h"

#include <cstdint>

#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace {
// Far above any icon; a larger file is not one of ours.
constexpr std::uintmax_t kMaxImageBytes = 4u << 20;
} // namespace

int RegisterImageFolder(const std::filesystem::path& folder)
{
    std::error_code ec;
    int count = 0;
    // increment resets ec before the loop tests it again, so an error on one file skips that file
    // and does not end the scan.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& path = it->path();
        if (path.extension() != ".png" || !it->is_regular_file(ec))
            continue;
        const std::uintmax_t size = it->file_size(ec);
        if (ec || size == 0 || size > kMaxImageBytes)
            continue;
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A short or failed read shows up as a size mismatch.
        if (bytes.size() != size)
            continue;
        gfx::RegisterImageResource(path.stem().wstring(), std::move(bytes));
        ++count;
    }
    return count;
}
