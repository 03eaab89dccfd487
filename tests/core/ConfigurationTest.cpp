/*
 * Starts the configuration from small ini files in a temporary home and checks the globals that
 * come out: folders, versions, boat data and switches. LoadConfiguration comes first in the tests,
 * since the writers save what it put into the globals and ConfigIni. Two tests fork a child
 * process, one to leave half-finished saves behind and one to run the writers as a user who cannot
 * read the files. Both then check from the parent which files remained and what they hold.
 */
#include "core/Configuration.h"
#include "core/FileNames.h"
#include "core/PendingFile.h"
#include "core/PolarSetFile.h"
#include "core/RoutingConfig.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/SettingsTable.h"
#include "core/Viewport.h"
#include "support/FileBytes.h"
#include "support/TempHome.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// TearDown runs before the home member is destroyed, so the global ini objects are emptied while
// the folder still exists and carry nothing over into the next test.
struct ConfigurationFixture : ::testing::Test {
    TempHome home;
    fs::path program = home.path() / "program";
    fs::path data = home.path() / "Documents" / "Corvane";
    void TearDown() override
    {
        ConfigIni = IniFile();
        DefineIni = IniFile();
        for (auto& b : BoatIni)
            b = IniFile();
    }
};

} // namespace

TEST_F(ConfigurationFixture, MissingFilesEndTheStart)
{
    // An empty data path fails, and so does a data folder without its ini files. Two empty ini
    // files are enough for a start, so the keys themselves are optional.
    EXPECT_FALSE(LoadConfiguration(program, fs::path()));
    EXPECT_FALSE(LoadConfiguration(program, data));
    WriteText(data / "Config" / "Config.ini", "");
    EXPECT_FALSE(LoadConfiguration(program, data));  // no Define.ini
    WriteText(data / "Config" / "Define.ini", "");
    EXPECT_TRUE(LoadConfiguration(program, data));
}

TEST_F(ConfigurationFixture, FoldersFromTheSettingsWhenTheyExist)
{
    // MyGribs is created and Missing is not, so one set of Folders keys shows both outcomes: the
    // folder taken as given, and the default used in its place.
    const fs::path myGribs = home.path() / "MyGribs";
    fs::create_directories(myGribs);
    const std::string folders = "[Folders]\r\nGribs=" + myGribs.string() + "\r\nPolars=" +
                                (home.path() / "Missing").string() + "\r\nDownload=" + myGribs.string() + "\r\n";
    WriteText(data / "Config" / "Define.ini", "[Define]\r\nCHRONO_RENDER=1\r\nSWITCH_FR_ENG=1\r\n");

    // The first opening takes the defaults whatever the Folders keys say.
    WriteText(data / "Config" / "Config.ini", folders);
    // This Config.ini has no FirstOpening key, which counts as a first opening.
    ASSERT_TRUE(LoadConfiguration(program, data));
    EXPECT_TRUE(FirstOpening);
    EXPECT_EQ(PathToText(GribsFolder), PathToText(data / "Gribs") + "/");
    EXPECT_EQ(DownloadFolder, home.path() / "Downloads");

    // FirstOpening=0 makes the Folders keys count. Number=1 is a zero-based boat index: it selects
    // Boat2.ini, whose comment lands in BoatComment[1] and whose Power becomes that of the current
    // routing.
    WriteText(data / "Config" / "Config.ini",
        "[Version]\r\nFirstOpening=0\r\nLog=0\r\nName=Corvane\r\nBuild=41\r\n" + folders +
            "[Toolbars]\r\nMainIcons=Set02\r\n[Routing]\r\nNumber=1\r\n");
    WriteText(data / "Boats" / "Boat2.ini", "[Boat]\r\nComment=Second boat\r\nPower=77\r\n");
    ASSERT_TRUE(LoadConfiguration(program, data));
    EXPECT_FALSE(FirstOpening);
    EXPECT_EQ(ProgramBuild, 41);
    EXPECT_EQ(ProgramName, L"Corvane");
    EXPECT_EQ(GribsFolder, myGribs);  // as an earlier version wrote it, without the separator
    EXPECT_EQ(PathToText(PolarsFolder), PathToText(data / "Polars") + "/");  // a missing folder gives the default
    EXPECT_EQ(DownloadFolder, myGribs);
    EXPECT_EQ(RacesFolder, data / "Races");
    EXPECT_EQ(WindsCatalogFile, data / "Config" / "Winds.xml");
    EXPECT_EQ(CitiesFile, program / "Data" / "Cities" / "Cities.txt");
    EXPECT_EQ(IconFolder, program / "Data" / "Icons" / "Set02");
    EXPECT_EQ(BoatComment[1], L"Second boat");
    EXPECT_EQ(CurrentRoutingConfig.Power, 77);
    EXPECT_EQ(MainViewport.Zoom, 1000.0);
    EXPECT_TRUE(DefineSwitches.CHRONO_RENDER);
    EXPECT_TRUE(DefineSwitches.SWITCH_FR_ENG);
    EXPECT_FALSE(DefineSwitches.WantConsole());  // CHRONO_RENDER alone opens no console
    WriteText(data / "Config" / "Define.ini", "[Define]\r\nCONNECTIONS=1\r\n");
    ASSERT_TRUE(LoadConfiguration(program, data));
    EXPECT_TRUE(DefineSwitches.WantConsole());
}

TEST_F(ConfigurationFixture, ShutDownKeysGoBackToConfig)
{
    WriteText(data / "Config" / "Config.ini", "[Version]\r\nFirstOpening=1\r\n");
    WriteText(data / "Config" / "Define.ini", "");
    ASSERT_TRUE(LoadConfiguration(program, data));
    // The file still says 1, so the value read back must come from this global. The read uses true
    // as its default, so a missing key would fail the check as well.
    FirstOpening = false;
    ASSERT_TRUE(WriteVersionAndFolderKeys(ConfigIni));
    EXPECT_FALSE(ConfigIni.ReadBool(L"Version", L"FirstOpening", true));
    // The default folder is stored with a trailing separator, which data / "Gribs" lacks.
    EXPECT_EQ(ConfigIni.ReadString(L"Folders", L"Gribs", L"", 512), (data / "Gribs").wstring() + L"/");
    EXPECT_EQ(ConfigIni.ReadString(L"Folders", L"Initial", L"", 512), program.wstring());

    // The next start reads the same folders back.
    const fs::path gribs = GribsFolder, download = DownloadFolder;
    // This load overwrites the globals, so the comparison needs the copies taken just before.
    // FirstOpening is now 0 in the file, which lets the saved Folders keys take part.
    ASSERT_TRUE(LoadConfiguration(program, data));
    EXPECT_EQ(PathToText(GribsFolder), PathToText(gribs));
    EXPECT_EQ(PathToText(DownloadFolder), PathToText(download));
}

// Saves killed half-way (kill -9) leave their temporary files; the next
// start removes those and nothing else, whatever its name looks like.
TEST_F(ConfigurationFixture, TheStartRemovesTheLeftoversOfCutSavesOnly)
{
    WriteText(data / "Config" / "Config.ini", "[Version]\r\nFirstOpening=0\r\nLog=0\r\n");
    WriteText(data / "Config" / "Define.ini", "");
    const fs::path routes = data / "Routes";
    fs::create_directories(routes);
    const fs::path cut[] = {data / "Config" / "Config.ini", data / "Config" / "Route.gpx", routes / "exp.gpx"};

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // SIGKILL ends the child without running destructors, so the three PendingFile objects get no
    // chance to finish or remove their temporary files.
    if (child == 0) {
        PendingFile a(cut[0]), b(cut[1]), c(cut[2]);
        a.Write("[Identification]\r\n", 18);
        b.Write("<gpx", 4);
        c.Write("<gpx", 4);
        ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    std::vector<fs::path> left;
    // Nothing else in these two folders starts with a dot yet, so the names collected here are the
    // temporary files of the child.
    for (const fs::path& folder : {data / "Config", routes})
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().filename().string().rfind(".", 0) == 0)
                left.push_back(e.path());
    ASSERT_EQ(left.size(), 3u) << "the cut saves left no temporary file";

    // The user's own files, and the temporary files of runs still going.
    const std::string self = std::to_string(::getpid());
    // Near misses of the temporary name: no leading dot, no process number, nothing after the
    // dash, or another ending. Two names have the full form but carry the number of a running
    // process, this one and process 1, so they must stay.
    const fs::path kept[] = {
        data / "Config" / ".Config.ini.backup",   data / "Config" / "Config.ini.tmp",
        data / "Config" / ".Route.gpx.tmpnotes",  data / "Config" / ".Route.gpx.tmp12-",
        data / "Config" / "Route.gpx.tmp12-ab",   data / "Config" / ".Config.ini.tmp1-Ab3d9Z",
        routes / (".exp.gpx.tmp" + self + "-0"),  routes / "exp.gpx",
        data / "Config" / ".hidden",
    };
    for (const fs::path& f : kept)
        WriteText(f, "mine");
    // waitpid has collected the child, so its number no longer belongs to a running process. The
    // directory and the link below carry fitting names, and must survive because they are not
    // regular files.
    const std::string dead = std::to_string(child);
    fs::create_directory(routes / (".folder.tmp" + dead + "-x"));
    fs::create_symlink(cut[1], data / "Config" / (".link.tmp" + dead + "-x"));

    ASSERT_TRUE(LoadConfiguration(program, data));
    for (const fs::path& f : left)
        EXPECT_FALSE(fs::exists(f)) << f;
    for (const fs::path& f : kept)
        EXPECT_EQ(ReadText(f), "mine") << f;
    // The link points to Route.gpx, which was not written, so exists() would follow it and report
    // false; is_symlink looks at the link itself.
    EXPECT_TRUE(fs::is_directory(routes / (".folder.tmp" + dead + "-x")));
    EXPECT_TRUE(fs::is_symlink(data / "Config" / (".link.tmp" + dead + "-x")));
}

// A settings file that exists but cannot be read is left as it is by every
// writer that rewrites the whole file: replacing it would keep only the
// writer's own keys.
TEST_F(ConfigurationFixture, AnUnreadableSettingsFileIsNotReplaced)
{
    const fs::path config = data / "Config" / "Config.ini";
    const fs::path polars = data / "Config" / "PolarSet.ini";
    WriteText(config, "[Version]\r\nFirstOpening=0\r\nLog=0\r\n[Map]\r\nZoom= 5000\r\n[Mine]\r\nKept=1\r\n");
    WriteText(data / "Config" / "Define.ini", "");
    WriteText(polars, "[Routing]\r\nPolar0=1\r\n[Mine]\r\nKept=1\r\n");
    ASSERT_TRUE(LoadConfiguration(program, data));
    // The texts are taken after the load, so a later difference can come only from the writers.
    const std::string configText = ReadText(config);
    const std::string polarsText = ReadText(polars);

    // Root reads any file: the writers then run as another user, who owns
    // the files but may only write them.
    const bool root = ::geteuid() == 0;
    constexpr uid_t kOther = 65534;
    if (root) {
        // lchown changes a link rather than its target. The iterator does not yield the top
        // folder, hence the separate chown. Owning the folders lets the other user create and
        // rename files there, so a write is not refused merely because of folder rights.
        for (const auto& entry : fs::recursive_directory_iterator(home.path()))
            ASSERT_EQ(::lchown(entry.path().c_str(), kOther, kOther), 0) << entry.path();
        ASSERT_EQ(::chown(home.path().c_str(), kOther, kOther), 0);
    }
    for (const fs::path& f : {config, polars})
        fs::permissions(f, fs::perms::owner_write);

    // The user change is confined to a child, so the parent keeps the rights it needs to restore
    // the modes and clean up. The child leaves through _exit, which skips the destructors that
    // would otherwise run on its copy of the fixture.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group has to change first, because after setuid the process may no longer change it.
        // Exit code 100 cannot be confused with the results below, which stay within 0 to 7.
        if (root && (::setgid(kOther) != 0 || ::setuid(kOther) != 0))
            ::_exit(100);
        // One bit per writer that reported success: 5 would mean that the version keys and the
        // polar set were written.
        int written = 0;
        if (WriteVersionAndFolderKeys(ConfigIni))
            written |= 1;
        if (WriteSettings(ConfigIni, true))
            written |= 2;
        if (SavePolarSetIni(polars))
            written |= 4;
        ::_exit(written);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: version keys, 2: settings, 4: polar set reported written";

    // Reading is allowed again before the comparison, which covers the [Mine] sections too.
    for (const fs::path& f : {config, polars})
        fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadText(config), configText);
    EXPECT_EQ(ReadText(polars), polarsText);
}
