/*
 * Checks what s57chart learns from a base cell and its update files: edition, date and scale,
 * which updates belong, the cell's name and its coverage. The cells come from a generator run once
 * per program by GeneratedCells, which also sets up the class registrar, so tests that need them
 * begin by checking that it returned a folder. Tests that add or replace files work on copies in
 * their own temporary folder, because the generated ones are shared. In the update tests
 * ReadBaseCellHeader comes before updates are listed or prepared.
 */
#include "S57CellFixtures.h"
#include "vector/S57CellSource.h"
#include "vector/s57chart.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fs = std::filesystem;

namespace {

// Keeps the order and drops the folders, so files in a temporary folder can be compared with fixed
// names.
std::vector<std::string> Names(const std::vector<fs::path>& files)
{
    std::vector<std::string> names;
    for (const auto& f : files) names.push_back(f.filename().string());
    return names;
}

}  // namespace

TEST(S57CellHeader, BaseCellHeaderFromTheDatasetRecords)
{
    ASSERT_FALSE(GeneratedCells().empty());
    s57chart chart;
    ASSERT_TRUE(chart.ReadBaseCellHeader(GeneratedCells() / "HARBOR01.000"));
    EXPECT_EQ(chart.nogr, 12);
    EXPECT_EQ(chart.edtn000, "3");
    EXPECT_EQ(chart.edition, L"3");
    EXPECT_EQ(chart.cell_scale, 80000);
    EXPECT_EQ(chart.date000.year, 2024);
    EXPECT_EQ(chart.date000.month, 1);
    EXPECT_EQ(chart.date000.day, 15);
    EXPECT_EQ(chart.date000.hour, 0);

    s57chart unscaled;
    ASSERT_TRUE(unscaled.ReadBaseCellHeader(GeneratedCells() / "NOCOVR01.000"));
    EXPECT_EQ(unscaled.cell_scale, 1000);  // CSCL 0

    TempFolder folder("header");
    EXPECT_FALSE(chart.ReadBaseCellHeader(folder / "MISSING1.000"));
    // A missing file and one that is not ISO 8211 must both fail, even on a chart that has already
    // read a good header.
    EXPECT_FALSE(chart.ReadBaseCellHeader(folder.Write("NOTS5701.000", "not an ISO 8211 file")));
}

TEST(S57CellHeader, UpdateFilesOfTheSameEditionNotIssuedBeforeTheBaseCell)
{
    ASSERT_FALSE(GeneratedCells().empty());
    TempFolder folder("updates");
    CopyCells(folder.path(), {"HARBOR01.000", "HARBOR01.001", "HARBOR01.003"});
    ASSERT_TRUE(WriteUpdateCell(folder / "HARBOR01.004", "2", 4, "20240301"));  // an older edition's update
    ASSERT_TRUE(WriteUpdateCell(folder / "HARBOR01.005", "3", 5, "20231231"));  // issued before the base cell
    // These three copies have valid contents, so only their names can rule them out: another stem,
    // an extension that is not a number, another cell.
    fs::copy_file(folder / "HARBOR01.001", folder / "CATALOG.031");
    fs::copy_file(folder / "HARBOR01.001", folder / "HARBOR01.0x1");
    fs::copy_file(folder / "HARBOR01.001", folder / "HARBOR02.002");
    folder.Write("HARBOR01.006", "");  // not readable

    s57chart chart;
    ASSERT_TRUE(chart.ReadBaseCellHeader(folder / "HARBOR01.000"));
    std::vector<fs::path> files;
    EXPECT_EQ(chart.ListUpdateFiles(folder / "HARBOR01.000", &files), 3);
    EXPECT_EQ(Names(files), (std::vector<std::string>{"HARBOR01.000", "HARBOR01.001", "HARBOR01.003"}));
    EXPECT_EQ(chart.ListUpdateFiles(folder / "HARBOR01.000"), 3);
    // Only the extension counts. By stem X would come after A, yet .002 comes before .010.
    EXPECT_TRUE(CompareUpdateExtensions("a/X.002", "b/A.010"));
    EXPECT_FALSE(CompareUpdateExtensions("X.010", "X.002"));
}

// GDAL counts the update extension up from .001 and stops at the first number missing, so a gap at
// .002 would lose the changes in .003.
TEST(S57CellHeader, WorkCopiesStandInForAMissingTruncatedOrUnlistedUpdate)
{
    ASSERT_FALSE(GeneratedCells().empty());
    enum Kind { Missing, Truncated, OtherEdition };
    for (const Kind kind : {Missing, Truncated, OtherEdition}) {
        TempFolder folder("prepare"), work("work");
        CopyCells(folder.path(), {"HARBOR01.000", "HARBOR01.001", "HARBOR01.003"});
        if (kind == Truncated) folder.Write("HARBOR01.002", std::string(25, 'x'));
        if (kind == OtherEdition) {
            ASSERT_TRUE(WriteUpdateCell(folder / "HARBOR01.002", "2", 2, "20240202"));
        }
        s57chart chart;
        ASSERT_TRUE(chart.ReadBaseCellHeader(folder / "HARBOR01.000"));
        // The start value shows that the date gets written. It must be 20240203 in all three runs,
        // so the 20240202 of the edition 2 file is not taken.
        std::string lastDate = "unchanged";
        // The result leaves out the base cell: 3 for updates 1 to 3, while tmp_update_files holds
        // four files.
        ASSERT_EQ(chart.PrepareUpdateFiles(folder / "HARBOR01.000", work.path(), lastDate, true), 3);
        EXPECT_EQ(lastDate, "20240203");
        EXPECT_EQ(Names(chart.tmp_update_files),
                  (std::vector<std::string>{"HARBOR01.000", "HARBOR01.001", "HARBOR01.002", "HARBOR01.003"}));
        // The stand-in is an empty update cell of the same edition and number.
        S57DatasetHeader header;
        ASSERT_TRUE(ReadS57DatasetHeader(work / "HARBOR01.002", header)) << kind;
        EXPECT_EQ(header.edition, "3");

        // GDAL applies the update after the stand-in.
        S57CellSource source;
        ASSERT_TRUE(source.Open(work / "HARBOR01.000", false));
        std::vector<std::string> lights;
        for (const auto& f : source.FeaturesInFileOrder())
            if (std::string(f->GetDefnRef()->GetName()) == "LIGHTS") lights.push_back(f->GetFieldAsString("OBJNAM"));
        EXPECT_EQ(lights, (std::vector<std::string>{"Harbour light", "Update 1", "Update 3"})) << kind;
    }
}

TEST(S57CellHeader, CellNamesFromTextFiles)
{
    struct Case { const char* text; const char* cell; const wchar_t* name; };
    const Case cases[] = {
        {"GB5X01NE - Plymouth Sound\r\n", "GB5X01NE.000", L"Plymouth Sound"},
        {"gb5x01nx - Any update digit\n", "GB5X01NE.000", L"Any update digit"},  // the last character is not compared
        {"OTHER000 - Elsewhere\nGB5X01N1 - Second line\n", "GB5X01NE.000", L"Second line"},
        {"GB5X01NE-Tight dash\n", "GB5X01NE.000", L"dash"},  // after the dash, then after its first blank
        {"XX123456 - Nothing\n", "GB5X01NE.000", L""},
        {"\xEF\xBB\xBFGB5X01NE - R\xC3\xBCgen\n", "GB5X01NE.000", L"R\u00fcgen"},
        {"GB5X01NE - R\xFCgen\n", "GB5X01NE.000", L"R\u00fcgen"},  // ISO 8859-1
    };
    for (const auto& c : cases) {
        TempFolder folder("txt");
        fs::create_directory(folder / "sub");
        // The list lies one folder below the cell's and has a mixed-case extension, so the search
        // has to enter subfolders and ignore case. The cell file itself is never made; its path is
        // enough.
        folder.Write("sub/names.TxT", c.text);
        EXPECT_EQ(s57chart::FindCellNameInTxt(folder / c.cell), c.name) << c.text;
    }
}

TEST(S57CellHeader, CoverageFromTheCoverageFeaturesOrTheFeatureExtent)
{
    ASSERT_FALSE(GeneratedCells().empty());
    s57chart harbour;
    harbour.fullPath = (GeneratedCells() / "HARBOR01.000").wstring();
    ASSERT_TRUE(harbour.BuildHeaderFromCell());
    ASSERT_EQ(harbour.coverage.size(), 1u);
    ASSERT_EQ(harbour.noCoverage.size(), 1u);
    EXPECT_EQ(harbour.coverage[0].size(), 20u);
    // Points hold latitude first, then longitude.
    EXPECT_EQ(harbour.noCoverage[0].front(), (CoveragePoint{50.02f, -3.97f}));
    EXPECT_EQ(harbour.nativeScale, 80000);
    ASSERT_TRUE(harbour.extent_set);
    // The CATCOV 1 polygon's box only: the update lights at 50.09 lie inside it anyway.
    EXPECT_FLOAT_EQ(float(harbour.extent.northLat), 50.101f);
    EXPECT_FLOAT_EQ(float(harbour.extent.southLat), 50.0f);
    EXPECT_FLOAT_EQ(float(harbour.extent.westLon), -4.02f);
    // The float comparison allows 4 steps, about 0.000001 at this size, so -3.9 would not pass
    // here.
    EXPECT_FLOAT_EQ(float(harbour.extent.eastLon), -3.899998f);

    // A no-coverage polygon and a coverage ring too small to keep: the
    // rectangle of the features' extent.
    s57chart open;
    open.fullPath = (GeneratedCells() / "NOCOVR01.000").wstring();
    ASSERT_TRUE(open.BuildHeaderFromCell());
    ASSERT_EQ(open.coverage.size(), 1u);
    // The corners run north-west, north-east, south-east, south-west, and the first is not
    // repeated at the end.
    EXPECT_EQ(open.coverage[0], (CoveragePolygon{{-20.25f, 10.5f}, {-20.25f, 10.75f}, {-20.5f, 10.75f},
                                                 {-20.5f, 10.5f}}));
    EXPECT_EQ(open.noCoverage.size(), 1u);
    // For this same cell ReadBaseCellHeader sets cell_scale to 1000; the two paths have different
    // fallbacks.
    EXPECT_EQ(open.nativeScale, 1);  // a scale that is not positive
    EXPECT_FLOAT_EQ(float(open.extent.northLat), -20.25f);
    EXPECT_FLOAT_EQ(float(open.extent.westLon), 10.5f);

    s57chart missing;
    missing.fullPath = L"/nonexistent/NONE0001.000";
    EXPECT_FALSE(missing.BuildHeaderFromCell());
}
