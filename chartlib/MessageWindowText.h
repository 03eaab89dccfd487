#pragma once
// What the library's message window does with its text, apart from the
// window itself: batching of appends, the line limit, caption and settings.
#include <cstdint>
#include <string>

// Settings prefix: "MyMessageBox_<name>_", "MyMessageBox_" unnamed.
std::string MessageBoxSettingsPrefix(const std::string& name);
// "%s [%s]" of caption and name, the caption alone for "POSTPONED" and unnamed windows.
std::string MessageBoxCaption(const std::string& caption, const std::string& name);

// Appends waiting for the 200 ms timer.
struct PendingText {
    std::string text;
    int autoSize = 0;
    int count = 0;
    // True when the timer is to be (re)started: fewer than 100 appends pending.
    bool Append(const std::string& more, int request);
    void Clear();
};

struct TrimResult {
    std::size_t removedChars = 0; // characters cut from the front
    long cutLines = 0;
};
// With more than maxLines lines (compared unsigned), the lines before
// n - maxLines + cleanChunk go.
TrimResult TrimLines(const std::string& text, int maxLines, int cleanChunk);
// Lines as an edit control counts them: line breaks + 1.
long LineCount(const std::string& text);

// Screen rectangle, right and bottom exclusive.
struct ScreenRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const ScreenRect&) const = default;
};
// A window at or beyond an edge of the work area is aligned with that edge
// (its size kept); true when it was shifted.
bool KeepRectOnWorkArea(ScreenRect& window, const ScreenRect& area);
