/*
 * Checks four small services of the chart library: path strings, temporary files, the message
 * table and the queue of postponed messages. The path and message cases compare strings, while two
 * of the temporary file tests look at real files on disk. The install folder, the message table
 * and the message box callback are shared by the whole process, so the tests that change them
 * reset them at the end.
 */
#include "chartlib/MessageTable.h"
#include "chartlib/Paths.h"
#include "chartlib/PostponedMessages.h"
#include "chartlib/TempNames.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

TEST(LibraryPaths, Operations)
{
    // A last argument of 0 selects backslashes, and leaving it out gives slashes. A leading double
    // separator survives, while doubled ones further in become one.
    EXPECT_EQ(NormalizePathSeparators("\\\\server\\share//dir\\\\x", 0), "\\\\server\\share\\dir\\x");
    EXPECT_EQ(NormalizePathSeparators("C:\\a\\\\b/c", '/'), "C:/a/b/c");
    EXPECT_EQ(NormalizePathSeparators("//server//share"), "//server/share");
    EXPECT_EQ(JoinPath("C:\\a\\", "b", 0), "C:\\a\\b");
    // A second part that starts with a separator replaces the first.
    EXPECT_EQ(JoinPath("C:\\a", "/x/y", 0), "\\x\\y");
    EXPECT_EQ(JoinPath("/opt/c", "Data/x.dat"), "/opt/c/Data/x.dat");
    EXPECT_EQ(JoinPath("/opt/c/", ""), "/opt/c/");
    EXPECT_EQ(FolderOfPath("x.exe"), "");
    EXPECT_EQ(FolderOfPath("a\\"), "a");
    EXPECT_EQ(FolderOfPath("/usr/bin/host"), "/usr/bin");
    EXPECT_TRUE(IsAbsolutePath("C:x"));
    EXPECT_FALSE(IsAbsolutePath("rel/x"));
    EXPECT_EQ(MakeAbsolutePath("D:/x\\y"), "D:/x\\y");
    // A relative base is itself taken from the current folder.
    EXPECT_EQ(MakeAbsolutePath("data", "rel"), JoinPath(CurrentFolder(), "rel/data"));
    EXPECT_EQ(AbsoluteFolderOfPath("host"), CurrentFolder() + "/");
}

TEST(LibraryPaths, InstallFolderSetsTheEnvironment)
{
    const std::string before = InstallFolder();
    SetInstallFolder("/opt/Charts Lib");
    EXPECT_EQ(InstallFolder(), "/opt/Charts Lib");
    EXPECT_STREQ(std::getenv("QXINSTDIR"), "/opt/Charts Lib");
    SetInstallFolder(before);
}

TEST(TempNames, PatternAndNumbering)
{
    // The low 16 bits of the first number are used, so 0x51a2b gives 1a2b; each number fills four
    // hex digits. Try 0 has no suffix and try 1 adds _1.
    EXPECT_EQ(TempCandidate("C:\\T\\", "QXSTR", 0x51a2b, 0xf100, 0, ".tmp"), "C:\\T\\QXSTR1a2bf100.tmp");
    EXPECT_EQ(TempCandidate("C:\\T\\", "QXSTR", 0x51a2b, 0xf100, 1, ".tmp"), "C:\\T\\QXSTR1a2bf100_1.tmp");
    EXPECT_EQ(TempCandidate("/t/", "Q", 5, 3, 0, ""), "/t/Q00050003");
    EXPECT_EQ(TempFolder().back(), '/');
}

TEST(TempNames, TwoThreadsGetDistinctNewFiles)
{
    std::vector<std::string> names[2];
    // Each thread fills its own vector, so no lock is needed. The files stay on disk until both
    // threads are done, so a repeated name would be a real clash and not a reused one.
    auto work = [&](int k) {
        for (int i = 0; i < 1000; ++i)
            names[k].push_back(MakeTempFileName("QXTEST", ".tmp"));
    };
    std::thread a(work, 0), b(work, 1);
    a.join();
    b.join();
    std::set<std::string> all;
    for (const auto& list : names)
        for (const auto& n : list) {
            all.insert(n);
            struct stat st {};
            ASSERT_EQ(lstat(n.c_str(), &st), 0) << n;
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(st.st_mode & 0777, 0600u);
            std::filesystem::remove(n);
        }
    EXPECT_EQ(all.size(), 2000u);
}

TEST(TempNames, APlantedLinkIsSkipped)
{
    class TempFolder target("tempname"); // the test folder, not the library's function
    const auto victim = target / "victim";
    std::vector<std::string> planted;
    const unsigned tid = static_cast<unsigned>(gettid());
    const unsigned t = static_cast<unsigned>(std::time(nullptr) % 65536);
    // The name holds the time in seconds, so links are laid for this second and the next two, 40
    // tries each, in case the clock moves on before the call. The thread id has to be the caller's
    // own.
    for (unsigned dt = 0; dt < 3; ++dt)
        for (int i = 0; i < 40; ++i) {
            planted.push_back(TempCandidate(TempFolder(), "QXPLANT", tid, (t + dt) % 65536, i, ".tmp"));
            std::filesystem::create_symlink(victim, planted.back());
        }
    const std::string name = MakeTempFileName("QXPLANT", ".tmp");
    struct stat st {};
    ASSERT_EQ(lstat(name.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // The links point to a file that does not exist; creating a file through one of them would
    // have made it.
    EXPECT_FALSE(std::filesystem::exists(victim));
    std::filesystem::remove(name);
    for (const auto& p : planted)
        std::filesystem::remove(p);
}

TEST(MessageTable, Lines)
{
    CTranslater& table = CTranslater::Instance();
    EXPECT_EQ(table.Get("LANG"), "FR");
    EXPECT_EQ(table.Get("NO_SUCH_KEY"), "NO_SUCH_KEY");
    struct Case {
        const char* line;
        int stored;
        const char* key;
        const char* text;
    } cases[] = {
        {"ERRINVALIDLOCALE: Invalid locale", 1, "ERRINVALIDLOCALE", " Invalid locale"},
        {"ERRINVALIDLOCALE:Invalid locale", 1, "ERRINVALIDLOCALE", "Invalid locale"},
        {" LANG \t:GB", 1, "LANG", "GB"},
        {"K1:a\\nb\\tc\\rd", 1, "K1", "a\nb\tc\\rd"},
        {"K2:x:y", 1, "K2", "x:y"},
        {"# note: text", 0, "# note", "# note"},
        {":text", 0, "", ""},
        {"  :text", 0, "", ""},
        {"no colon", 0, "no colon", "no colon"},
    };
    // The key is trimmed but the text is not, and the first colon splits the line. A key that was
    // not stored comes back as its own text, which is what the last four cases expect.
    for (const Case& c : cases) {
        EXPECT_EQ(table.ParseLine(c.line), c.stored) << c.line;
        EXPECT_EQ(table.Get(c.key), c.text) << c.line;
    }
    table.LoadDefaults();
}

TEST(PostponedMessages, FlushJoinsAndTakesTheLastType)
{
    std::vector<std::tuple<std::string, std::uint32_t, std::uint32_t>> shown;
    // The callback refers to the local vector, so it has to be removed before the test returns.
    SetPostponedMessageBox([&](const std::string& text, std::uint32_t type, std::uint32_t help) {
        shown.emplace_back(text, type, help);
    });
    FlushPostponedMessages();
    EXPECT_TRUE(shown.empty());

    QueuePostponedMessage("A", 16, 5);
    QueuePostponedMessage("B", 16, 6);
    QueuePostponedMessage("C", 0, 7);
    FlushPostponedMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(std::get<0>(shown[0]), "A\n===================\nB\n===================\nC");
    EXPECT_EQ(std::get<1>(shown[0]), 0u);
    EXPECT_EQ(std::get<2>(shown[0]), 7u);
    EXPECT_EQ(PostponedMessageCount(), 0u);
    FlushPostponedMessages();
    EXPECT_EQ(shown.size(), 1u);

    QueuePostponedMessage("", 0, 0);
    FlushPostponedMessages();
    EXPECT_EQ(shown.size(), 1u) << "an empty text shows nothing";
    // Two empty texts still give the separator between them, so the joined text is not empty and
    // is shown.
    QueuePostponedMessage("", 0, 0);
    QueuePostponedMessage("", 0, 0);
    FlushPostponedMessages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(std::get<0>(shown[1]), "\n===================\n");
    SetPostponedMessageBox(nullptr);
}
