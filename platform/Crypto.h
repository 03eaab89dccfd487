#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// MD5 and RC4 through OpenSSL's libcrypto. RC4 lives in OpenSSL's legacy
// provider, which is loaded into a library context of our own so that the
// rest of the process keeps the default algorithm set.
namespace crypto {

using Md5Digest = std::array<std::uint8_t, 16>;

// Empty when libcrypto cannot compute it (never expected in practice).
std::optional<Md5Digest> Md5(std::span<const std::uint8_t> data);

// RC4 is its own inverse: the same call encrypts and decrypts. The key is
// 1 to 256 bytes; empty when the key length is out of range or the legacy
// provider is missing.
std::optional<std::vector<std::uint8_t>> Rc4(std::span<const std::uint8_t> key,
                                             std::span<const std::uint8_t> data);

// Fills the buffer from the operating system's random source; false when
// it cannot.
bool RandomBytes(std::span<std::uint8_t> out);

// Overwrites memory that held a secret, in a way the compiler keeps.
void Cleanse(void* data, std::size_t size);

} // namespace crypto
