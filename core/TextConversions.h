#pragma once
// Conversions between narrow and wide text.
//
// Narrow text is UTF-8 throughout; wide text is std::wstring (UTF-32 here,
// wchar_t is 32 bits). A character is never cut to its low byte: the
// narrowing functions encode UTF-8. Invalid UTF-8 never fails the lenient
// decoders: each byte that does not start a well-formed sequence is read as
// a Windows-1252 character, so Latin-1/Windows-1252 text from old files
// still reads sensibly. The strict decoder reports such text instead.
//
// Windows-1252 is used only where a file format fixes a byte, such as the
// degree sign 0xB0 of the fixed position forms.

#include <optional>
#include <string>
#include <string_view>

// UTF-8 -> wide, lenient (see above). Never fails.
std::wstring Utf8ToWide(std::string_view text);
// UTF-8 -> wide, strict: nothing when the text is not well-formed UTF-8
// (truncated or overlong sequences, surrogates, code points above U+10FFFF).
std::optional<std::wstring> TryUtf8ToWide(std::string_view text);
bool IsValidUtf8(std::string_view text);

// Wide -> UTF-8. A surrogate pair held in two wide characters is joined;
// a lone surrogate or a value above U+10FFFF becomes U+FFFD.
std::string WideToUtf8(std::wstring_view text);

// Windows-1252 <-> wide. The five bytes Windows-1252 leaves undefined map to
// the C1 controls of the same value. Characters without a Windows-1252 byte
// encode as '?'.
std::wstring Windows1252ToWide(std::string_view text);
std::string WideToWindows1252(std::wstring_view text);

// The program-wide names. All decode or encode UTF-8 as above and return
// their result by value, so two calls never share a buffer.
std::wstring AnsiToWideBuf(const char* text);      // null gives empty
std::wstring ToWidePathBuf(std::string_view text);
std::wstring ToWide(std::string_view text);
std::string WideToNarrowAlloc(const wchar_t* text); // null gives empty
std::string WideToNarrow(const wchar_t* text);      // null gives empty
std::string WideStringToNarrowPtr(std::wstring_view text);
std::string ToNarrow(std::wstring_view text);
