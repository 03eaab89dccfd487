/*
 * Opens a chart file, measures it once and serves reads by offset: Read and ReadBigEndian32 go
 * through ReadSome, which cuts the length at the measured size and undoes the byte shift. Open
 * must succeed first; without a file ReadSome gives 0.
 */
#include "charts/BsbFile.h"

#include <sys/types.h>

bool BsbFile::Open(const std::filesystem::path& path, std::uint8_t shift)
{
    file_.reset(std::fopen(path.c_str(), "rb"));
    shift_ = shift;
    size_ = 0;
    if (!file_) return false;
    if (::fseeko(file_.get(), 0, SEEK_END) != 0) {
        file_.reset();
        return false;
    }
    size_ = ::ftello(file_.get());
    if (size_ < 0) {
        file_.reset();
        size_ = 0;
        return false;
    }
    return true;
}

std::size_t BsbFile::ReadSome(std::int64_t offset, void* out, std::size_t n)
{
    if (!file_ || offset < 0 || offset >= size_) return 0;
    if (std::uint64_t(size_ - offset) < n) n = std::size_t(size_ - offset);
    if (::fseeko(file_.get(), off_t(offset), SEEK_SET) != 0) return 0;
    const std::size_t got = std::fread(out, 1, n, file_.get());
    if (shift_ != 0) {
        auto* bytes = static_cast<std::uint8_t*>(out);
        // The subtraction wraps as unsigned bytes do: with shift 9 a stored 5 comes back as 252.
        for (std::size_t i = 0; i < got; ++i) bytes[i] = std::uint8_t(bytes[i] - shift_);
    }
    return got;
}

bool BsbFile::Read(std::int64_t offset, void* out, std::size_t n)
{
    // Comparing n with the bytes left, not offset + n with the size, cannot overflow for a huge n.
    if (offset < 0 || offset > size_ || std::uint64_t(size_ - offset) < n) return false;
    return ReadSome(offset, out, n) == n;
}

bool BsbFile::ReadBigEndian32(std::int64_t offset, std::uint32_t& value)
{
    std::uint8_t b[4];
    if (!Read(offset, b, 4)) return false;
    value = std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
    return true;
}
