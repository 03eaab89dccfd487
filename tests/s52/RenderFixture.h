#pragma once
// A small library of our own colours and the views and objects the
// rendering tests draw.
#include "s52/S52plib.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"
#include "vector/S57ChartDriver.h"
#include "vector/S57Obj.h"
#include "vector/SencCacheFolder.h"

#include <array>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace render_test {

// The cell opened through an S-57 chart of the library (its header, then
// fully, the SENC file made in `senc`); null when an open fails.
inline std::unique_ptr<ChartBase> OpenCellChart(S52plib& lib, const std::filesystem::path& cell,
                                                const std::filesystem::path& senc)
{
    SencFolder = senc;
    S57ChartDriver driver(&lib.Lookups());
    std::unique_ptr<ChartBase> chart = driver.NewChart();
    const bool opened = driver.Init(*chart, cell.wstring(), 1) == 0 && driver.Init(*chart, cell.wstring(), 0) == 0;
    SencFolder.clear();
    return opened ? std::move(chart) : nullptr;
}

// The depths the chart tests are drawn with: safety contour and safety
// depth 10 m, shallow 2 m, deep 20 m.
inline void UseTestDepths()
{
    SetMarinerParam(3, 10);
    SetMarinerParam(4, 10);
    SetMarinerParam(5, 2);
    SetMarinerParam(6, 20);
}

// Day colours, every category, the test depths.
inline void UseDayChart(S52plib& lib)
{
    lib.SetColourScheme(L"DAY_BRIGHT");
    lib.DisplayCategory = 'O';
    UseTestDepths();
}

inline const char* kColours =
    "<chartsymbols><color-tables>"
    "<color-table name='DAY_BRIGHT'><graphics-file name='rastersymbols-day.png'/>"
    "<color name='CHBLK' r='7' g='7' b='7'/><color name='DEPMS' r='186' g='213' b='225'/>"
    "<color name='LITYW' r='244' g='218' b='72'/><color name='CHMGD' r='197' g='69' b='195'/>"
    "<color name='DEPSC' r='82' g='90' b='92'/><color name='CHRED' r='241' g='84' b='105'/></color-table>"
    "<color-table name='NIGHT'><graphics-file name='rastersymbols-dark.png'/>"
    "<color name='CHBLK' r='1' g='1' b='1'/><color name='DEPMS' r='20' g='30' b='40'/>"
    "<color name='LITYW' r='60' g='50' b='10'/></color-table>"
    "</color-tables></chartsymbols>";

struct Library {
    TempFolder folder{"s52render"};
    std::unique_ptr<S52plib> lib;
    Library()
    {
        folder.Write("chartsymbols.xml", kColours);
        folder.Write("s57objectclasses.csv", "\"Code\",\"ObjectClass\",\"Acronym\"\n");
        lib = std::make_unique<S52plib>(folder / "S52RAZDS.RLE", false);
    }
};

// A view of width x height pixels at `ppm` pixels per metre, centred on
// (lat, lon), one DIP a pixel.
inline ChartViewPort MakeView(int width, int height, double ppm, double lat = 0.0, double lon = 0.0,
                              float scale = 50000.0f)
{
    ChartViewPort vp;
    vp.centreLat = lat;
    vp.centreLon = lon;
    vp.viewScalePpm = ppm;
    vp.chartScale = scale;
    vp.pixWidth = width;
    vp.pixHeight = height;
    vp.rect = {0, 0, width, height};
    vp.box.Set(lat - 10, lon - 10, lat + 10, lon + 10);
    vp.valid = true;
    return vp;
}

// An area object of triangle fans, one per polygon of (easting, northing)
// vertices; its box covers the given degrees.
inline std::unique_ptr<S57Obj> MakeArea(const std::vector<std::vector<float>>& fans, LatLonBox box = {})
{
    auto obj = std::make_unique<S57Obj>();
    obj->class_acronym = "DEPARE";
    obj->geom_kind = 2;
    if (!box.valid) box.Set(-1, -1, 1, 1);
    obj->bbox = box;
    obj->tess = std::make_unique<PolyTessGeo>();
    obj->tess->m_ppg_head = std::make_unique<TriangleGroup>();
    TriangleGroup& g = *obj->tess->m_ppg_head;
    for (const auto& fan : fans) g.vertex_block.insert(g.vertex_block.end(), fan.begin(), fan.end());
    std::size_t at = 0;
    for (const auto& fan : fans) {
        TrianglePrimitive p;
        p.type = 6;
        p.vertex_count = int(fan.size() / 2);
        p.vertices = g.vertex_block.data() + at;
        p.minx = box.minLon;
        p.maxx = box.maxLon;
        p.miny = box.minLat;
        p.maxy = box.maxLat;
        g.primitives.push_back(p);
        at += fan.size();
    }
    obj->tess->m_bOK = true;
    return obj;
}

// A buffer of its own pixels over the rectangle (x, y, width, height).
struct Buffer {
    std::vector<uint8_t> bytes;
    PixelBuffer pb;
    Buffer(int x, int y, int width, int height)
    {
        bytes.assign(std::size_t(width) * std::size_t(height) * 4, 0);
        pb.pixels = bytes.data();
        pb.left = x;
        pb.right = x + width - 1;
        pb.stride = width * 4;
        pb.originX = x;
        pb.originY = y;
        pb.width = width;
        pb.height = height;
    }
    const uint8_t* At(int x, int y) const
    {
        return bytes.data() + std::size_t(y - pb.originY) * std::size_t(pb.stride) + std::size_t(x - pb.originX) * 4;
    }
    bool Filled(int x, int y) const { return At(x, y)[3] != 0; }
};

// (r, g, b) of each probe as PIL reads the PNG.
inline std::vector<std::array<int, 3>> Probe(const std::filesystem::path& png, const std::vector<S52Pixel>& at)
{
    std::ostringstream s;
    s << "/usr/bin/python3 -c \"from PIL import Image; im = Image.open('" << png.string() << "').convert('RGB')\n";
    for (const S52Pixel& p : at) s << "print(*im.getpixel((" << p.x << ", " << p.y << ")))\n";
    s << "\"";
    std::vector<std::array<int, 3>> out;
    for (const std::string& line : SplitLines(CommandOutput(s.str()))) {
        std::array<int, 3> c{};
        std::istringstream(line) >> c[0] >> c[1] >> c[2];
        out.push_back(c);
    }
    return out;
}

inline std::array<int, 3> Rgb(S52plib& lib, const char* token)
{
    const S52RgbColour& c = lib.store.GetRgbColour(token, lib.ColourTableIndex);
    return {c.r, c.g, c.b};
}

} // namespace render_test
