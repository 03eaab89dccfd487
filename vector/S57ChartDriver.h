#pragma once
// What gives the S-57 chart database its charts: s57chart objects that look
// up and draw through the presentation library's tables.
#include "charts/ChartDatabase.h"

class S57LookupSource;

class S57ChartDriver final : public ChartCellDriver {
public:
    explicit S57ChartDriver(S57LookupSource* lookups) : lookups_(lookups) {}
    std::unique_ptr<ChartBase> NewChart() override;
    int Init(ChartBase& chart, const std::wstring& path, int mode) override;
    bool RenderRegion(ChartBase& chart, RenderContext& rc, const ChartViewPort& vp, const VOSKRegion& region) override;
    std::string Refusal(const ChartBase& chart) const override;
    std::string NotRead(const ChartBase& chart) const override;
    int ReasonLine(const std::string& reason) const override;

private:
    S57LookupSource* lookups_;
};
