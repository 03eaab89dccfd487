/*
 * Narrow-string helpers: the escaping and copying forms take their text by value and pass it to
 * the in-place replacement, leaving the caller's string untouched.
 */
#include "core/StringEditing.h"

std::string EscapeAmpersands(std::string text)
{
    ReplaceAllInPlace(text, "&", "%26");
    return text;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    ReplaceAllInPlace(text, from, to);
    return text;
}

void ReplaceAllInPlace(std::string& text, const std::string& from, const std::string& to)
{
    // An empty from matches at every position, so the loop below would never end.
    if (from.empty())
        return;
    for (size_t pos = text.find(from); pos != std::string::npos;
         pos = text.find(from, pos + to.size())) {
        text.replace(pos, from.size(), to);
    }
}

std::vector<std::string> SplitString(const std::string& text, char delimiter)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    // For "a,b," start reaches 4, the text's size, after "b", so no empty piece follows.
    while (start < text.size()) {
        const size_t end = text.find(delimiter, start);
        if (end == std::string::npos) {
            pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}
