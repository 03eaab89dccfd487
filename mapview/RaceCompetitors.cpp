/*
 * Draws race competitors on the map from the list supplied by MapSources. For each one
 * DrawRaceCompetitors projects the position, paints a dot, adds a vector from course and speed,
 * and writes the text that RaceCompetitorLabel assembles from the display settings.
 */
#include "mapview/RaceCompetitors.h"

#include "core/LanguageTable.h"
#include "core/RacerEntry.h"
#include "core/Settings.h"
#include "core/TextConversions.h"
#include "core/Viewport.h"
#include "render/RenderContext.h"
#include "shellstate/ShellState.h"

#include <cmath>
#include <cwchar>

std::wstring RaceCompetitorLabel(const RacerEntry& racer, const LanguageStrings& language)
{
    const auto& s = Settings.Race;
    std::wstring label;
    // The line break goes before a text, and only when the label already holds something, so the
    // label never ends in a break added here.
    auto line = [&label](const std::wstring& text) {
        if (!label.empty())
            label += L"\n";
        label += text;
    };
    wchar_t text[64];
    if (s.DisplayBoatName)
        line(racer.name);
    if (s.DisplaySkipper)
        line(racer.label);
    if (s.DisplayHeading) {
        // With both switches on, course 45 and speed 6.5 share one line, " 45 ° / 6.5 kt".
        if (s.DisplaySpeed)
            std::swprintf(text, 64, L"%3.0f \u00B0 / %2.1f kt", double(racer.course), double(racer.speed));
        else
            std::swprintf(text, 64, L"%3.0f \u00B0", double(racer.course));
        line(text);
    } else if (s.DisplaySpeed) {
        std::swprintf(text, 64, L"%2.1f kt", double(racer.speed));
        line(text);
    }
    if (s.DisplayTime)
        line(Utf8ToWide(racer.positionTime.FormatLocalized(2, language)));
    return label;
}

// Ten minutes are 10 / 60 of an hour: 6 knots at 30 DIP per mile give 6 * 30 / 6 = 30 DIP.
float RaceCompetitorVectorLength(float knots, double dipsPerMile) { return float(knots * dipsPerMile * 10.0 / 60.0); }

void DrawRaceCompetitors(RenderContext& rc)
{
    // The source may be unset or return null; both end in the early return below.
    const std::vector<RacerEntry>* racers = MapSources.raceCompetitors ? MapSources.raceCompetitors() : nullptr;
    if (!RaceShown || !racers || racers->empty())
        return;
    const Viewport& v = MainViewport;
    // One brush serves the whole list and is recoloured for each racer before its dot is filled.
    gfx::Brush brush = gfx::Brush::Solid(gfx::Color::FromColorRef(std::uint32_t(0)), 0.75f);
    for (const RacerEntry& r : *racers) {
        brush.SetColor(gfx::Color::FromColorRef(std::uint32_t(r.colour)));
        const gfx::PointF p{v.LonToX(r.position.lon), v.LatToY(r.position.lat)};
        rc.Target.FillEllipse({p, 5, 5}, brush);
        rc.Target.DrawEllipse({p, 5, 5}, rc.Black, 1.0f);
        // Bearings are drawn at the screen angle bearing - 90 degrees.
        const double angle = (double(r.course) - 90.0) * 3.141592653589793 / 180.0;
        // Screen y grows downwards, so course 0 becomes -90 degrees and points up, and course 90
        // becomes 0 and points right.
        const float length = RaceCompetitorVectorLength(r.speed, v.DipsPerMile);
        rc.Target.DrawLine(p, {p.x + length * float(std::cos(angle)), p.y + length * float(std::sin(angle))},
                           rc.Black, 1.0f);
        const std::wstring label = RaceCompetitorLabel(r, LanguageTable);
        // The text starts 7 DIP right of the centre, clear of the dot's 5 DIP radius.
        if (!label.empty())
            rc.Target.DrawText(label, rc.TextShell10, {p.x + 7, p.y - 6, p.x + 207, p.y + 14}, rc.Black);
    }
}
