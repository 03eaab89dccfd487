/*
 * Keeps a list of current sources, atlases and GRIB files, and answers point queries and draw
 * calls from it. entries and dataObjects run in parallel, index for index, so whatever inserts or
 * reorders must treat both alike. Init comes first, since it sets the paths, the ports and the
 * atlases; Rescan later renews the GRIB part. A query shifts the time by the entry's lag and then
 * asks the source in the way its type needs. Methods holding the library mutex call others that
 * lock it, so the same thread must be able to lock it again.
 */
#include "weather/CurrentLibrary.h"

#include "core/LanguageTable.h"
#include "render/RenderContext.h"
#include "weather/CatalogZones.h"
#include "weather/GribHeaderScan.h"

#include <algorithm>

CurrentLibrary TheCurrentLibrary;

namespace {

using Guard = std::lock_guard<LibraryMutex>;

// An atlas entry as start-up builds it.
void FillAtlasEntry(GribEntry& e, CurrentSource& source, int type, int defaultIntensity)
{
    e.Type = type;
    // Marked loaded because the atlas source is complete once built; LoadSelected and
    // ShowActiveEntry then do not try to load it as a file.
    e.Loaded = true;
    // These dates bound the drawing: DrawnSource returns nothing for a shifted time outside them.
    e.First_date = DateTime(1, 1, 2017, 0, 0, 0, 0);
    e.Last_date = DateTime(1, 1, 2030, 0, 0, 0, 0);
    e.Duration.SetDayCount(e.Last_date.dayCount - e.First_date.dayCount);
    e.Intensity = defaultIntensity;
    source.GetBounds(e.Lon_1, e.Lat_1, e.Lon_2, e.Lat_2);
    source.GetGridSize(e.Nx, e.Ny, e.Dx, e.Dy);
    // The entry and the source each hold the intensity, so both are set here, as in SetIntensity.
    source.SetIntensity(defaultIntensity);
}

}  // namespace

bool CurrentLibrary::Scan(GribEntry& entry) { return ScanGribFile(entry, folder, GribScanKind::Current); }

std::unique_ptr<CurrentSource> CurrentLibrary::NewDataObject(const GribEntry&) const
{
    bool ok = false;
    return std::make_unique<CurrentSource>(folder, 4, PortMap, ok);
}

void CurrentLibrary::LoadCatalog()
{
    Guard lock(mutex_);
    GribLibrary<CurrentSource>::LoadCatalog();
    for (const GribEntry& e : entries) {
        // Rescan puts these two records back into the list, so the saved intensity and lag have to
        // be on them. Either name of an atlas leads to the same record.
        GribEntry* record = e.Name == "SHOM" || e.Name == "Corvane"           ? &MeshAtlasEntry
                            : e.Name == "Atlas-high" || e.Name == "Atlas-low" ? &GridAtlasEntry
                                                                              : nullptr;
        if (record) {
            record->Intensity = e.Intensity;
            record->Lag = e.Lag;
        }
    }
}

void CurrentLibrary::KeepCatalogEntries()
{
    // Atlas entries come back from the atlases, even when a file of the
    // GRIB folder bears an atlas's name.
    std::erase_if(entries, [](const GribEntry& e) { return e.Type >= 1 && e.Type <= 3; });
    KeepOneEntryPerName();
}

void CurrentLibrary::Refresh(int defaultIntensity)
{
    Guard lock(mutex_);
    // Read before the base refresh, so the saved settings can be laid over whatever it sets: a
    // file saved at 80 percent stays at 80 when the default is 100. Entries not in the catalogue
    // keep what the refresh gave them.
    const std::vector<GribEntry> listed = LoadGribCatalog(catalogPath, Kind());
    GribLibrary<CurrentSource>::Refresh(defaultIntensity);
    for (GribEntry& e : entries) {
        // The type is compared too, so an atlas line with the same name does not lend its settings
        // to a GRIB file.
        const auto was = std::find_if(listed.begin(), listed.end(),
                                      [&](const GribEntry& l) { return l.Type == 4 && l.Name == e.Name; });
        if (was == listed.end())
            continue;
        e.Selected = was->Selected;
        e.Displayed = was->Displayed;
        e.Intensity = was->Intensity;
        e.Lag = was->Lag;
    }
}

bool CurrentLibrary::IsAtlas(size_t n) const
{
    if (n >= dataObjects.size())
        return false;
    const CurrentSource* s = dataObjects[n].object.get();
    // The null test matters: an absent atlas is a null pointer and would otherwise equal an empty
    // slot.
    return s && (s == MeshAtlas || s == GridAtlas);
}

void CurrentLibrary::Init(const std::filesystem::path& gribFolder, const std::filesystem::path& catalog,
                          const std::filesystem::path& atlasFolder, const TideStationList& ports,
                          int defaultIntensity, int atlasType)
{
    Guard lock(mutex_);
    // A second start-up (another GRIB folder) starts from nothing.
    entries.clear();
    dataObjects.clear();
    // These point to sources owned by dataObjects, so they must be reset together with it.
    MeshAtlas = GridAtlas = nullptr;
    MeshAtlasEntry = GridAtlasEntry = GribEntry();

    folder = gribFolder;
    catalogPath = catalog;
    AtlasFolder = atlasFolder;
    atlasType_ = atlasType;
    Ports = ports;
    PortMap.clear();
    // Filled before the sources are built, since they are handed this map. If two stations share a
    // name, the later one wins.
    for (const TideStation& s : Ports.Stations)
        PortMap[s.Name] = s.Index;

    bool ok = false;
    // Type 2 is tried first and type 1 stands in when it fails; if both fail there is no mesh
    // atlas.
    auto mesh = std::make_unique<CurrentSource>(AtlasFolder, 2, PortMap, ok);
    if (!ok)
        mesh = std::make_unique<CurrentSource>(AtlasFolder, 1, PortMap, ok);
    if (!ok)
        mesh.reset();
    auto grid = std::make_unique<CurrentSource>(AtlasFolder, 3, PortMap, ok, atlasType);
    if (!ok)
        grid.reset();

    // The order matters: the entries are refreshed and sorted before their data objects are made,
    // so that both lists agree by index. The atlases go in front afterwards.
    Refresh(defaultIntensity);
    ApplyOrder(entries, SortOrder(entries, CompareGribEntryByDate));
    NewDataObjects();

    if (grid) {
        if (atlasType == 0 || atlasType == 1) {
            GridAtlasEntry.Name = atlasType == 1 ? "Atlas-high" : "Atlas-low";
            GridAtlasEntry.Path = LanguageTable.Wide(atlasType == 1 ? 1037 : 1036);
        }
        FillAtlasEntry(GridAtlasEntry, *grid, 3, defaultIntensity);
        // Taken before the unique_ptr is moved into its slot; the object itself stays where it is.
        GridAtlas = grid.get();
        entries.insert(entries.begin(), GridAtlasEntry);
        dataObjects.insert(dataObjects.begin(), GribDataSlot<CurrentSource>(std::move(grid)));
    }
    if (mesh) {
        const int type = mesh->GetType();
        MeshAtlasEntry.Name = type == 1 ? "Corvane" : "SHOM";
        MeshAtlasEntry.Path = type == 1 ? L"Corvane" : L"SHOM";
        FillAtlasEntry(MeshAtlasEntry, *mesh, type, defaultIntensity);
        MeshAtlas = mesh.get();
        // The mesh atlas goes second behind a grid atlas, else first. grid has been moved from by
        // now, so GridAtlas is what tells.
        const long at = GridAtlas ? 1 : 0;
        entries.insert(entries.begin() + at, MeshAtlasEntry);
        dataObjects.insert(dataObjects.begin() + at, GribDataSlot<CurrentSource>(std::move(mesh)));
    }
    const auto shown = std::find_if(entries.begin(), entries.end(), [](const GribEntry& e) { return e.Displayed; });
    // The first displayed entry becomes active, else the first entry, and -1 stands for an empty
    // list.
    activeIndex = shown != entries.end() ? int(shown - entries.begin()) : entries.empty() ? -1 : 0;
    ShowActiveEntry();
    // Must come before SaveCatalog, because it reads the saved order from the catalogue that the
    // save then writes.
    ReorderByCatalog();
    SaveCatalog();
}

void CurrentLibrary::ShowActiveEntry()
{
    if (entries.empty() || activeIndex < 0 || size_t(activeIndex) >= entries.size())
        return;
    GribEntry& e = entries[size_t(activeIndex)];
    // Atlases and files already loaded just need their flags; a GRIB file not yet loaded goes
    // through LoadEntry.
    if (e.Type != 4 || e.Loaded)
        e.Displayed = e.Selected = true;
    else
        LoadEntry(activeIndex);
}

void CurrentLibrary::ReorderByCatalog()
{
    Guard lock(mutex_);
    const std::vector<GribEntry> listed = LoadGribCatalog(catalogPath, Kind());
    // Without a catalogue the order stays, and lists of different length cannot be reordered
    // together.
    if (listed.empty() || dataObjects.size() != entries.size())
        return;
    std::vector<bool> taken(entries.size(), false);
    CatalogOrder order;
    for (const GribEntry& l : listed) {
        for (size_t k = 0; k < entries.size(); ++k) {
            // taken lets two entries of the same name each match a catalogue line of their own.
            // Entries A, B, C against a catalogue of C, A give the order 2, 0, 1, as unlisted
            // entries follow at the end.
            if (!taken[k] && entries[k].Name == l.Name) {
                taken[k] = true;
                order.push_back(k);
                break;
            }
        }
    }
    for (size_t k = 0; k < entries.size(); ++k) {
        if (!taken[k])
            order.push_back(k);
    }
    // The active entry stays the same entry.
    const int active = activeIndex;
    Reorder(order);
    if (active >= 0)
        activeIndex = PlaceAfterOrder(order, active);
}

void CurrentLibrary::Rescan(int defaultIntensity)
{
    Guard lock(mutex_);
    Refresh(defaultIntensity);
    ApplyOrder(entries, SortOrder(entries, CompareGribEntryByDate));
    // The atlas sources survive; every GRIB current file gets a fresh one.
    std::unique_ptr<CurrentSource> grid, mesh;
    // The atlases are moved out before NewDataObjects replaces the slots, so they are not
    // destroyed with them. MeshAtlas and GridAtlas stay valid, since only the ownership moves.
    for (GribDataSlot<CurrentSource>& slot : dataObjects) {
        if (slot.object.get() == GridAtlas)
            grid = std::move(slot.object);
        else if (slot.object.get() == MeshAtlas)
            mesh = std::move(slot.object);
    }
    NewDataObjects();
    if (grid) {
        entries.insert(entries.begin(), GridAtlasEntry);
        dataObjects.insert(dataObjects.begin(), GribDataSlot<CurrentSource>(std::move(grid)));
    }
    if (mesh) {
        const long at = GridAtlas ? 1 : 0;
        entries.insert(entries.begin() + at, MeshAtlasEntry);
        dataObjects.insert(dataObjects.begin() + at, GribDataSlot<CurrentSource>(std::move(mesh)));
    }
    const auto shown = std::find_if(entries.begin(), entries.end(), [](const GribEntry& e) { return e.Displayed; });
    // Gives 0 even for an empty list; ShowActiveEntry tests for that case itself.
    activeIndex = shown == entries.end() ? 0 : int(shown - entries.begin());
    ShowActiveEntry();
    SaveCatalog();
}

void CurrentLibrary::DeleteEntry(int n)
{
    Guard lock(mutex_);
    // Only GRIB files can be deleted; an atlas is refused both by its pointer and by its type.
    if (n < 0 || size_t(n) >= entries.size() || IsAtlas(size_t(n)) || entries[size_t(n)].Type != 4)
        return;
    GribLibrary<CurrentSource>::DeleteEntry(n);
}

void CurrentLibrary::SortByDate() { Sort(CompareGribEntryByDate); }

void CurrentLibrary::LoadSelected()
{
    Guard lock(mutex_);
    for (size_t i = 0; i < dataObjects.size() && i < entries.size(); ++i) {
        GribEntry& e = entries[i];
        if (!e.Selected || e.Loaded || !dataObjects[i].object)
            continue;
        // A failed load leaves Loaded false, so the next call tries that entry again.
        e.Loaded = LoadObject(i);
        // The routing asks it at the intensity the list shows.
        if (e.Loaded)
            dataObjects[i]->SetIntensity(e.Intensity);
    }
}

void CurrentLibrary::SelectDisplayed()
{
    Guard lock(mutex_);
    // Done before the base call, so that it finds the active entry displayed.
    if (activeIndex >= 0 && size_t(activeIndex) < entries.size())
        entries[size_t(activeIndex)].Displayed = true;
    GribLibrary<CurrentSource>::SelectDisplayed();
}

void CurrentLibrary::SetIntensity(int n, int percent)
{
    Guard lock(mutex_);
    if (n < 0 || size_t(n) >= entries.size())
        return;
    // The entry's value is what MeshCurrentAt passes on, while the source's own copy serves its
    // drawing, so the two must agree.
    entries[size_t(n)].Intensity = percent;
    if (size_t(n) < dataObjects.size() && dataObjects[size_t(n)].object)
        dataObjects[size_t(n)]->SetIntensity(percent);
    SaveCatalog();
}

void CurrentLibrary::SetLag(int n, int minutes)
{
    Guard lock(mutex_);
    if (n < 0 || size_t(n) >= entries.size())
        return;
    // Nothing needs recomputing: the lag is added to the time at each query and each draw.
    entries[size_t(n)].Lag = minutes;
    SaveCatalog();
}

void CurrentLibrary::SetCurrentFactor(double factor)
{
    Guard lock(mutex_);
    for (GribDataSlot<CurrentSource>& slot : dataObjects) {
        if (slot.object)
            slot->SetCurrentFactor(factor);
    }
    // Kept here as well as in the sources, because MeshCurrentAt passes it as an argument.
    CurrentFactor = factor;
    SaveCatalog();
}

int CurrentLibrary::FindGribSource() const
{
    Guard lock(mutex_);
    for (size_t k = 0; k < dataObjects.size(); ++k) {
        // The first GRIB source in list order wins, whether or not it is loaded.
        if (dataObjects[k].object && dataObjects[k]->GetType() == 4)
            return int(k);
    }
    return -1;
}

int CurrentLibrary::ActiveSourceType() const
{
    Guard lock(mutex_);
    const int n = activeIndex;
    if (n < 0 || size_t(n) >= entries.size() || size_t(n) >= dataObjects.size() || !dataObjects[size_t(n)].object)
        return -1;
    return dataObjects[size_t(n)]->GetType();
}

bool CurrentLibrary::DescribeActiveFields(std::vector<FieldDescription>& list) const
{
    Guard lock(mutex_);
    const int n = activeIndex;
    if (entries.empty() || n < 0 || size_t(n) >= entries.size() || size_t(n) >= dataObjects.size() ||
        !dataObjects[size_t(n)].object)
        return false;
    dataObjects[size_t(n)]->DescribeFields(list);
    return true;
}

// ---- Queries

bool CurrentLibrary::MeshCurrentAt(int source, float lon, float lat, double time, double& direction,
                                   double& speed, double& coefficient) const
{
    Guard lock(mutex_);
    if (source < 0 || size_t(source) >= dataObjects.size() || size_t(source) >= entries.size() ||
        !dataObjects[size_t(source)].object)
        return false;
    // The time is used as given. EntryCurrentAt has added the lag already, and a direct caller
    // gets none.
    return dataObjects[size_t(source)]->MeshCurrentAt(lon, lat, time, Ports, entries[size_t(source)].Intensity,
                                                      CurrentFactor, direction, speed, coefficient);
}

bool CurrentLibrary::EntryCurrentAt(size_t n, float lon, float lat, double time, double& direction,
                                    double& speed, double& coefficient) const
{
    // n must be below entries.size(); both callers see to that before the call.
    const GribEntry& e = entries[n];
    if (n >= dataObjects.size() || !dataObjects[n].object)
        return false;
    // The lag is in minutes and time in days: 90 minutes add 90 / 1440 = 0.0625. A positive lag
    // reads the source at a later time.
    const double t = time + e.Lag / 1440.0;
    const CurrentSource& source = *dataObjects[n];
    switch (e.Type) {
    // The mesh query locks the mutex again under the caller's lock. Types 3 and 4 do not set
    // coefficient, so the caller's value stays.
    case 1: case 2: return MeshCurrentAt(int(n), lon, lat, t, direction, speed, coefficient);
    case 3: return source.GridAtlasCurrentAt(lon, lat, t, Ports, direction, speed);
    case 4: return source.GribCurrentAt(lon, lat, t, direction, speed);
    default: return false;
    }
}

int CurrentLibrary::CurrentAt(float lon, float lat, double time, double& direction, double& speed,
                              double& coefficient)
{
    Guard lock(mutex_);
    // List order is priority: the first loaded and selected entry that has an answer wins, and its
    // index tells the caller which one it was.
    for (size_t n = 0; n < entries.size(); ++n) {
        if (entries[n].Loaded && entries[n].Selected &&
            EntryCurrentAt(n, lon, lat, time, direction, speed, coefficient))
            return int(n);
    }
    return -1;
}

int CurrentLibrary::ActiveCurrentAt(float lon, float lat, double time, double& direction, double& speed,
                                    double& coefficient)
{
    Guard lock(mutex_);
    const int n = activeIndex;
    if (n < 0 || size_t(n) >= entries.size() || !entries[size_t(n)].Loaded || !entries[size_t(n)].Selected)
        return -1;
    // No other entry steps in when the active one has no current here.
    return EntryCurrentAt(size_t(n), lon, lat, time, direction, speed, coefficient) ? n : -1;
}

// ---- Drawing

CurrentSource* CurrentLibrary::DrawnSource(const Viewport&, double time, int index, double& shifted)
{
    if (index < 0 || size_t(index) >= dataObjects.size() || size_t(index) >= entries.size() ||
        !dataObjects[size_t(index)].object)
        return nullptr;
    const GribEntry& e = entries[size_t(index)];
    shifted = time + e.Lag / 1440.0;
    // The limits are inclusive and are tested against the shifted time, so a lag moves the period
    // in which the source is drawn.
    if (shifted < e.First_date.dayCount || shifted > e.Last_date.dayCount)
        return nullptr;
    return dataObjects[size_t(index)].object.get();
}

void CurrentLibrary::DrawArrows(RenderContext& rc, const Viewport& view, double time, int index)
{
    Guard lock(mutex_);
    double shifted = 0;
    if (!view.Currents.ShowArrows)
        return;
    if (CurrentSource* s = DrawnSource(view, time, index, shifted))
        s->DrawArrows(rc, view, Ports, shifted);
}

void CurrentLibrary::DrawGridCurrents(RenderContext& rc, const Viewport& view, double time, int index)
{
    Guard lock(mutex_);
    double shifted = 0;
    if (CurrentSource* s = DrawnSource(view, time, index, shifted))
        s->DrawGridCurrents(rc, view, Ports, shifted);
}

void CurrentLibrary::DrawFieldZones(RenderContext& rc, const Viewport& view)
{
    Guard lock(mutex_);
    // Stops at the shorter list, so an entry without a slot is left out.
    for (size_t n = 0; n < entries.size() && n < dataObjects.size(); ++n) {
        if (entries[n].Selected && dataObjects[n].object)
            dataObjects[n]->DrawFieldZones(rc, view);
    }
}

void CurrentLibrary::DrawMesh(RenderContext& rc, const Viewport& view)
{
    Guard lock(mutex_);
    // Null when neither mesh type could be built at start-up.
    if (MeshAtlas)
        MeshAtlas->DrawMesh(rc, view);
}

void CurrentLibrary::DrawMeshProbe(float lon, float lat, RenderContext& rc, const Viewport& view)
{
    Guard lock(mutex_);
    if (MeshAtlas)
        MeshAtlas->DrawMeshProbe(lon, lat, rc, view);
}

void CurrentLibrary::DrawZones(RenderContext& rc, const Viewport& view)
{
    Guard lock(mutex_);
    if (!view.Currents.ShowZones)
        return;
    // Works from the entries and not from the sources, so it does not test for a data object as
    // DrawFieldZones does.
    DrawCatalogZones(rc, view, entries, rc.Theme(ThemeSlotId::CurrentsColorZones), false);
}
