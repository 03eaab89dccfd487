// A current field on the map: arrows at its points (coloured by speed with a
// grey outline, or plain black over the speed field), the speed colour
// field, and the outline of its zone.
#include "core/Viewport.h"
#include "render/RenderContext.h"
#include "tides/TideStationList.h"
#include "weather/ColorField.h"
#include "weather/CurrentField.h"
#include "weather/CurrentFieldDrawing.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The screen point of a grid or GRIB point, false outside the view.
bool GridPoint(const Viewport& view, float lon, float lat, float& x, float& y)
{
    if (!view.IsLonLatInView(lon, lat))
        return false;
    // A view across the date line can run from West 170 to East 190. A point at -175 that passes
    // the view test lies outside that range, so it is placed at 185, one turn further on.
    const float used = lon >= view.West && lon <= view.East ? lon : lon + 360.0f;
    x = float(used * view.Zoom + view.TransX);
    y = view.LatToY(lat);
    return true;
}

}  // namespace

int CurrentSpeedClass(float knots)
{
    static const float kLimits[8] = {0.2f, 0.4f, 0.8f, 1.2f, 1.8f, 2.4f, 3.2f, 4.0f};
    // Written as a negation so that NaN falls into class 0 along with zero and negative speeds.
    if (!(knots > 0.0f))
        return 0;
    for (int k = 0; k < 8; ++k) {
        // The limits are inclusive: 0.4f gives class 2 and 0.5f gives class 3.
        if (knots <= kLimits[k])
            return k + 1;
    }
    return 9;
}

std::uint32_t CurrentSpeedPixel(double knots)
{
    const int c = CurrentSpeedClass(float(knots));
    return c == 0 ? 0u : 0x80000000u | RampColours[c - 1];
}

int CurrentArrowStep(const Viewport& view)
{
    if (!view.Currents.DensityArrows)
        return 1;
    // The step shrinks as the scale grows: 10 at scale 0, 4 at scale 300 (10 x 0.407). At 1000 it
    // rounds to 0, and the floor of 1 keeps the drawers' loops, which add the step, from running
    // forever.
    return std::max(1L, std::lround(10.0 * std::exp(-0.003 * view.Zoom)));
}

CurrentArrow CurrentArrowAt(float x, float y, double east, double north, double halfLength)
{
    // atan2(east, north) is the bearing clockwise from north; three quarter turns more make it a
    // screen angle with y downward. Flow to the north gives a = 270 degrees, cosine 0 and sine -1,
    // so the tip lies above the centre. A zero flow counts as north.
    const double a = std::atan2(east, north) + 3.0 * kPi / 2.0;
    const double l = halfLength, h = 0.7 * halfLength;
    CurrentArrow arrow;
    arrow.tail = {float(x - std::cos(a) * l), float(y - std::sin(a) * l)};
    arrow.tip = {float(x + std::cos(a) * l), float(y + std::sin(a) * l)};
    // Both head lines run back from the tip at 22.5 degrees to the shaft: head1 at a + 157.5
    // degrees and head2, through the minus signs, at a + 202.5.
    arrow.head1 = {float(arrow.tip.x + std::cos(a + 7.0 * kPi / 8.0) * h),
                   float(arrow.tip.y + std::sin(a + 7.0 * kPi / 8.0) * h)};
    arrow.head2 = {float(arrow.tip.x - std::cos(a + kPi / 8.0) * h), float(arrow.tip.y - std::sin(a + kPi / 8.0) * h)};
    return arrow;
}

void DrawCurrentArrow(RenderContext& rc, const Viewport& view, float x, float y, double east, double north,
                      double speed, double halfLength, bool plain)
{
    const float width = std::clamp(float(speed * view.Zoom * 0.0015), 0.5f, 2.0f);
    const CurrentArrow a = CurrentArrowAt(x, y, east, north, halfLength);
    const auto lines = [&](const gfx::Brush& brush, float w) {
        rc.Target.DrawLine(a.tip, a.head1, brush, w, rc.StrokeRound);
        rc.Target.DrawLine(a.tip, a.head2, brush, w, rc.StrokeRound);
        rc.Target.DrawLine(a.tail, a.tip, brush, w, rc.StrokeRound);
    };
    if (plain) {
        lines(rc.Black, width);
        return;
    }
    const int c = CurrentSpeedClass(float(speed));
    // Leaving here also keeps c - 1 a valid brush index below.
    if (c == 0)
        return;
    // The grey goes first and 2 wider, so it shows as a rim of 1 on each side of the coloured
    // lines drawn over it.
    lines(rc.Gray, width + 2.0f);
    lines(rc.RampBrushes[std::size_t(c - 1)], width);
}

// ---- The field's drawers

void CurrentField::DrawArrows(RenderContext& rc, const Viewport& view, const TideStationList& ports, double day)
{
    // Types 1 and 2 share the mesh drawer. Type 4 takes no ports, because its flow comes from
    // dated steps and not from the tide.
    switch (FieldType) {
    case 1: case 2: DrawMeshArrows(rc, view, ports, day, false); break;
    case 3: DrawGridAtlasArrows(rc, view, ports, day, false); break;
    case 4: DrawGribArrows(rc, view, day, false); break;
    default: break;
    }
}

void CurrentField::DrawPlainArrows(RenderContext& rc, const Viewport& view, const TideStationList& ports,
                                   double day)
{
    switch (FieldType) {
    case 1: case 2: DrawMeshArrows(rc, view, ports, day, true); break;
    case 3: DrawGridAtlasArrows(rc, view, ports, day, true); break;
    case 4: DrawGribArrows(rc, view, day, true); break;
    default: break;
    }
}

namespace {

// The tide of the ports a draw asks for, each asked once.
class TideHours {
public:
    // Keeps a reference to the station list, which must outlive this object. The day is fixed
    // here, so one cached answer per port is enough.
    TideHours(const TideStationList& ports, double day) : ports_(ports), day_(day) {}
    const TideHour* Of(std::int32_t port)
    {
        auto it = hours_.find(port);
        if (it == hours_.end()) {
            const TideHour h = ports_.TideHourAt(port, day_);
            // An unknown tide is stored as nullopt, so that port is not asked again for each of
            // its nodes.
            it = hours_.emplace(port, KnownTideHour(h) ? std::optional<TideHour>(h) : std::nullopt).first;
        }
        // Map elements stay put when others are added, so a pointer handed out stays valid as long
        // as this object lives.
        return it->second ? &*it->second : nullptr;
    }

private:
    const TideStationList& ports_;
    double day_;
    std::map<std::int32_t, std::optional<TideHour>> hours_;
};

double GridHalfLength(double speed, double scale, bool plain)
{
    // A knot gives 6 units of half length, or a hundredth of the scale once that is more (above
    // 600). 1.5 kn gives 9 at scale 300; at scale 800 it gives 12, cut to 10.
    return std::clamp(speed * std::max(6.0, 0.01 * scale), plain ? 2.0 : 1.0, 10.0);
}

}  // namespace

void CurrentField::DrawGridAtlasArrows(RenderContext& rc, const Viewport& view, const TideStationList& ports,
                                       double day, bool plain)
{
    if (!WithinAtlasSpan(ports, day))
        return;
    TideHours tide(ports, day);
    // Called for the cache alone: the tides of the atlas ports are looked up before the node loop
    // needs them.
    for (std::int32_t port : AtlasPorts)
        tide.Of(port);
    const int k = CurrentArrowStep(view);
    for (std::int32_t c = 0; c < Nx; c += k) {
        for (std::int32_t r = 0; r < Ny; r += k) {
            const std::size_t at = std::size_t(c) + std::size_t(r) * std::size_t(Nx);
            if (at >= Nodes.size())
                continue;
            const CurrentAtlasPoint& node = Nodes[at];
            float x = 0, y = 0;
            // PortIndex -1 marks a node with no port to take a tide from.
            if (node.PortIndex == -1 || !GridPoint(view, node.Lon, node.Lat, x, y))
                continue;
            const TideHour* h = tide.Of(node.PortIndex);
            if (!h)
                continue;
            const CurrentVector v = AtlasTableValue(node, float(NodeHours(node, *h)), float(h->Coefficient));
            const double s = std::hypot(double(v.east), double(v.north)) * IntensityFactor * CurrentFactor;
            // A calm node has no colour class, but in plain mode it still gets an arrow of the
            // least length.
            if (!plain && s <= 0)
                continue;
            DrawCurrentArrow(rc, view, x, y, v.east, v.north, s, GridHalfLength(s, view.Zoom, plain), plain);
        }
    }
}

void CurrentField::DrawGribArrows(RenderContext& rc, const Viewport& view, double day, bool plain)
{
    std::size_t i = 0;
    double tau = 0;
    if (Steps.empty() || !GribStepPair(day, i, tau))
        return;
    // i names the later step of the pair, so GribStepPair has to give at least 1 when it succeeds.
    const CurrentGribStep &a = Steps[i - 1], &b = Steps[i];
    const float f = float(tau);
    const int k = CurrentArrowStep(view);
    for (int c = 0; c < Grid.nx; c += k) {
        const float lon = float(Grid.LongitudeOf(c));
        for (int r = 0; r < Grid.ny; r += k) {
            const std::size_t p = std::size_t(r) * std::size_t(Grid.nx) + std::size_t(c);
            const float e0 = a.east[p], e1 = b.east[p], n0 = a.north[p], n1 = b.north[p];
            // NaN compares false, so a component missing at either step drops the point before the
            // interpolation; a value above 100 drops it too.
            if (!(e0 <= 100.0f && e1 <= 100.0f && n0 <= 100.0f && n1 <= 100.0f))
                continue;
            float x = 0, y = 0;
            if (!GridPoint(view, lon, float(Grid.LatitudeOf(r)), x, y))
                continue;
            // f is the fraction of the way from a to b: 0.4 and 0.8 at 0.25 give 0.4 + 0.4 x 0.25
            // = 0.5.
            const float e = e0 + (e1 - e0) * f, n = n0 + (n1 - n0) * f;
            if (plain && e == 0.0f && n == 0.0f)
                continue;
            const double s = std::hypot(double(e), double(n)) * IntensityFactor * CurrentFactor *
                             kCurrentKnotsPerMetreSecond;
            if (!plain && s <= 0)
                continue;
            DrawCurrentArrow(rc, view, x, y, e, n, s, GridHalfLength(s, view.Zoom, plain), plain);
        }
    }
}

void CurrentField::DrawMeshArrows(RenderContext& rc, const Viewport& view, const TideStationList& ports,
                                  double day, bool plain)
{
    if (!WithinAtlasSpan(ports, day) || PortIndex < 0)
        return;
    // The whole mesh follows one port, so its tide is asked once here and not through TideHours.
    const TideHour h = ports.TideHourAt(PortIndex, day);
    if (!KnownTideHour(h))
        return;
    const double scale = view.Zoom;
    double accumulator = 0;
    for (const CurrentAtlasPoint& node : Nodes) {
        if (scale < 200) {
            // Thins the nodes at small scales. At scale 100 each node adds 1 and the sum must
            // exceed 2, so every third one goes on. Counting comes before the view test, so
            // panning does not change which nodes are picked.
            accumulator += 0.01 * scale;
            if (accumulator <= 2)
                continue;
            accumulator = 0;
        }
        float x = 0, y = 0;
        if (!view.PointToScreen({node.Lon, node.Lat}, x, y))
            continue;
        const CurrentVector v = AtlasTableValue(node, float(NodeHours(node, h)), float(h.Coefficient));
        const double s = std::hypot(double(v.east), double(v.north)) * IntensityFactor * CurrentFactor;
        if (!plain && s <= 0)
            continue;
        const double half = std::clamp(s * 0.01 * scale, plain ? 2.0 : 1.0, 10.0);
        DrawCurrentArrow(rc, view, x, y, v.east, v.north, s, half, plain);
    }
}

void CurrentField::DrawSpeedField(RenderContext& rc, const Viewport& view, const TideStationList& ports, double day)
{
    // Dropped first, so that an early return leaves no image of an earlier time or view.
    SpeedImage.Reset();
    ColorFieldBox box;
    ColorSampler sample;
    if (FieldType == 3) {
        if (!WithinAtlasSpan(ports, day))
            return;
        box.right = float(view.WidthDips());
        box.bottom = float(view.HeightDips());
        box.width = int(box.right);
        box.height = int(box.bottom);
        // The sampler captures locals by reference, so it must be used up before this function
        // returns. A point without data gets NoDataColour, while calm water gets the pixel word 0.
        sample = [&](float lon, float lat) {
            double speed = 0;
            return GridAtlasSpeedAt(lon, lat, day, ports, speed) ? CurrentSpeedPixel(speed) : NoDataColour;
        };
    } else if (FieldType == 4) {
        // Relies on StepTimes rising, which PairSteps sees to when the file is loaded.
        if (StepTimes.empty() || day < StepTimes.front() || day > StepTimes.back())
            return;
        box = GridScreenBox(view, Grid);
        sample = [&](float lon, float lat) {
            double speed = 0;
            return GribSpeedAt(lon, lat, day, speed) ? CurrentSpeedPixel(speed) : NoDataColour;
        };
    } else {
        return;
    }
    SpeedImage = FillColorField(view, box, sample);
    DrawColorField(rc, view, box, SpeedImage);
}

void CurrentField::DrawZone(RenderContext& rc, const Viewport& view) const
{
    const LonLat sw = Corners[0], se = Corners[1], nw = Corners[2], ne = Corners[3];
    float ax = 0, ay = 0, bx = 0, by = 0;
    // The points written here are scratch; the answers alone count. The zone is drawn when its
    // south edge, its north edge or its south-west to north-east diagonal reaches the view.
    if (!view.SegmentToScreen(sw, se, ax, ay, bx, by) && !view.SegmentToScreen(nw, ne, ax, ay, bx, by) &&
        !view.SegmentToScreen(sw, ne, ax, ay, bx, by))
        return;
    const gfx::Brush brush = gfx::Brush::Solid({Colour[0], Colour[1], Colour[2], Colour[3]});
    const float x0 = view.LonToX(sw.lon), y0 = view.LatToY(sw.lat), x1 = view.LonToX(ne.lon), y1 = view.LatToY(ne.lat);
    rc.Target.SetAntialiasMode(gfx::AntialiasMode::Aliased);
    // Latitude grows upward and screen y downward, so min and max sort the corners into left, top,
    // right and bottom.
    rc.Target.DrawRectangle({std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)}, brush, 1.0f);
    rc.Target.SetAntialiasMode(gfx::AntialiasMode::PerPrimitive);
}
