/*
 * Checks the conversions between UTF-8, Windows-1252 and wide strings in both directions, with
 * tables of literal bytes. Utf8ToWide takes invalid input too and reads the bytes that do not form
 * valid UTF-8 as Windows-1252, while TryUtf8ToWide and IsValidUtf8 refuse such input as a whole.
 * The other narrow and wide names are held to the same results, so a change to one has to keep the
 * rest in step.
 */
#include "core/TextConversions.h"

#include <gtest/gtest.h>

// U+1F30A and U+10FFFF are built as a single wchar_t below; 16 bits could not hold them.
static_assert(sizeof(wchar_t) == 4, "these cases assume 32-bit wchar_t");

TEST(TextConversions, Utf8DecodesAndEncodesBackExactly)
{
    struct Case { const char* utf8; std::wstring wide; };
    const Case cases[] = {
        { "", L"" },
        { "Config.ini", L"Config.ini" },
        { "\xC3\xA9t\xC3\xA9", L"\u00E9t\u00E9" },                 // été
        { "\xC5\x92uvre", L"\u0152uvre" },                         // Œ keeps its high byte
        { "48\xC2\xB0", L"48\u00B0" },                             // degree sign, 2 bytes
        { "\xE2\x82\xAC", L"\u20AC" },                             // euro, 3 bytes
        { "\xF0\x9F\x8C\x8A wave", std::wstring(1, wchar_t(0x1F30A)) + L" wave" }, // 4 bytes
        { "\xF4\x8F\xBF\xBF", std::wstring(1, wchar_t(0x10FFFF)) },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToWide(c.utf8), c.wide) << c.utf8;
        // The optional equals the string only when it holds a value, so this also shows that the
        // strict decoder accepted the input.
        EXPECT_EQ(TryUtf8ToWide(c.utf8), c.wide) << c.utf8;
        EXPECT_TRUE(IsValidUtf8(c.utf8)) << c.utf8;
        EXPECT_EQ(WideToUtf8(c.wide), c.utf8) << c.utf8;
        // The program-wide names are the same conversions.
        EXPECT_EQ(AnsiToWideBuf(c.utf8), c.wide);
        EXPECT_EQ(ToWidePathBuf(c.utf8), c.wide);
        EXPECT_EQ(ToWide(c.utf8), c.wide);
        EXPECT_EQ(ToNarrow(c.wide), c.utf8);
        EXPECT_EQ(WideToNarrow(c.wide.c_str()), c.utf8);
        EXPECT_EQ(WideToNarrowAlloc(c.wide.c_str()), c.utf8);
        EXPECT_EQ(WideStringToNarrowPtr(c.wide), c.utf8);
    }
}

TEST(TextConversions, InvalidUtf8IsReadAsWindows1252AndRefusedByTheStrictDecoder)
{
    // bytes is a std::string so that a row can carry a zero byte, which would end a C string.
    struct Case { std::string bytes; std::wstring lenient; };
    const Case cases[] = {
        { "caf\xE9", L"caf\u00E9" },                       // Latin-1 é
        { "\x80 100", L"\u20AC 100" },                     // Windows-1252 euro
        { "48\xB0N", L"48\u00B0N" },                       // a lone degree byte
        { "\xC3", L"\u00C3" },                             // truncated at the end
        { "\xE2\x82", L"\u00E2\u201A" },                   // truncated 3-byte sequence
        { "\xC0\xAF", L"\u00C0\u00AF" },                   // overlong "/"
        { "\xE0\x80\xAF", L"\u00E0\u20AC\u00AF" },         // overlong, 3 bytes
        { "\xED\xA0\x80", L"\u00ED\u00A0\u20AC" },         // encoded surrogate
        { "\xF4\x90\x80\x80", L"\u00F4\u0090\u20AC\u20AC" }, // above U+10FFFF
        { "\xFF\xFE", L"\u00FF\u00FE" },
        { "a\xC3(b", L"a\u00C3(b" },                       // bad continuation byte
        { std::string("\0\xE9", 2), std::wstring(L"\0\u00E9", 2) }, // embedded zero kept
    };
    for (const auto& c : cases) {
        // A broken sequence falls back byte by byte: E2 82 becomes the two characters U+00E2 and
        // U+201A, not one replacement character.
        EXPECT_EQ(Utf8ToWide(c.bytes), c.lenient) << c.bytes;
        if (c.bytes[0] != '\0') {
            EXPECT_FALSE(TryUtf8ToWide(c.bytes).has_value()) << c.bytes;
            EXPECT_FALSE(IsValidUtf8(c.bytes)) << c.bytes;
        }
    }
    // A valid sequence right after an invalid byte still decodes.
    EXPECT_EQ(Utf8ToWide("\xE9\xC3\xA9"), L"\u00E9\u00E9");
}

TEST(TextConversions, WideValuesWithoutACodePointBecomeReplacementCharacters)
{
    const std::string replacement = "\xEF\xBF\xBD";
    EXPECT_EQ(WideToUtf8(std::wstring(1, wchar_t(0xD800))), replacement);
    EXPECT_EQ(WideToUtf8(std::wstring(1, wchar_t(0x110000))), replacement);
    EXPECT_EQ(WideToUtf8(std::wstring(1, wchar_t(-1))), replacement);
    // A UTF-16 pair held in two wide characters is one code point.
    const std::wstring pair = { wchar_t(0xD83C), wchar_t(0xDF0A) };
    // The low ten bits of the two halves are put together: 0x10000 + (0x3C << 10) + 0x30A =
    // 0x1F30A.
    EXPECT_EQ(WideToUtf8(pair), "\xF0\x9F\x8C\x8A");
    // A null pointer gives an empty string from these three.
    EXPECT_EQ(WideToNarrow(nullptr), "");
    EXPECT_EQ(WideToNarrowAlloc(nullptr), "");
    EXPECT_EQ(AnsiToWideBuf(nullptr), L"");
}

TEST(TextConversions, Windows1252BothWays)
{
    struct Case { std::string bytes; std::wstring wide; };
    // The degree literal is split in two because its hex escape would otherwise take the digits 3
    // and 0 with it. The five bytes that Windows-1252 leaves undefined map to the code points of
    // the same number, which the round trip of all 256 bytes below relies on.
    const Case cases[] = {
        { "", L"" },
        { "12\xB0" "30'", L"12\u00B030'" },
        { "\x80\x8A\x8C\x9C\x9F", L"\u20AC\u0160\u0152\u0153\u0178" },
        { "\x81\x8D\x8F\x90\x9D", L"\u0081\u008D\u008F\u0090\u009D" }, // undefined bytes
        { "\xA0\xE9\xFF", L"\u00A0\u00E9\u00FF" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Windows1252ToWide(c.bytes), c.wide);
        EXPECT_EQ(WideToWindows1252(c.wide), c.bytes);
    }
    // None of the three has a Windows-1252 byte; each gives one question mark, even the one above
    // U+FFFF.
    EXPECT_EQ(WideToWindows1252(L"\u0100\u2192" + std::wstring(1, wchar_t(0x1F30A))), "???");
    // Every byte survives a round trip.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(WideToWindows1252(Windows1252ToWide(all)), all);
}
