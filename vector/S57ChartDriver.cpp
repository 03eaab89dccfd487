/*
 * Makes s57chart objects for the chart database and passes its calls on to them. NewChart gives a
 * chart the lookup source and the current colour scheme, and Init then opens its file. The other
 * chart calls cast the ChartBase back, so a chart of another type gets a neutral answer instead of
 * a crash. RenderRegion first brings the chart's colours up to the driver's scheme, and ReasonLine
 * turns a refusal or failure text into a line number.
 */
#include "vector/S57ChartDriver.h"

#include "render/RenderContext.h"
#include "vector/S57ReaderGuard.h"
#include "vector/s57chart.h"

#include <string_view>

std::unique_ptr<ChartBase> S57ChartDriver::NewChart()
{
    auto chart = std::make_unique<s57chart>();
    chart->lookups = lookups_;
    chart->colourScheme = colourScheme;
    return chart;
}

int S57ChartDriver::Init(ChartBase& chart, const std::wstring& path, int mode)
{
    auto* s57 = dynamic_cast<s57chart*>(&chart);
    // A chart of another type gets 2, a code s57chart::Init also uses for failure.
    return s57 ? s57->Init(path, mode) : 2;
}

std::string S57ChartDriver::Refusal(const ChartBase& chart) const
{
    const auto* s57 = dynamic_cast<const s57chart*>(&chart);
    return s57 ? s57->reader_refusal : std::string();
}

std::string S57ChartDriver::NotRead(const ChartBase& chart) const
{
    const auto* s57 = dynamic_cast<const s57chart*>(&chart);
    return s57 ? s57->open_failure : std::string();
}

int S57ChartDriver::ReasonLine(const std::string& reason) const
{
    struct Reason {
        std::string text;
        int line;
    };
    static const Reason reasons[] = {
        {NoBaseCellReason, NoBaseCellLine},
        {S57NoCoverageReason, 1083},
        {S57NoHeaderReason, 1084},
        {S57RefusalText(S57ReadOutcome::ReaderDied), 1085},
        {S57RefusalText(S57ReadOutcome::ReaderHung), 1086},
        {S57RefusalText(S57ReadOutcome::NotStarted), 1087},
        {S57NoSencReason, 1088},
    };
    // Texts must match whole; 0 means the reason has no line.
    for (const Reason& r : reasons)
        if (r.text == reason) return r.line;
    return 0;
}

bool S57ChartDriver::RenderRegion(ChartBase& chart, RenderContext& rc, const ChartViewPort& vp,
                                  const VOSKRegion& region)
{
    auto* s57 = dynamic_cast<s57chart*>(&chart);
    if (!s57) return false;
    // The library's colour table is shared: a chart drawn after another
    // scheme was chosen takes the current one first.
    if (s57->colourScheme != colourScheme) s57->ApplyColourScheme(colourScheme, true);
    return RenderS57ChartRegion(*s57, rc.Target, vp, region);
}
