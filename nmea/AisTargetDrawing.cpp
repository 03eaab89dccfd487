#include "nmea/AisTargetDrawing.h"

#include "core/NavMath.h"
#include "core/TextConversions.h"
#include "render/RenderContext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

using gfx::PointF;

gfx::Brush SolidOf(const AisColour& c, float opacity)
{
    return gfx::Brush::Solid(gfx::Color{c.red, c.green, c.blue, 1.0f}, opacity);
}

// The end of a line of `length` pixels from p along a bearing (degrees clockwise from north).
PointF Along(PointF p, double bearing, double length)
{
    const double a = bearing * nav::DegToRad - nav::HalfPi;
    return {float(p.x + length * std::cos(a)), float(p.y + length * std::sin(a))};
}

bool GroupShown(const AisTarget& t, const AisView& v)
{
    if (t.fixedStation) return v.ShowNavigationTargets;
    const int s = t.shipType;
    if (s >= 70 && s <= 79) return v.ShowCargoTargets;
    if (s >= 80 && s <= 89) return v.ShowTankerTargets;
    if (s >= 60 && s <= 69) return v.ShowPassengerTargets;
    if (s >= 50 && s <= 59) return v.ShowTugsTargets;
    if (s >= 40 && s <= 49) return v.ShowHighSpeedTargets;
    if (s == 30) return v.ShowFishingTargets;
    if (s == 36 || s == 37) return v.ShowPleasureTargets;
    if (s == 0) return v.ShowUnspecifiedTargets;
    return true;
}

void DrawSelectionMarks(RenderContext& rc, PointF p)
{
    gfx::Canvas& c = rc.Target;
    const auto mode = c.GetAntialiasMode();
    c.SetAntialiasMode(gfx::AntialiasMode::Aliased);
    const float h = 20.0f, k = 6.666667f;
    for (const float sx : {-1.0f, 1.0f})
        for (const float sy : {-1.0f, 1.0f}) {
            const PointF corner{p.x + sx * h, p.y + sy * h};
            c.DrawLine({corner.x, p.y + sy * k}, corner, rc.Red, 4, rc.StrokeRound);
            c.DrawLine(corner, {p.x + sx * k, corner.y}, rc.Red, 4, rc.StrokeRound);
        }
    c.SetAntialiasMode(mode);
}

void DrawLabel(const AisTarget& t, RenderContext& rc, PointF p)
{
    const std::string text = t.fixedStation ? t.aidName + t.aidNameExtension : t.name;
    if (text.empty()) return;
    rc.Target.DrawText(std::string_view(text), rc.TextConsole14Bold, {p.x + 10, p.y + 5, p.x + 210, p.y + 25},
                       rc.Black);
}

void DrawDiamond(RenderContext& rc, PointF p, float r, const gfx::Brush& fill, const gfx::Brush& outline,
                 float width)
{
    const PointF pts[] = {{p.x, p.y + r}, {p.x - r, p.y}, {p.x, p.y - r}, {p.x + r, p.y}};
    const auto g = gfx::PathGeometry::Polygon(pts);
    rc.Target.FillGeometry(g, fill);
    rc.Target.DrawGeometry(g, outline, width);
}

void DrawCpaLines(const AisTarget& t, RenderContext& rc, const AisView& v)
{
    if (t.speedOverGround == 0.0f || t.navigationalStatus == 1 || t.navigationalStatus == 5 || t.fixedStation)
        return;
    if (std::fabs(t.targetLongitudeAtTcpa) > 180.0 || std::fabs(t.targetLatitudeAtTcpa) > 90.0) return;
    if (std::fabs(t.ownLatitude) <= 0.1 && std::fabs(t.ownLongitude) <= 0.1) return;  // never computed
    auto segment = [&](double lat1, double lon1, double lat2, double lon2) {
        PointF a, b;
        if (!v.pointToScreen || !v.pointToScreen(lat1, lon1, a) || !v.pointToScreen(lat2, lon2, b)) return;
        rc.Target.DrawLine(a, b, rc.Orange, 3);
        rc.Target.FillEllipse({b, 5, 5}, rc.Orange);
    };
    segment(t.latitude, t.longitude, t.targetLatitudeAtTcpa, t.targetLongitudeAtTcpa);
    segment(t.ownLatitude, t.ownLongitude, t.ownLatitudeAtTcpa, t.ownLongitudeAtTcpa);
}

void DrawOutline(const AisTarget& t, RenderContext& rc, const AisView& v, PointF p, bool selected)
{
    const float s = float(v.pixelsPerMetre);
    const float bow = float(t.toBow), stern = float(t.toStern), port = float(t.toPort),
                starboard = float(t.toStarboard);
    const float beam = port + starboard;
    const PointF pts[] = {{-port * s, stern * s},
                          {-port * s, -(bow - beam) * s},
                          {(starboard - port) / 2 * s, -bow * s},
                          {starboard * s, -(bow - beam) * s},
                          {starboard * s, stern * s}};
    const auto g = gfx::PathGeometry::Polygon(pts);
    gfx::Canvas& c = rc.Target;
    const gfx::Matrix3x2 saved = c.GetTransform();
    c.SetTransform(gfx::Matrix3x2::Rotation(float(t.trueHeading)) * gfx::Matrix3x2::Translation(p.x, p.y) * saved);
    c.FillGeometry(g, SolidOf(t.colour, 0.5f));
    c.DrawGeometry(g, rc.Black, 1);
    c.SetTransform(saved);
    c.DrawEllipse({p, 2, 2}, rc.Gray, 1);
    const double sog = t.speedOverGround;
    if (sog > 0 && sog < 100) {
        c.DrawLine(p, Along(p, t.trueHeading, sog * v.vectorFactor), rc.Black, 1);
        if (t.courseOverGround != 0.0f)
            c.DrawLine(p, Along(p, t.courseOverGround, sog * v.vectorFactor), rc.Black, 1, rc.StrokeDash);
    }
    if (selected) DrawSelectionMarks(rc, p);
}

// `tracked`: a target of a replayed log, outlined in the routing's colour.
void DrawTarget(const AisTarget& t, RenderContext& rc, const AisView& v, bool selected, const gfx::Brush* tracked)
{
    if (t.latitude == 0.0f && t.longitude == 0.0f) return;
    PointF p;
    if (!v.pointToScreen || !v.pointToScreen(t.latitude, t.longitude, p)) return;
    if (!GroupShown(t, v)) return;
    gfx::Canvas& c = rc.Target;

    if (t.navigationalStatus == 14) {  // distress beacons, SAR aircraft
        DrawDiamond(rc, p, 8, rc.Red, rc.Yellow, 3);
        if (selected) DrawSelectionMarks(rc, p);
        DrawLabel(t, rc, p);
        return;
    }
    if (t.fixedStation) {
        DrawDiamond(rc, p, 10, SolidOf(t.colour, 1.0f), rc.Black, 1);
        if (selected) DrawSelectionMarks(rc, p);
        if (v.ShowNames) DrawLabel(t, rc, p);
        return;
    }
    if (v.scaleDenominator < v.CirclesIfScale && t.hasDimensions && t.trueHeading != 511) {
        DrawOutline(t, rc, v, p, selected);
        if (v.ShowNames) DrawLabel(t, rc, p);
        return;
    }
    const double sog = t.speedOverGround;
    if (t.navigationalStatus == 1 && sog <= 0.2) {
        c.FillEllipse({p, 6, 6}, SolidOf(t.colour, 1.0f));
        c.DrawEllipse({p, 6, 6}, rc.Black, 1);
        if (selected) DrawSelectionMarks(rc, p);
        if (v.ShowNames) DrawLabel(t, rc, p);
        return;
    }

    const float angle = t.trueHeading != 511 ? float(t.trueHeading) : t.courseOverGround;
    const gfx::Matrix3x2 saved = c.GetTransform();
    c.SetTransform(gfx::Matrix3x2::Rotation(angle) * gfx::Matrix3x2::Translation(p.x, p.y) * saved);
    const gfx::Brush fill = SolidOf(t.colour, 0.75f);
    const gfx::StrokeStyle& finalStroke = tracked ? rc.StrokeDot : gfx::StrokeStyle{};
    if (tracked)
        c.DrawGeometry(rc.AisTargetPlainGeometry, *tracked, 2);
    else
        c.DrawGeometry(rc.AisTargetPlainGeometry, rc.Yellow, 4);
    const gfx::PathGeometry& shape = sog > 0.2 && sog < 100 ? rc.AisTargetGeometry : rc.AisTargetPlainGeometry;
    c.FillGeometry(shape, fill);
    c.DrawGeometry(shape, rc.Black, 1, finalStroke);
    c.SetTransform(saved);

    if (t.courseOverGround != 0.0f && sog > 0 && sog < 100)
        c.DrawLine(p, Along(p, t.courseOverGround, sog * v.vectorFactor), rc.Black, 1, rc.StrokeDash);
    if (selected) {
        DrawCpaLines(t, rc, v);
        DrawSelectionMarks(rc, p);
    }
    if (v.ShowNames) DrawLabel(t, rc, p);
}

template <class Key>
void SortBy(std::vector<AisTarget>& v, bool ascending, Key key)
{
    std::sort(v.begin(), v.end(), [&](const AisTarget& a, const AisTarget& b) {
        return ascending ? key(a) < key(b) : key(b) < key(a);
    });
}

std::wstring Printf(const char* format, double value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    return ToWide(buf);
}

}  // namespace

void AisTarget::Draw(RenderContext& context, const AisView& view, bool selected) const
{
    DrawTarget(*this, context, view, selected, nullptr);
}

void AisTarget::DrawTracked(RenderContext& context, const AisView& view, bool selected, std::int32_t outlineColour) const
{
    const gfx::Brush outline = gfx::Brush::Solid(gfx::Color::FromColorRef(std::uint32_t(outlineColour)));
    DrawTarget(*this, context, view, selected, &outline);
}

void SortAisTargets(std::vector<AisTarget>& v, int s)
{
    if (s == 0 || s > 10 || s < -10) return;
    const bool up = s > 0;
    switch (s < 0 ? -s : s) {
    case 1: SortBy(v, up, [](const AisTarget& t) -> const std::string& { return t.name; }); break;
    case 2: SortBy(v, up, [](const AisTarget& t) { return t.MMSI; }); break;
    case 3: SortBy(v, up, [](const AisTarget& t) -> const std::string& { return t.aisClass; }); break;
    case 4: SortBy(v, up, [](const AisTarget& t) { return t.range; }); break;
    case 5: SortBy(v, up, [](const AisTarget& t) { return t.bearing; }); break;
    case 6: SortBy(v, up, [](const AisTarget& t) { return t.CPA; }); break;
    case 7: SortBy(v, up, [](const AisTarget& t) { return t.TCPA; }); break;
    case 8: SortBy(v, up, [](const AisTarget& t) { return t.courseOverGround; }); break;
    case 9: SortBy(v, up, [](const AisTarget& t) { return t.speedOverGround; }); break;
    case 10: SortBy(v, up, [](const AisTarget& t) -> const std::string& { return t.navigationalStatusText; }); break;
    }
}

int FindSelectedAisTarget(const std::vector<AisTarget>& targets, std::uint32_t selectedMmsi)
{
    for (size_t i = 0; i < targets.size(); ++i)
        if (targets[i].MMSI == selectedMmsi) return int(i);
    return -1;
}

std::array<std::wstring, 10> AisListRowTexts(const AisTarget& t)
{
    std::array<std::wstring, 10> row;
    row[0] = t.name == "ZZ" ? std::wstring() : ToWide(t.name);
    row[1] = ToWide(t.mmsiText);
    row[2] = ToWide(t.aisClass);
    row[3] = Printf("%.2f", t.range);
    row[4] = Printf("%.0f", t.bearing);
    if (t.cpaValid) {
        row[5] = Printf("%.2f", t.CPA);
        row[6] = t.TCPA < 0 ? std::wstring(L"Away") : Printf("%.1f", t.TCPA);
    }
    row[7] = Printf("%.0f", t.courseOverGround);
    row[8] = Printf("%.1f", t.speedOverGround);
    row[9] = t.navigationalStatusText.empty() ? std::wstring(L"-") : ToWide(t.navigationalStatusText);
    return row;
}
