/*
 * Checks reading and writing of INI settings, from parsing rules to what is left on disk. Parsing
 * runs in memory, through a Document and the Values taken from it; writing runs on real files in a
 * temporary home, whose bytes, modes and number of entries are looked at afterwards. A write has
 * to change only what was asked, or fail and leave the old file and no stray one beside it.
 * Several cases alter permissions, the umask or a write limit, so the order of their steps
 * matters.
 */
#include "platform/Ini.h"
#include "support/FileBytes.h"
#include "support/TempHome.h"
#include "support/WriteLimit.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Counts the direct entries of a folder, hidden ones included but not "." and "..", so a forgotten
// temporary file shows up under any name.
size_t EntryCount(const fs::path& folder)
{
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Puts end after every line, the last one too, so the same lines can be parsed with either kind of
// line end.
std::string Lines(std::initializer_list<const char*> lines, const char* end)
{
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + end;
    return text;
}

} // namespace

TEST(Ini, ReadsLikeThePrivateProfileFunctions)
{
    const auto lines = {
        "; a comment before any section",
        "orphan=not in a section",
        "[Version]",
        "Log=1",
        "  [ windows ]  ",
        "  Left = 120  ",
        "Quoted=\"  spaced  \"",
        "Single='x'",
        "Unbalanced=\"abc",
        "InnerQuotes=a \"b\" c",
        "Empty=",
        "Blanks=   ",
        "Dup=first",
        "Dup=second",
        "NoEquals",
        "=no name",
        "Path=C:\\a=b",
        "; Hidden=commented out",
        "[Windows]",
        "Top=5",
        "[M\xC3\xA9t\xC3\xA9o]",
        "Vent=12",
    };
    struct Case {
        const char* section;
        const char* key;
        std::optional<std::string> value;
    };
    // An absent key and an empty value are different answers: "Empty=" gives an empty string, a
    // key that is not found gives nullopt.
    const Case cases[] = {
        {"version", "LOG", "1"},
        {"WINDOWS", "left", "120"},                 // names trimmed, any case
        {"Windows", "Quoted", "  spaced  "},        // one pair of quotes goes, blanks inside stay
        {"Windows", "Single", "x"},
        {"Windows", "Unbalanced", "\"abc"},
        {"Windows", "InnerQuotes", "a \"b\" c"},
        {"Windows", "Empty", ""},
        {"Windows", "Blanks", ""},
        {"Windows", "Dup", "first"},                // the first key of a name wins
        {"Windows", "Path", "C:\\a=b"},             // the value runs from the first "="
        {"Windows", "Top", std::nullopt},           // a repeated section is not read
        {"Windows", "NoEquals", std::nullopt},
        {"Windows", "Hidden", std::nullopt},
        {"Windows", "; Hidden", std::nullopt},
        {"M\xC3\x89T\xC3\x89O", "VENT", "12"},      // case folding beyond ASCII
        {"Version", "orphan", std::nullopt},
        {"Missing", "Log", std::nullopt},
        {"Version", "Missing", std::nullopt},
    };
    for (const char* end : {"\r\n", "\n"}) {
        ini::Document document;
        document.Parse(Lines(lines, end));
        // The values taken at once answer alike.
        const ini::Values values(document);
        for (const auto& c : cases) {
            EXPECT_EQ(document.Get(c.section, c.key), c.value)
                << c.section << "/" << c.key << (end[0] == '\r' ? " CRLF" : " LF");
            EXPECT_EQ(values.Get(c.section, c.key), c.value) << c.section << "/" << c.key;
        }
    }
}

TEST(Ini, WritesKeepEverythingElseOfTheFile)
{
    struct Write {
        const char* section;
        const char* key;
        const char* value;
    };
    struct Case {
        const char* name;
        // Also tells the loop below not to create the file, so that the first write has to do it.
        const char* before; // nullptr: no file
        std::vector<Write> writes;
        // With nullptr the bytes are not compared; the value is still read back.
        const char* after;
    };
    // The cases keep only a pointer to its characters, so it has to outlive them.
    const std::string longValue(300, 'a');
    const char* config = "; settings\r\n[A]\r\nx=1\r\n; about y\r\ny=2\r\n\r\n[B]\r\nz=3\r\n";
    // New lines take the line end the file already uses, and CRLF where it has none, as with "[A]"
    // alone or a missing file. A last line without an end gets one before anything is added. On
    // replacement only the text after "=" changes: "Zoom = 1" given " 12.5" becomes "Zoom = 12.5",
    // the key keeping its spelling and blank.
    const Case cases[] = {
        {"replaced in place", config, {{"a", "X", "9"}},
         "; settings\r\n[A]\r\nx=9\r\n; about y\r\ny=2\r\n\r\n[B]\r\nz=3\r\n"},
        {"new key after the section's last key", config, {{"A", "new", "5"}},
         "; settings\r\n[A]\r\nx=1\r\n; about y\r\ny=2\r\nnew=5\r\n\r\n[B]\r\nz=3\r\n"},
        {"new section at the end", config, {{"C", "k", "v"}},
         "; settings\r\n[A]\r\nx=1\r\n; about y\r\ny=2\r\n\r\n[B]\r\nz=3\r\n[C]\r\nk=v\r\n"},
        {"LF stays LF", "[A]\nx=1\n", {{"A", "y", "2"}, {"N", "k", "v"}}, "[A]\nx=1\ny=2\n[N]\nk=v\n"},
        {"last line without an end", "[A]\nx=1", {{"A", "y", "2"}}, "[A]\nx=1\ny=2\n"},
        {"section as the last line", "[A]", {{"A", "y", "2"}}, "[A]\r\ny=2\r\n"},
        {"blanks before = kept", "[A]\r\nZoom = 1\r\n", {{"a", "ZOOM", " 12.5"}}, "[A]\r\nZoom = 12.5\r\n"},
        {"first duplicate replaced", "[A]\nd=1\nd=2\n[A]\nd=3\n", {{"A", "d", "9"}}, "[A]\nd=9\nd=2\n[A]\nd=3\n"},
        {"byte order mark kept", "\xEF\xBB\xBF[A]\r\nx=1\r\n", {{"A", "x", "2"}}, "\xEF\xBB\xBF[A]\r\nx=2\r\n"},
        {"empty section filled", "[A]\r\n[B]\r\n", {{"A", "k", "v"}}, "[A]\r\nk=v\r\n[B]\r\n"},
        {"missing file created with CRLF", nullptr, {{"S", "k", "v"}, {"S", "j", "w"}}, "[S]\r\nk=v\r\nj=w\r\n"},
        {"over 255 characters kept whole", nullptr, {{"S", "k", longValue.c_str()}}, nullptr},
    };
    for (const auto& c : cases) {
        // A fresh folder for each case, so that the count of entries at the end concerns this case
        // alone.
        TempHome home;
        const fs::path file = home.path() / "Config.ini";
        if (c.before)
            WriteText(file, c.before);
        // Writes build on each other: the second "S" key of the missing file case goes into the
        // section that the first one created.
        for (const auto& w : c.writes)
            ASSERT_EQ(ini::Write(file, w.section, w.key, w.value), ini::WriteStatus::Ok) << c.name;
        if (c.after) {
            EXPECT_EQ(ReadText(file), c.after) << c.name;
        }
        // Reading trims the blank in front of a value. The comparison yields 1 for a leading blank
        // and 0 otherwise, so substr drops just that character: " 12.5" is expected back as
        // "12.5".
        for (const auto& w : c.writes)
            EXPECT_EQ(ini::Read(file, w.section, w.key), std::string(w.value).substr(w.value[0] == ' '))
                << c.name;
        EXPECT_EQ(EntryCount(home.path()), 1u) << c.name << ": a temporary file was left";
    }
}

TEST(Ini, RefusesWhatCannotBeReadBack)
{
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // Each entry would be read back as something else or not at all. The key "a=b" with value "v"
    // would come back as key "a" with value "b=v"; a key starting with ";" would be a comment, one
    // starting with "[" could pass for a section, and a line break would split the entry.
    const Case cases[] = {
        {"", "k", "v"}, {"  ", "k", "v"}, {"S", "", "v"},       {"S]x", "k", "v"},
        {"S", "a=b", "v"}, {"S", "[k", "v"}, {"S", ";k", "v"}, {"S", "k", "two\nlines"},
        {"S", "k", "cr\r"}, {"S\n", "k", "v"},
    };
    TempHome home;
    const fs::path file = home.path() / "Config.ini";
    // Starts from a file with a known entry, so that the final comparison shows that no refused
    // write touched it.
    WriteText(file, "[S]\r\nk=old\r\n");
    for (const auto& c : cases)
        EXPECT_EQ(ini::Write(file, c.section, c.key, c.value), ini::WriteStatus::BadName)
            << c.section << "/" << c.key << "/" << c.value;
    EXPECT_EQ(ReadText(file), "[S]\r\nk=old\r\n");
}

TEST(Ini, MissingFileReadsAsEmpty)
{
    TempHome home;
    EXPECT_EQ(ini::Read(home.path() / "none.ini", "S", "k"), std::nullopt);
    ini::Document document;
    // Loading reports the missing file as a status of its own, while the one-call Read above just
    // finds no value.
    EXPECT_EQ(document.Load(home.path() / "none.ini"), ini::Document::LoadStatus::Missing);
    EXPECT_EQ(document.Text(), "");
    // A missing folder is not created.
    EXPECT_EQ(ini::Write(home.path() / "no/such/folder.ini", "S", "k", "v"), ini::WriteStatus::WriteFailed);
    // Looks at the topmost missing folder, so creating only part of the path would be noticed too.
    EXPECT_FALSE(fs::exists(home.path() / "no"));
}

TEST(Ini, FailedWriteLeavesTheOldFile)
{
    TempHome home;
    const fs::path file = home.path() / "Config.ini";
    const std::string text = "[S]\r\nk=old\r\n";

    WriteText(file, text);
    // Takes away the owner's right to write. The next check comes before the split by user below,
    // so it is expected to fail for root as well.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
    EXPECT_EQ(ini::Write(file, "S", "k", "new"), ini::WriteStatus::WriteFailed);
    // Writing the value already there succeeds even on a read-only file, because no change is
    // needed.
    EXPECT_EQ(ini::Write(file, "S", "k", "old"), ini::WriteStatus::Ok); // nothing to change
    EXPECT_EQ(ReadText(file), text);
    EXPECT_EQ(EntryCount(home.path()), 1u);

    // A folder in place of the file is refused as unreadable.
    fs::create_directory(home.path() / "Folder.ini");
    EXPECT_EQ(ini::Write(home.path() / "Folder.ini", "S", "k", "v"), ini::WriteStatus::ReadFailed);

    // Makes the file writable again, so that the failures below come from the full disk or the
    // folder and not from the file's own mode.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    if (::geteuid() == 0) {
        // Root writes into read-only folders: a full disk stands in.
        WriteLimit full(4);
        EXPECT_EQ(ini::Write(file, "S", "k", "new"), ini::WriteStatus::WriteFailed);
        EXPECT_EQ(ini::Write(home.path() / "New.ini", "S", "k", "v"), ini::WriteStatus::WriteFailed);
    } else {
        // The folder can be listed and entered but takes no new entries. The write to Config.ini
        // has to fail although that file is writable, so replacing it depends on the folder's
        // permissions.
        fs::permissions(home.path(), fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(ini::Write(file, "S", "k", "new"), ini::WriteStatus::WriteFailed);
        EXPECT_EQ(ini::Write(home.path() / "New.ini", "S", "k", "v"), ini::WriteStatus::WriteFailed);
        // Given back before the count and the clean-up, as entries cannot be removed from a folder
        // without write permission.
        fs::permissions(home.path(), fs::perms::owner_all);
    }
    EXPECT_EQ(ReadText(file), text);
    // Config.ini and Folder.ini only: neither New.ini nor a half-written temporary file may
    // remain.
    EXPECT_EQ(EntryCount(home.path()), 2u);
}

TEST(Ini, RewriteKeepsModeAndLinks)
{
    TempHome home;
    const fs::path target = home.path() / "real.ini";
    const fs::path link = home.path() / "Config.ini";
    WriteText(target, "[S]\nk=1\n");
    // Group read is set on purpose: the mode goes from 0640 to 0600, the owner's bits staying and
    // the group's going.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(target, link);

    // Writes through the link. Replacing the path as given would put a plain file where the link
    // was and leave real.ini with its old value.
    ASSERT_EQ(ini::Write(link, "S", "k", "2"), ini::WriteStatus::Ok);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadText(target), "[S]\nk=2\n");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

// Settings files carry the stored password's cipher text: whoever writes them,
// under any umask, they end as the owner's alone, a looser existing file too.
TEST(Ini, WrittenFilesAreTheOwnersAlone)
{
    struct Case {
        const char* name;
        std::optional<mode_t> before; // none: the file is new
        int how;                      // 0 ini::Write, 1 Document::Save, 2 ReplaceFile
    };
    // Each of the three ways of writing meets a new file and looser existing ones; 0700 shows that
    // the owner's execute bit survives.
    const Case cases[] = {
        {"new by Write", std::nullopt, 0},    {"new by Save", std::nullopt, 1}, {"new by Replace", std::nullopt, 2},
        {"0644 by Write", 0644, 0},           {"0666 by Save", 0666, 1},        {"0640 by Replace", 0640, 2},
        {"0604 by Write", 0604, 0},           {"0600 by Save", 0600, 1},        {"0700 by Write", 0700, 0},
    };
    // With an empty umask nothing is masked off by the system, so a tight mode can only come from
    // the writing code. The umask belongs to the whole process and is put back after the loop.
    const mode_t oldMask = ::umask(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const fs::path file = home.path() / "Config.ini";
        if (c.before) {
            WriteText(file, "[S]\nk=1\n");
            // Set explicitly, so the starting mode is exact and does not depend on how WriteText
            // creates files.
            ASSERT_EQ(::chmod(file.c_str(), *c.before), 0);
        }
        // Starts as a failure, so a case that reached none of the three ways could not pass as Ok.
        ini::WriteStatus status = ini::WriteStatus::BadName;
        if (c.how == 0) {
            status = ini::Write(file, "Identification", "Password", "cipher");
        } else if (c.how == 1) {
            ini::Document doc;
            // The result is not checked, since for a new file it is not a success; Set then works
            // on an empty document.
            doc.Load(file);
            doc.Set("Identification", "Password", "cipher");
            status = doc.Save(file);
        } else {
            status = ini::ReplaceFile(file, "[Identification]\r\nPassword=cipher\r\n");
        }
        ASSERT_EQ(status, ini::WriteStatus::Ok);
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        // Group and other bits go, the owner's stay, and read and write are added: 0644 gives
        // 0600, 0700 stays 0700, a new file gets 0600.
        const mode_t expected = c.before ? ((*c.before & 0700) | 0600) : 0600;
        // The mask 07777 takes in the set-user, set-group and sticky bits, so none of these may
        // appear either.
        EXPECT_EQ(st.st_mode & 07777, expected);
        EXPECT_EQ(ini::Read(file, "Identification", "Password"), "cipher");
    }
    ::umask(oldMask);
}
