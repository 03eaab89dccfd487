#pragma once
// One scale of a CM93 chart tree: cells are read as the view brings them
// in, converted into S-57 objects and kept for the life of the chart.
#include "charts/ChartViewPort.h"
#include "vector/CM93CellFile.h"
#include "vector/CM93CoverageSet.h"
#include "vector/CM93Dictionary.h"
#include "vector/s57chart.h"

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct CM93_Geometry;

class cm93chart : public s57chart {
public:
    cm93chart();
    ~cm93chart() override;

    // 0 done, 2 no dictionary, 3 the header set-up of this scale was made.
    int Init(const std::filesystem::path& path, int mode);
    int Init(const std::wstring& path, int mode) override { return Init(std::filesystem::path(path), mode); }
    int CreateHeaderData();

    // Stores the view and loads the cells it brings in.
    void SetVPParms(const ChartViewPort& vp) override;
    std::vector<int> GetVPCellArray(const ChartViewPort& vp) const;
    bool UpdateCovrSet(const ChartViewPort& vp);

    bool loadcell(int cellIndex, char key);
    void UnloadCell();
    void ProcessVectorEdges();
    bool CreateObjChain(int cellIndex, char key, double viewScalePpm);
    std::unique_ptr<S57Obj> CreateS57Obj(int cellIndex, int objectNumber, char key, const CM93ObjectRecord& record,
                                         std::unique_ptr<CM93_Geometry> geometry, double viewScalePpm);
    void ProcessMCOVRObjects(int cellIndex, char key);
    M_COVR_Desc* FindMCOVRAt(double lat, double lon) const;
    // Longitude in 0..360, as the coverage vertices.
    bool IsPointInLoadedCoverage(double lon, double lat) const;

    double GetMinUsableScale(double canvasScaleFactor, bool allowOverZoom) override;
    // Object points to pixels of the map view.
    void GetPointPix(ObjRazRules* rules, const double* points, ChartPixel* pixels, int count) override;
    void GetPixPoint(int px, int py, double& lat, double& lon, const ChartViewPort& vp) override;
    // Room for at least n points in point_buffer (n + 1 when it grows).
    void GrowPointBuffer(int n);

    std::vector<M_COVR_Desc*> loaded_coverage;
    CM93CellBlock cell;
    CM93Dictionary* dict = nullptr;  // not owned
    cm93manager* manager = nullptr;  // not owned unless made by Init
    std::filesystem::path prefix;    // the folder of the block folders
    std::string scale_letter;
    std::vector<int> loaded_cells;
    int edge_key_offset = 0;
    std::vector<int> contour_scratch;
    double cell_size = 1.0;
    cm93covrset coverage_set;
    std::filesystem::path last_file_name;
    // Files whose refusal was logged.
    std::set<std::filesystem::path> refused_files;
    // The part of the window this scale draws in the composite's quilt.
    VOSKRegion render_region;
    std::vector<ChartPixel> point_buffer;

private:
    std::unique_ptr<M_COVR_Desc> MakeCoverage(int cellIndex, int objectNumber, char key, const CM93_Geometry& g) const;
    void LoadCellFiles(int cellIndex, double viewScalePpm);
    // The record of look-up table `kind` for `obj`, when it has one.
    LUPrec* InsertLookup(S57Obj& obj, int kind);
    std::unique_ptr<cm93manager> own_manager;
};

// The COLOUR text of a COLMAR value; empty for a value outside 1-18.
const char* TranslateColmar(int colmar);
