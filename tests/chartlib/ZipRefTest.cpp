/*
 * Tests the cache of open zip archives that charts share: one ZipRef for each normalised path, a
 * count of its holders, and sweeps that close archives idle for long enough. PlexaChart::Open
 * takes a hold on a ZipRef and the chart's end gives it back, yet an archive opened for reading
 * stays open until a sweep. Time and error reports come through Seams(), which the fixture
 * replaces, so the tests move the clock by hand and read the reports from a vector.
 */
#include "chartlib/GenericStream.h"
#include "chartlib/LibrarySeams.h"
#include "chartlib/PlexaChart.h"
#include "chartlib/ZipRef.h"
#include "ChartFixtures.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class ArchiveCache : public testing::Test {
protected:
    void SetUp() override
    {
        // The lambda reads the member at call time, so adding to now moves the library's clock. It
        // captures the fixture, which is why TearDown has to put the seams back before the fixture
        // goes.
        Seams().now = [this] { return now; };
        Seams().showArchiveError = [this](const std::string& text) { reports.push_back(text); };
    }
    void TearDown() override { ResetSeams(); }
    std::int64_t now = 1000;
    std::vector<std::string> reports;
    TempFolder folder{"zipref"};
};

} // namespace

TEST_F(ArchiveCache, OneRefPerNormalisedPathCaseKept)
{
    std::filesystem::create_directory(folder / "Charts");
    // The two names differ in case alone, so this needs a file system that keeps case apart.
    const auto upper = WriteArchive(folder / "Charts/A.plexa", {{"index", "DRVL\r\n"}});
    const auto lower = WriteArchive(folder / "Charts/a.plexa", {{"index", "DRVL\r\nMAPNAME=lower\r\n"}});
    PlexaChart one, two, three;
    ASSERT_EQ(one.Open(upper.string()), 1);
    std::string twisted = upper.string();
    std::replace(twisted.begin(), twisted.end(), '/', '\\');
    // Doubles the last separator: \Charts\A.plexa becomes \Charts\\A.plexa. Both changes have to
    // be normalised away for the two charts to share a ref.
    twisted.insert(twisted.rfind('\\'), "\\");
    ASSERT_EQ(two.Open(twisted), 1);
    EXPECT_EQ(one.archiveRef, two.archiveRef);
    EXPECT_EQ(one.archiveRef->Count(), 2);
    ASSERT_EQ(three.Open(lower.string()), 1);
    EXPECT_NE(three.archiveRef, one.archiveRef);
    ASSERT_TRUE(three.MAPNAME);
    EXPECT_EQ(*three.MAPNAME, "lower");
}

TEST_F(ArchiveCache, ReadArchivesStayOpenUntilAnIdleSweep)
{
    const auto path = WriteArchive(folder / "s.plexa", {{"index", "DRVL\r\n"}});
    ZipRef* ref;
    {
        PlexaChart chart;
        ASSERT_EQ(chart.Open(path.string()), 1);
        // The pointer is used after the chart has gone: the cache keeps the ref at a count of 0.
        ref = chart.archiveRef;
    }
    EXPECT_EQ(ref->Count(), 0);
    EXPECT_TRUE(ref->IsOpen());
    // 59 seconds idle is one short of the limit; the next step makes it 60 and the sweep closes
    // the archive.
    now += 59;
    EXPECT_EQ(ZipRefTimerProc(), 300000);
    EXPECT_TRUE(ref->IsOpen());
    now += 1;
    ZipRefTimerProc();
    EXPECT_FALSE(ref->IsOpen());
    EXPECT_EQ(ZipRefFirstTimerDelay(), 30000);
    // Held charts survive the plain sweep, not the one for file handles.
    PlexaChart held;
    ASSERT_EQ(held.Open(path.string()), 1);
    // 500 seconds is far beyond the 60 asked for below, so it is the chart's hold alone that keeps
    // the archive open.
    now += 500;
    ZipRefSweep(60, 0);
    EXPECT_TRUE(ref->IsOpen());
    ZipRefSweep(0, 1);
    EXPECT_FALSE(ref->IsOpen());
}

TEST_F(ArchiveCache, MissingArchiveIsReportedOnce)
{
    PlexaChart chart;
    const std::string path = (folder / "none.plexa").string();
    EXPECT_EQ(chart.Open(path), 0);
    ASSERT_EQ(reports.size(), 1u);
    // The report opens with the path on a line of its own, as it was given to Open.
    EXPECT_EQ(reports[0].rfind(path + ":\n", 0), 0u);
    EXPECT_NE(reports[0].find("No such file"), std::string::npos);
    EXPECT_EQ(chart.archiveRef, nullptr);
}

TEST_F(ArchiveCache, OutOfFileHandlesClosesIdleArchivesFirst)
{
    std::vector<std::filesystem::path> paths;
    for (int i = 0; i < 6; ++i)
        paths.push_back(WriteArchive(folder / ("c" + std::to_string(i) + ".plexa"), {{"index", "DRVL\r\n"}}));
    // Three charts closed: the first retry finds room. All five held: only
    // the second retry, which also closes held read-only archives idle for
    // a second, does.
    for (int released : {3, 0}) {
        // The descriptor limit holds for a whole process, so each case runs in a child. The child
        // leaves by _exit, which skips destructors; otherwise it would delete the parent's
        // temporary folder.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::vector<std::unique_ptr<PlexaChart>> charts;
            for (int i = 0; i < 5; ++i) {
                charts.push_back(std::make_unique<PlexaChart>());
                // Exit code 2 means the preparation failed, 1 that the sixth chart did not open.
                if (!charts.back()->Open(paths[i].string()))
                    _exit(2);
            }
            for (int i = 0; i < released; ++i)
                charts[i].reset(); // idle, still open
            now += 5;
            // Cap the descriptors at the lowest free one: nothing more opens.
            const int fd = dup(0);
            close(fd);
            // Descriptors must be below the limit. If dup gave 12, then 0 to 11 stay usable and
            // the next open fails until one of them is closed.
            rlimit limit{static_cast<rlim_t>(fd), static_cast<rlim_t>(fd)};
            setrlimit(RLIMIT_NOFILE, &limit);
            PlexaChart sixth;
            _exit(sixth.Open(paths[5].string()) == 1 ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // A child ended by a signal has no exit code to compare.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << released;
    }
}

TEST_F(ArchiveCache, AnArchiveOpenedForWritingIsBuiltAnew)
{
    const auto path = WriteArchive(folder / "w.plexa", {{"index", "DRVL old\r\n"}, {"old.png", "stale"}});
    ZipRef* ref = ZipRefAcquire(path.string());
    zip_t* archive = ref->GetArchive(true);
    ASSERT_NE(archive, nullptr);
    GenericStream stream;
    ASSERT_TRUE(stream.Open(archive, "index", true));
    ASSERT_EQ(stream.Printf("DRVL new\r\n"), 10);
    ASSERT_TRUE(stream.Close());
    // Giving back a ref opened for writing closes it at once, unlike one opened for reading. The
    // new archive has to be complete before libzip opens it below.
    ref->Release();
    EXPECT_FALSE(ref->IsOpen());

    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &error);
    ASSERT_NE(z, nullptr) << error;
    std::vector<std::string> names;
    // The names are copied into strings because libzip's pointers end with the archive.
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
        names.push_back(zip_get_name(z, static_cast<zip_uint64_t>(i), 0));
    char text[16] = {};
    zip_file_t* entry = zip_fopen(z, "index", 0);
    ASSERT_NE(entry, nullptr);
    // Reading at most 15 of the 16 zeroed bytes keeps a terminator for the string comparison.
    EXPECT_EQ(zip_fread(entry, text, sizeof text - 1), 10);
    zip_fclose(entry);
    zip_close(z);
    // old.png is gone: the archive was replaced, not added to.
    EXPECT_EQ(names, std::vector<std::string>{"index"});
    EXPECT_STREQ(text, "DRVL new\r\n");
}
