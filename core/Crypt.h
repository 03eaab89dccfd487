#pragma once
#include "platform/Crypto.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The credential cipher: the weather-service user name and password are kept
// in Config.ini as hex text of their RC4 encryption under a key bound to the
// machine (the key text of CredentialKeyText). Texts are UTF-8.
//
// Stored form, lower-case hex: 8 random salt bytes, then RC4 of the text
// followed by a 4-byte check, under the key MD5(salt + key text). The salt
// gives every value its own key stream, so the user name and the password
// never share one; the check tells a value made under another key (another
// machine) or a damaged one from a real one, and such a value decrypts to
// the empty text: no stored credentials.
class Crypt {
public:
    Crypt() = default;
    virtual ~Crypt();
    Crypt(const Crypt&) = delete;
    Crypt& operator=(const Crypt&) = delete;

    // The hex text of plain; empty for an empty plain text and on failure.
    std::string EncryptToHex(std::string_view plain, std::string_view keyText);
    // The plain text (up to its first zero byte); empty for an empty hex
    // text and whenever the value does not check out under this key. Hex
    // digits may be in either case; an odd last digit is ignored.
    std::string DecryptFromHex(std::string_view hex, std::string_view keyText);

    // Two lower-case hex digits per byte.
    static std::string BytesToHex(std::span<const std::uint8_t> bytes);

    // "Error creating encryption key" after a failed key derivation.
    const std::string& ErrorText() const { return errorText_; }

private:
    bool DeriveKey(std::span<const std::uint8_t> salt, std::string_view keyText);

    crypto::Md5Digest key_{};
    std::string errorText_;
};
