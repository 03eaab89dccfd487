/*
 * Runs the data folder lookup, the clean-up of old GRIB files, the name lists and the CM93 cell
 * count against real files in a temporary home. Each test builds its own tree, calls the function
 * and compares the result or what is left on disk. File ages are set through modification times
 * and compared with a day count passed in as the current time, so the outcome does not depend on
 * the clock.
 */
#include "core/DataFolderFiles.h"
#include "core/DateTime.h"
#include "support/FileBytes.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <utime.h>

namespace fs = std::filesystem;

namespace {

// Callers name files in folders they have not created, so WriteText has to make the parents. A
// time of 0 means "leave the time of writing".
void Write(const fs::path& file, const std::string& bytes, std::time_t time = 0)
{
    WriteText(file, bytes);
    if (time) {
        // The two members are access and modification time; both get the same value.
        const utimbuf times{time, time};
        ::utime(file.c_str(), &times);
    }
}

// Unix time of a UTC calendar instant.
std::time_t Utc(int day, int month, int year, int hour, int minute)
{
    // Day counts start on 1 January 1980, which is 3652 days or 315532800 seconds after the Unix
    // epoch. Rounding comes before the cast because a product just below a whole second would
    // otherwise lose that second.
    return static_cast<std::time_t>(std::llround(DayCountFromFields(day, month, year, hour, minute, 0, 0) * 86400.0))
           + 315532800;
}

} // namespace

TEST(DataFolderFiles, PublicDocumentsComeFirst)
{
    TempHome home;
    EXPECT_EQ(FindDataFolder(), fs::path());

    fs::create_directories(home.path() / "Documents" / "Corvane");
    EXPECT_EQ(FindDataFolder(), home.path() / "Documents" / "Corvane");

    // Whatever it is: a plain file named Corvane is still chosen.
    Write(home.path() / "Public" / "Corvane", "");
    // The Public entry is created last and still wins, so the order of lookup decides and not the
    // order of creation.
    EXPECT_EQ(FindDataFolder(), home.path() / "Public" / "Corvane");
}

TEST(DataFolderFiles, DeleteOldGribsTakesOnlyOldGribFiles)
{
    TempHome home;
    const auto gribs = home.path() / "Gribs";
    // The explicit length 8 keeps the zero bytes, at which a plain C string would end. The eighth
    // byte is the GRIB edition, 2 here and 1 below.
    const std::string grib2 = std::string("GRIB\0\0\0\x02", 8) + "data";
    const std::string grib1 = std::string("GRIB\0\0\x1c\x01", 8) + "data";
    const double now = DayCountFromFields(6, 3, 2024, 0, 10, 0, 0);  // 2024-03-06 00:10 UTC
    struct Case { const char* name; std::string bytes; std::time_t time; bool deleted; };
    const Case cases[] = {
        {"late.grb2", grib2, Utc(5, 3, 2024, 23, 50), true},     // yesterday by the calendar
        {"old.grb", grib1, Utc(1, 1, 2024, 12, 0), true},
        {"Old.GRIB2", grib2, Utc(1, 1, 2024, 12, 0), true},      // any name: the header decides
        {"today.grb2", grib2, Utc(6, 3, 2024, 0, 5), false},
        {"notes.txt", "my notes", Utc(1, 1, 2024, 12, 0), false}, // old, but not GRIB
        {"gfs.grb2.bz2", "BZh9...", Utc(1, 1, 2024, 12, 0), false},
        {"short.grb", "GRIB", Utc(1, 1, 2024, 12, 0), false},
        {"Thumbs.db", grib2, Utc(1, 1, 2024, 12, 0), false},
    };
    for (const auto& c : cases)
        Write(gribs / c.name, c.bytes, c.time);
    Write(gribs / "sub" / "inner.grb2", grib2, Utc(1, 1, 2024, 12, 0));

    EXPECT_EQ(DeleteOldGribs(gribs, false, 1, now), 0);  // the setting is off
    for (const auto& c : cases)
        EXPECT_TRUE(fs::exists(gribs / c.name)) << c.name;

    // Age counts in calendar days: late.grb2 is only 20 minutes old at 00:10 but dates from the
    // day before, so it goes with the two January files.
    EXPECT_EQ(DeleteOldGribs(gribs, true, 1, now), 3);
    for (const auto& c : cases)
        EXPECT_EQ(fs::exists(gribs / c.name), !c.deleted) << c.name;
    EXPECT_TRUE(fs::exists(gribs / "sub" / "inner.grb2"));

    EXPECT_EQ(DeleteOldGribs(gribs, true, 180, now + 100), 0);  // 100 days old, 180 asked
    EXPECT_EQ(DeleteOldGribs(gribs, true, 1, now + 1), 1);       // a day later, today's is old too
    EXPECT_EQ(DeleteOldGribs(home.path() / "missing", true, 1, now), 0);
}

TEST(DataFolderFiles, ListsBareNamesOfOneExactExtension)
{
    TempHome home;
    const auto dir = home.path() / "Polars";
    for (const char* name : {"First 31.7.pol", "Boat.POL", "a.b.pol", "pol", "x.pol.bak", "b.pol", "B.sail",
                             "Atlantic.dtm", "2024-10-01 - 0630 - 1.rtg"})
        Write(dir / name, "x");
    fs::create_directories(dir / "folder.pol");

    // The old entry must vanish: each list call replaces the contents and does not append.
    std::vector<std::wstring> names = {L"stale"};
    ListPolarFiles(dir, names);
    // Only the last extension is cut, so "a.b" and "31.7" keep their dots. "First" comes after
    // "b", which plain character order would not give, as capitals precede small letters there.
    // Boat.POL fails on case and folder.pol is a directory.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"a.b", L"b", L"First 31.7"}));
    ListSailFiles(dir, names);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"B"}));
    ListDtmFiles(dir, names);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Atlantic"}));
    ListRoutingFiles(dir, names);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"2024-10-01 - 0630 - 1"}));
    ListRoutingFiles(home.path() / "missing", names);
    EXPECT_TRUE(names.empty());
}

TEST(DataFolderFiles, CountsCm93CellsByUpperCaseExtension)
{
    TempHome home;
    const auto root = home.path() / "CM93";
    for (const char* name : {"00300000/A/0030000A.A", "00300000/B/0030000B.B", "00300000/Z/0030000Z.Z",
                             "00300000/G/.hidden.G", "deep/er/x.E", "lower/x.a", "other/x.H", "other/x.AB",
                             "other/CM93OBJ.DIC"})
        Write(root / name, "x");
    // The five are the files ending in .A, .B, .Z, .G and .E, at different depths and including
    // the hidden one. H is not counted although it is a single capital letter, nor are .a, .AB and
    // .DIC.
    EXPECT_EQ(CountCm93CellFiles(root), 5);
    EXPECT_EQ(CountCm93CellFiles(root / "lower"), 0);
    EXPECT_EQ(CountCm93CellFiles(home.path() / "missing"), 0);
}
