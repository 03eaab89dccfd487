#pragma once
// Fixtures of the object query and light sector tests: the S-57 tables of
// gdal-data in a temporary Data/Enc, a cell written by GDAL's S-57 writer
// (tests/fixtures/make_s57_query_cell.py) read back through OGR into
// S57Obj, and a sink that records the formatted text as tagged text.
#include "core/Projections.h"
#include "support/OgrAttributes.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"
#include "vector/ObjRazRules.h"
#include "vector/RichTextSink.h"
#include "vector/S57AttributeText.h"
#include "vector/S57Obj.h"

#include <gdal.h>
#include <ogr_api.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// S57DataFolder pointed at a copy of gdal-data's tables for the test's
// life, then back to empty.
class EncTables {
public:
    EncTables() : folder_("enc")
    {
        const std::filesystem::path enc = folder_.path() / "Data" / "Enc";
        std::filesystem::create_directories(enc);
        const std::string data = GdalDataFolder();
        for (const char* table : {"s57objectclasses.csv", "s57attributes.csv", "s57expectedinput.csv"})
            std::filesystem::copy_file(std::filesystem::path(data) / table, enc / table);
        S57DataFolder = enc;
    }
    ~EncTables() { S57DataFolder.clear(); }

    static std::string GdalDataFolder()
    {
        std::string folder = CommandOutput("gdal-config --datadir 2>/dev/null");
        while (!folder.empty() && (folder.back() == '\n' || folder.back() == ' ')) folder.pop_back();
        return folder.empty() ? "/usr/share/gdal" : folder;
    }

private:
    TempFolder folder_;
};

// The features of a cell in record order, as a chart about (refLat,
// refLon) holds them: attributes in the layer's field order, integers,
// reals and strings as such, lists as their comma-joined text.
inline std::vector<std::unique_ptr<S57Obj>> ReadCellObjects(const std::filesystem::path& cell, double refLat,
                                                            double refLon)
{
    GDALAllRegister();
    std::vector<std::pair<long long, std::unique_ptr<S57Obj>>> found;
    GDALDatasetH ds = GDALOpenEx(cell.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
    if (!ds) return {};
    for (int l = 0; l < GDALDatasetGetLayerCount(ds); ++l) {
        OGRLayerH layer = GDALDatasetGetLayer(ds, l);
        const std::string className = OGR_L_GetName(layer);
        if (className.size() != 6 || className == "M_COVR") continue;
        OGR_L_ResetReading(layer);
        while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
            auto obj = std::make_unique<S57Obj>();
            obj->class_acronym = className;
            for (int i = 0; i < OGR_F_GetFieldCount(f); ++i) {
                OGRFieldDefnH field = OGR_F_GetFieldDefnRef(f, i);
                const std::string name = OGR_Fld_GetNameRef(field);
                if (name.size() != 6 || name.find('_') != std::string::npos || !OGR_F_IsFieldSetAndNotNull(f, i))
                    continue;
                AddOgrAttribute(*obj, f, i, name);
            }
            OGRGeometryH g = OGR_F_GetGeometryRef(f);
            switch (g ? wkbFlatten(OGR_G_GetGeometryType(g)) : wkbNone) {
            case wkbPoint:
                obj->geom_kind = 0;
                obj->point_count = 1;
                obj->ref_lon = OGR_G_GetX(g, 0);
                obj->ref_lat = OGR_G_GetY(g, 0);
                break;
            case wkbMultiPoint:
                obj->geom_kind = 0;
                for (int k = 0; k < OGR_G_GetGeometryCount(g); ++k) {
                    OGRGeometryH p = OGR_G_GetGeometryRef(g, k);
                    obj->multi_lonlat.insert(obj->multi_lonlat.end(), {OGR_G_GetX(p, 0), OGR_G_GetY(p, 0)});
                }
                obj->point_count = int32_t(obj->multi_lonlat.size() / 2);
                break;
            case wkbLineString: obj->geom_kind = 1; break;
            default: obj->geom_kind = 2; break;
            }
            LatLonToSimpleMercator(obj->ref_lat, obj->ref_lon, refLat, refLon, obj->pos_x, obj->pos_y);
            found.emplace_back(OGR_F_GetFID(f), std::move(obj));
            OGR_F_Destroy(f);
        }
    }
    GDALClose(ds);
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::unique_ptr<S57Obj>> objects;
    for (auto& [fid, obj] : found) objects.push_back(std::move(obj));
    return objects;
}

// The cell of make_s57_query_cell.py written into `folder`.
inline std::filesystem::path WriteQueryCell(const std::filesystem::path& folder)
{
    const std::filesystem::path cell = folder / "QUERY01.000";
    int status = -1;
    CommandOutput("/usr/bin/python3 '" + std::string(CORVANE_SOURCE_DIR) +
                      "/tests/fixtures/make_s57_query_cell.py' '" + cell.string() + "' 2>&1",
                  &status);
    return status == 0 ? cell : std::filesystem::path();
}

// Rule records over objects, as a chart's query returns them.
struct RecordList {
    std::vector<ObjRazRules> records;
    std::vector<ObjRazRules*> pointers;

    explicit RecordList(const std::vector<std::unique_ptr<S57Obj>>& objects)
    {
        records.resize(objects.size());
        for (std::size_t i = 0; i < objects.size(); ++i) records[i].obj = objects[i].get();
        for (ObjRazRules& r : records) pointers.push_back(&r);
    }
};

// Text as it is appended, format steps as tags: <b> </b> <i> </i> <12>
// <#0000FF>.
class RecordingSink : public RichTextSink {
public:
    std::wstring text;
    void Append(std::wstring_view t) override { text += t; }
    void Bold() override { text += L"<b>"; }
    void BoldOff() override { text += L"</b>"; }
    void Italic() override { text += L"<i>"; }
    void ItalicOff() override { text += L"</i>"; }
    void Size(int points) override { text += L"<" + std::to_wstring(points) + L">"; }
    void Colour(uint32_t bgr) override
    {
        wchar_t hex[16];
        std::swprintf(hex, 16, L"<#%06X>", unsigned(bgr));
        text += hex;
    }
};
