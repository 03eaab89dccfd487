#include "chartlib/MessageWindowText.h"

#include <algorithm>

std::string MessageBoxSettingsPrefix(const std::string& name)
{
    return name.empty() ? "MyMessageBox_" : "MyMessageBox_" + name + "_";
}

std::string MessageBoxCaption(const std::string& caption, const std::string& name)
{
    if (name.empty() || name == "POSTPONED")
        return caption;
    return caption + " [" + name + "]";
}

bool PendingText::Append(const std::string& more, int request)
{
    text += more;
    autoSize |= request;
    const bool restart = count < 100;
    ++count;
    return restart;
}

void PendingText::Clear()
{
    text.clear();
    autoSize = 0;
    count = 0;
}

long LineCount(const std::string& text)
{
    return static_cast<long>(std::count(text.begin(), text.end(), '\n')) + 1;
}

TrimResult TrimLines(const std::string& text, int maxLines, int cleanChunk)
{
    const long n = LineCount(text);
    if (static_cast<unsigned long>(n) <= static_cast<unsigned>(maxLines))
        return {};
    const long cut = n - maxLines + cleanChunk;
    if (cut >= n)
        return {text.size(), cut};
    std::size_t at = 0;
    for (long line = 0; line < cut; ++line)
        at = text.find('\n', at) + 1;
    return {at, cut};
}
