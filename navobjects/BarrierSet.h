#pragma once
#include "core/LonLat.h"
#include "core/ScreenPoint.h"
#include "navobjects/GpxFileSets.h"

#include <filesystem>
#include <string>
#include <vector>

// Polylines the routing must not cross, kept as GPX route files in the
// barriers folder like the other folder sets.
struct BarrierSet : GpxFileSet {
    std::vector<std::vector<LonLat>> Lines;  // one per rte of the loaded files
    std::vector<std::wstring> LineNames;     // parallel to Lines
    std::vector<std::vector<ScreenPoint>> ScreenLines;  // as last drawn, DIP
    int SelectedVertex = -1;
    int SelectedLine = -1;
    std::wstring HoverText;
    std::filesystem::path Folder;

    void Load(const std::filesystem::path& folder, const std::filesystem::path& listPath);
    // A route without a name is named after the file.
    void ReadGpx(const std::filesystem::path& path);
    void Reload();
    bool WriteFileList(const std::filesystem::path& listPath) const
    {
        return GpxFileSet::WriteFileList(listPath, true);
    }
    // Line `index` alone, its route named after the file; the line takes
    // that name. False (nothing renamed) for a bad index or a failed write.
    bool WriteGpx(const std::filesystem::path& path, int index);
    // Every line, one rte each under its own name.
    bool ExportAllGpx(const std::filesystem::path& path) const;
    // The first barrier passing within 5 pixels of the screen point, -1 when none.
    int HitTest(float x, float y) const;
};

extern BarrierSet Barriers;
