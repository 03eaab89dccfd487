/*
 * Holds one latitude or longitude both as a number of degrees and as a text, and converts each
 * into the other. SetText scans up to three numbers and a hemisphere letter through ScanNumber and
 * HemisphereSign; SetValue and FormatToString go through Format, which fills a pattern from the
 * value. Both directions share kind, value and text, and input out of range makes the kind
 * invalid, the value 0 and the text empty.
 */
#include "core/CoordText.h"

#include "core/PrintfNumber.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr std::string_view kCodes = "HDMSChdmsc%";
// No sign and no exponent: SetText takes the sign separately, and "1e5" scans as the two numbers 1
// and 5.
constexpr std::string_view kNumberChars = "0123456789.";
constexpr size_t kPieceLimit = 127;

} // namespace

CoordText::CoordText(int kind_) : kind(kind_), value(0.0) {}

void CoordText::SetValue(double degrees)
{
    value = degrees;
    Format({});
}

void CoordText::SetText(std::string_view t)
{
    // Must come before the scans, since ScanNumber reads the member text and not t.
    text = std::string(t);
    if (t.empty()) {
        kind = CoordKindInvalid;
        value = 0.0;
        return;
    }
    int sign = 1;
    // The first capital N, S, E or W wins over a leading minus and also sets the kind; without one
    // the kind stays as it was.
    const size_t letter = t.find_first_of("NSEW");
    if (letter != std::string_view::npos) {
        sign = HemisphereSign(t[letter]);
    } else {
        const size_t first = t.find_first_not_of(" \t");
        if (first != std::string_view::npos && t[first] == '-')
            sign = -1;
    }
    // Each scan goes on where the last one stopped, and a missing number counts as 0: "48 30 36 S"
    // gives -(48 + 30/60 + 36/3600) = -48.51.
    size_t p = 0;
    const double degrees = ScanNumber(p);
    const double minutes = ScanNumber(p);
    const double seconds = ScanNumber(p);
    value = (minutes / 60 + degrees + seconds / 60 / 60) * sign;
    if (degrees < 0 || degrees > 180 || minutes < 0 || minutes > 60 || seconds < 0 || seconds > 60) {
        kind = CoordKindInvalid;
        text.clear();
        value = 0.0;
    }
}

void CoordText::Format(std::string_view pattern)
{
    // Written as a negation so that NaN, for which both comparisons are false, is refused as well.
    if (!(value >= -180.0 && value <= 180.0)) {
        kind = CoordKindInvalid;
        text.clear();
        value = 0.0;
    }
    if (kind == CoordKindInvalid)
        return;
    if (pattern.empty())
        pattern = DefaultPositionFormat;

    const double a = std::fabs(value);
    std::string out;
    size_t i = 0;
    while (i < pattern.size()) {
        const size_t percent = pattern.find('%', i);
        if (percent == std::string_view::npos) {
            out.append(pattern.substr(i));
            break;
        }
        out.append(pattern.substr(i, percent - i));
        size_t length = 0;
        const PrintfDirective d = ParsePrintfDirective(pattern.substr(percent + 1), length);
        const size_t codeAt = percent + 1 + length;
        if (codeAt >= pattern.size() || kCodes.find(pattern[codeAt]) == std::string_view::npos) {
            // Not a directive: the "%" is plain text, and so is what follows.
            out += '%';
            i = percent + 1;
            continue;
        }
        std::string piece;
        switch (pattern[codeAt]) {
        case '%': piece = "%"; break;
        case 'H':
        case 'h':
            if (kind == CoordKindLatitude)
                piece = value >= 0 ? "N" : "S";
            else
                piece = value >= 0 ? "E" : "W";
            break;
        case 'D': piece = FormatPrintfInteger(d, static_cast<int>(a + 1e-8)); break;
        case 'M': {
            // The tiny addition makes up for rounding in the value: 12.9999999999 shows 13 for D
            // and 0 for M, not 12 and 59.
            const double u = a + 1e-8;
            piece = FormatPrintfInteger(d, static_cast<int>((u - static_cast<int>(u)) * 60));
            break;
        }
        case 'S': {
            const double u = a * 60 + 1e-8;
            piece = FormatPrintfInteger(d, static_cast<int>((u - static_cast<int>(u)) * 60 + 0.5));
            break;
        }
        case 'C': piece = FormatPrintfInteger(d, static_cast<int>(value)); break;
        case 'd': piece = FormatPrintfReal(d, a); break;
        case 'm': {
            const double t = a + 1e-8;
            piece = FormatPrintfReal(d, (t - static_cast<int>(t)) * 60);
            break;
        }
        case 's': {
            // Counted in minutes, the fraction left over is the seconds: 10.51 degrees are 630.6
            // minutes, and 0.6 * 60 = 36.
            const double t = a * 60 + 1e-8;
            piece = FormatPrintfReal(d, (t - static_cast<int>(t)) * 60);
            break;
        }
        case 'c': piece = FormatPrintfReal(d, value); break;
        }
        // A width or precision in the pattern can make a piece very long, so it is cut to 127
        // bytes.
        if (piece.size() > kPieceLimit)
            piece.resize(kPieceLimit);
        out += piece;
        i = codeAt + 1;
    }
    text = std::move(out);
}

std::string CoordText::FormatToString(std::string_view pattern)
{
    Format(pattern);
    return text;
}

double CoordText::ScanNumber(size_t& position) const
{
    if (position >= text.size())
        return 0.0;
    const size_t start = text.find_first_of(kNumberChars, position);
    if (start == std::string::npos) {
        position = text.size();
        return 0.0;
    }
    size_t end = text.find_first_not_of(kNumberChars, start);
    if (end == std::string::npos)
        end = text.size();
    // Set before the conversion, so that a run that does not convert is passed over too and the
    // next call cannot meet it again.
    position = end;
    double number = 0.0;
    const auto result = std::from_chars(text.data() + start, text.data() + end, number,
                                        std::chars_format::fixed);
    if (result.ec == std::errc::result_out_of_range) {
        // Hundreds of digits: too large, unless no digit before the point is
        // other than 0, when it is too small.
        const std::string_view run(text.data() + start, end - start);
        const std::string_view whole = run.substr(0, run.find('.'));
        // Infinity fails the range check in SetText, so such a text is refused.
        return whole.find_first_not_of('0') == std::string_view::npos
                   ? 0.0 : std::numeric_limits<double>::infinity();
    }
    if (result.ec != std::errc())
        return 0.0; // a lone point
    return number;
}

int CoordText::HemisphereSign(char letter)
{
    switch (letter) {
    case 'E': kind = CoordKindLongitude; return 1;
    case 'N': kind = CoordKindLatitude; return 1;
    case 'S': kind = CoordKindLatitude; return -1;
    case 'W': kind = CoordKindLongitude; return -1;
    default: return 1;
    }
}
