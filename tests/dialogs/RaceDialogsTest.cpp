// The race files the user picks: the DCC and IDS boxes, the IDS message
// while no boat is known, a cl10 file turned into a barrier.
#include "core/Configuration.h"
#include "core/FileNames.h"
#include "core/Settings.h"
#include "dialogs/RaceDialogs.h"
#include "navobjects/BarrierSet.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"
#include "routing/RaceFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

// The temporary stream is closed at the end of the statement, so the bytes are on disk before the
// code under test opens the file. Binary mode keeps line ends and zero bytes as given.
void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The code under test works on global folders, settings and lists. The fixture points these at a
// temporary folder, empties them before each test, and replaces the message box and the file
// chooser with recording handlers.
class RaceDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        RacesFolder = data.path() / "Races";
        BarriersFolder = data.path() / "Barriers";
        DownloadFolder = data.path() / "Download";
        for (const fs::path& p : {RacesFolder, BarriersFolder, DownloadFolder})
            fs::create_directories(p);
        // These globals outlive a test, so without the reset a title or boat from an earlier test
        // could satisfy a later check.
        Settings.Race = {};
        RacerList.clear();
        Barriers = BarrierSet{};
        // The handler records the text and answers OK at once, so no window waits for a user. It
        // holds this, which ties it to the fixture's lifetime.
        ui::SetMessageBoxHandler([this](const std::wstring&, const std::wstring& text, ui::BoxKind) {
            boxes.push_back(text);
            return int(ui::BoxOk);
        });
    }
    void TearDown() override
    {
        // Both handlers can refer to the fixture or to a test's local variables, so they must be
        // gone before those are destroyed.
        ui::SetMessageBoxHandler({});
        ui::SetFileChooserHandler({});
    }
    void Answer(const fs::path& file)
    {
        // The path is captured by value because the handler runs after Answer has returned. It
        // stays installed for every later choice until replaced; an empty path stands for a
        // cancelled box.
        ui::SetFileChooserHandler([this, file](const ui::FileChoice& c) {
            asked.push_back(c);
            return file;
        });
    }

    TempFolder data{"race-dialogs"};
    std::vector<std::wstring> boxes;
    std::vector<ui::FileChoice> asked;
};

// A header line of eleven fields separated by semicolons, then one boat. The refused cases below
// lack one or the other.
constexpr const char* kDcc = "Fastnet;2025;3;4;5;6;7;ftp.race.example;crew;10;pos.txt\n1;Albatros;ALB\n";

TEST_F(RaceDialogs, TheBoxesOpenInTheirFoldersMadeWhenMissing)
{
    std::vector<bool> there;
    // The folder is examined at the moment the box is asked for, so it has to be created before
    // the chooser opens. The empty path then cancels, which is why all three calls return false.
    ui::SetFileChooserHandler([&](const ui::FileChoice& c) {
        there.push_back(fs::is_directory(c.folder));
        return fs::path();
    });
    fs::remove_all(RacesFolder);
    fs::remove_all(DownloadFolder);
    EXPECT_FALSE(ChooseRaceDccFile());
    EXPECT_FALSE(ChooseRaceIdsFile());
    EXPECT_FALSE(ImportRaceBarriers());
    EXPECT_EQ(there, (std::vector<bool>{true, true, true}));
}

TEST_F(RaceDialogs, PickedFilesSetTheirPathsAndTitles)
{
    Write(RacesFolder / "Fastnet 2025.dcc", kDcc);
    Write(RacesFolder / "ids.txt", "17;Albatros\n");
    Answer(RacesFolder / "Fastnet 2025.dcc");
    ASSERT_TRUE(ChooseRaceDccFile());
    EXPECT_EQ(RaceDccPath, PathToText(RacesFolder / "Fastnet 2025.dcc"));
    // The path keeps the full file name, while the setting keeps only the title without its
    // extension.
    EXPECT_EQ(Settings.Race.DccFile, "Fastnet 2025");
    Answer(RacesFolder / "ids.txt");
    ASSERT_TRUE(ChooseRaceIdsFile());
    EXPECT_EQ(RaceIdsPath, PathToText(RacesFolder / "ids.txt"));
    EXPECT_EQ(Settings.Race.IdsFile, "ids");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].pattern, L"*.dcc");
    EXPECT_EQ(asked[0].filterName, L"DCC (*.dcc)");
    EXPECT_EQ(asked[1].pattern, L"*.txt");
    EXPECT_EQ(asked[1].folder, RacesFolder);

    // Cancelling returns false and leaves the earlier choice in force.
    Answer({});
    EXPECT_FALSE(ChooseRaceDccFile());
    EXPECT_EQ(Settings.Race.DccFile, "Fastnet 2025");
}

TEST_F(RaceDialogs, AFileOfAnotherKindIsRefusedAndOneFromElsewhereIsCopiedIntoTheRacesFolder)
{
    struct Case {
        const char* what;
        std::string bytes;
        bool dcc;
    };
    // The two binary texts are built with an explicit length. Made from a plain character pointer
    // they would end at the first zero byte.
    const Case refused[] = {
        {"text without the DCC header's fields", "hello\nworld\n", true},
        {"a DCC header and no boat", "Fastnet;2;3;4;5;6;7;ftp.race.example;crew;10;pos.txt\n", true},
        {"binary bytes", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), true},
        {"an IDS file without an id and a name", "Albatros;17\n", false},
        {"binary bytes as IDS", std::string("17;\x01\x02Albatros\0", 13), false},
    };
    for (const Case& c : refused) {
        // The file lies outside the Races folder, so the last check can tell whether a refused
        // file was copied there before its content was examined.
        Write(DownloadFolder / "chosen.txt", c.bytes);
        Answer(DownloadFolder / "chosen.txt");
        // Boxes pile up over the loop; clearing them makes the count of one belong to this case.
        boxes.clear();
        EXPECT_FALSE(c.dcc ? ChooseRaceDccFile() : ChooseRaceIdsFile()) << c.what;
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_NE(boxes[0].find(L"This is not a race's"), std::wstring::npos) << c.what;
        EXPECT_TRUE(Settings.Race.DccFile.empty() && Settings.Race.IdsFile.empty()) << c.what;
        EXPECT_FALSE(fs::exists(RacesFolder / "chosen.txt")) << c.what;
    }

    // A DCC chosen in the downloads is copied into the Races folder, where
    // its title finds it again.
    Write(DownloadFolder / "Fastnet.dcc", kDcc);
    Answer(DownloadFolder / "Fastnet.dcc");
    ASSERT_TRUE(ChooseRaceDccFile());
    EXPECT_EQ(RaceDccPath, PathToText(RacesFolder / "Fastnet.dcc"));
    EXPECT_EQ(Settings.Race.DccFile, "Fastnet");
    // The copy is read in binary and compared byte for byte with the source text.
    std::ifstream copy(RacesFolder / "Fastnet.dcc", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), kDcc);
    // A different file of the same name there is left alone.
    Write(DownloadFolder / "Fastnet.dcc", std::string(kDcc) + "2;Boreas;BOR\n");
    boxes.clear();
    // The chooser still answers with the same path from the last call to Answer, but that file now
    // has a second boat. The name clashes with different content, so the choice fails with one
    // message.
    EXPECT_FALSE(ChooseRaceDccFile());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(L"Another file of this name"), std::wstring::npos);
    std::ifstream kept(RacesFolder / "Fastnet.dcc", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), kDcc);
}

TEST_F(RaceDialogs, IdsWithoutBoatsSaySo)
{
    Write(RacesFolder / "ids.txt", "17;Albatros\n");
    // The path is set directly, so this test covers the loader alone, without the chooser or its
    // content check.
    RaceIdsPath = PathToText(RacesFolder / "ids.txt");
    LoadRaceIdsFile();
    EXPECT_EQ(boxes, std::vector<std::wstring>{L"No racers from DCC file"});
    LoadRaceDccText("h\nAlbatros\n");
    LoadRaceIdsFile();
    EXPECT_EQ(RacerList[0].id, 17);
    RaceIdsPath = PathToText(RacesFolder / "missing.txt");
    // The list is emptied again so that the message about missing racers would be due if the file
    // existed. The count staying at one shows that a missing file ends the load first.
    RacerList.clear();
    LoadRaceIdsFile();
    EXPECT_EQ(boxes.size(), 1u) << "a missing file is silent";
}

TEST_F(RaceDialogs, Cl10ImportSaysWhyItFailed)
{
    const fs::path cl10 = DownloadFolder / "Course.cl10";
    // Twenty leading fields shared by both versions of the file. Only what follows them decides
    // between success and failure: the first version goes on to coordinates, the second stops
    // after x;y.
    const std::string skipped = "1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;";
    Write(cl10, "l1\n" + skipped + "4;x;y;47.1;-3.1;47.2;-3.2;47.3;-3.0\n");
    Answer(cl10);
    ASSERT_TRUE(ImportRaceBarriers());
    EXPECT_EQ(asked.back().folder, DownloadFolder);
    EXPECT_EQ(asked.back().pattern, L"*.cl10");
    EXPECT_TRUE(fs::exists(BarriersFolder / "Course.gpx"));
    EXPECT_TRUE(boxes.empty());

    // The same path is overwritten and the chooser still answers with it, so only the content
    // differs from the import that worked.
    Write(cl10, "l1\n" + skipped + "1;x;y\n");
    EXPECT_FALSE(ImportRaceBarriers());
    EXPECT_EQ(boxes.size(), 1u);
    Answer({});
    EXPECT_FALSE(ImportRaceBarriers());
    EXPECT_EQ(boxes.size(), 1u);
    // Neither the failed import nor the cancelled one added a line to the set; the first import's
    // line is still the only one.
    EXPECT_EQ(Barriers.Lines.size(), 1u);
}

} // namespace
