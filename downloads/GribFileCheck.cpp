/*
 * Tells whether data is an unbroken chain of complete GRIB messages. WholeMessages does the walk
 * for both public functions, each supplying its own reader: one copies from memory, the other
 * seeks in a file that GetGribEdition has already recognised.
 */
#include "downloads/GribFileCheck.h"

#include "core/FileUtilities.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace {

// The first byte is the most significant: 00 01 2C gives 1 * 256 + 44 = 300. Up to 8 bytes fit.
std::uint64_t BigEndian(const unsigned char* bytes, int count)
{
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

// Walks the messages of `size` bytes; read(at, n, out) gives n bytes at
// offset at, false when it cannot. Only heads and tails are read.
template <class Read>
bool WholeMessages(std::uint64_t size, Read read)
{
    std::uint64_t at = 0;
    int messages = 0;
    while (at < size) {
        unsigned char head[16];
        if (size - at < sizeof head || !read(at, sizeof head, head) || std::memcmp(head, "GRIB", 4) != 0)
            return false;
        std::uint64_t length = 0;
        // Byte 7 holds the edition, which decides where the length stands.
        switch (head[7]) {
        case 1: length = BigEndian(head + 4, 3); break;
        case 2: length = BigEndian(head + 8, 8); break;
        default: return false;
        }
        unsigned char tail[4];
        // A length under 16 would not cover the head just read, and 0 would keep the loop in place
        // for ever. Comparing with size - at avoids the sum at + length, which an 8-byte length
        // could overflow.
        if (length < 16 || length > size - at || !read(at + length - 4, 4, tail) || std::memcmp(tail, "7777", 4) != 0)
            return false;
        at += length;
        ++messages;
    }
    // Empty input skips the loop and fails here.
    return messages > 0;
}

} // namespace

bool HoldsWholeGribMessages(std::string_view bytes)
{
    return WholeMessages(bytes.size(), [&](std::uint64_t at, std::size_t n, unsigned char* out) {
        std::memcpy(out, bytes.data() + at, n);
        return true;
    });
}

bool IsWholeGribFile(const std::filesystem::path& file)
{
    const int edition = GetGribEdition(file);
    if (edition != 1 && edition != 2)
        return false;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    if (ec || !in)
        return false;
    return WholeMessages(size, [&](std::uint64_t at, std::size_t n, unsigned char* out) {
        in.seekg(std::streamoff(at));
        return bool(in.read(reinterpret_cast<char*>(out), std::streamsize(n)));
    });
}
