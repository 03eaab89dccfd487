#pragma once
#include "core/DateTime.h"
#include "platform/gfx/Bitmap.h"

#include <memory>
#include <string>
#include <vector>

// One vertex of a coverage polygon: latitude first, degrees.
struct CoveragePoint {
    float lat = 0.0f;
    float lon = 0.0f;
    friend bool operator==(const CoveragePoint&, const CoveragePoint&) = default;
};
using CoveragePolygon = std::vector<CoveragePoint>;

// The extent of a chart in degrees.
struct ChartExtent {
    double southLat = 0.0, westLon = 0.0, northLat = 0.0, eastLon = 0.0;
};

// A chart's small picture with the own ship placed on it.
class ThumbData {
public:
    virtual ~ThumbData() = default;
    std::unique_ptr<gfx::Bitmap> bitmap;  // none until a chart class makes one
    int shipX = 0, shipY = 0;             // thumbnail pixels
};

enum ChartTypeId { ChartTypeKap = 3, ChartTypeS57 = 5, ChartTypeCm93 = 6, ChartTypeCm93Composite = 7 };
enum ChartFamilyId { ChartFamilyRaster = 1, ChartFamilyVector = 2 };
enum ChartProjectionId { ProjectionMercator = 1, ProjectionTransverseMercator = 2, ProjectionPolyconic = 3 };
enum DepthUnitId { DepthUnknown = 0, DepthFeet = 1, DepthMetres = 2, DepthFathoms = 3 };

// The base of every chart (BSB/KAP raster, S-57 and CM93 vector): what every
// chart has, and the operations that the chart lists, the S-57 chart
// database and the chart sets call. A chart class fills the fields when it
// opens; the coverage polygons do not change afterwards.
class ChartBase {
public:
    ChartBase();
    ChartBase(const ChartBase&) = delete;
    ChartBase& operator=(const ChartBase&) = delete;

    // Virtual operations, in the order every chart class shares.
    virtual ~ChartBase() = 0;
    virtual void Reserved1() {}
    virtual void Reserved2() {}
    virtual double GetMinUsableScale(double canvasScaleFactor, bool allowOverZoom) = 0;
    virtual double GetMaxUsableScale(double canvasScaleFactor, int canvasWidth) = 0;
    virtual bool GetChartExtent(ChartExtent& extent) = 0;
    virtual int GetProjection() const { return projection; }
    virtual DateTime GetEditionDate() const { return editionDate; }
    virtual std::wstring GetPublicationYear() const { return publicationYear; }
    virtual int GetNativeScale() const { return nativeScale; }
    virtual int GetDepthUnits() const { return depthUnits; }
    virtual bool IsReadyToRender() const { return readyToRender; }
    virtual int GetCoverageCount() const { return int(coverage.size()); }
    // An index outside the polygons gives 0 points and no table.
    virtual int GetCoveragePointCount(int polygon) const;
    virtual int GetCoverageTablePoints(int polygon) const { return GetCoveragePointCount(polygon); }
    virtual const CoveragePoint* GetCoverageTable(int polygon) const;
    virtual int GetNoCoverageCount() const { return int(noCoverage.size()); }
    virtual int GetNoCoveragePointCount(int polygon) const;
    virtual int GetNoCoverageTablePoints(int polygon) const { return GetNoCoveragePointCount(polygon); }
    virtual const CoveragePoint* GetNoCoverageTable(int polygon) const;

    int nativeScale = 10000;
    int chartType = 0;    // ChartTypeId, set by each chart class
    int chartFamily = 0;  // ChartFamilyId
    std::wstring fullPath;
    std::wstring name;
    std::wstring description;  // the full path when opened, then the chart's own title
    std::wstring identifier;
    std::wstring edition;
    std::wstring soundingDatum;
    std::wstring datum;
    std::wstring publicationYear;  // four characters
    std::wstring depthUnitText;
    int projection = ProjectionMercator;
    int depthUnits = DepthUnknown;
    DateTime editionDate;  // 1 January 2000 00:00:00
    std::unique_ptr<ThumbData> thumbnail;
    int colourScheme = 0;  // 1 DAY, 2 DUSK, 3 NIGHT
    bool readyToRender = false;
    double skew = 0.0;  // degrees
    std::vector<CoveragePolygon> coverage;
    // Polygons inside the coverage that the chart does not cover.
    std::vector<CoveragePolygon> noCoverage;
};
