#pragma once
// The bytes of a SENC file (or of one block of it) with a read position:
// every SENC reader takes its text lines and binary blocks from one of these,
// so that every count read from the file can be checked against the bytes
// really left.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

class SencStream {
public:
    SencStream() = default;
    explicit SencStream(std::span<const std::uint8_t> bytes) : data_(bytes) {}
    explicit SencStream(std::string_view text)
        : data_(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()) {}

    bool AtEnd() const { return pos_ >= data_.size(); }
    std::size_t Remaining() const { return data_.size() - pos_; }
    std::size_t Position() const { return pos_; }
    // The next byte, consumed; call only when not at the end.
    std::uint8_t Next() { return data_[pos_++]; }
    // The next `size` bytes, consumed; empty (and nothing consumed) when
    // fewer are left.
    std::span<const std::uint8_t> Take(std::size_t size);
    // Steps back over bytes just taken (a line pushed back for the next reader).
    void Unread(std::size_t size) { pos_ = size > pos_ ? 0 : pos_ - size; }

private:
    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
};

// The longest line the SENC readers take, and their buffer size.
inline constexpr int SencLineMax = 499999;
inline constexpr int SencLineBuffer = SencLineMax + 1;

// One text line: bytes up to LF or CR (stored as LF), the end of the stream
// or `maxLength` bytes. The buffer (maxLength + 1 bytes at least) always ends
// with a NUL. Returns the number of bytes taken, the line end included; 0 at
// the end of the stream.
int ReadSencLine(char* buffer, int maxLength, SencStream& in);
