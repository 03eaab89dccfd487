#pragma once
// printf-style number formatting without printf: a directive's flags, width
// and precision are parsed from text and applied by our own code, so a
// pattern from a user or a file can never act as a format string. The
// decimal point is always ".", whatever the C locale.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct PrintfDirective {
    bool leftAlign = false; // '-'
    bool plusSign = false;  // '+'
    bool spaceSign = false; // ' '
    bool alternate = false; // '#': "f" keeps its point at precision 0
    bool zeroPad = false;   // '0'
    int width = 0;
    int precision = -1;     // -1: none given
};

// Widths and precisions are held to this; longer output could not be kept.
inline constexpr int kPrintfFieldLimit = 127;

// Parses "[flags][width][.precision]" from the start of text. Returns the
// directive and sets length to the characters it used (0 for none).
PrintfDirective ParsePrintfDirective(std::string_view text, size_t& length);

// As printf "%d" and "%f" with the directive's flags, width and precision.
std::string FormatPrintfInteger(const PrintfDirective& directive, long long value);
std::string FormatPrintfReal(const PrintfDirective& directive, double value);
