#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

// Field-by-field little-endian coding of binary records: each value is
// written as its own bytes, least significant first, whatever the host.
// Floats are IEEE 754 (float 4 bytes, double 8 bytes); a flag is one byte,
// written 0 or 1 and read as "not 0".

class LittleEndianWriter {
public:
    explicit LittleEndianWriter(std::span<std::uint8_t> out) : out_(out) {}

    template <class T>
    void Put(T value)
    {
        static_assert(std::is_arithmetic_v<T>);
        if constexpr (std::is_same_v<T, bool>) {
            PutBytes(value ? 1u : 0u, 1);
        } else if constexpr (std::is_floating_point_v<T>) {
            using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
            PutBytes(std::bit_cast<Bits>(value), sizeof(T));
        } else {
            PutBytes(static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<T>>(value)), sizeof(T));
        }
    }

    std::size_t Offset() const { return offset_; }
    // False once a Put went past the end of the buffer (nothing was written then).
    bool Ok() const { return ok_; }

private:
    void PutBytes(std::uint64_t bits, std::size_t size)
    {
        if (!ok_ || out_.size() - offset_ < size) {
            ok_ = false;
            return;
        }
        // Over the checked subspan: for an indexed loop g++ 12 warns of a
        // write past the end that the check above rules out.
        for (std::uint8_t& byte : out_.subspan(offset_, size)) {
            byte = static_cast<std::uint8_t>(bits);
            bits >>= 8;
        }
        offset_ += size;
    }

    std::span<std::uint8_t> out_;
    std::size_t offset_ = 0;
    bool ok_ = true;
};

class LittleEndianReader {
public:
    explicit LittleEndianReader(std::span<const std::uint8_t> in) : in_(in) {}

    // Reads into value; past the end the value is left as it was and Ok()
    // turns false.
    template <class T>
    void Get(T& value)
    {
        static_assert(std::is_arithmetic_v<T>);
        std::uint64_t bits = 0;
        if (!GetBytes(bits, std::is_same_v<T, bool> ? 1 : sizeof(T)))
            return;
        if constexpr (std::is_same_v<T, bool>) {
            value = bits != 0;
        } else if constexpr (std::is_floating_point_v<T>) {
            using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
            value = std::bit_cast<T>(static_cast<Bits>(bits));
        } else {
            value = static_cast<T>(static_cast<std::make_unsigned_t<T>>(bits));
        }
    }

    // The next `size` bytes as they are, consumed; empty, with Ok() false,
    // when fewer are left.
    std::span<const std::uint8_t> Take(std::size_t size)
    {
        if (!ok_ || in_.size() - offset_ < size) {
            ok_ = false;
            return {};
        }
        const std::span<const std::uint8_t> bytes = in_.subspan(offset_, size);
        offset_ += size;
        return bytes;
    }

    std::size_t Offset() const { return offset_; }
    std::size_t Remaining() const { return in_.size() - offset_; }
    bool Ok() const { return ok_; }

private:
    bool GetBytes(std::uint64_t& bits, std::size_t size)
    {
        if (!ok_ || in_.size() - offset_ < size) {
            ok_ = false;
            return false;
        }
        for (std::size_t i = 0; i < size; ++i)
            bits |= static_cast<std::uint64_t>(in_[offset_++]) << (8 * i);
        return true;
    }

    std::span<const std::uint8_t> in_;
    std::size_t offset_ = 0;
    bool ok_ = true;
};

// One value put into a writer or got from a reader, so that one list of a
// record's fields serves both directions.
template <class T>
void Transfer(LittleEndianWriter& out, const T& value)
{
    out.Put(value);
}
template <class T>
void Transfer(LittleEndianReader& in, T& value)
{
    in.Get(value);
}
