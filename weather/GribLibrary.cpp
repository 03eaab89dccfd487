/*
 * Keeps a list of GRIB files and their data objects in step with a folder and a catalogue file.
 * Refresh rebuilds the entries from the catalogue and registers new or changed files. InitLibrary
 * and Rescan then make fresh data objects and load the active entry, and LoadEntry loads another
 * on demand. Entries and data objects are paired by index, so code that inserts, erases or
 * reorders must treat both lists alike. Operations call one another with the mutex already held,
 * so LibraryMutex has to let its owning thread lock it again.
 */
#include "weather/GribLibrary.h"

#include "core/FileNames.h"
#include "core/FileUtilities.h"
#include "weather/CurrentSource.h"
#include "weather/WaveGrib.h"
#include "weather/WindGrib.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <system_error>

namespace {

using Guard = std::lock_guard<LibraryMutex>;

// Files of the current atlases, which only the current library registers.
constexpr const char* kAtlasFiles[] = {"Baltic.grb",  "Biscay.grb", "Bretagne.grb", "Gibraltar.grb",
                                       "Global.grb",  "Manche.grb", "Med.grb",      "StGeorgesChannel.grb"};

// A file whose last-write time is at most this much (days) past the
// recorded one is known: no scan.
constexpr double kSameFileTime = 1e-5;

}  // namespace

// Appends to names without clearing it.
template <class Data>
void GribLibrary<Data>::ScanFolder(const std::filesystem::path& folder, std::vector<std::string>& names,
                                   bool skipAtlasNames)
{
    std::vector<std::string> listed;
    ListFilesNarrow(folder / "*", listed);
    for (const std::string& name : listed) {
        const bool atlas = skipAtlasNames && std::any_of(std::begin(kAtlasFiles), std::end(kAtlasFiles),
                                       [&](const char* a) { return name == a; });
        // The atlas test comes first, so with skipAtlasNames an empty atlas file is skipped, not
        // deleted.
        if (atlas || DeleteIfEmpty(folder / name))
            continue;
        names.push_back(name);
    }
}

template <class Data>
int GribLibrary<Data>::FirstNamed(const std::string& name) const
{
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].Name == name)
            return int(i);
    }
    return -1;
}

template <class Data>
void GribLibrary<Data>::SaveCatalog() const
{
    Guard lock(mutex_);
    if (!catalogPath.empty())  // a library that was never set up has no file
        SaveGribCatalog(catalogPath, entries, Kind());
}

template <class Data>
void GribLibrary<Data>::LoadCatalog()
{
    Guard lock(mutex_);
    entries = LoadGribCatalog(catalogPath, Kind());
}

// Replaces the entries in memory, and may change their number. The data objects no longer match by
// index afterwards, so callers go on to NewDataObjects before they load anything.
template <class Data>
void GribLibrary<Data>::Refresh(int defaultIntensity)
{
    Guard lock(mutex_);
    LoadCatalog();
    std::erase_if(entries, [&](const GribEntry& e) { return !FileExists(folder / e.Name); });
    KeepCatalogEntries();

    std::vector<std::string> names;
    ScanFolder(folder, names, SkipsAtlasNames());
    for (const std::string& name : names) {
        const int known = FirstNamed(name);
        double written = 0;
        // The limit of 1e-5 days is 0.864 s: a file written 0.5 s after the recorded time is
        // known, one written 2 s after it is scanned again. A file whose time cannot be read is
        // scanned too.
        if (known >= 0 && GetFileDateTime(folder / name, written) &&
            written - entries[size_t(known)].DateCreation < kSameFileTime)
            continue;
        // The result of Register is used here and not known, because a new file has no index yet
        // and an unpacked one changes its name. When a changed file is refused, its old entry
        // stays with the old date, so a later Refresh can try it again.
        const int registered = Register(folder / name, false);
        if (registered >= 0)
            entries[size_t(registered)].Intensity = defaultIntensity;
    }
}

template <class Data>
bool GribLibrary<Data>::AddFile(const std::filesystem::path& file, bool load)
{
    Guard lock(mutex_);
    return Register(file, load) >= 0;
}

// Scans a file and either replaces the entry of the same name or adds one. Without load a new
// entry goes to the end and the data objects are left alone. With load the object is filled before
// either list is touched, so a failed load leaves both as they were.
template <class Data>
int GribLibrary<Data>::Register(const std::filesystem::path& file, bool load)
{
    GribEntry entry;
    // Only the last part of the path is kept; loading reads that name from the library's folder,
    // whatever directory was passed.
    entry.Name = file.filename().string();
    if (!IsBareFileName(entry.Name))
        return -1;
    entry.Path = GribEntryLabel(entry.Name);
    if (!Scan(entry))
        return -1;
    // The scan's calendar fields stand; their day counts are made again from them.
    const auto replaceWith = [&entry](GribEntry& old) {
        old = entry;
        old.First_date.UpdateDayCount();
        old.Last_date.UpdateDayCount();
    };
    // Looked up after the scan, since unpacking a download changes entry.Name.
    int at = FirstNamed(entry.Name);
    if (!load) {
        if (at >= 0) {
            replaceWith(entries[size_t(at)]);
            return at;
        }
        entries.push_back(entry);
        return int(entries.size()) - 1;
    }

    std::unique_ptr<Data> object = NewDataObject(entry);
    if (!object->Load((folder / entry.Name).string()))
        return -1;
    SetDataIntensity(*object, 1.0);
    // Every entry has its data object before one is placed among them.
    while (dataObjects.size() < entries.size())
        dataObjects.emplace_back(NewDataObject(entries[dataObjects.size()]));
    // Drops slots beyond the last entry, so that index i means the same in both lists before the
    // insertion.
    dataObjects.resize(entries.size());
    if (at >= 0) {
        replaceWith(entries[size_t(at)]);
        dataObjects[size_t(at)] = GribDataSlot<Data>(std::move(object));
    } else {
        // Before the first entry of an earlier first date: newest first.
        size_t place = 0;
        // Equal dates are passed over: with day counts 100, 90, 80 and a new 90, the place is 2,
        // behind the 90 already there.
        while (place < entries.size() && !(entries[place].First_date.dayCount < entry.First_date.dayCount))
            ++place;
        entries.insert(entries.begin() + long(place), entry);
        dataObjects.insert(dataObjects.begin() + long(place), GribDataSlot<Data>(std::move(object)));
        at = FirstNamed(entry.Name);
    }
    activeIndex = at;
    entries[size_t(at)].Selected = true;
    entries[size_t(at)].Loaded = true;
    MakeDisplayed(at);
    return at;
}

template <class Data>
void GribLibrary<Data>::MakeDisplayed(int n)
{
    for (GribEntry& e : entries)
        e.Displayed = false;
    entries[size_t(n)].Displayed = true;
}

template <class Data>
void GribLibrary<Data>::DeleteEntry(int n)
{
    Guard lock(mutex_);
    if (n < 0 || size_t(n) >= entries.size())
        return;
    const std::filesystem::path file = folder / entries[size_t(n)].Name;
    std::error_code ec;
    // The directory test is needed because remove also deletes an empty directory. remove returns
    // false for a file that is already gone as well; its entry then stays until a Refresh drops
    // it.
    if (std::filesystem::is_directory(file, ec) || !std::filesystem::remove(file, ec))
        return;
    entries.erase(entries.begin() + n);
    if (size_t(n) < dataObjects.size())
        dataObjects.erase(dataObjects.begin() + n);
    // The entries behind n have moved up by one: with entry 3 active, deleting entry 1 makes it 2.
    // Deleting behind the active entry leaves the index as it is.
    if (n < activeIndex) {
        --activeIndex;
    } else if (n == activeIndex) {
        // The last entry in use becomes active; each one in use is shown.
        activeIndex = 0;
        // There is no break, so the highest index in use wins. With none in use the index stays 0,
        // even for an empty list; users of activeIndex therefore check its range.
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].Selected && entries[i].Loaded) {
                activeIndex = int(i);
                entries[i].Displayed = true;
            }
        }
    }
    SaveCatalog();
}

template <class Data>
bool GribLibrary<Data>::LoadObject(size_t n)
{
    return dataObjects[n]->Load((folder / entries[n].Name).string());
}

template <class Data>
bool GribLibrary<Data>::LoadEntry(int n)
{
    Guard lock(mutex_);
    if (n < 0 || size_t(n) >= entries.size())
        return false;
    GribEntry& entry = entries[size_t(n)];
    // A loaded entry is only made active: its file is not read again and its intensity is not set
    // again. A failed load returns before the active index or a flag changes.
    if (!entry.Loaded) {
        if (size_t(n) >= dataObjects.size() || !LoadObject(size_t(n)))
            return false;
        SetDataIntensity(*dataObjects[size_t(n)], IntensityFactor(entry.Intensity));
    }
    activeIndex = n;
    entry.Selected = true;
    entry.Loaded = true;
    MakeDisplayed(n);
    return true;
}

template <class Data>
bool GribLibrary<Data>::EnsureActiveLoaded()
{
    Guard lock(mutex_);
    if (activeIndex < 0 || size_t(activeIndex) >= dataObjects.size() || size_t(activeIndex) >= entries.size())
        return false;
    return entries[size_t(activeIndex)].Loaded || LoadEntry(activeIndex);
}

template <class Data>
void GribLibrary<Data>::LoadSelected()
{
    Guard lock(mutex_);
    // Neither the active index nor the Displayed flags change. A file that fails keeps Loaded
    // false, so the next call tries it again.
    for (size_t i = 0; i < dataObjects.size() && i < entries.size(); ++i) {
        if (entries[i].Selected && !entries[i].Loaded)
            entries[i].Loaded = LoadObject(i);
    }
}

template <class Data>
void GribLibrary<Data>::NewDataObjects()
{
    // Data held by the earlier objects is released here.
    dataObjects.clear();
    for (const GribEntry& e : entries)
        dataObjects.emplace_back(NewDataObject(e));
}

template <class Data>
bool GribLibrary<Data>::InitLibrary(const std::filesystem::path& gribFolder, const std::filesystem::path& catalog,
                                    int defaultIntensity)
{
    Guard lock(mutex_);
    folder = gribFolder;
    catalogPath = catalog;
    Refresh(defaultIntensity);
    // Without a displayed entry the first is taken. For an empty catalogue that index is out of
    // range, and LoadEntry answers false.
    const auto shown = std::find_if(entries.begin(), entries.end(), [](const GribEntry& e) { return e.Displayed; });
    activeIndex = shown == entries.end() ? 0 : int(shown - entries.begin());
    NewDataObjects();
    SaveCatalog();
    return LoadEntry(activeIndex);
}

template <class Data>
void GribLibrary<Data>::Rescan(int defaultIntensity)
{
    Guard lock(mutex_);
    Refresh(defaultIntensity);
    SortByDate();
    // Searched after the sort, since sorting moves the entries and an index found earlier would
    // point at another one.
    const auto shown = std::find_if(entries.begin(), entries.end(), [](const GribEntry& e) { return e.Displayed; });
    activeIndex = shown == entries.end() ? 0 : int(shown - entries.begin());
    NewDataObjects();
    LoadEntry(activeIndex);
    SaveCatalog();
}

template <class Data>
void GribLibrary<Data>::Reorder(const CatalogOrder& order)
{
    // An order made for another number of entries is ignored. After a Refresh the two lists can
    // differ in length; then only the entries move and the data objects wait to be rebuilt.
    if (order.size() != entries.size())
        return;
    if (dataObjects.size() == entries.size())
        ApplyOrder(dataObjects, order);
    ApplyOrder(entries, order);
}

template <class Data>
void GribLibrary<Data>::Sort(int (*compare)(const GribEntry&, const GribEntry&))
{
    Guard lock(mutex_);
    Reorder(SortOrder(entries, compare));
}

template <class Data>
void GribLibrary<Data>::SortByFileDate()
{
    Sort(CompareByFileDate);
}

template <class Data>
void GribLibrary<Data>::MoveEntry(int n, int code)
{
    Guard lock(mutex_);
    if (n < 0 || size_t(n) >= entries.size())
        return;
    const CatalogOrder order = MoveOrder(entries.size(), n, code);
    // An empty order means that nothing moves.
    if (!order.empty()) {
        Reorder(order);
        if (n == activeIndex)
            activeIndex = PlaceAfterOrder(order, n);
    }
    if (SavesAfterMove())
        SaveCatalog();
}

template <class Data>
void GribLibrary<Data>::SelectAll()
{
    Guard lock(mutex_);
    for (GribEntry& e : entries)
        e.Selected = true;
}

template <class Data>
void GribLibrary<Data>::SelectDisplayed()
{
    Guard lock(mutex_);
    for (GribEntry& e : entries)
        e.Selected = e.Displayed;
}

template <class Data>
void GribLibrary<Data>::ClearDisplayed()
{
    Guard lock(mutex_);
    for (GribEntry& e : entries)
        e.Displayed = false;
}

template <class Data>
int GribLibrary<Data>::HitTestEntryRect(int x, int y) const
{
    Guard lock(mutex_);
    // The leading :: is needed: the member of the same name would otherwise hide the free
    // function.
    return ::HitTestEntryRect(entries, x, y);
}

template <class Data>
int GribLibrary<Data>::HitTestEntryRect2(int x, int y) const
{
    Guard lock(mutex_);
    return ::HitTestEntryRect2(entries, x, y);
}

template <class Data>
void GribLibrary<Data>::KeepOneEntryPerName()
{
    // emplace leaves an existing key alone, so the first entry of a name wins: B, A, B becomes A
    // and the first B.
    std::map<std::string, GribEntry> byName;
    for (const GribEntry& e : entries)
        byName.emplace(e.Name, e);
    entries.clear();
    for (auto& [name, entry] : byName)
        entries.push_back(std::move(entry));
}

// The member templates are defined in this source file, so a library of another data type needs
// its own line here to link.
template class GribLibrary<WindGrib>;
template class GribLibrary<WaveGrib>;
template class GribLibrary<CurrentSource>;
