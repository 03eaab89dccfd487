/*
 * Compares crypto::Md5 and crypto::Rc4 with published test vectors and checks which key lengths
 * Rc4 accepts. Both functions take byte spans and return a result that tests false on failure, so
 * each test asserts it before reading the bytes. Two small helpers turn text into a span and a
 * digest into the hex form the vectors use.
 */
#include "platform/Crypto.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Hex(std::span<const std::uint8_t> bytes)
{
    std::string text;
    // Two hex digits and the terminating zero that snprintf writes.
    char pair[3];
    for (std::uint8_t b : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", b);
        text += pair;
    }
    return text;
}

// The span only points into the string and copies nothing, so the string must outlive its use.
std::span<const std::uint8_t> Bytes(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

} // namespace

TEST(Crypto, Md5MatchesRfc1321TestSuite)
{
    struct Case { const char* text; const char* digest; };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) {
        // The temporary string made from c.text lives until the end of this statement, long enough
        // for the digest to be computed.
        const auto digest = crypto::Md5(Bytes(c.text));
        ASSERT_TRUE(digest) << c.text;
        EXPECT_EQ(Hex(*digest), c.digest) << c.text;
    }
}

// RFC 6229: the key stream is RC4 of zero bytes; offsets 0, 16 and 4080.
TEST(Crypto, Rc4MatchesRfc6229KeyStreams)
{
    struct Case {
        std::vector<std::uint8_t> key;
        const char* at0;
        const char* at16;
        const char* at4080;
    };
    const Case cases[] = {
        {{0x01, 0x02, 0x03, 0x04, 0x05}, "b2396305f03dc027ccc3524a0a1118a8",
         "6982944f18fc82d589c403a47a0d0919", "068326a2118416d21f9d04b2cd1ca050"},
        {{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0x10},
         "9ac7cc9a609d1ef7b2932899cde41b97", "5248c4959014126a6e8a84f11d1a9e1c",
         "ff38265c1642c1abe8d3c2fe5e572bf8"},
        {{0x83, 0x32, 0x22, 0x77, 0x2a}, "80ad97bdc973df8a2e879e92a497efda",
         "20f060c2f2e5126501d3d4fea10d5fc0", "6349d126a37afcba89794f9804914fdc"},
    };
    // RC4 combines key stream and data by XOR, so zeros bring out the stream itself. The last
    // probe reads bytes 4080 to 4095, which is why 4096 are needed.
    const std::vector<std::uint8_t> zeros(4096, 0);
    for (const auto& c : cases) {
        const auto stream = crypto::Rc4(c.key, zeros);
        ASSERT_TRUE(stream);
        ASSERT_EQ(stream->size(), zeros.size());
        const std::span<const std::uint8_t> s(*stream);
        EXPECT_EQ(Hex(s.subspan(0, 16)), c.at0);
        EXPECT_EQ(Hex(s.subspan(16, 16)), c.at16);
        EXPECT_EQ(Hex(s.subspan(4080, 16)), c.at4080);
    }
}

TEST(Crypto, Rc4IsItsOwnInverseAndRefusesBadKeys)
{
    const std::vector<std::uint8_t> key = {7, 7, 7};
    const std::string plain = "weather account";
    const auto once = crypto::Rc4(key, Bytes(plain));
    ASSERT_TRUE(once);
    const auto twice = crypto::Rc4(key, *once);
    ASSERT_TRUE(twice);
    EXPECT_EQ(std::string(twice->begin(), twice->end()), plain);

    // A key must have 1 to 256 bytes: empty and 257 are refused, 256 is the longest accepted.
    EXPECT_FALSE(crypto::Rc4({}, Bytes(plain)));
    EXPECT_FALSE(crypto::Rc4(std::vector<std::uint8_t>(257, 1), Bytes(plain)));
    EXPECT_TRUE(crypto::Rc4(std::vector<std::uint8_t>(256, 1), Bytes(plain)));
}
