/*
 * Computes wind symbols and wave arrows as lists of screen lines, without drawing anything. For a
 * wind symbol, MakeFrame fixes the axis, the feather vector and the tip, FiveKnotClass turns the
 * speed into a count of 5-knot steps, and BeginSymbol lays the shaft or ends early. The two
 * builders then add feathers and pennants from the tip backwards. They differ in spacing and in
 * how they show strong winds. WaveArrowLines works on its own.
 */
#include "weather/WindSymbols.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Frame {
    double ux, uy;  // from the anchor towards the wind
    double fx, fy;  // a full feather
    ScreenPoint tip;
    double L;
};

Frame MakeFrame(ScreenPoint p, double direction, WindSymbolSize size, bool centred)
{
    // Compass degrees run clockwise from north and screen y grows downwards, so subtracting 90
    // degrees makes 0 point up, (0, -1), and 90 point right, (1, 0).
    const double theta = direction * kPi / 180.0 - kPi / 2.0;
    Frame f;
    f.ux = std::cos(theta);
    f.uy = std::sin(theta);
    // Adding 3/8 pi turns the feather 67.5 degrees clockwise from the shaft, so it leans outwards
    // and towards the tip. For a north wind it points right and slightly up.
    f.fx = size.B * std::cos(theta + 3.0 * kPi / 8.0);
    f.fy = size.B * std::sin(theta + 3.0 * kPi / 8.0);
    f.L = size.L;
    // The shaft is 2 L long either way: centred it runs from L behind the anchor to L ahead,
    // otherwise from the anchor to 2 L ahead.
    const double reach = centred ? size.L : 2.0 * size.L;
    f.tip = {float(p.x + reach * f.ux), float(p.y + reach * f.uy)};
    return f;
}

// Station 0 is the tip and higher numbers lie further back along the shaft. Spacing is a share of
// L: with L 20 and spacing 0.2, station 2 is 8 units from the tip.
ScreenPoint Station(const Frame& f, double spacing, int k)
{
    return {float(f.tip.x - spacing * k * f.L * f.ux), float(f.tip.y - spacing * k * f.L * f.uy)};
}

ScreenPoint Plus(ScreenPoint p, const Frame& f, double share)
{
    return {float(p.x + share * f.fx), float(p.y + share * f.fy)};
}

void Shaft(WindSymbol& s, ScreenPoint p, const Frame& f, bool centred)
{
    const ScreenPoint start =
        centred ? ScreenPoint{float(p.x - f.L * f.ux), float(p.y - f.L * f.uy)} : p;
    s.lines.push_back({start, f.tip});
}

void Feather(WindSymbol& s, const Frame& f, double spacing, int station, double share)
{
    const ScreenPoint at = Station(f, spacing, station);
    s.lines.push_back({at, Plus(at, f, share)});
}

// The number of 5-knot classes reached: thresholds 2.5, 7.5, ... up to `last`.
int FiveKnotClass(double speed, int last)
{
    // A speed of 12 passes 2.5 and 7.5 but not 12.5, giving 2, shown as 10 knots. Below 2.5 the
    // result is 0, the calm case.
    int n = 0;
    while (n < last && speed >= 2.5 + 5.0 * n)
        ++n;
    return n;
}

// Full feathers then a half one from station `first` on, for `fives` 5-knot classes.
void Feathers(WindSymbol& s, const Frame& f, double spacing, int first, int fives)
{
    // Two classes make one full feather of 10 knots: 5 classes give two full feathers and a half
    // one, 25 knots. Zero classes add nothing, as for a bare 50-knot pennant.
    const int full = fives / 2;
    for (int k = 0; k < full; ++k)
        Feather(s, f, spacing, first + k, 1.0);
    if (fives % 2)
        Feather(s, f, spacing, first + full, 0.5);
}

// The part both symbols share: the plain arrow without barbs, the calm
// circle, else the shaft; false when the symbol is complete.
bool BeginSymbol(WindSymbol& s, ScreenPoint p, const Frame& f, bool centred, bool barbs, int fives)
{
    s.anchor = p;
    // Without barbs the speed is not looked at, so a calm also gets an arrow rather than the
    // circle.
    if (!barbs) {
        Shaft(s, p, f, centred);
        Feather(s, f, 0.2, 0, 1.0);  // at the tip: the spacing does not matter
        return false;
    }
    if (fives == 0) {
        s.calm = true;
        return false;
    }
    Shaft(s, p, f, centred);
    return true;
}

}  // namespace

WindSymbol GribWindSymbol(ScreenPoint p, double direction, double speed, WindSymbolSize size, bool centred,
                          bool barbs)
{
    WindSymbol s;
    const Frame f = MakeFrame(p, direction, size, centred);
    constexpr double kSpacing = 0.2;
    const int n = FiveKnotClass(speed, 20);  // 0 calm .. 20 a hundred knots
    if (!BeginSymbol(s, p, f, centred, barbs, n))
        return s;
    const ScreenPoint tipFeather = Plus(f.tip, f, 1.0);
    // Two pennants stand for 100 knots, one from the tip to station 1 and one from there to
    // station 2. Each needs just two lines, because the shaft forms the third side. Stronger winds
    // look the same.
    if (n == 20) {
        const ScreenPoint s1 = Station(f, kSpacing, 1), s2 = Station(f, kSpacing, 2);
        const ScreenPoint s1Feather = Plus(s1, f, 1.0);
        s.lines.push_back({f.tip, tipFeather});
        s.lines.push_back({s1, tipFeather});
        s.lines.push_back({s1, s1Feather});
        s.lines.push_back({s2, s1Feather});
    } else if (n >= 10) {
        // One pennant stands for 50 knots and takes the shaft up to station 1, so the feathers
        // start at station 2. At 65 knots n is 13, leaving 3 classes: a full feather at station 2
        // and a half one at station 3.
        s.lines.push_back({f.tip, tipFeather});
        s.lines.push_back({Station(f, kSpacing, 1), tipFeather});
        Feathers(s, f, kSpacing, 2, n - 10);
    } else if (n == 1) {
        // A lone half feather sits away from the end, the usual convention for 5 knots.
        Feather(s, f, kSpacing, 1, 0.5);  // one station in from the tip
    } else {
        Feathers(s, f, kSpacing, 0, n);
    }
    return s;
}

WindSymbol ManualWindSymbol(ScreenPoint p, double direction, double speed, WindSymbolSize size, bool centred,
                            bool barbs)
{
    WindSymbol s;
    const Frame f = MakeFrame(p, direction, size, centred);
    constexpr double kSpacing = 0.25;
    const int n = FiveKnotClass(speed, 8);  // 37.5 up to 45 stays at 40
    if (!BeginSymbol(s, p, f, centred, barbs, n))
        return s;
    // This must be tested before the feathers, since n stops at 8 and would show 40 knots. From 45
    // up there is a single pennant without feathers, so 45 and 80 look alike.
    if (speed >= 45.0) {
        const double theta = direction * kPi / 180.0 - kPi / 2.0;
        const ScreenPoint s1 = Station(f, kSpacing, 1);
        // The apex stands at right angles to the shaft, half a feather length out from station 1,
        // midway between the tip and station 2. The pennant is therefore symmetrical, unlike the
        // slanted GRIB one.
        const ScreenPoint apex{float(s1.x + size.B / 2.0 * std::cos(theta + kPi / 2.0)),
                               float(s1.y + size.B / 2.0 * std::sin(theta + kPi / 2.0))};
        s.lines.push_back({f.tip, apex});
        s.lines.push_back({Station(f, kSpacing, 2), apex});
    } else if (n == 1) {
        // At 0.2 L from the tip, as on the GRIB symbol.
        Feather(s, f, 0.2, 1, 0.5);
    } else {
        Feathers(s, f, kSpacing, 0, n);
    }
    return s;
}

WaveArrow WaveArrowLines(ScreenPoint p, double direction, float length)
{
    const double a = direction * kPi / 180.0 - kPi / 2.0;
    const double head = 0.3 * length;
    // The arrow runs from p away from the given direction: for 0 degrees the end lies straight
    // below p.
    const ScreenPoint end{float(p.x - std::cos(a) * length), float(p.y - std::sin(a) * length)};
    WaveArrow w;
    w.shaft = {p, end};
    w.head1 = {end, {float(end.x + std::cos(a + kPi / 8.0) * head), float(end.y + std::sin(a + kPi / 8.0) * head)}};
    // Minus the cosine at a + 157.5 degrees equals the cosine at a - 22.5, and likewise for the
    // sine, so this line mirrors head1 across the shaft. With length 40 both strokes are 12 long.
    w.head2 = {end, {float(end.x - std::cos(a + 7.0 * kPi / 8.0) * head),
                     float(end.y - std::sin(a + 7.0 * kPi / 8.0) * head)}};
    return w;
}
