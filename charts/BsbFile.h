#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

// A BSB/KAP chart file read by offset. The bytes of a .NO1 file are stored
// 9 higher than they mean (modulo 256): with `shift` 9 every byte read comes
// back decoded.
class BsbFile {
public:
    BsbFile() = default;
    bool Open(const std::filesystem::path& path, std::uint8_t shift);
    void Close() { file_.reset(); }
    bool IsOpen() const { return file_ != nullptr; }
    std::int64_t Size() const { return size_; }

    // Exactly n bytes from the offset, or false (nothing past the end of the
    // file is read).
    bool Read(std::int64_t offset, void* out, std::size_t n);
    // Up to n bytes from the offset; the number read.
    std::size_t ReadSome(std::int64_t offset, void* out, std::size_t n);
    // Big-endian 32-bit value at the offset.
    bool ReadBigEndian32(std::int64_t offset, std::uint32_t& value);

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    std::int64_t size_ = 0;
    std::uint8_t shift_ = 0;
};
