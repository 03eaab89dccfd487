/*
 * Loads the built chart library at run time and checks its C entry points against generated
 * charts. The function pointers are looked up while the test program's globals are initialised, so
 * the tests check the library handle before calling through them. GeneratedChart makes a chart
 * file, opens it for one test and closes it afterwards; the other tests use null handles, a
 * hand-built archive or message files. Several outputs are filled with marker values first, to
 * show that a failed or limited call leaves them alone.
 */
#include "chartlib/PlexaChart.h"
#include "charts/PlexaRecords.h"
#include "ChartFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <dlfcn.h>

namespace {

// The built library, loaded by its absolute path as the program loads it.
struct Library {
    void* handle = dlopen(PLEXA_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    // F is a function type such as int(PlexaChartHandle), so F* is the pointer type to call
    // through. A missing symbol gives null here, with no message of its own.
    template <class F>
    F* Get(const char* name)
    {
        return reinterpret_cast<F*>(dlsym(handle, name));
    }
};

// The EXPORT globals call this during their own initialisation, so the handle lives in a
// function-local static that is built on the first call.
Library& Lib()
{
    static Library lib;
    return lib;
}

// #name makes the symbol string from the variable's own name, so the two cannot differ. The commas
// inside a function type's parentheses do not split the macro arguments.
#define EXPORT(name, type) auto name = Lib().Get<type>(#name)
EXPORT(PlxaCV_A, PlexaChartHandle(const char*));
EXPORT(PlxaCV_B, void(PlexaChartHandle));
EXPORT(PlxaCV_C, int(PlexaChartHandle, PlexaChartInfo*));
EXPORT(PlxaCV_D, int(PlexaChartHandle, PlexaDatumInfo*));
EXPORT(PlxaCV_E, int(PlexaChartHandle));
EXPORT(PlxaCV_F, int(PlexaChartHandle, PlexaOutlinePoint*, int));
EXPORT(PlxaCV_G, int(PlexaChartHandle, int, PlexaTileInfo*));
EXPORT(PlxaCV_H, int(PlexaChartHandle, int, PlexaTileInfo*));
EXPORT(PlxaCV_I, int(PlexaChartHandle, PlexaTileInfo*));
EXPORT(PlxaCV_J, int(PlexaChartHandle, int));
EXPORT(PlxaCV_K, int(PlexaChartHandle));
EXPORT(PlxaCV_L, int(PlexaChartHandle, double, double, double*, double*));
EXPORT(PlxaCV_M, int(PlexaChartHandle, double, double, double*, double*));
EXPORT(PlxaCV_N, int(PlexaChartHandle, PlexaRefPoint*, int));
EXPORT(PlxaCV_R, int(const char*));

std::string Index(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& l : lines)
        text += l + "\r\n";
    return text;
}

// Writes the float's bit pattern as eight hex digits: 1 becomes 3F800000 and 0 becomes 00000000.
// memcpy reads the bits without breaking the aliasing rules.
std::string FloatHex(float v)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    char text[16];
    std::snprintf(text, sizeof text, "%08X", bits);
    return text;
}

struct GeneratedChart : ::testing::Test {
    TempFolder folder{"plexa-exports"};
    std::filesystem::path path = folder / "chart.plexa";
    PlexaChartHandle chart = nullptr;
    void SetUp() override
    {
        ASSERT_TRUE(Lib().handle) << dlerror();
        ASSERT_TRUE(RunGenerator("chart '" + path.string() + "'"));
        chart = PlxaCV_A(path.c_str());
        ASSERT_TRUE(chart);
    }
    // GoogleTest runs this even after a failed assertion in SetUp, so chart may still be null
    // here, for instance when the generator fails.
    void TearDown() override { PlxaCV_B(chart); }
};

} // namespace

TEST(Exports, EveryExportIsThereAndANullHandleFails)
{
    ASSERT_TRUE(Lib().handle) << dlerror();
    for (const char* name : {"PlxaCV_A", "PlxaCV_B", "PlxaCV_C", "PlxaCV_D", "PlxaCV_E", "PlxaCV_F", "PlxaCV_G",
                             "PlxaCV_H", "PlxaCV_I", "PlxaCV_J", "PlxaCV_K", "PlxaCV_L", "PlxaCV_M", "PlxaCV_N",
                             "PlxaCV_Q", "PlxaCV_R"})
        EXPECT_TRUE(dlsym(Lib().handle, name)) << name;
    EXPECT_EQ(dlsym(Lib().handle, "ZipRefAcquire"), nullptr);

    PlxaCV_B(nullptr);
    PlexaChartInfo info{};
    PlexaDatumInfo datum{};
    PlexaTileInfo tile{};
    PlexaOutlinePoint points[2];
    PlexaRefPoint refs[2];
    double a = 7, b = 8;
    EXPECT_EQ(PlxaCV_A(nullptr), nullptr);
    EXPECT_EQ(PlxaCV_A("/nonexistent/chart.plexa"), nullptr);
    EXPECT_EQ(PlxaCV_C(nullptr, &info), 0);
    EXPECT_EQ(PlxaCV_D(nullptr, &datum), 0);
    // The functions that return a count report failure as -1, which cannot be taken for an empty
    // list; those that return a success flag use 0.
    EXPECT_EQ(PlxaCV_E(nullptr), -1);
    EXPECT_EQ(PlxaCV_F(nullptr, points, 2), -1);
    EXPECT_EQ(PlxaCV_G(nullptr, 0, &tile), 0);
    EXPECT_EQ(PlxaCV_H(nullptr, 0, &tile), 0);
    EXPECT_EQ(PlxaCV_I(nullptr, &tile), 0);
    EXPECT_EQ(PlxaCV_J(nullptr, 0), 0);
    EXPECT_EQ(PlxaCV_K(nullptr), 0);
    EXPECT_EQ(PlxaCV_L(nullptr, 0, 0, &a, &b), 0);
    EXPECT_EQ(PlxaCV_M(nullptr, 0, 0, &a, &b), 0);
    EXPECT_EQ(PlxaCV_N(nullptr, refs, 2), -1);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 8);
}

TEST_F(GeneratedChart, InformationDatumOutlineAndPositions)
{
    PlexaChartInfo info{};
    ASSERT_EQ(PlxaCV_C(chart, &info), 1);
    EXPECT_STREQ(info.path, path.c_str());
    EXPECT_STREQ(info.mapName, "Baie de test");
    EXPECT_STREQ(info.scanDate, "2026-12-01");
    EXPECT_EQ(info.origScale, 50000);
    EXPECT_EQ(info.scanRes[0], 200.0f);
    EXPECT_EQ(info.readable, 1);
    EXPECT_EQ(info.georefValid, 1);
    EXPECT_EQ(info.snd, 1);
    EXPECT_EQ(info.haut, 2);

    PlexaDatumInfo datum{};
    ASSERT_EQ(PlxaCV_D(chart, &datum), 1);
    EXPECT_DOUBLE_EQ(datum.semiMajorAxis, 6378137);
    EXPECT_NEAR(datum.inverseFlattening, 298.257223563, 1e-9);
    EXPECT_EQ(datum.dx, 0);

    EXPECT_EQ(PlxaCV_E(chart), 4);
    // A null buffer with room for 0 gives the total alone, so a caller can size its array first.
    EXPECT_EQ(PlxaCV_F(chart, nullptr, 0), 4);
    PlexaOutlinePoint points[4] = {{9, 9}, {9, 9}, {9, 9}, {9, 9}};
    EXPECT_EQ(PlxaCV_F(chart, points, -1), 4);
    EXPECT_EQ(points[0].x, 9) << "a negative count copies nothing";
    // With room for 3 the result is still the total, 4, and not the number copied; points[3] keeps
    // its 9.
    EXPECT_EQ(PlxaCV_F(chart, points, 3), 4);
    EXPECT_EQ(points[2].x, 512);
    EXPECT_EQ(points[2].y, 512);
    EXPECT_EQ(points[3].x, 9);

    double lon = 0, lat = 0, x = 0, y = 0;
    // Pixel (512, 512) is longitude 3, latitude 45, and position (2, 46) is pixel (0, 0), so the
    // two directions are checked at opposite corners of the outline.
    ASSERT_EQ(PlxaCV_L(chart, 512, 512, &lon, &lat), 1);
    EXPECT_NEAR(lon, 3, 1e-6);
    EXPECT_NEAR(lat, 45, 1e-6);
    ASSERT_EQ(PlxaCV_M(chart, 2, 46, &x, &y), 1);
    EXPECT_NEAR(x, 0, 1e-6);
    EXPECT_NEAR(y, 0, 1e-6);

    PlexaRefPoint refs[4]{};
    EXPECT_EQ(PlxaCV_N(chart, refs, 0), 4);
    EXPECT_EQ(refs[0].lon, 0);
    EXPECT_EQ(PlxaCV_N(chart, refs, 4), 4);
    EXPECT_EQ(refs[2].lon, 3);
    EXPECT_EQ(refs[2].y, 512);
}

TEST_F(GeneratedChart, TilesDecodeAndFree)
{
    // The 2 x 2 tiles fill the outline's 512 x 512 image pixels: each
    // record's offsets are its top left image pixel, (-256) x 1 - dy.
    PlexaTileInfo tile{};
    struct Placed {
        int index;
        double left, top;
    };
    // Indexes run along a row first: 1 is to the right of 0, and 2 starts the next row.
    for (const Placed& p : {Placed{0, 0, 0}, Placed{1, 256, 0}, Placed{2, 0, 256}, Placed{3, 256, 256}}) {
        ASSERT_EQ(PlxaCV_G(chart, p.index, &tile), 1);
        EXPECT_EQ(tile.width, 256);
        EXPECT_EQ(tile.height, 256);
        EXPECT_EQ(tile.t4, p.left) << p.index;
        EXPECT_EQ(tile.t5, p.top) << p.index;
        // PlxaCV_G describes the tile without decoding it; the bitmap appears after PlxaCV_H
        // below.
        EXPECT_EQ(tile.bitmapInfo, nullptr);
    }

    // Four tiles make 0 to 3 the valid indexes; one step outside on either side fails and leaves
    // the record as it was.
    PlexaTileInfo untouched{};
    untouched.width = 77;
    EXPECT_EQ(PlxaCV_G(chart, 4, &untouched), 0);
    EXPECT_EQ(PlxaCV_H(chart, -1, &untouched), 0);
    EXPECT_EQ(untouched.width, 77);

    ASSERT_EQ(PlxaCV_H(chart, 1, &tile), 1);
    ASSERT_TRUE(tile.bitmapInfo && tile.pixels);
    // A negative height means the rows are stored top first.
    EXPECT_EQ(static_cast<BitmapInfo*>(tile.bitmapInfo)->header.biHeight, -256);
    EXPECT_EQ(PlxaCV_J(chart, 1), 1);
    // The local tile still holds the pointers from before PlxaCV_J, so the record is fetched again
    // to see that the pixels are gone.
    ASSERT_EQ(PlxaCV_G(chart, 1, &tile), 1);
    EXPECT_EQ(tile.pixels, nullptr);

    ASSERT_EQ(PlxaCV_I(chart, &tile), 1);
    EXPECT_EQ(tile.width, 16);
    EXPECT_TRUE(tile.pixels);
    EXPECT_EQ(PlxaCV_K(chart), 1);
}

// Python reads the same structures in a process of its own, so a field that moved or changed size
// on one side shows up as a wrong value in the printed lines.
TEST_F(GeneratedChart, RecordsReadThroughCtypes)
{
    int status = -1;
    const std::string out = CommandOutput("/usr/bin/python3 '" + std::string(CORVANE_SOURCE_DIR) +
                                              "/tests/fixtures/read_plexa_records.py' '" PLEXA_LIBRARY "' '" +
                                              path.string() + "'",
                                          &status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("C 1 " + path.string() + " Baie de test 2026-12-01 2026-12-02 200 200 50000 0 1 1 1 2\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("D 1 6378137 298.257223563 0 0 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("H 1 1 0 0 1 256 256 256 256 1 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("BMI 256 -256\n"), std::string::npos) << out;
}

// The index promises 256 x 256 but the PNG is 250 wide. The first PlxaCV_H fails, yet puts the
// real width into the record, and the second succeeds with the corrected size.
TEST(Exports, WrongTileSizeIsCorrectedThenServed)
{
    ASSERT_TRUE(Lib().handle) << dlerror();
    TempFolder folder("plexa-exports");
    const std::string png = GeneratedPng(folder, 2, 8, 250, 256);
    ASSERT_FALSE(png.empty());
    const std::string transform = "TRANSF=" + FloatHex(1) + " " + FloatHex(0) + " " + FloatHex(0) + " " +
                                  FloatHex(1) + " " + FloatHex(0) + " " + FloatHex(0);
    const std::string index = Index({"DRVLX 2.1", "PROJ=M", "GREF=0 0 512 -512 1 120 2760 180 2700", "<<MAP",
                                     "FICHIER=t.png", "TYPE=PNG", "TILE=0 0", "TAILLE=256 256", transform, ">>"});
    const auto path = WriteArchive(folder / "wrong.plexa", {{"index", index}, {"t.png", png}});
    PlexaChartHandle chart = PlxaCV_A(path.c_str());
    ASSERT_TRUE(chart);
    PlexaTileInfo tile{};
    EXPECT_EQ(PlxaCV_H(chart, 0, &tile), 0);
    EXPECT_EQ(tile.width, 250);
    EXPECT_EQ(tile.bitmapInfo, nullptr);
    EXPECT_EQ(PlxaCV_H(chart, 0, &tile), 1);
    EXPECT_TRUE(tile.pixels);

    PlexaDatumInfo datum{};
    ASSERT_EQ(PlxaCV_D(chart, &datum), 1) << "no DATUM= line: WGS 84";
    EXPECT_DOUBLE_EQ(datum.semiMajorAxis, 6378137);
    EXPECT_NEAR(datum.inverseFlattening, 298.257223563, 1e-9);
    PlxaCV_B(chart);
}

TEST(Exports, MessageFiles)
{
    ASSERT_TRUE(Lib().handle) << dlerror();
    TempFolder folder("plexa-exports");
    EXPECT_EQ(PlxaCV_R((folder / "missing.txt").c_str()), 0);
    // The file opens, but a comment, an empty key and a line with no colon give nothing to store,
    // so the result is the same 0 as for a missing file.
    EXPECT_EQ(PlxaCV_R(folder.Write("comments.txt", "# note: text\n:text\nno colon\n").c_str()), 0);
    EXPECT_EQ(PlxaCV_R(folder.Write("gb.txt", "# English\nLANG:GB\n").c_str()), 1);
    EXPECT_EQ(PlxaCV_R((std::string(CORVANE_SOURCE_DIR) + "/Data/Plexa/plexaGB.txt").c_str()), 1);
}
