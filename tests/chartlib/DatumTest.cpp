/*
 * Checks how text files of datums and ellipsoids turn into the shared catalogue, how entries are
 * then found by code or by parameters, and how a position is moved from one datum to another. A
 * test first writes its files to a temporary folder, which the install folder seam names to the
 * loader, and then calls the loader or DatumFromParams, which loads by itself. Catalogue and seams
 * outlive a single test, so the fixture resets both around each one.
 */
#include "chartlib/Datum.h"
#include "chartlib/LibrarySeams.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

// Each test starts on an empty catalogue whose files lie in a folder of its own.
class Datums : public testing::Test {
protected:
    void SetUp() override
    {
        ResetCatalogueForTests();
        std::filesystem::create_directory(folder / "Data");
        // The lambda holds this fixture's pointer, so the seam must be reset in TearDown, before
        // the fixture and its folder are destroyed.
        Seams().installFolder = [this] { return folder.path().string(); };
    }
    void TearDown() override
    {
        ResetSeams();
        ResetCatalogueForTests();
    }
    // Writes all four files, the empty ones too, so that a test meets the missing-file path only
    // by writing its files itself. Call it before anything that loads the catalogue.
    void Files(const std::string& datum, const std::string& ellips, const std::string& ellips2,
               const std::string& params)
    {
        folder.Write("Data/DATUM.DAT", datum);
        folder.Write("Data/ELLIPS.DAT", ellips);
        folder.Write("Data/ELLIPS2.DAT", ellips2);
        folder.Write("Data/3_param.DAT", params);
    }
    TempFolder folder{"datum"};
};

// Fills the name to the 30 columns that precede the code in ELLIPS2.DAT. A name over 30 characters
// would wrap the unsigned subtraction and make the string constructor throw.
std::string Padded(const std::string& name)
{
    return name + std::string(30 - name.size(), ' ');
}

} // namespace

TEST_F(Datums, DatumFileLines)
{
    // Two of the five datum lines survive: the heading has no fields, NoFour ends in three numbers
    // instead of four, and the fourth line has an empty name. A comma inside quotes belongs to the
    // name, and a surplus field at the end does no harm.
    Files("heading line\n"
          "\"Europe, 1950\",4,-87,-98,-121,ED50,1,2,3,4\n"
          "NoFour,4,-87,-98,-121,X,1,2,3\n"
          ",4,1,2,3,X,1,2,3,4\n"
          "Tokyo,9,-148,507,685,TOK,0,0,0,0,extra\n",
          "\"International 1924\",4,6378388,297\n"
          "Spaced ,5 ,6378137,298.257223563\n"
          "GRS 80,6, 6378137, 298.257222101\n",
          "", "");
    EnsureDatumFilesLoaded();
    const auto& c = Catalogue();
    ASSERT_EQ(c.datums.size(), 2u);
    Datum* ed50 = c.datums[0];
    EXPECT_STREQ(ed50->Name(), "Europe, 1950");
    EXPECT_STREQ(ed50->SecondName(), "ED50");
    EXPECT_EQ(ed50->dx, -87);
    EXPECT_EQ(ed50->dz, -121);
    EXPECT_EQ(ed50->further[3], 4);
    EXPECT_DOUBLE_EQ(ed50->GetEllipsoid()->a, 6378388);
    // Ellipsoid number 9 is not listed: WGS84.
    EXPECT_EQ(c.datums[1]->GetEllipsoid(), TempEllipsoide());
    ASSERT_EQ(c.ellipsoids.size(), 2u); // the blank before a comma drops a line
    EXPECT_EQ(c.ellipsoids[1]->number, 6);
    // The file gives a and the inverse flattening; b follows as 6378388 - 6378388 / 297 =
    // 6356911.946.
    EXPECT_NEAR(c.ellipsoids[0]->b, 6356911.946128, 1e-6);
}

TEST_F(Datums, CodedFiles)
{
    // Hayford's b of 6356911.9 is rounded, yet the row still has to match the listed ellipsoid. In
    // the last file the numbers after the ellipsoid code are pairs led by dx, dy and dz: five are
    // enough, as dz is the fifth, but four are not. An unknown ellipsoid code or a name without
    // quotes drops the line.
    Files("", "\"International 1924\",4,6378388,297\n",
          Padded("Hayford") + " IN 6378388 6356911.9 297\n" + Padded("Other") + " IN 6378000 6356000 290\n" +
              Padded("Clarke 1880") + " CD 6378249.145 6356514.87 293.465\n" + Padded("Short") + " XX 1 2\n",
          "ARF-A \"Arc 1950\" CD -143 5 -90 5 -294 5 0 0 0 0\n"
          "FOUR \"Four\" CD -1 1 -2 1\n"
          "FIVE \"Five\" CD -1 1 -2 1 -3\n"
          "NOELL \"x\" ZZ 1 1 1 1 1 1\n"
          "NOQUOTE CD 1 1 1 1 1 1\n");
    EnsureDatumFilesLoaded();
    const auto& c = Catalogue();
    // IN equals the ELLIPS.DAT ellipsoid and maps to it; a repeated code is ignored.
    ASSERT_EQ(c.ellipsoidCodes.count("IN"), 1u);
    EXPECT_EQ(c.ellipsoidCodes.at("IN"), c.ellipsoids[0]);
    EXPECT_EQ(c.ellipsoids[0]->name, "International 1924");
    EXPECT_EQ(c.ellipsoids.size(), 2u);
    EXPECT_EQ(c.ellipsoids[1]->name, "Clarke 1880");
    EXPECT_EQ(c.datumCodes.size(), 2u);
    Datum* arc = FindDatumByCode("ARFA"); // ABCD is tried as ABC-D
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->dy, -90);
    EXPECT_EQ(arc->dz, -294);
    EXPECT_NE(FindDatumByCode("FIVE"), nullptr);
    EXPECT_EQ(FindDatumByCode("FOUR"), nullptr);
    // An over-long code skips its line.
    EXPECT_FALSE(ParseEllipsoidCodeLine((Padded("Long") + " " + std::string(300, 'C') + " 1 1 1\n").c_str()));
}

TEST_F(Datums, MissingFilesAndUnsetSettings)
{
    folder.Write("Data/DATUM.DAT", "A,1,1,2,3,B,0,0,0,0\n");
    const auto other = folder.Write("mine.dat", "Mine,1,4,5,6,B,0,0,0,0\n");
    // Only the datum file is redirected; the other settings stay unset and fall back to the Data
    // folder, where ELLIPS.DAT is absent. That is reported on stderr and loading goes on.
    Seams().readParam = [&](const std::string& key) {
        return key == "datumfile" ? std::optional<std::string>(other.string()) : std::nullopt;
    };
    testing::internal::CaptureStderr();
    EnsureDatumFilesLoaded();
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(Catalogue().datums.size(), 1u);
    EXPECT_STREQ(Catalogue().datums[0]->Name(), "Mine");
    EXPECT_NE(err.find((folder / "Data/ELLIPS.DAT").string() + ": No such file or directory"), std::string::npos);
}

TEST_F(Datums, DatumFromParamsReusesAndNames)
{
    Files("\"WGS 84\",1,0,0,0,W,0,0,0,0\n\"Arc\",2,-143,-90,-294,A,0,0,0,0\n",
          "WGS84,1,6378137,298.257223563\nClarke,2,6378249.145,293.465\n", "", "");
    Datum* wgs = DatumFromParams(6378137, 298.257223563, 0, 0, 0, 0, 0);
    EXPECT_STREQ(wgs->Name(), "WGS 84");
    // The 1.5 sets this apart from the listed Arc, so a new datum borrows that name and is marked
    // by its second name. Asking again must return the same object.
    Datum* shifted = DatumFromParams(6378249.145, 293.465, -143, -90, -294, 1.5, 0);
    EXPECT_STREQ(shifted->Name(), "Arc");
    EXPECT_STREQ(shifted->SecondName(), "(Shift)");
    EXPECT_EQ(shifted->GetEllipsoid(), Catalogue().ellipsoids[1]);
    EXPECT_EQ(DatumFromParams(6378249.145, 293.465, -143, -90, -294, 1.5, 0), shifted);
    Datum* fresh = DatumFromParams(6377000, 300, 1, 2, 3, 0, 0);
    EXPECT_FALSE(fresh->HasName());
    EXPECT_EQ(Catalogue().ellipsoids.size(), 3u);
}

TEST_F(Datums, MolodenskyAgainstCct)
{
    Files("", "", "", "");
    struct Case {
        double a, invf;
        int dx, dy, dz;
        double lon, lat;
    };
    const Case cases[] = {{6378137, 298.257223563, 100, 0, 0, 90, 0},
                          {6378388, 297, -87, -98, -121, 2.35, 48.85},
                          {6378249.145, 293.465, -143, -90, -294, 28.0, -26.2},
                          {6377397.155, 299.1528128, 682, -203, 480, -70.5, 62.0}};
    for (const Case& c : cases) {
        Datum* from = DatumFromParams(c.a, c.invf, c.dx, c.dy, c.dz, 0, 0);
        double lat = c.lat, lon = c.lon;
        DatumShift(lat, lon, from, nullptr);
        const Ellipsoide& e = *from->GetEllipsoid();
        std::ostringstream cmd;
        cmd.precision(17);
        // cct reads and prints longitude first, while DatumShift takes latitude first and changes
        // both in place. A null target means WGS84, hence the differences to its axis and
        // flattening. The 17 digits carry the doubles through the text unchanged.
        cmd << "echo '" << c.lon << " " << c.lat << " 0' | cct -d 12 +proj=molodensky +a=" << e.a
            << " +rf=" << c.invf << " +da=" << 6378137 - e.a << " +df=" << 0.0033528106647474805 - e.f
            << " +dx=" << c.dx << " +dy=" << c.dy << " +dz=" << c.dz;
        std::istringstream out(CommandOutput(cmd.str()));
        double lonOracle = 0, latOracle = 0;
        ASSERT_TRUE(out >> lonOracle >> latOracle) << cmd.str();
        EXPECT_NEAR(lon, lonOracle, 1e-9) << cmd.str();
        EXPECT_NEAR(lat, latOracle, 1e-9) << cmd.str();
    }
    // dx 100 at 0°, 90°: the longitude moves by -100 / a radians.
    Datum* d = DatumFromParams(6378137, 298.257223563, 100, 0, 0, 0, 0);
    double lat = 0, lon = 90;
    DatumShift(lat, lon, d, nullptr);
    // 100 / 6378137 is 1.5679e-5 radians, or 0.000898315 degrees, taken from 90.
    EXPECT_NEAR(lon, 89.999101684716, 1e-12);
    EXPECT_NEAR(lat, 0, 1e-15);
    double same_lat = 10, same_lon = 20;
    DatumShift(same_lat, same_lon, d, d);
    // Exact equality: a shift between identical datums must not even round the value.
    EXPECT_EQ(same_lon, 20);
}

TEST_F(Datums, ShippedFilesLoad)
{
    const std::string script = std::string(CORVANE_SOURCE_DIR) + "/scripts/datums/make_datum_files.py";
    int status = -1;
    CommandOutput("/usr/bin/python3 '" + script + "' '" + (folder / "Data").string() + "'", &status);
    ASSERT_EQ(status, 0);
    Datum* wgs = DatumFromParams(6378137, 298.257223563, 0, 0, 0, 0, 0);
    EXPECT_STREQ(wgs->Name(), "WGS 84");
    EXPECT_GT(Catalogue().datums.size(), 100u);
    EXPECT_GT(Catalogue().ellipsoidCodes.size(), 20u);
    ASSERT_NE(FindDatumByCode("D6326"), nullptr);
    // The code must lead to the object already listed from DATUM.DAT, not to a second copy.
    EXPECT_EQ(FindDatumByCode("D6326"), Catalogue().datums[0]);
}
