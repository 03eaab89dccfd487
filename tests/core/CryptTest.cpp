/*
 * Checks that Crypt turns text into hex and back under a key, and that a failed decryption yields
 * an empty string. The stored value is laid out as salt, encrypted text and check bytes, and the
 * size, slice and damage cases count positions in that layout.
 */
#include "core/Crypt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace {
const std::string kKey = "0123456789abcdef0123456789abcdef";
}

TEST(Crypt, RoundTripsCredentials)
{
    Crypt crypt;
    for (const std::string& plain : std::vector<std::string>{"a", "skipper@example.org", "pa ss;wörd=1", std::string(300, 'x')}) {
        const std::string hex = crypt.EncryptToHex(plain, kKey);
        // 8 salt bytes, the text, 4 check bytes; lower-case hex.
        EXPECT_EQ(hex.size(), 2 * (8 + plain.size() + 4)) << plain;
        EXPECT_TRUE(std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit(c) && !std::isupper(c); }));
        if (plain.size() >= 8) {  // a short text may turn up in random digits by chance
            EXPECT_EQ(hex.find(Crypt::BytesToHex({reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size()})),
                      std::string::npos);
        }
        EXPECT_EQ(crypt.DecryptFromHex(hex, kKey), plain) << plain;

        std::string upper = hex;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
        EXPECT_EQ(crypt.DecryptFromHex(upper, kKey), plain);
        EXPECT_EQ(crypt.DecryptFromHex(hex + "7", kKey), plain);  // an odd last digit is ignored
    }
    // Empty text skips the salt and check bytes altogether: the result is "" and not 24 digits,
    // and "" decrypts to "".
    EXPECT_EQ(crypt.EncryptToHex("", kKey), "");
    EXPECT_EQ(crypt.DecryptFromHex("", kKey), "");
}

// The user name and the password must not share a key stream: with one,
// the XOR of both stored values is the XOR of both texts.
TEST(Crypt, EveryValueHasItsOwnKeyStream)
{
    Crypt crypt;
    const std::string a = crypt.EncryptToHex("secret", kKey);
    const std::string b = crypt.EncryptToHex("secret", kKey);
    EXPECT_NE(a, b);
    // The salt fills the first 16 digits, so different salts alone would satisfy the check above.
    // Comparing from digit 16 shows that the encrypted part differs as well.
    EXPECT_NE(a.substr(16), b.substr(16));
    EXPECT_EQ(crypt.DecryptFromHex(a, kKey), crypt.DecryptFromHex(b, kKey));
}

TEST(Crypt, WrongKeyOrDamagedValueGivesNoCredentials)
{
    Crypt crypt;
    const std::string hex = crypt.EncryptToHex("my password", kKey);
    std::string flipped = hex;
    // Digit 20 lies in byte 10, the third byte of the text after the 8 salt bytes. The choice
    // between '0' and '1' guarantees a real change whatever digit was there.
    flipped[20] = flipped[20] == '0' ? '1' : '0';
    struct Case { std::string hex; std::string key; const char* why; };
    // A value needs at least 12 bytes, 8 of salt and 4 of check: 20 digits are only 10 bytes. The
    // "zz" replaces byte 5, inside the salt.
    const Case cases[] = {
        {hex, "3141592653", "another machine"},
        {hex, kKey.substr(1), "a near key"},
        {flipped, kKey, "one digit changed"},
        {hex.substr(0, hex.size() - 2), kKey, "cut short"},
        {hex.substr(0, 20), kKey, "shorter than salt and check"},
        {hex.substr(0, 10) + "zz" + hex.substr(12), kKey, "not hex"},
        {"6d7920706173737764", kKey, "the text in plain hex"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(crypt.DecryptFromHex(c.hex, c.key), "") << c.why;
}

TEST(Crypt, BytesToHexWritesTwoLowerCaseDigitsPerByte)
{
    // 0x00 and 0x0a need their leading zero, and 0x5C shows that the letter digits come out in
    // lower case.
    const std::uint8_t bytes[] = {0x00, 0x0a, 0xff, 0x5C};
    EXPECT_EQ(Crypt::BytesToHex(bytes), "000aff5c");
    EXPECT_EQ(Crypt::BytesToHex({}), "");
}
