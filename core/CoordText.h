#pragma once
// One latitude or longitude as text: formatted by a pattern of codes from
// "HDMSChdmsc%" and parsed back from what the user typed.
//
// A directive is "%", optional printf flags ("-+ #0"), width and
// ".precision", then a code:
//   H h  hemisphere letter (N/S for a latitude, E/W otherwise)
//   D    whole degrees          d  decimal degrees (unsigned)
//   M    whole minutes          m  decimal minutes
//   S    whole seconds, rounded s  decimal seconds
//   C    signed whole degrees   c  signed decimal degrees
//   %    a "%"
// Anything else, including a "%" not followed by such a directive, is copied
// as literal text. Each directive prints at most 127 characters.

#include <cstddef>
#include <string>
#include <string_view>

enum CoordKind : int {
    CoordKindUnknown = 0,
    CoordKindLongitude = 1, // hemisphere letters E/W
    CoordKindLatitude = 2,  // N/S
    CoordKindInvalid = 3,
};

// The pattern used when a caller passes an empty one.
inline constexpr std::string_view DefaultPositionFormat = "%H%D %m";

class CoordText {
public:
    explicit CoordText(int kind = CoordKindUnknown);

    // Stores the value and formats it with the default pattern.
    void SetValue(double degrees);
    // Stores the text and parses it into the value; the kind changes only
    // through a hemisphere letter or when the text is invalid.
    void SetText(std::string_view text);
    // Formats the value into the text. A value outside [-180, 180] (or not a
    // number) makes the coordinate invalid; an invalid one is left unchanged.
    void Format(std::string_view pattern);
    std::string FormatToString(std::string_view pattern);

    double GetValue() const { return value; }
    bool IsInvalid() const { return kind == CoordKindInvalid; }

    // The next run of digits and points at or after position, as a number
    // (0 when there is none); position moves past the run.
    double ScanNumber(size_t& position) const;
    // +1 or -1 for a hemisphere letter, setting the kind; +1 for any other.
    int HemisphereSign(char letter);

    int kind;
    std::string text;
    double value;
};
