// scripts/build-coastlines on level c, into a folder of the test's own:
// only a whole level is kept, and a level cut short is built again.
#include "charts/CoastlineBuilder.h"
#include "CoastlineFixtures.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path kSource = CORVANE_SOURCE_DIR;

struct ScriptRun {
    int status;
    std::string output;
};

// The script on level c with the folder as its coastline folder; extra goes
// before it on the command line (environment settings).
ScriptRun BuildLevelC(const fs::path& folder, const std::string& extra = "", const char* options = "")
{
    int status = -1;
    const std::string command = "cd '" + kSource.string() + "' && " + extra + " CORVANE_BUILD_DIR='" +
                                CORVANE_BINARY_DIR + "' CORVANE_COASTLINE_FOLDER='" + folder.string() +
                                "' scripts/build-coastlines " + options + " c 2>&1";
    std::string output = CommandOutput(command, &status);
    return {status, output};
}

}  // namespace

TEST(CoastlineScript, OnlyAWholeLevelIsKeptAndAPartialOneIsBuiltAgain)
{
    if (!coastfix::HaveGmtAndOgr()) GTEST_SKIP() << "gmt or ogr2ogr missing";
    coastfix::Scratch dir;
    const fs::path level = dir / "poly-c-1.dat", stamp = dir / "poly-c-1.dat.complete";
    // The committed level c is what the script builds.
    const std::string whole = ReadText(kSource / "Data" / "Gshhs" / "poly-c-1.dat");
    ASSERT_GT(whole.size(), 1000000u);

    ScriptRun run = BuildLevelC(dir.path());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(ReadText(level), whole);
    EXPECT_EQ(ReadText(stamp), std::to_string(whole.size()) + " lakes\n");
    EXPECT_FALSE(fs::exists(dir / "poly-c-1.dat.part"));
    // Complete: nothing to do.
    const auto built = fs::last_write_time(level);
    run = BuildLevelC(dir.path());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(fs::last_write_time(level), built);

    // A level cut short, and a whole-looking one no run stamped (a run
    // stopped early): each is built again.
    fs::resize_file(level, whole.size() / 2);
    run = BuildLevelC(dir.path());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(ReadText(level), whole);
    {
        coastfix::WriteShapefile(dir / "few.shp", 3, {{{{5.1, 43.9}, {5.5, 43.1}, {5.9, 43.9}}}});
        std::ostringstream console;
        CoastlineBuilder builder;
        ASSERT_TRUE(builder.Build(dir / "few.shp", level, console));
        fs::remove(stamp);
    }
    run = BuildLevelC(dir.path());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(ReadText(level), whole);
    EXPECT_TRUE(fs::exists(stamp));

    // A GMT that stops its world dump early and still exits with 0: the
    // run fails and leaves the level and its stamp as they were.
    const std::string gmt = SplitLines(CommandOutput("command -v gmt")).at(0);
    fs::create_directories(dir / "bin");
    std::ofstream(dir / "bin" / "gmt") << "#!/bin/sh\ncase \"$*\" in *-90/90*) '" << gmt
                                       << "' \"$@\" | head -c 60000; exit 0 ;; esac\nexec '" << gmt << "' \"$@\"\n";
    fs::permissions(dir / "bin" / "gmt", fs::perms::owner_all);
    run = BuildLevelC(dir.path(), "PATH='" + (dir / "bin").string() + ":'\"$PATH\"", "--force");
    EXPECT_NE(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("did not run to its end"), std::string::npos) << run.output;
    EXPECT_EQ(ReadText(level), whole);
    EXPECT_EQ(ReadText(stamp), std::to_string(whole.size()) + " lakes\n");
    EXPECT_FALSE(fs::exists(dir / "poly-c-1.dat.part"));
}
