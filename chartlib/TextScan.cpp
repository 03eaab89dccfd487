/*
 * Wraps std::from_chars in scanf-like readers that work on a moving pointer, and formats printf
 * arguments into a string. A failed read leaves the value unchanged and the pointer after the
 * skipped blanks.
 */
#include "chartlib/TextScan.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

const char* End(const char* p)
{
    return p + std::strlen(p);
}

} // namespace

void SkipBlanks(const char*& p)
{
    while (IsSpace(*p))
        ++p;
}

bool ScanInt(const char*& p, int& value)
{
    SkipBlanks(p);
    const char* q = p;
    // from_chars accepts no leading plus sign, so it is stepped over. "+12 7" yields 12 and leaves
    // p at " 7".
    if (*q == '+')
        ++q;
    auto [end, ec] = std::from_chars(q, End(q), value);
    if (ec != std::errc())
        return false;
    p = end;
    return true;
}

bool ScanDouble(const char*& p, double& value)
{
    SkipBlanks(p);
    const char* q = p;
    if (*q == '+')
        ++q;
    auto [end, ec] = std::from_chars(q, End(q), value, std::chars_format::general);
    if (ec != std::errc())
        return false;
    p = end;
    return true;
}

bool ScanHex32(const char*& p, std::uint32_t& value)
{
    SkipBlanks(p);
    const char* q = p;
    // from_chars does not take a 0x prefix even in base 16.
    if (q[0] == '0' && (q[1] == 'x' || q[1] == 'X'))
        q += 2;
    auto [end, ec] = std::from_chars(q, End(q), value, 16);
    if (ec != std::errc())
        return false;
    p = end;
    return true;
}

int ScanInts(const char* p, int* values, int count)
{
    int n = 0;
    while (n < count && ScanInt(p, values[n]))
        ++n;
    return n;
}

bool FormatText(std::string& out, const char* format, va_list args)
{
    va_list copy;
    // Measuring uses up an argument list, so it works on a copy and args remains for the real
    // formatting.
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (size < 0)
        return false;
    // vsnprintf also writes a terminating zero; the extra byte holds it and is cut off afterwards.
    out.assign(static_cast<std::size_t>(size) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<std::size_t>(size));
    return true;
}
