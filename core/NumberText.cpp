#include "core/NumberText.h"

#include <algorithm>
#include <charconv>

namespace {

// More decimals than a double can show digits for add nothing but zeros;
// the cap keeps the buffer bounded.
constexpr int kMaxDecimals = 1100;

std::string Fixed(double value, int decimals)
{
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    // Up to 309 integer digits, the sign, the point and the decimals.
    std::string text(320 + static_cast<size_t>(decimals), '\0');
    const auto result =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
    text.resize(static_cast<size_t>(result.ptr - text.data()));
    return text;
}

std::wstring Widen(const std::string& text)
{
    return std::wstring(text.begin(), text.end()); // digits, "-", "." only
}

} // namespace

std::string IntToText(int value, int) { return std::to_string(value); }
std::string FloatToText(float value, int decimals) { return Fixed(static_cast<double>(value), decimals); }
std::string DoubleToText(double value, int decimals) { return Fixed(value, decimals); }
std::string LongDoubleToText(long double value, int decimals) { return Fixed(static_cast<double>(value), decimals); }

std::wstring IntToWText(int value, int) { return std::to_wstring(value); }
std::wstring LongToWText(long value, int) { return std::to_wstring(value); }
std::wstring FloatToWText(float value, int decimals) { return Widen(FloatToText(value, decimals)); }
std::wstring DoubleToWText(double value, int decimals) { return Widen(DoubleToText(value, decimals)); }
