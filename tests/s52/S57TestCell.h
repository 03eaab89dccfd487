#pragma once
// Objects for the conditional procedures from a real S-57 cell: the
// features are written by GDAL's S-57 writer (python3-gdal, through the
// vector tests' cell writer) and read back
// through OGR into S57Obj, so attribute types are those of a chart.
#include "core/Projections.h"
#include "support/OgrAttributes.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"
#include "vector/S57Obj.h"

#include <gdal.h>
#include <gtest/gtest.h>
#include <ogr_api.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct CellFeature {
    int id = 0;
    std::string acronym;
    int primitive = 1;  // 1 point, 2 line, 3 area
    std::string attributes;  // "NAME=value" fields, tab-separated
    double lon = NAN, lat = NAN;  // points only
    // Quality of position lives on a cell's spatial records; the object gets
    // it as an integer attribute, as the chart reader hands it on (0: none).
    int quapos = 0;
};

inline constexpr double CellReferenceLat = 53.0, CellReferenceLon = 5.0;

// Reads every feature of the cell into objects keyed by FIDN.
inline std::map<int, std::unique_ptr<S57Obj>> ReadCellObjects(const std::filesystem::path& cell)
{
    std::map<int, std::unique_ptr<S57Obj>> objects;
    GDALAllRegister();
    GDALDatasetH ds = GDALOpenEx(cell.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
    if (!ds) return objects;
    const std::vector<std::string> recordFields = {"RCID", "PRIM", "GRUP", "OBJL", "RVER", "AGEN", "FIDN", "FIDS",
                                                   "LNAM", "LNAM_REFS", "FFPT_RIND", "NAME_RCNM", "NAME_RCID",
                                                   "ORNT", "USAG", "MASK"};
    for (int l = 0; l < GDALDatasetGetLayerCount(ds); ++l) {
        OGRLayerH layer = GDALDatasetGetLayer(ds, l);
        OGRFeatureDefnH defn = OGR_L_GetLayerDefn(layer);
        const std::string acronym = OGR_FD_GetName(defn);
        if (OGR_FD_GetFieldIndex(defn, "FIDN") < 0) continue;
        OGR_L_ResetReading(layer);
        while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
            auto obj = std::make_unique<S57Obj>();
            obj->class_acronym = acronym;
            const int prim = OGR_F_GetFieldAsInteger(f, OGR_FD_GetFieldIndex(defn, "PRIM"));
            obj->geom_kind = prim == 2 ? 1 : prim == 3 ? 2 : 0;
            for (int i = 0; i < OGR_FD_GetFieldCount(defn); ++i) {
                OGRFieldDefnH field = OGR_FD_GetFieldDefn(defn, i);
                const std::string name = OGR_Fld_GetNameRef(field);
                if (!OGR_F_IsFieldSetAndNotNull(f, i) || name.size() != 6 ||
                    std::find(recordFields.begin(), recordFields.end(), name) != recordFields.end())
                    continue;
                AddOgrAttribute(*obj, f, i, name);
            }
            OGRGeometryH g = OGR_F_GetGeometryRef(f);
            if (g && prim == 1 && !OGR_G_IsEmpty(g)) {
                obj->ref_lon = OGR_G_GetX(g, 0);
                obj->ref_lat = OGR_G_GetY(g, 0);
                LatLonToSimpleMercator(obj->ref_lat, obj->ref_lon, CellReferenceLat, CellReferenceLon, obj->pos_x,
                                       obj->pos_y);
            }
            objects[OGR_F_GetFieldAsInteger(f, OGR_FD_GetFieldIndex(defn, "FIDN"))] = std::move(obj);
            OGR_F_Destroy(f);
        }
    }
    GDALClose(ds);
    return objects;
}

// Writes the features into `folder`/TEST.000 and reads them back.
inline std::map<int, std::unique_ptr<S57Obj>> MakeCellObjects(const std::vector<CellFeature>& features,
                                                              const std::filesystem::path& folder)
{
    const std::filesystem::path lines = folder / "features.txt", cell = folder / "TEST.000";
    {
        std::ofstream out(lines);
        for (const CellFeature& f : features) {
            out << f.id << '\t' << f.acronym << '\t' << f.primitive << '\t';
            if (!std::isnan(f.lon)) out.precision(12), out << f.lon << '\t' << f.lat;
            else out << '\t';
            if (!f.attributes.empty()) out << '\t' << f.attributes;
            out << '\n';
        }
    }
    const std::string script = std::string(CORVANE_SOURCE_DIR) + "/tests/s52/write_s57_cell.py";
    int status = -1;
    const std::string catalogue = std::string(CORVANE_SOURCE_DIR) + "/Data/Enc";
    CommandOutput("/usr/bin/python3 '" + script + "' '" + catalogue + "' '" + cell.string() + "' < '" + lines.string() +
                      "' 2>&1",
                  &status);
    if (status != 0) return {};
    auto objects = ReadCellObjects(cell);
    for (const CellFeature& f : features)
        if (f.quapos && objects.count(f.id)) objects[f.id]->AddAttribute("QUAPOS", _S57attVal::Integer(f.quapos));
    return objects;
}

// A test suite over the objects of one cell, made once for the suite.
template <class Suite>
class CellObjectsTest : public testing::Test {
protected:
    static void MakeCell(const std::vector<CellFeature>& features)
    {
        TempFolder folder("cs-cell");
        objects = MakeCellObjects(features, folder.path());
        ASSERT_EQ(objects.size(), features.size()) << "the cell was not written or read";
    }
    static void TearDownTestSuite() { objects.clear(); }
    static S57Obj& Obj(int id) { return *objects.at(id); }
    static inline std::map<int, std::unique_ptr<S57Obj>> objects;
};
