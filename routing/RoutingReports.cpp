/*
 * Formats the outcome of a routing run as text: a timing table for the console, and an explanation
 * with its caption for a run that failed. Both read finished results and change nothing. The
 * timing table divides every stage by the one total through a shared percentage helper, while the
 * explanation takes its wording from the language table by line number.
 */
#include "routing/RoutingReports.h"

#include "core/LanguageTable.h"
#include "routing/RoutingEngine.h"
#include "routing/RoutingTimings.h"

#include <sstream>

namespace {
// The integer percentage of part in whole; 0 when whole is 0 or no number.
long long Percent(double part, double whole)
{
    // Written as a negated comparison so that not a number is caught too; whole <= 0.0 would let
    // it through.
    if (!(whole > 0.0)) return 0;
    const double p = part * 100.0 / whole;
    // Casting a double beyond the range of long long is undefined, hence the bounds just inside
    // 2^63, about 9.22e18. Not a number fails both comparisons and gives 0. The cast cuts the
    // fraction off: 2 of 3 gives 66.
    return p < 9.2e18 && p > -9.2e18 ? static_cast<long long>(p) : 0;
}
} // namespace

std::string RoutingTimingsText(const RoutingTimings& t, const RoutingResults& results, int pruningMethod,
                               int method, double renderSeconds, long long renderFrames)
{
    std::ostringstream out;
    const double total = t.total.Elapsed();
    // Stages overlap, since the points stage is the whole boat step that holds the polar and wind
    // lookups, so the percentages need not add up to 100.
    auto line = [&](const char* label, const Stopwatch& w) {
        const double s = w.Elapsed();
        out << label << s << " (" << Percent(s, total) << "%)\n";
    };
    out << (pruningMethod == 0 ? "CHRONOROUTING - DELAUNAY PRUNING" : "CHRONOROUTING - ALPHA SHAPE PRUNING") << "\n";
    line("Points: \t", t.points);
    line("   Polar: \t", t.polar);
    line("   Current: \t", t.current);
    line("   Wave: \t", t.wave);
    line("   Wind: \t", t.wind);
    line("   Coasts: \t", t.coasts);
    line("   Barriers: \t", t.barriers);
    line("   Bathy: \t", t.bathy);
    line("Clearing: \t", t.clearing);
    if (pruningMethod == 0) {
        line("   Delaunay: \t", t.pruning);
        line("   Triangles: \t", t.triangles);
    } else {
        line("   AlphaShape: \t", t.pruning);
    }
    line("   Edges: \t", t.edges);
    line("   SortUnique: \t", t.sortUnique);
    line("   Intersect: \t", t.intersect);
    line("   Result: \t", t.result);
    line("Isochrones: \t", t.isochrones);
    line("Final: \t\t", t.final);
    out << "Total: \t\t" << total << " sec\n";
    out << "Render: \t" << renderSeconds << " (" << Percent(renderSeconds, total) << "%) for " << renderFrames
        << " calls\n";
    // What counts as valid depends on the method: the points in the pool for method 2, the points
    // of the track for the others.
    const std::size_t valid = method == 2 ? results.pool.size() : results.track.size();
    out << results.boatStepCount << " points for " << valid << " valid ("
        << Percent(double(valid), double(results.boatStepCount)) << "%)\n";
    out << results.legIsochrones.size() << " isochrones\n";
    out << "=================================\n";
    return out.str();
}

std::wstring RoutingFailureText(const RoutingResults& results, const LanguageStrings& language)
{
    const RoutingRejectCounters& c = results.rejects;
    std::wstring text = language.Wide(251) + L".\n\n" + language.Wide(610) + L"\n\n";
    struct Row {
        std::int32_t count;
        int line;
    };
    // Each counter is paired with its language line; the order here is the order of the report.
    const Row rows[] = {
        {c.barrier, 611},   {c.land, 612},           {c.iterationLimit, 613}, {c.noData, 614},
        {c.windBelow, 616}, {c.windAbove, 617},      {c.outsideEllipse, 705}, {c.storm, 740},
        {c.waveHeight, 745}, {c.wavePeriod, 1021},   {c.waveAngle, 1022},     {c.tooShallow, 838},
    };
    for (const Row& row : rows) {
        if (row.count == 0) continue;
        // The iteration limit is reported as a plain sentence, without its count.
        if (row.line == 613)
            text += language.Wide(613) + L"\n";
        else
            text += language.Wide(row.line) + L" " + std::to_wstring(row.count) + L"\n";
    }
    return text;
}

std::wstring RoutingFailureCaption(const LanguageStrings& language) { return language.Wide(698); }
