// The wind and wave libraries' upkeep: start-up, refresh from the folder,
// adding, deleting and loading files, and the list operations, with entries
// and data objects kept pairwise together.
#include "CatalogueFixtures.h"

#include "weather/WaveLibrary.h"
#include "weather/WindLibrary.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <thread>

using namespace fixtures;

namespace {

// A GRIB folder and a Config folder for one test.
class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(gribs());
        std::filesystem::create_directories(dir_.path() / "Config");
    }
    std::filesystem::path gribs() const { return dir_.path() / "Gribs"; }
    std::filesystem::path winds() const { return dir_.path() / "Config" / "Winds.xml"; }
    std::filesystem::path waves() const { return dir_.path() / "Config" / "Waves.xml"; }
    void Wind(const std::string& name, long date = 20240305, int edition = 2, double speed = 10.0,
              const std::vector<int>& hours = {0, 6, 12})
    {
        ASSERT_TRUE(MakeWindFile(dir_, "Gribs/" + name, edition, date, 1200, kSampleGrid, hours, speed)) << name;
    }
    void Waves(const std::string& name, long date = 20240305, int edition = 2)
    {
        ASSERT_TRUE(MakeWaveFile(dir_, "Gribs/" + name, edition, date)) << name;
    }
    // Moves a file's last-write time by some seconds (touch -d).
    void Touch(const std::string& name, long seconds)
    {
        struct stat info {};
        ASSERT_EQ(::stat((gribs() / name).c_str(), &info), 0);
        int status = 0;
        fixtures::Run("touch -d @" + std::to_string(info.st_mtime + seconds) + " '" + (gribs() / name).string() + "'", &status);
        ASSERT_EQ(status, 0);
    }
    bool InitWinds(WindLibrary& library, int intensity = 100)
    {
        return library.Init(gribs(), winds(), 0, nullptr, 0, intensity);
    }
    std::vector<std::string> Names(const std::vector<GribEntry>& entries) const
    {
        std::vector<std::string> names;
        for (const GribEntry& e : entries)
            names.push_back(e.Name);
        return names;
    }
    // Every data object belongs to the entry at its index.
    template <class Library>
    void ExpectPaired(const Library& library) const
    {
        ASSERT_EQ(library.dataObjects.size(), library.entries.size());
        for (size_t i = 0; i < library.entries.size(); ++i)
            EXPECT_EQ(library.dataObjects[i]->name, library.entries[i].Name) << i;
    }

    GribFolder dir_;
};

}  // namespace

TEST_F(LibraryTest, StartUpRegistersTheFolderAndLoadsTheFirstEntry)
{
    Wind("wind.grb", 20240305, 1);
    Waves("waves.grb2");
    Wind("Med.grb");  // an atlas name: the current library's
    std::filesystem::copy_file(gribs() / "wind.grb", gribs() / "Thumbs.db");
    std::ofstream(gribs() / "empty.grb").flush();
    WriteText((gribs() / "notes.txt").string(), "not GRIB");

    WindLibrary wind;
    ASSERT_TRUE(InitWinds(wind));
    EXPECT_EQ(Names(wind.entries), std::vector<std::string>{"wind.grb"});
    EXPECT_EQ(wind.activeIndex, 0);
    EXPECT_TRUE(wind.entries[0].Loaded && wind.entries[0].Selected && wind.entries[0].Displayed);
    EXPECT_EQ(wind.entries[0].Intensity, 100);
    ExpectPaired(wind);
    EXPECT_FALSE(std::filesystem::exists(gribs() / "empty.grb"));  // files of 0 bytes are deleted
    EXPECT_EQ(Names(LoadGribCatalog(winds(), GribCatalogKind::Winds)), std::vector<std::string>{"wind.grb"});

    WaveLibrary waves;
    ASSERT_TRUE(waves.Init(gribs(), this->waves(), 80));
    EXPECT_EQ(Names(waves.entries), std::vector<std::string>{"waves.grb2"});
    EXPECT_EQ(waves.entries[0].Intensity, 80);
    EXPECT_EQ(waves.dataObjects[0]->intensityFactor, double(80.0f * 0.01f));  // single precision for waves
    EXPECT_NE(waves.dataObjects[0]->intensityFactor, 0.8);

    WaveLibrary none;
    std::filesystem::remove(gribs() / "waves.grb2");
    EXPECT_FALSE(none.Init(gribs(), this->waves(), 100));
    EXPECT_TRUE(none.entries.empty());
    EXPECT_FALSE(none.EnsureActiveLoaded());
    EXPECT_EQ(Names(LoadGribCatalog(this->waves(), GribCatalogKind::Waves)), std::vector<std::string>{});
}

TEST_F(LibraryTest, RefreshFollowsAddedRewrittenAndDeletedFiles)
{
    Wind("a.grb");
    WindLibrary wind;
    ASSERT_TRUE(InitWinds(wind));
    wind.entries[0].Intensity = 70;
    wind.SaveCatalog();

    // Written earlier than recorded, or within the same second: known, not scanned again.
    Touch("a.grb", -3600);
    wind.Refresh(90);
    ASSERT_EQ(wind.entries.size(), 1u);
    EXPECT_EQ(wind.entries[0].Intensity, 70);
    EXPECT_TRUE(wind.entries[0].Selected);

    // Rewritten a minute after its recorded time: scanned again, replaced in place.
    Touch("a.grb", 3600 + 60);
    Wind("b.grb");
    wind.Refresh(90);
    EXPECT_EQ(Names(wind.entries), (std::vector<std::string>{"a.grb", "b.grb"}));
    EXPECT_EQ(wind.entries[0].Intensity, 90);
    EXPECT_FALSE(wind.entries[0].Selected || wind.entries[0].Displayed || wind.entries[0].Loaded);
    EXPECT_EQ(wind.entries[1].Intensity, 90);

    // Deleted: gone from the catalogue that the next rescan writes.
    wind.SaveCatalog();
    std::filesystem::remove(gribs() / "a.grb");
    wind.Rescan(100);
    EXPECT_EQ(Names(wind.entries), std::vector<std::string>{"b.grb"});
    EXPECT_EQ(Names(LoadGribCatalog(winds(), GribCatalogKind::Winds)), std::vector<std::string>{"b.grb"});
    ExpectPaired(wind);
    EXPECT_TRUE(wind.entries[0].Loaded);
}

TEST_F(LibraryTest, RepeatedNamesInHandWrittenCatalogues)
{
    Wind("a.grb");
    Waves("w1.grb2");
    Waves("w2.grb2");
    GribEntry a;
    a.Name = "a.grb";
    a.Intensity = 55;
    GribEntry b = a;
    b.Intensity = 66;
    ASSERT_TRUE(SaveGribCatalog(winds(), {a, b}, GribCatalogKind::Winds));
    WindLibrary wind;
    InitWinds(wind);
    // The file is rescanned (its date is not the recorded one) and the first
    // entry replaced; the second stays a copy of the first.
    ASSERT_EQ(Names(wind.entries), (std::vector<std::string>{"a.grb", "a.grb"}));
    EXPECT_EQ(wind.entries[1].Intensity, 55);
    ExpectPaired(wind);

    GribEntry w1, w2;
    w1.Name = "w1.grb2";
    w2.Name = "w2.grb2";
    w2.Intensity = 40;
    ASSERT_TRUE(SaveGribCatalog(waves(), {w2, w1, w2}, GribCatalogKind::Waves));
    WaveLibrary wave;
    wave.Init(gribs(), waves(), 100);
    EXPECT_EQ(Names(wave.entries), (std::vector<std::string>{"w1.grb2", "w2.grb2"}));
    ExpectPaired(wave);
}

// Names that are not bare file names never reach the file system: a
// catalogue naming a file outside the folder cannot have it deleted.
TEST_F(LibraryTest, ANameOutsideTheFolderIsDropped)
{
    Wind("a.grb");
    ASSERT_TRUE(MakeWindFile(dir_, "victim.grb", 2));
    GribEntry outside;
    outside.Name = "../victim.grb";
    GribEntry inside;
    inside.Name = "a.grb";
    ASSERT_TRUE(SaveGribCatalog(winds(), {outside, inside}, GribCatalogKind::Winds));
    WindLibrary wind;
    InitWinds(wind);
    EXPECT_EQ(Names(wind.entries), std::vector<std::string>{"a.grb"});
    wind.DeleteEntry(0);
    EXPECT_TRUE(wind.entries.empty());
    EXPECT_TRUE(std::filesystem::exists(dir_.path() / "victim.grb"));
    EXPECT_FALSE(std::filesystem::exists(gribs() / "a.grb"));
}

// A file name beyond single bytes, as long as the file system allows, is
// registered, loaded and written back whole.
TEST_F(LibraryTest, UnicodeAndLongFileNamesStayWhole)
{
    const std::string name = "pr\xC3\xA9vision \xE2\x98\x82 " + std::string(230, 'n') + ".grb2";
    Wind("plain.grb2");
    std::filesystem::rename(gribs() / "plain.grb2", gribs() / name);
    WindLibrary wind;
    ASSERT_TRUE(InitWinds(wind));
    ASSERT_EQ(Names(wind.entries), std::vector<std::string>{name});
    EXPECT_TRUE(wind.entries[0].Loaded);
    EXPECT_EQ(Names(LoadGribCatalog(winds(), GribCatalogKind::Winds)), std::vector<std::string>{name});
    wind.Refresh(100);  // known by its whole name: not registered twice
    EXPECT_EQ(wind.entries.size(), 1u);
}

TEST_F(LibraryTest, AddingWithLoadPlacesTheFileByDateAndMakesItActive)
{
    Wind("mid.grb", 20240305);
    WindLibrary wind;
    ASSERT_TRUE(InitWinds(wind));
    Wind("old.grb", 20240301);
    ASSERT_TRUE(wind.AddFile(gribs() / "old.grb", true));
    EXPECT_EQ(Names(wind.entries), (std::vector<std::string>{"mid.grb", "old.grb"}));  // older than every entry: last
    EXPECT_EQ(wind.activeIndex, 1);
    Wind("new.grb", 20240309);
    ASSERT_TRUE(wind.AddFile(gribs() / "new.grb", true));
    EXPECT_EQ(Names(wind.entries), (std::vector<std::string>{"new.grb", "mid.grb", "old.grb"}));
    EXPECT_EQ(wind.activeIndex, 0);
    Wind("same.grb", 20240305);  // a date already there: after it
    ASSERT_TRUE(wind.AddFile(gribs() / "same.grb", true));
    EXPECT_EQ(Names(wind.entries), (std::vector<std::string>{"new.grb", "mid.grb", "same.grb", "old.grb"}));
    ExpectPaired(wind);
    EXPECT_EQ(wind.dataObjects[2]->intensityFactor, 1.0);
    for (size_t i = 0; i < wind.entries.size(); ++i)
        EXPECT_EQ(wind.entries[i].Displayed, i == 2) << i;

    // A registered name: replaced in place and made active.
    wind.entries[0].Intensity = 30;
    ASSERT_TRUE(wind.AddFile(gribs() / "new.grb", true));
    EXPECT_EQ(wind.entries.size(), 4u);
    EXPECT_EQ(wind.activeIndex, 0);
    EXPECT_EQ(wind.entries[0].Intensity, 100);
    EXPECT_TRUE(wind.entries[0].Loaded && wind.entries[0].Selected && wind.entries[0].Displayed);
    ExpectPaired(wind);

    // A file of the other kind is refused and changes nothing.
    Waves("waves.grb2");
    EXPECT_FALSE(wind.AddFile(gribs() / "waves.grb2", true));
    EXPECT_EQ(wind.entries.size(), 4u);
}

TEST_F(LibraryTest, DeletingAndLoadingEntries)
{
    for (const char* name : {"e0.grb", "e1.grb", "e2.grb", "e3.grb"})
        Wind(name);
    WindLibrary wind;
    ASSERT_TRUE(InitWinds(wind));
    ASSERT_EQ(wind.entries.size(), 4u);
    ASSERT_TRUE(wind.LoadEntry(3));
    ASSERT_TRUE(wind.LoadEntry(1));
    ASSERT_TRUE(wind.LoadEntry(0));
    wind.entries[0].Selected = false;
    wind.ClearDisplayed();
    ASSERT_TRUE(wind.LoadEntry(2));
    // Deleting the active entry: the last one selected and loaded becomes
    // active, and each such entry is marked displayed.
    wind.DeleteEntry(2);
    EXPECT_EQ(Names(wind.entries), (std::vector<std::string>{"e0.grb", "e1.grb", "e3.grb"}));
    EXPECT_EQ(wind.activeIndex, 2);
    EXPECT_TRUE(wind.entries[1].Displayed && wind.entries[2].Displayed);
    EXPECT_FALSE(wind.entries[0].Displayed);
    EXPECT_FALSE(std::filesystem::exists(gribs() / "e2.grb"));
    EXPECT_EQ(Names(LoadGribCatalog(winds(), GribCatalogKind::Winds)), Names(wind.entries));
    // Deleting an entry before the active one keeps the same file active.
    wind.DeleteEntry(0);
    EXPECT_EQ(wind.entries[size_t(wind.activeIndex)].Name, "e3.grb");
    ExpectPaired(wind);
    // A file that cannot be deleted keeps its entry.
    std::filesystem::remove(gribs() / "e1.grb");
    wind.DeleteEntry(0);
    EXPECT_EQ(wind.entries.size(), 2u);
    wind.DeleteEntry(-1);
    wind.DeleteEntry(9);
    EXPECT_EQ(wind.entries.size(), 2u);

    // Loading an entry already loaded does not apply its intensity again.
    wind.entries[1].Intensity = 50;
    ASSERT_TRUE(wind.LoadEntry(1));
    EXPECT_EQ(wind.dataObjects[1]->intensityFactor, 1.0);
    EXPECT_FALSE(wind.LoadEntry(2));
    EXPECT_FALSE(wind.LoadEntry(-1));
}

TEST_F(LibraryTest, SortsAndMovesKeepEachDataObjectWithItsEntry)
{
    for (const char* name : {"a.grb", "b.grb", "c.grb", "d.grb"})
        Wind(name);
    WindLibrary wind;
    ASSERT_TRUE(InitWinds(wind));
    // Marks that only the objects carry, and one name twice.
    for (size_t i = 0; i < 4; ++i)
        wind.dataObjects[i]->secondFactor = double(i);
    wind.entries[3].Name = wind.entries[1].Name;
    const auto marks = [&] {
        std::vector<int> m;
        for (const auto& slot : wind.dataObjects)
            m.push_back(int(slot->secondFactor));
        return m;
    };
    const double day = 16436;
    const double refs[] = {day, day + 1, day, day + 1};
    const double dx[] = {0.5, 0.5, 0.25, 0.25};
    for (size_t i = 0; i < 4; ++i) {
        wind.entries[i].Ref_date.SetDayCount(refs[i]);
        wind.entries[i].Dx = dx[i];
        wind.entries[i].DateCreation = 100 - double(i);
    }
    wind.SortByDate();  // the later reference first, then the finer grid
    EXPECT_EQ(marks(), (std::vector<int>{3, 1, 2, 0}));
    wind.SortByFileDate();
    EXPECT_EQ(marks(), (std::vector<int>{0, 1, 2, 3}));
    const std::vector<std::string> names = Names(wind.entries);

    struct Move {
        int n, code, activeBefore;
        std::vector<int> marks;
        int activeAfter;
    };
    const Move moves[] = {
        {2, 0, 2, {2, 0, 1, 3}, 0},   // the active entry to the top
        {3, 0, 2, {3, 0, 1, 2}, 2},   // another to the top: the index stays
        {2, 1, 2, {0, 2, 1, 3}, 1},
        {0, 1, 0, {0, 1, 2, 3}, 0},   // the first up: nothing moves
        {1, 2, 1, {0, 2, 1, 3}, 2},
        {3, 2, 3, {0, 1, 2, 3}, 3},   // the last down: nothing moves
        {0, 3, 0, {1, 2, 3, 0}, 3},
        {1, 7, 1, {0, 1, 2, 3}, 1},   // no such code
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(std::to_string(m.n) + " code " + std::to_string(m.code));
        wind.SortByFileDate();
        wind.activeIndex = m.activeBefore;
        std::filesystem::remove(winds());
        wind.MoveEntry(m.n, m.code);
        EXPECT_EQ(marks(), m.marks);
        EXPECT_EQ(wind.activeIndex, m.activeAfter);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(wind.entries[i].Name, names[size_t(m.marks[i])]);
        EXPECT_TRUE(std::filesystem::exists(winds()));  // written in every case
    }
    std::filesystem::remove(winds());
    wind.MoveEntry(4, 0);
    EXPECT_FALSE(std::filesystem::exists(winds()));

    Waves("w1.grb2");
    Waves("w2.grb2");
    WaveLibrary wave;
    ASSERT_TRUE(wave.Init(gribs(), waves(), 100));
    std::filesystem::remove(waves());
    wave.MoveEntry(1, 0);
    EXPECT_EQ(Names(wave.entries), (std::vector<std::string>{"w2.grb2", "w1.grb2"}));
    ExpectPaired(wave);
    EXPECT_FALSE(std::filesystem::exists(waves()));  // the wave list saves itself
}

TEST_F(LibraryTest, FlagsAndLabelBoxes)
{
    Wind("a.grb");
    Wind("b.grb");
    WindLibrary wind;
    ASSERT_TRUE(InitWinds(wind));
    wind.SelectAll();
    EXPECT_TRUE(wind.entries[0].Selected && wind.entries[1].Selected);
    wind.SelectDisplayed();
    EXPECT_TRUE(wind.entries[0].Selected);
    EXPECT_FALSE(wind.entries[1].Selected);
    wind.ClearDisplayed();
    EXPECT_FALSE(wind.entries[0].Displayed || wind.entries[1].Displayed);

    wind.entries[0].LabelBox1 = {10, 20, 30, 40};
    wind.entries[1].LabelBox1 = {10, 20, 30, 40};
    wind.entries[1].LabelBox2 = {40, 20, 60, 40};
    struct Hit { int x, y, first, second; };
    const Hit hits[] = {{20, 30, 0, -1}, {10, 30, -1, -1}, {30, 30, -1, -1}, {20, 20, -1, -1},
                        {20, 40, -1, -1}, {50, 30, -1, 1},  {60, 30, -1, -1}};
    for (const Hit& h : hits) {
        EXPECT_EQ(wind.HitTestEntryRect(h.x, h.y), h.first) << h.x << "," << h.y;
        EXPECT_EQ(wind.HitTestEntryRect2(h.x, h.y), h.second) << h.x << "," << h.y;
    }
}

TEST_F(LibraryTest, LagsAndTheSweepsTimeShift)
{
    Wind("a.grb");
    Wind("b.grb");
    WindLibrary wind;
    ASSERT_TRUE(InitWinds(wind));
    ASSERT_TRUE(wind.LoadEntry(1));
    const double first = wind.dataObjects[0]->firstStepTime;
    wind.SetLag(0, 2);
    EXPECT_EQ(wind.entries[0].Lag, 2);
    EXPECT_NEAR(wind.dataObjects[0]->firstStepTime, first - 2.0 / 24, 1e-9);
    EXPECT_EQ(LoadGribCatalog(winds(), GribCatalogKind::Winds)[0].Lag, 2);

    // A sweep over three shifts ends where it started.
    for (int hours : {-3, 0, 3})
        wind.SetTimeShift(hours);
    EXPECT_EQ(wind.dataObjects[0]->timeShift, 3);
    EXPECT_EQ(wind.dataObjects[1]->timeShift, 3);
    wind.RestoreTimeShift();
    EXPECT_EQ(wind.dataObjects[0]->timeShift, 2);
    EXPECT_EQ(wind.dataObjects[1]->timeShift, 0);
    EXPECT_NEAR(wind.dataObjects[0]->firstStepTime, first - 2.0 / 24, 1e-9);
    EXPECT_EQ(wind.entries[0].Lag, 2);  // the sweep leaves the lags alone
    // A single shift is undone as the file's own restore does it.
    wind.SetTimeShift(5);
    wind.RestoreTimeShift();
    EXPECT_EQ(wind.dataObjects[0]->timeShift, 2);

    // Wave lags are hours too.
    Waves("w.grb2");
    WaveLibrary wave;
    ASSERT_TRUE(wave.Init(gribs(), waves(), 100));
    const double waveFirst = wave.dataObjects[0]->firstStepTime;
    wave.SetLag(0, 2);
    EXPECT_EQ(wave.entries[0].Lag, 2);
    EXPECT_NEAR(wave.dataObjects[0]->firstStepTime, waveFirst - 2.0 / 24, 1e-9);
    wave.SetLag(5, 2);  // no such entry
    wave.SetIntensity(0, 120);
    EXPECT_EQ(wave.entries[0].Intensity, 120);
    EXPECT_EQ(wave.dataObjects[0]->intensityFactor, 1.0);  // until the next load
}

// The playback and animation threads may load the active file while the
// user-interface thread asks the library.
TEST_F(LibraryTest, ALoadOnAnotherThreadNeverMeetsAQuery)
{
    Wind("a.grb");
    WindLibrary wind;
    ASSERT_TRUE(InitWinds(wind));
    RoutingConfig settings;
    std::atomic<bool> done{false};
    std::thread loader([&] {
        for (int i = 0; i < 40; ++i) {
            {
                std::lock_guard<LibraryMutex> lock(wind.Mutex());
                wind.entries[0].Loaded = false;
            }
            wind.EnsureActiveLoaded();
        }
        done = true;
    });
    const double time = wind.entries[0].First_date.dayCount + 0.1;
    int answered = 0, asked = 0;
    while (!done) {
        WeatherSample s;
        const int from = wind.WeatherAt(10.0f, 30.0f, time, settings, s);
        EXPECT_TRUE(from == 0 || from == -2);
        if (from == 0) {
            ++answered;
            EXPECT_NEAR(s.windSpeed, 10.0 * kMsToKnots, 1e-3);
        }
        ++asked;
    }
    loader.join();
    EXPECT_GT(answered, 0);
    EXPECT_GT(asked, answered / 2);
}

// The library's lock: taken again by its holder, refused to another thread
// until the holder has given back every taking.
TEST(LibraryMutex, RecursiveForItsHolderExclusiveForOthers)
{
    LibraryMutex m;
    const auto otherTakes = [&m] {
        bool taken = false;
        std::thread([&] {
            taken = m.try_lock();
            if (taken)
                m.unlock();
        }).join();
        return taken;
    };
    m.lock();
    EXPECT_TRUE(m.try_lock());
    m.lock();
    EXPECT_FALSE(otherTakes());
    m.unlock();
    m.unlock();
    EXPECT_FALSE(otherTakes());
    m.unlock();
    EXPECT_TRUE(otherTakes());

    // Two threads adding under it lose no step.
    long count = 0;
    const auto add = [&] {
        for (int i = 0; i < 20000; ++i) {
            std::lock_guard outer(m);
            std::lock_guard inner(m);
            ++count;
        }
    };
    std::thread a(add), b(add);
    a.join();
    b.join();
    EXPECT_EQ(count, 40000);
}
