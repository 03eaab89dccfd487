#pragma once
// What the fuzz targets share: the entry point libFuzzer calls, a scratch
// folder for the readers that take a path, and a reader of the few control
// bytes a target takes from the front of its input.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

// A folder of this process under the temporary folder, emptied and removed
// when the process ends. Fork mode runs each child in a folder of its own.
inline const std::filesystem::path& ScratchFolder()
{
    static const std::filesystem::path folder = [] {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::exists("/dev/shm", ec) ? "/dev/shm" : "/tmp";
        std::filesystem::path f = base / ("corvane-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(f, ec);
        std::atexit([] {
            std::error_code e;
            std::filesystem::remove_all(ScratchFolder(), e);
        });
        return f;
    }();
    return folder;
}

// The file `name` of the scratch folder (or of a folder below it) holding
// exactly these bytes; its path.
inline std::filesystem::path WriteScratch(const std::string& name, const void* bytes, std::size_t size)
{
    const std::filesystem::path file = ScratchFolder() / name;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(static_cast<const char*>(bytes), std::streamsize(size));
    return file;
}

inline std::filesystem::path WriteScratch(const std::string& name, std::string_view bytes)
{
    return WriteScratch(name, bytes.data(), bytes.size());
}

// A fresh, empty folder below the scratch folder.
inline std::filesystem::path FreshScratchFolder(const std::string& name)
{
    const std::filesystem::path folder = ScratchFolder() / name;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    return folder;
}

// Control bytes from the front of the input; 0 once it is used up.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t Byte()
    {
        if (size_ == 0) return 0;
        --size_;
        return *data_++;
    }
    std::uint32_t U32()
    {
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k) v |= std::uint32_t(Byte()) << (8 * k);
        return v;
    }
    std::string_view Rest() const { return {reinterpret_cast<const char*>(data_), size_}; }
    const std::uint8_t* Data() const { return data_; }
    std::size_t Size() const { return size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

// A finding that no sanitizer would report: an answer that breaks a rule
// the code promises. Aborts, so the fuzzer keeps the input.
[[noreturn]] inline void Broken(const char* what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

#define FUZZ_CHECK(condition) \
    do { \
        if (!(condition)) ::fuzz::Broken(#condition); \
    } while (0)

}  // namespace fuzz
