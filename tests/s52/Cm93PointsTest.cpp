// Objects of CM93 charts hold cell units: their chart turns the points into
// pixels, not the view transform.
#include "RenderFixture.h"

#include "vector/s57chart.h"

#include <gtest/gtest.h>

using namespace render_test;

namespace {

// Marks the pixels it makes: x + 1000, y + 2000.
class MarkingChart : public s57chart {
public:
    // The chart type alone decides in the test below whether the library asks this chart for
    // pixels.
    explicit MarkingChart(int type) { chartType = type; }
    // Points are pairs of x and y, so count is the number of pairs and half the number of doubles.
    void GetPointPix(ObjRazRules*, const double* points, ChartPixel* pixels, int count) override
    {
        for (int i = 0; i < count; ++i) pixels[i] = {int(points[2 * i]) + 1000, int(points[2 * i + 1]) + 2000};
    }
};

}  // namespace

TEST(S52Cm93Points, TheObjectsChartConvertsCm93Points)
{
    Library l;
    double transform[2] = {0.0, 0.0};
    const ChartViewPort vp = MakeView(200, 100, 1.0);
    const double points[] = {3, 4, 5, 6};
    for (const int type : {int(ChartTypeCm93), int(ChartTypeCm93Composite), int(ChartTypeS57)}) {
        MarkingChart chart(type);
        S57ChartCtx ctx;
        ctx.chart = &chart;
        S57Obj obj;
        obj.chart_ctx = &ctx;
        ObjRazRules rules;
        rules.obj = &obj;
        rules.sm_transform_parms = transform;
        const bool cm93 = type != ChartTypeS57;
        // The latitude comes first in the call, but the chart receives x = 3, y = 4 and marks them
        // as (1003, 2004). For S57 the view transform counts from the centre (100, 50) with y
        // upwards: 100 + 3 and 50 - 4.
        EXPECT_EQ(l.lib->GeoToPixel(rules, 4, 3, vp), (cm93 ? S52Pixel{1003, 2004} : S52Pixel{103, 46})) << type;
        S52Pixel out[2];
        l.lib->GeoToPixels(rules, points, out, 2, vp);
        // Checks the second pair, (5, 6), to show that the whole array is converted and not just
        // its start.
        EXPECT_EQ(out[1], (cm93 ? S52Pixel{1005, 2006} : S52Pixel{105, 44})) << type;
    }
}
