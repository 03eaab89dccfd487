#pragma once
// The common head of the meteorological and wave libraries: a catalogue of
// GribEntry records kept in its XML file, and one data object per entry
// (WindGrib or WaveGrib) that holds the file once it is loaded.
//
// Data object i belongs to entry i: every operation that inserts, removes
// or reorders entries does the same to the data objects, reorders by one
// permutation (GribCatalogOrder.h). Files load lazily: at start-up only the
// active entry.
//
// Threads: the libraries are used on the user-interface thread, except that
// the playback and animation threads call EnsureActiveLoaded, which may
// load a file. Every public operation takes the library's mutex; code that
// walks entries or data objects itself while such a thread runs takes
// Mutex() too.

#include "weather/GribCatalog.h"
#include "weather/GribCatalogOrder.h"
#include "weather/GribEntry.h"
#include "weather/LibraryMutex.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// A data object with what the library remembers of it.
template <class Data>
struct GribDataSlot {
    GribDataSlot() = default;
    explicit GribDataSlot(std::unique_ptr<Data> data) : object(std::move(data)) {}

    std::unique_ptr<Data> object;
    // The historical selection failed to load the file; it tries again only
    // once the catalogue has seen the file change (another DateCreation).
    bool loadFailed = false;
    double failedDateCreation = 0;
    // The time shift before the first of a sweep's shifts.
    std::optional<int> shiftBeforeSweep;

    Data* operator->() const { return object.get(); }
    Data& operator*() const { return *object; }
};

template <class Data>
class GribLibrary {
public:
    GribLibrary() = default;
    virtual ~GribLibrary() = default;
    GribLibrary(const GribLibrary&) = delete;
    GribLibrary& operator=(const GribLibrary&) = delete;

    std::vector<GribEntry> entries;  // in catalogue order
    int activeIndex = 0;             // the entry the layers draw
    std::vector<GribDataSlot<Data>> dataObjects;
    std::filesystem::path folder;       // the GRIB folder; a file is folder / Name
    std::filesystem::path catalogPath;  // Config/Winds.xml or Config/Waves.xml

    LibraryMutex& Mutex() const { return mutex_; }

    // The candidate files of a folder: every file but Thumbs.db and, unless
    // atlasNames is false, the eight current atlas names, sorted as Windows
    // lists them; files of 0 bytes are deleted and left out.
    static void ScanFolder(const std::filesystem::path& folder, std::vector<std::string>& names,
                           bool skipAtlasNames = true);

    // The catalogue from its file, entries of vanished files dropped, new and
    // changed files of the folder registered (with the default intensity).
    // The data objects are not touched and the catalogue is not written.
    void Refresh(int defaultIntensity);
    // Registers one file (its name inside the folder). With load, the file
    // is loaded, placed by date and made active. False when the header scan
    // or the load refuses it; nothing changes then.
    bool AddFile(const std::filesystem::path& file, bool load);
    // Deletes the file and its entry; nothing when the file cannot be deleted.
    void DeleteEntry(int n);
    // Makes entry n active, loading it when needed; false when it cannot.
    bool LoadEntry(int n);
    bool EnsureActiveLoaded();
    // The active entry's data object, loaded first when needed; null when
    // it cannot be. The caller holds Mutex() while it uses the object.
    Data* ActiveData()
    {
        std::lock_guard<LibraryMutex> lock(mutex_);
        if (!EnsureActiveLoaded() || size_t(activeIndex) >= dataObjects.size())
            return nullptr;
        return dataObjects[size_t(activeIndex)].object.get();
    }
    // Why entry n's file could not be loaded, as its reader said; empty
    // when it loads or its reader gives no reason.
    std::string LoadFailure(int n) const
    {
        std::lock_guard<LibraryMutex> lock(mutex_);
        if (n < 0 || size_t(n) >= dataObjects.size() || !dataObjects[size_t(n)].object)
            return {};
        if constexpr (requires(const Data& d) { d.LastError(); })
            return dataObjects[size_t(n)]->LastError();
        return {};
    }
    // Loads the selected entries that are not loaded (before a routing run).
    void LoadSelected();
    // Refresh, sort by date, fresh data objects, the active entry loaded.
    void Rescan(int defaultIntensity);

    void SaveCatalog() const;
    virtual void LoadCatalog();

    // List operations.
    virtual void SortByDate() = 0;
    void SortByFileDate();
    // Code 0 to the top, 1 up, 2 down, 3 to the end; the active index
    // follows the moved entry only.
    void MoveEntry(int n, int code);
    void SelectAll();
    void SelectDisplayed();  // Selected = Displayed
    void ClearDisplayed();
    int HitTestEntryRect(int x, int y) const;
    int HitTestEntryRect2(int x, int y) const;

protected:
    // Start-up: Refresh, the first displayed entry active, a data object per
    // entry, the catalogue written; the result of loading the active entry.
    bool InitLibrary(const std::filesystem::path& gribFolder, const std::filesystem::path& catalog,
                     int defaultIntensity);

    virtual bool Scan(GribEntry& entry) = 0;
    virtual std::unique_ptr<Data> NewDataObject(const GribEntry& entry) const = 0;
    // Step 3 of Refresh: the entries kept from the catalogue.
    virtual void KeepCatalogEntries() = 0;
    virtual double IntensityFactor(int percent) const = 0;
    virtual GribCatalogKind Kind() const = 0;
    virtual bool SavesAfterMove() const = 0;
    // Whether the folder scan leaves out the current atlas names.
    virtual bool SkipsAtlasNames() const { return true; }
    // Gives a data object the intensity factor of its entry.
    virtual void SetDataIntensity(Data& data, double factor)
    {
        if constexpr (requires { data.intensityFactor = factor; })
            data.intensityFactor = factor;
    }
    // KeepCatalogEntries of the wave and current libraries: one entry per
    // name, the first of each, in byte order of the names.
    void KeepOneEntryPerName();

    // The first entry in catalogue order that is selected and loaded and
    // whose data object answers, or -1.
    template <class Ask>
    int FirstAnswering(Ask ask) const
    {
        const size_t count = std::min(entries.size(), dataObjects.size());
        for (size_t i = 0; i < count; ++i) {
            if (entries[i].Selected && entries[i].Loaded && ask(*dataObjects[i]))
                return int(i);
        }
        return -1;
    }
    // The active entry when it is selected and loaded and answers, or -1.
    template <class Ask>
    int ActiveAnswering(Ask ask) const
    {
        const int n = activeIndex;
        if (n < 0 || size_t(n) >= entries.size() || size_t(n) >= dataObjects.size())
            return -1;
        const GribEntry& e = entries[size_t(n)];
        return e.Selected && e.Loaded && ask(*dataObjects[size_t(n)]) ? n : -1;
    }
    void Sort(int (*compare)(const GribEntry&, const GribEntry&));
    // Entries by the permutation; the data objects too when they are as many.
    void Reorder(const CatalogOrder& order);
    // Index of the entry the file was registered as, or -1.
    int Register(const std::filesystem::path& file, bool load);
    void NewDataObjects();
    void MakeDisplayed(int n);
    int FirstNamed(const std::string& name) const;
    bool LoadObject(size_t n);

    mutable LibraryMutex mutex_;
};
