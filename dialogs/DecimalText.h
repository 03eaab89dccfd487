#pragma once
#include <optional>
#include <string_view>

// A number typed into a field: blanks around it allowed, "." or "," as the
// decimal mark, nothing else. None for an empty, partial or infinite text.
std::optional<double> ParseDecimalText(std::wstring_view text);
