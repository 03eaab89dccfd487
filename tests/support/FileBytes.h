#pragma once
// Whole files for the fixtures a test writes and the files it checks: bytes
// as they are, no line-end or encoding change either way.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// The bytes of a file; empty when it cannot be read.
inline std::string ReadText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The file with exactly these bytes, its missing folders made first; a file
// that cannot be made is simply not there.
inline void WriteBytes(const std::filesystem::path& file, const void* bytes, std::size_t size)
{
    std::error_code ec;
    if (!file.parent_path().empty())
        std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream(file, std::ios::binary).write(static_cast<const char*>(bytes), std::streamsize(size));
}

inline void WriteText(const std::filesystem::path& file, std::string_view text)
{
    WriteBytes(file, text.data(), text.size());
}

inline void WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes)
{
    WriteBytes(file, bytes.data(), bytes.size());
}
