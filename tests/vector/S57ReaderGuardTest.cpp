#include "S57CellFixtures.h"
#include "charts/ChartDatabase.h"
#include "vector/S57ChartDriver.h"
#include "vector/S57ReaderGuard.h"
#include "vector/SencCacheFolder.h"
#include "vector/TestLookups.h"
#include "vector/s57chart.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <new>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(S57ReaderGuard, TheChildsEndDecidesTheOutcome)
{
    struct Case {
        const char* what;
        std::function<bool(std::string&)> work;
        S57ReadOutcome outcome;
    };
    const Case cases[] = {
        {"reply", [](std::string& r) { r = std::string(100000, 'x') + "end"; return true; }, S57ReadOutcome::Read},
        {"refusal", [](std::string&) { return false; }, S57ReadOutcome::Failed},
        {"other exception", [](std::string&) -> bool { throw std::runtime_error("x"); }, S57ReadOutcome::Failed},
        {"segfault", [](std::string&) { ::raise(SIGSEGV); return true; }, S57ReadOutcome::ReaderDied},
        {"abort", [](std::string&) -> bool { std::abort(); }, S57ReadOutcome::ReaderDied},
        {"out of memory", [](std::string&) -> bool { throw std::bad_alloc(); }, S57ReadOutcome::ReaderDied},
        {"ends without its reply", [](std::string&) -> bool { ::_exit(0); }, S57ReadOutcome::ReaderDied},
        {"hangs", [](std::string&) { for (;;) ::pause(); return true; }, S57ReadOutcome::ReaderHung},
    };
    for (const Case& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        const S57GuardedRead read = RunS57Reader(c.work, 300ms);
        EXPECT_EQ(read.outcome, c.outcome) << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << c.what;
        EXPECT_EQ(read.reply, c.outcome == S57ReadOutcome::Read ? std::string(100000, 'x') + "end" : "") << c.what;
        EXPECT_EQ(S57RefusalText(read.outcome).empty(),
                  c.outcome == S57ReadOutcome::Read || c.outcome == S57ReadOutcome::Failed)
            << c.what;
    }
}

// A slow cell that keeps reading is waited for; a reader that goes quiet is
// stopped long before the time limit.
TEST(S57ReaderGuard, AReaderIsStoppedWhenItGoesQuietNotWhileItMovesOn)
{
    const auto start = std::chrono::steady_clock::now();
    const S57GuardedRead moving = RunS57Reader(
        [](std::string& reply) {
            for (int i = 0; i < 60; ++i) {
                ::usleep(20000);
                S57ReaderProgress();
            }
            reply = "read";
            return true;
        },
        10s, 400ms);
    EXPECT_EQ(moving.outcome, S57ReadOutcome::Read);
    EXPECT_EQ(moving.reply, "read");
    EXPECT_GT(std::chrono::steady_clock::now() - start, 1s);  // past the quiet limit, three times

    const auto quietStart = std::chrono::steady_clock::now();
    const S57GuardedRead stuck = RunS57Reader(
        [](std::string&) {
            S57ReaderProgress();
            for (;;) ::pause();
            return true;
        },
        60s, 400ms);
    EXPECT_EQ(stuck.outcome, S57ReadOutcome::ReaderHung);
    EXPECT_LT(std::chrono::steady_clock::now() - quietStart, 5s);
}

namespace {
volatile sig_atomic_t TermNoted = 0;
void NoteTerm(int) { TermNoted = 1; }
}  // namespace

// The toolkit's SIGTERM handler only notes the signal for its main loop:
// a child that kept it would read its cell to the end after the session
// asked every process to end.
TEST(S57ReaderGuard, AChildEndsOnSigtermWhateverHandlerTheProgramInstalled)
{
    struct sigaction noting {}, before {};
    noting.sa_handler = NoteTerm;
    ::sigemptyset(&noting.sa_mask);
    ASSERT_EQ(::sigaction(SIGTERM, &noting, &before), 0);
    const auto start = std::chrono::steady_clock::now();
    const S57GuardedRead read = RunS57Reader(
        [](std::string& reply) {
            ::kill(::getpid(), SIGTERM);
            ::sleep(3);  // a long cell
            reply = "finished";
            return true;
        },
        10s);
    ::sigaction(SIGTERM, &before, nullptr);
    EXPECT_EQ(read.outcome, S57ReadOutcome::ReaderDied);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_EQ(TermNoted, 0);  // the parent was not signalled
}

// Work folders of builds killed with the program, and one of a build
// running now.
TEST(S57ReaderGuard, LeftoverWorkFoldersGoAtStartAndARunningBuildKeepsItsOwn)
{
    TempFolder senc("senc");
    struct Case {
        const char* name;
        bool folder;
        std::chrono::minutes age;
        bool kept;
    };
    const Case cases[] = {
        {".cells.AbC123", true, std::chrono::minutes(60), false},
        {".cells.old", true, std::chrono::minutes(11), false},
        {".cells.now123", true, std::chrono::minutes(0), true},  // another instance builds in it
        {"cells.keep", true, std::chrono::minutes(60), true},
        {".cells.file", false, std::chrono::minutes(60), true},  // not a work folder
        {"HARBOR01.S57", false, std::chrono::minutes(60), true},
    };
    for (const Case& c : cases) {
        if (c.folder) {
            fs::create_directories(senc / c.name / "sub");
            senc.Write(std::string(c.name) + "/HARBOR01.000", "x");
            senc.Write(std::string(c.name) + "/sub/HARBOR01.S57", "x");
        } else {
            senc.Write(c.name, "x");
        }
        fs::last_write_time(senc / c.name, fs::file_time_type::clock::now() - c.age);
    }
    RemoveLeftoverWorkFolders(senc.path());
    for (const Case& c : cases) EXPECT_EQ(fs::exists(senc / c.name), c.kept) << c.name;
    RemoveLeftoverWorkFolders(senc / "missing");  // nothing to do
}

namespace {

class S57DamagedCell : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_FALSE(GeneratedCells().empty());
        CopyCells(cells.path(), {"HARBOR01.000", "HARBOR01.001"});
        fs::copy_file(cells / "HARBOR01.000", Damaged());
        ASSERT_TRUE(DamageEdges(Damaged()));
        SencFolder = senc.path();
        lookups.Add("DEPARE", '3');
    }
    void TearDown() override
    {
        SencFolder.clear();
        RunS57ReadersInProcess(false);
    }
    fs::path Damaged() const { return cells / "DAMAGE01.000"; }

    // The SENC file of the cell, built with the header and coverage read first.
    std::string BuildSenc(const fs::path& cell, const fs::path& senc, int& result)
    {
        s57chart chart;
        chart.fullPath = cell.wstring();
        result = chart.ReadBaseCellHeader(cell) && chart.BuildHeaderFromCell() ? chart.WriteSENC(cell, senc) : -1;
        std::ifstream in(senc, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    TempFolder cells{"cells"}, senc{"senc"};
    TestLookups lookups;
    S57ChartDriver driver{&lookups};
};

}  // namespace

TEST_F(S57DamagedCell, ACellTheReaderDiesOnIsRefusedWithItsReasonAndLeavesNothingBehind)
{
    s57chart chart;
    chart.fullPath = Damaged().wstring();
    ASSERT_TRUE(chart.ReadBaseCellHeader(Damaged()));  // the header holds no area
    EXPECT_FALSE(chart.BuildHeaderFromCell());
    EXPECT_EQ(chart.reader_refusal, S57RefusalText(S57ReadOutcome::ReaderDied));
    EXPECT_TRUE(chart.coverage.empty());

    const fs::path built = senc / "DAMAGE01.S57";
    std::ofstream(built) << "older";
    EXPECT_EQ(chart.WriteSENC(Damaged(), built), 1);
    EXPECT_EQ(chart.reader_refusal, S57RefusalText(S57ReadOutcome::ReaderDied));
    EXPECT_EQ(senc.Read("DAMAGE01.S57"), "older");
    EXPECT_EQ(std::distance(fs::directory_iterator(senc.path()), fs::directory_iterator()), 1);
}

TEST_F(S57DamagedCell, AGoodCellBuildsTheSameFileThroughTheChildAsInThisProcess)
{
    int throughChild = -1, here = -1;
    const std::string child = BuildSenc(cells / "HARBOR01.000", senc / "child" / "HARBOR01.S57", throughChild);
    RunS57ReadersInProcess(true);
    const std::string own = BuildSenc(cells / "HARBOR01.000", senc / "here" / "HARBOR01.S57", here);
    EXPECT_EQ(throughChild, 0);
    EXPECT_EQ(here, 0);
    EXPECT_GT(child.size(), 1000u);
    EXPECT_EQ(child, own);
    EXPECT_NE(child.find("UPDT=1\n"), std::string::npos);  // the update was applied in the child
}

TEST_F(S57DamagedCell, TheDatabaseBuildNamesEveryCellItDidNotTakeAndWhy)
{
    fs::remove(Damaged());
    // A folder holding only an update, a cell without any feature (so no
    // coverage and no extent) and a base file that is not ISO 8211.
    fs::create_directories(cells / "US5MD12M");
    fs::copy_file(cells / "HARBOR01.001", cells / "US5MD12M" / "US5MD12M.001");
    int status = -1;
    CommandOutput("/usr/bin/python3 '" + kCellGenerator + "' '" + kCatalogue.string() + "' '" +
                      (cells / "EMPTY001.000").string() + "' empty 2>&1",
                  &status);
    ASSERT_EQ(status, 0);
    std::ofstream(cells / "JUNK0001.000") << "not a cell";

    ChartDatabase db(driver);
    const fs::path list = senc / "DatabaseS57";
    ASSERT_EQ(db.Build({cells.path().string()}, list), 1);
    struct Case {
        fs::path path;
        std::string reason;
        int line;
    };
    const Case expected[] = {
        {cells / "US5MD12M" / "US5MD12M.001", NoBaseCellReason, NoBaseCellLine},
        {cells / "EMPTY001.000", S57NoCoverageReason, 1083},
        {cells / "JUNK0001.000", S57NoHeaderReason, 1084},
    };
    const std::vector<RefusedCell> refused = db.TakeRefusedCells();
    ASSERT_EQ(refused.size(), std::size(expected));
    for (std::size_t i = 0; i < refused.size(); ++i) {
        EXPECT_EQ(fs::path(refused[i].path), expected[i].path);
        EXPECT_EQ(refused[i].reason, expected[i].reason) << expected[i].path;
        EXPECT_EQ(refused[i].line, expected[i].line) << expected[i].path;
    }
    // An update beside its base cell is not told.
    for (const RefusedCell& cell : refused) EXPECT_NE(fs::path(cell.path).filename(), "HARBOR01.001");
    EXPECT_EQ(driver.ReasonLine(S57RefusalText(S57ReadOutcome::ReaderDied)), 1085);
}

TEST_F(S57DamagedCell, TheDatabaseBuildRefusesTheDamagedCellAndKeepsTheOther)
{
    ChartDatabase db(driver);
    const fs::path list = senc / "DatabaseS57";
    ASSERT_EQ(db.Build({cells.path().string()}, list), 1);
    ASSERT_EQ(db.Load(list), 1);
    EXPECT_EQ(fs::path(db.Entry(0).path).filename(), "HARBOR01.000");
    const std::vector<RefusedCell> refused = db.TakeRefusedCells();
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(fs::path(refused[0].path), Damaged());
    EXPECT_EQ(refused[0].reason, S57RefusalText(S57ReadOutcome::ReaderDied));
    EXPECT_EQ(refused[0].line, 1085);
    EXPECT_TRUE(db.TakeRefusedCells().empty());  // told once
}

