#pragma once
// The library of currents (Config/Currents.xml): the tidal-current atlases
// of the program's Data/Currents (at most a grid atlas and a mesh atlas,
// always at the head of the list and always loaded) and the GRIB current
// files of the GRIB folder, one CurrentSource per entry.
//
//   double direction = 0, knots = 0, coefficient = 0;
//   const int from = TheCurrentLibrary.CurrentAt(lon, lat, dayCount, direction, knots, coefficient);
//   // from: the entry that answered, -1 none; direction towards which the water flows
//
// An entry's Lag (minutes) is added to the time it is asked or drawn at;
// its Intensity (percent) scales its speeds.

#include "tides/TideStationList.h"
#include "weather/CurrentSource.h"
#include "weather/GribLibrary.h"

#include <filesystem>
#include <vector>

class RenderContext;
struct Viewport;

class CurrentLibrary : public GribLibrary<CurrentSource> {
public:
    // Start-up, and again when the GRIB folder changes: the earlier sources
    // are released first. The atlases come from atlasFolder (none when it
    // holds none), the tide of their ports from a copy of ports; atlasType
    // is [Currents] AtlasType.
    void Init(const std::filesystem::path& gribFolder, const std::filesystem::path& catalog,
              const std::filesystem::path& atlasFolder, const TideStationList& ports, int defaultIntensity,
              int atlasType);
    // The catalogue again from the folder: the GRIB current files sorted,
    // with fresh empty sources, the atlases back at the head, the active
    // entry loaded; saved.
    void Rescan(int defaultIntensity);
    // The catalogue keeps no file date, so that every GRIB current file is
    // scanned again; its entry keeps what the user set for it (selection,
    // display, intensity, lag).
    void Refresh(int defaultIntensity);
    // Deletes a GRIB current file and its entry; atlas entries stay.
    void DeleteEntry(int n);
    void LoadCatalog() override;
    void SortByDate() override;
    // Loads the selected entries that are not loaded (before a routing
    // run), each at its entry's intensity.
    void LoadSelected();
    // Selected = Displayed, the active entry displayed first.
    void SelectDisplayed();
    // The order of the names in the catalogue file, entries and sources together.
    void ReorderByCatalog();

    void SetIntensity(int n, int percent);  // saved
    void SetLag(int n, int minutes);        // saved
    void SetCurrentFactor(double factor);   // on every source; saved

    int FindGribSource() const;
    int ActiveSourceType() const;
    bool DescribeActiveFields(std::vector<FieldDescription>& list) const;

    // The first selected, loaded entry in order that answers, or -1.
    int CurrentAt(float lon, float lat, double time, double& direction, double& speed, double& coefficient);
    // The active entry alone: its index, or -1.
    int ActiveCurrentAt(float lon, float lat, double time, double& direction, double& speed, double& coefficient);
    // A mesh atlas's entry at a point and time (its lag not applied).
    bool MeshCurrentAt(int source, float lon, float lat, double time, double& direction, double& speed,
                       double& coefficient) const;

    // ---- Map layers; time a day count, index an entry (outside: nothing).
    void DrawZones(RenderContext& rc, const Viewport& view);
    void DrawArrows(RenderContext& rc, const Viewport& view, double time, int index);
    void DrawGridCurrents(RenderContext& rc, const Viewport& view, double time, int index);
    void DrawFieldZones(RenderContext& rc, const Viewport& view);
    void DrawMesh(RenderContext& rc, const Viewport& view);
    void DrawMeshProbe(float lon, float lat, RenderContext& rc, const Viewport& view);

    double CurrentFactor = 1.0;
    TideStationList Ports;
    CurrentPortMap PortMap;
    CurrentSource* MeshAtlas = nullptr;
    CurrentSource* GridAtlas = nullptr;
    GribEntry MeshAtlasEntry;
    GribEntry GridAtlasEntry;
    std::filesystem::path AtlasFolder;

protected:
    bool Scan(GribEntry& entry) override;
    std::unique_ptr<CurrentSource> NewDataObject(const GribEntry& entry) const override;
    void KeepCatalogEntries() override;
    double IntensityFactor(int percent) const override { return percent * 0.01; }
    GribCatalogKind Kind() const override { return GribCatalogKind::Currents; }
    bool SavesAfterMove() const override { return true; }
    bool SkipsAtlasNames() const override { return false; }
    void SetDataIntensity(CurrentSource& source, double factor) override { source.SetIntensityFactor(factor); }

private:
    bool IsAtlas(size_t n) const;
    // An entry's answer at a time (its lag applied), by its type.
    bool EntryCurrentAt(size_t n, float lon, float lat, double time, double& direction, double& speed,
                        double& coefficient) const;
    // The source of entry index when the shifted time lies within its dates.
    CurrentSource* DrawnSource(const Viewport& view, double time, int index, double& shifted);
    void ShowActiveEntry();
    int atlasType_ = 0;
};

extern CurrentLibrary TheCurrentLibrary;
