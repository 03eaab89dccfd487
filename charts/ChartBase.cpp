/*
 * Starts a chart with defaults and hands out its coverage and no-coverage polygons by index, as a
 * point count and a matching raw pointer.
 */
#include "charts/ChartBase.h"

ChartBase::ChartBase() : editionDate(1, 1, 2000, 0, 0, 0, 0), thumbnail(std::make_unique<ThumbData>()) {}

ChartBase::~ChartBase() = default;

int ChartBase::GetCoveragePointCount(int polygon) const
{
    return polygon >= 0 && polygon < int(coverage.size()) ? int(coverage[polygon].size()) : 0;
}

// Points into the chart's own storage, so changing that polygon can invalidate it; an empty
// polygon may still give non-null, so go by the count.
const CoveragePoint* ChartBase::GetCoverageTable(int polygon) const
{
    return polygon >= 0 && polygon < int(coverage.size()) ? coverage[polygon].data() : nullptr;
}

int ChartBase::GetNoCoveragePointCount(int polygon) const
{
    return polygon >= 0 && polygon < int(noCoverage.size()) ? int(noCoverage[polygon].size()) : 0;
}

const CoveragePoint* ChartBase::GetNoCoverageTable(int polygon) const
{
    return polygon >= 0 && polygon < int(noCoverage.size()) ? noCoverage[polygon].data() : nullptr;
}
