/*
 * Parses typed text by trimming it, copying the permitted characters into a narrow string with
 * commas as dots, and converting that independently of the locale.
 */
#include "dialogs/DecimalText.h"

#include <charconv>
#include <cmath>
#include <string>

std::optional<double> ParseDecimalText(std::wstring_view text)
{
    std::size_t first = 0, last = text.size();
    while (first < last && (text[first] == L' ' || text[first] == L'\t'))
        ++first;
    while (last > first && (text[last - 1] == L' ' || text[last - 1] == L'\t'))
        --last;
    std::string narrow;
    for (std::size_t i = first; i < last; ++i) {
        const wchar_t c = text[i];
        if (c == L',')
            narrow += '.';
        else if ((c >= L'0' && c <= L'9') || c == L'.' || c == L'-' || c == L'+' || c == L'e' || c == L'E')
            narrow += char(c);
        else
            return std::nullopt;
    }
    // std::from_chars accepts a leading minus but no plus, so "+2,5" is handed over as "2.5".
    if (!narrow.empty() && narrow[0] == '+')
        narrow.erase(0, 1);
    double value = 0.0;
    const auto [end, ec] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    // The whole text must be used up: for "1.2.3" the conversion stops after "1.2", and the
    // leftover makes it refused.
    if (narrow.empty() || ec != std::errc() || end != narrow.data() + narrow.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}
