/*
 * Works out text and positions for the message window without touching a window. Appends gather in
 * PendingText until Clear. TrimLines only reports what to cut and leaves the text alone, while
 * KeepRectOnWorkArea moves the rectangle it is given.
 */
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
    // Tested before counting, so appends 1 to 100 restart the timer and the 101st does not; a
    // steady stream cannot put off the display for ever.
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
    // With 120 lines, a limit of 100 and a chunk of 10, 30 lines go and 90 stay.
    const long cut = n - maxLines + cleanChunk;
    if (cut >= n)
        return {text.size(), cut};
    // Here cut < n, so there are enough line breaks and find cannot return npos.
    std::size_t at = 0;
    for (long line = 0; line < cut; ++line)
        at = text.find('\n', at) + 1;
    return {at, cut};
}

namespace {

// One axis of KeepRectOnWorkArea.
bool KeepOnSpan(int& low, int& high, int areaLow, int areaHigh)
{
    const int size = high - low;
    int shift = 0;
    // The same test as high >= areaHigh: 950..1150 on an area 0..1000 shifts by -150 to 800..1000.
    if (low >= areaHigh - size)
        shift = areaHigh - high;
    else if (high <= areaLow + size)
        shift = areaLow - low;
    else
        return false;
    low += shift;
    high += shift;
    return true;
}

} // namespace

bool KeepRectOnWorkArea(ScreenRect& window, const ScreenRect& area)
{
    // Both axes run before the results are combined, since || would skip the second shift.
    const bool horizontal = KeepOnSpan(window.left, window.right, area.left, area.right);
    const bool vertical = KeepOnSpan(window.top, window.bottom, area.top, area.bottom);
    return horizontal || vertical;
}
