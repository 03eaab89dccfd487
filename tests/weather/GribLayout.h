#pragma once
// Where the messages and sections of a GRIB file lie, for the tests that cut
// or patch the bytes of a fixture.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fixtures {

inline uint64_t BigEndian(const std::vector<unsigned char>& b, size_t at, int octets)
{
    uint64_t v = 0;
    for (int k = 0; k < octets; ++k)
        v = (v << 8) | b[at + size_t(k)];
    return v;
}

inline void PutBigEndian(std::vector<unsigned char>& b, size_t at, int octets, uint64_t v)
{
    for (int k = octets - 1; k >= 0; --k, v >>= 8)
        b[at + size_t(k)] = static_cast<unsigned char>(v);
}

// The offset of each message of a file (lengths of the plain forms).
inline std::vector<size_t> MessageStarts(const std::vector<unsigned char>& b)
{
    std::vector<size_t> starts;
    for (size_t at = 0; at + 16 <= b.size();) {
        starts.push_back(at);
        at += b[at + 7] == 1 ? size_t(BigEndian(b, at + 4, 3)) : size_t(BigEndian(b, at + 8, 8));
    }
    return starts;
}

// The offset of the first section `number` of the edition 2 message at `start`.
inline size_t Grib2Section(const std::vector<unsigned char>& b, size_t start, int number)
{
    for (size_t at = start + 16; at + 5 <= b.size();) {
        if (b[at + 4] == number)
            return at;
        at += size_t(BigEndian(b, at, 4));
    }
    return 0;
}

// The offset of section 1 to 4 of the edition 1 message at `start`.
inline size_t Grib1Section(const std::vector<unsigned char>& b, size_t start, int number)
{
    size_t at = start + 8;
    const unsigned char flags = b[at + 7];
    for (int section = 1; section < number; ++section) {
        const bool present = section == 1 || (section == 2 && (flags & 128)) || (section == 3 && (flags & 64));
        if (present)
            at += size_t(BigEndian(b, at, 3));
    }
    return at;
}

}  // namespace fixtures
