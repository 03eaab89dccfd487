/*
 * Turns short secret texts into hex and back. Both directions first run DeriveKey, which puts the
 * RC4 key for the value's salt into key_; the check and the cipher then read key_, so that order
 * must stay. The check is computed over key and text before encryption and computed again after
 * decryption, which is how a wrong key shows itself. Failures come back as an empty string. Since
 * each call overwrites key_, one object must not be used by two threads at once.
 */
#include "core/Crypt.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace {

constexpr std::size_t kSaltSize = 8;
constexpr std::size_t kCheckSize = 4;

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Whole pairs only; nothing when a character is not a hex digit.
std::optional<std::vector<std::uint8_t>> HexToBytes(std::string_view hex)
{
    // The division drops an odd last digit: "3fa" gives one byte, 3 * 16 + 15 = 63.
    std::vector<std::uint8_t> bytes(hex.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = HexDigit(hex[2 * i]);
        const int low = HexDigit(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return bytes;
}

// A vector that forgets its secret when it goes.
struct SecretBytes {
    std::vector<std::uint8_t> bytes;
    ~SecretBytes() { crypto::Cleanse(bytes.data(), bytes.size()); }
};

} // namespace

Crypt::~Crypt()
{
    crypto::Cleanse(key_.data(), key_.size());
}

bool Crypt::DeriveKey(std::span<const std::uint8_t> salt, std::string_view keyText)
{
    SecretBytes material;
    material.bytes.assign(salt.begin(), salt.end());
    material.bytes.insert(material.bytes.end(), keyText.begin(), keyText.end());
    const auto digest = crypto::Md5(material.bytes);
    if (!digest) {
        errorText_ = "Error creating encryption key";
        return false;
    }
    key_ = *digest;
    return true;
}

std::string Crypt::EncryptToHex(std::string_view plain, std::string_view keyText)
{
    if (plain.empty())
        return {};
    std::array<std::uint8_t, kSaltSize> salt{};
    if (!crypto::RandomBytes(salt) || !DeriveKey(salt, keyText))
        return {};

    // check = MD5(key + text), its first bytes appended to the text.
    SecretBytes message;
    message.bytes.assign(key_.begin(), key_.end());
    message.bytes.insert(message.bytes.end(), plain.begin(), plain.end());
    const auto check = crypto::Md5(message.bytes);
    if (!check)
        return {};
    // The key was needed only for the MD5. It has to go before the cipher runs, or the output
    // would contain it and DecryptFromHex would read the text at the wrong offset.
    message.bytes.erase(message.bytes.begin(), message.bytes.begin() + static_cast<std::ptrdiff_t>(key_.size()));
    message.bytes.insert(message.bytes.end(), check->begin(), check->begin() + kCheckSize);

    const auto sealed = crypto::Rc4(key_, message.bytes);
    if (!sealed)
        return {};
    // The salt goes out unencrypted because DecryptFromHex needs it to derive the key. A
    // 5-character text gives 8 + 5 + 4 = 17 bytes, so 34 hex digits.
    return BytesToHex(salt) + BytesToHex(*sealed);
}

std::string Crypt::DecryptFromHex(std::string_view hex, std::string_view keyText)
{
    const auto bytes = HexToBytes(hex);
    // An empty text is never encrypted, so a real value has at least 13 bytes. The test also keeps
    // the textSize subtraction below from wrapping around.
    if (!bytes || bytes->size() <= kSaltSize + kCheckSize)
        return {};
    const std::span<const std::uint8_t> all(*bytes);
    if (!DeriveKey(all.first(kSaltSize), keyText))
        return {};

    // RC4 XORs the data with a key stream, so the call that encrypts also decrypts.
    auto opened = crypto::Rc4(key_, all.subspan(kSaltSize));
    if (!opened)
        return {};
    SecretBytes message{std::move(*opened)};
    const std::size_t textSize = message.bytes.size() - kCheckSize;

    SecretBytes checked;
    checked.bytes.assign(key_.begin(), key_.end());
    checked.bytes.insert(checked.bytes.end(), message.bytes.begin(),
                         message.bytes.begin() + static_cast<std::ptrdiff_t>(textSize));
    const auto check = crypto::Md5(checked.bytes);
    if (!check)
        return {};
    // Differences are gathered over all four bytes instead of stopping at the first, so the loop
    // takes the same number of steps wherever a mismatch lies.
    std::uint8_t difference = 0;
    for (std::size_t i = 0; i < kCheckSize; ++i)
        difference |= static_cast<std::uint8_t>((*check)[i] ^ message.bytes[textSize + i]);
    if (difference != 0)
        return {};

    // The search for a zero byte ends before the check, so check bytes never reach the caller even
    // when the text holds no zero.
    const auto textEnd = message.bytes.begin() + static_cast<std::ptrdiff_t>(textSize);
    return std::string(message.bytes.begin(), std::find(message.bytes.begin(), textEnd, std::uint8_t{0}));
}

std::string Crypt::BytesToHex(std::span<const std::uint8_t> bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}
