// The info texts of catalogue entries scanned from ecCodes' fixtures,
// against grib_ls's reading of the same files.
#include "weather/CatalogueFixtures.h"

#include "downloads/CatalogueInfoTexts.h"
#include "weather/CurrentLibrary.h"
#include "weather/WaveLibrary.h"
#include "weather/WindLibrary.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace fixtures;

namespace {

// Builds a GRIB file, adds it to the wind library and compares the info text with what grib_ls
// prints for the same file, so the expected run time and grid size come from an independent
// reader. Searches are for parts of the text, leaving the rest of the layout open. The libraries
// are globals and are emptied at the end.
bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// "2024-03-05 06:00 UTC" and "16 × 31" from grib_ls's first message.
void ExpectAsGribLs(const std::string& info, const std::string& file)
{
    std::istringstream out(Run("grib_ls -p dataDate,dataTime,Ni,Nj -w count=1 " + file));
    std::string header, date, time, ni, nj;
    // Two lines precede the values, the file name and the column names, so both are read and
    // dropped.
    std::getline(out, header);
    std::getline(out, header);
    ASSERT_TRUE(out >> date >> time >> ni >> nj) << file;
    // grib_ls prints the time as a plain number, so 600 is padded to 0600 and 0 to 0000 before it
    // is cut into hours and minutes. The min keeps the unsigned subtraction from wrapping if the
    // text is longer than four.
    time = std::string(4 - std::min<size_t>(4, time.size()), '0') + time;
    const std::string run = date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2) + " " +
                            time.substr(0, 2) + ":" + time.substr(2, 2) + " UTC";
    EXPECT_TRUE(Holds(info, "Run: " + run + "\n")) << info << run;
    EXPECT_TRUE(Holds(info, "Points: " + ni + " \xC3\x97 " + nj + "\n")) << info;
}

}  // namespace

TEST(CatalogueInfo, EntriesShowTheirFieldsRunZoneAndGrid)
{
    if (!ToolExists("grib_ls"))
        GTEST_SKIP() << "ecCodes' tools are not installed";
    GribFolder dir;
    // The numbers have to agree with each other: from -10 to 20 in steps of 2 there are 16
    // columns, and from 60 to 0 there are 31 rows.
    const GridKeys grid{16, 31, 60, -10, 0, 20, 2, 2, 0};
    ASSERT_TRUE(MakeWindFile(dir, "wind.grb2", 2, 20240305, 600, grid, {0, 6}, 7.0));
    TheWindLibrary.folder = dir.path();
    ASSERT_TRUE(TheWindLibrary.AddFile(dir.path() / "wind.grb2", false));
    std::string info;
    ASSERT_TRUE(FormatWindGribInfo(0, info));
    ExpectAsGribLs(info, dir / "wind.grb2");
    EXPECT_TRUE(Holds(info, "wind.grb2\nFields: wind")) << info;
    EXPECT_TRUE(Holds(info, "North-west: 60\xC2\xB0" "00.0'N, 10\xC2\xB0" "00.0'W\n")) << info;
    EXPECT_TRUE(Holds(info, "South-east: 0\xC2\xB0" "00.0'N, 20\xC2\xB0" "00.0'E\n")) << info;
    EXPECT_TRUE(Holds(info, "Grid: 2\xC2\xB0 \xC3\x97 2\xC2\xB0\n")) << info;
    // The library has one entry, so index 1 is past the end; the call must also empty the text
    // left by the successful one.
    EXPECT_FALSE(FormatWindGribInfo(1, info));
    EXPECT_TRUE(info.empty());
    EXPECT_FALSE(FormatWaveGribInfo(-1, info));

    // A copy of the wind entry with another type stands in for a current file. It still points to
    // the same file, so grib_ls can check this text too.
    GribEntry current = TheWindLibrary.entries[0];
    current.Type = 4;
    TheCurrentLibrary.entries = {current};
    std::string text;
    ASSERT_TRUE(FormatCurrentFileInfo(0, text));
    EXPECT_TRUE(Holds(text, "Fields: currents (GRIB)\n")) << text;
    ExpectAsGribLs(text, dir / "wind.grb2");
    EXPECT_FALSE(FormatCurrentFileInfo(1, text));
    TheCurrentLibrary.entries.clear();
    TheWindLibrary.entries.clear();
}
