#pragma once
// A zip archive of named entries, as the Plexa target and its seeds write them.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <zip.h>

inline bool WritePlexaArchive(const std::filesystem::path& path,
                              std::initializer_list<std::pair<const char*, std::string_view>> entries)
{
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        return false;
    for (auto [name, bytes] : entries) {
        // libzip frees a buffer it was given only when it is not empty.
        void* copy = bytes.empty() ? nullptr : std::malloc(bytes.size());
        if (copy)
            std::memcpy(copy, bytes.data(), bytes.size());
        zip_source_t* source = zip_source_buffer(z, copy, bytes.size(), copy != nullptr);
        if (source && zip_file_add(z, name, source, ZIP_FL_OVERWRITE) < 0)
            zip_source_free(source);
    }
    return zip_close(z) == 0;
}
