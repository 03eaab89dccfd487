#include "vector/cm93compchart.h"

#include "core/Settings.h"
#include "core/TextConversions.h"
#include "vector/CM93CellFile.h"

#include <cctype>
#include <cmath>
#include <numbers>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// From the finest scale up; index i reads entry 7 - i.
constexpr double kNominal[8] = {5000, 15000, 40000, 150000, 300000, 1000000, 3000000, 20000000};

char ScaleLetter(int i) { return i == 0 ? 'Z' : char('A' + i - 1); }

}  // namespace

cm93compchart::cm93compchart() : manager(std::make_unique<cm93manager>())
{
    chartType = ChartTypeCm93Composite;
    fullPath = L"CM93";
    identifier = L"CM93Composite";
    soundingDatum = L"Unknown";
    datum = L"WGS84";
    last_view.viewScalePpm = 1.0;
}

cm93compchart::~cm93compchart()
{
    for (auto& c : scale_charts) c.reset();
    dropped.clear();
}

double cm93compchart::NominalDisplayScale(int scaleIndex) { return kNominal[7 - scaleIndex]; }

double cm93compchart::GetMinUsableScale(double, bool)
{
    if (!current) return 500;
    int top = 0;
    for (int i = 7; i >= 1; --i)
        if (scale_present[i]) {
            top = i;
            break;
        }
    static constexpr double kMin[8] = {500000, 75000, 25000, 5000, 2500, 1250, 500, 500};
    return kMin[top];
}

double cm93compchart::GetMaxUsableScale(double canvasScaleFactor, int canvasWidth)
{
    return std::numbers::pi * 6378137.0 / (canvasWidth / canvasScaleFactor);
}

int cm93compchart::GetNativeScale() const { return current ? current->GetNativeScale() : 100000000; }

std::wstring cm93compchart::GetName() const
{
    if (!current) return L"????";
    char text[16];
    std::snprintf(text, sizeof text, "%4d", 0);  // the composite never sets the number it prints
    return Utf8ToWide(text);
}

int cm93compchart::Init(const fs::path& path, int mode)
{
    fullPath = path.wstring();
    std::error_code ec;
    fs::path chartFolder;
    if (fs::is_regular_file(path, ec)) {
        chartFolder = path.parent_path() / "";
        prefix = chartFolder.parent_path().parent_path().parent_path() / "";
    } else if (fs::is_directory(path, ec)) {
        chartFolder = path / "";
        prefix = chartFolder;
    } else {
        return 2;
    }
    if (mode == 2) return 0;
    if (mode == 1) {
        CreateHeaderData();
        return 0;
    }
    if (!dict) {
        dict = FindAndLoadDictFromDir(chartFolder);
        if (!dict) return 2;
    }
    readyToRender = true;
    return 0;
}

void cm93compchart::CreateHeaderData()
{
    nativeScale = 20000000;
    bool any = false;
    int left = 0, bottom = 0, right = 0, top = 0;
    std::error_code ec;
    for (fs::directory_iterator it(prefix, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string n = it->path().filename().string();
        if (n.empty() || n.size() > 9 || !fs::is_directory(it->path(), ec)) continue;
        bool digits = true;
        for (char c : n) digits = digits && std::isdigit(static_cast<unsigned char>(c));
        if (!digits) continue;
        const long v = std::stol(n);
        const int west = int((v % 10000) / 3.0), south = int((v / 10000 - 270) / 3.0);
        if (!any) {
            left = west, bottom = south, right = west + 20, top = south + 20;
            any = true;
        } else {
            left = std::min(left, west), bottom = std::min(bottom, south);
            right = std::max(right, west + 20), top = std::max(top, south + 20);
        }
    }
    extent.westLon = left, extent.eastLon = right, extent.southLat = bottom, extent.northLat = top;
    extent_set = 1;
    CoveragePolygon poly = {{float(top), float(left)}, {float(top), float(right)}, {float(bottom), float(right)},
                   {float(bottom), float(left)}};
    coverage.assign(1, poly);
}

int cm93compchart::PickScaleIndex(const ChartViewPort& vp) const
{
    double c = 3000.0 / vp.viewScalePpm;
    const int z = Settings.Map.DetailsCM93;
    if (z != 0) c *= std::pow(0.6, z * std::pow(c, -0.05));
    int r = 7;
    for (int i = 0; i < 8 && kNominal[i] <= c && r > 0; ++i) --r;
    if (NominalDisplayScale(r) / vp.chartScale > 4 && r < 7) ++r;
    return r;
}

cm93chart* cm93compchart::CreateScaleChart(int i)
{
    auto chart = std::make_unique<cm93chart>();
    chart->dict = dict.get();
    chart->lookups = lookups;
    chart->prefix = prefix;
    chart->manager = manager.get();
    chart->Init(prefix / (std::string("CM93.") + ScaleLetter(i)), 0);
    scale_charts[i] = std::move(chart);
    return scale_charts[i].get();
}

void cm93compchart::RefreshScalePresence(double lat, double lon)
{
    for (int i = 0; i < 8; ++i) scale_present[i] = IsCM93CellPresent(prefix, lat, lon, i);
}

int cm93compchart::SelectScale(const ChartViewPort& vp, int s, bool allowFiner)
{
    float lon = float(vp.centreLon);
    while (lon < 0) lon += 360;
    if (lon > 360) lon -= 360;
    const float lat = float(vp.centreLat);
    bool stop = false;
    bool found = false;
    for (;;) {
        bool none = false;
        while (!scale_charts[s]) {
            if (IsCM93CellPresent(prefix, vp.centreLat, vp.centreLon, s)) {
                CreateScaleChart(s);
            } else if (s == 0) {
                none = true;
                break;
            } else {
                --s;
            }
        }
        if (none) break;
        current = scale_charts[s].get();
        if (stop) break;
        current->SetVPParms(vp);
        if (current->IsPointInLoadedCoverage(lon, lat)) {
            found = true;
            break;
        }
        if (vp.valid && vp.box.valid) {
            for (const auto& d : current->coverage_set.descs)
                if (!vp.box.IntersectOut(d->box)) {
                    found = true;
                    break;
                }
            if (found) break;
        }
        if (s > 0) --s;
        else stop = true;
    }
    if (!found) {
        // Kept until the caller that may hold the previous chart is done.
        for (auto& c : scale_charts)
            if (c) dropped.push_back(std::move(c));
        current = nullptr;
        return s;
    }
    if (!allowFiner || NominalDisplayScale(s) / vp.chartScale <= 4) return s;
    RefreshScalePresence(vp.centreLat, vp.centreLon);
    for (int i = s; i < 8; ++i) {
        if (!scale_present[i]) continue;
        const double ratio = NominalDisplayScale(i) / vp.chartScale;
        if (ratio < 1) return s;
        if (ratio >= 4) continue;
        cm93chart* chart = scale_charts[i] ? scale_charts[i].get() : CreateScaleChart(i);
        chart->SetVPParms(vp);
        if (chart->IsPointInLoadedCoverage(lon, lat)) {
            current = chart;
            return i;
        }
    }
    return s;
}

void cm93compchart::SetVPParms(const ChartViewPort& vp)
{
    last_view = vp;
    const int s0 = PickScaleIndex(vp);
    scale_index = SelectScale(vp, s0, true);
    if (scale_charts[s0] && scale_charts[s0]->GetEditionDate().dayCount > editionDate.dayCount)
        editionDate = scale_charts[s0]->GetEditionDate();
}

// The quilt, its drawing and its queries.

VOSKRegion cm93compchart::GetCoverageRegion(const ChartViewPort&, const VOSKRegion&)
{
    return VOSKRegion();
}

void cm93compchart::ComputeScaleRegions(const ChartViewPort&) {}

bool cm93compchart::DoRenderRegionViewOnD2D(RenderContext&, const ChartViewPort&, const VOSKRegion&)
{
    return false;
}

bool cm93compchart::RenderViewOnD2D(RenderContext&, const ChartViewPort&)
{
    return false;
}

bool cm93compchart::DrawCellOutlines(RenderContext&, const ChartViewPort&)
{
    return true;
}

s57chart* cm93compchart::ChartAtPoint(double, double, const ChartViewPort&)
{
    return current;
}

ListOfObjRazRules* cm93compchart::GetObjectsAtPosition(float, float, float, const ChartViewPort&)
{
    return new ListOfObjRazRules;
}

void cm93compchart::SetChartInfoText(const std::function<void(const std::wstring&)>&, RichTextSink&, float, float,
                                     float, const ChartViewPort&, const ObjectQueryStyle&)
{
}
