#pragma once
#include "core/LonLat.h"
#include "core/ScreenPoint.h"

#include <filesystem>
#include <string>
#include <vector>

class RenderContext;
struct Viewport;

// Base names (without ".gpx") of a folder's files whose extension is
// exactly "gpx", sorted as the folder listing gives them.
std::vector<std::wstring> ListGpxFiles(const std::filesystem::path& folder);

// A folder of GPX files of which the user enables some; the names of the
// enabled ones are kept in a small XML file list:
//
//   <files creator="Corvane" xmlns:corvane="...">
//   	<file name="Solent" />
//   </files>
struct GpxFileSet {
    std::vector<std::wstring> FileNames;
    std::vector<bool> Enabled;  // one per FileNames entry

    void ListFiles(const std::filesystem::path& folder) { FileNames = ListGpxFiles(folder); }
    // The folder listed again, each flag following its file's name; a file
    // new since the last listing is off.
    void RefreshFiles(const std::filesystem::path& folder);
    // Every flag false, then set for each listed name that is a file of the
    // folder (exact comparison). A missing list enables nothing.
    void ReadFileList(const std::filesystem::path& listPath);
    // The enabled names, through a temporary file; false, with the old file
    // kept, when the write fails.
    bool WriteFileList(const std::filesystem::path& listPath, bool rootAttributes) const;
    // Folder + name + ".gpx" of every enabled file, in order.
    std::vector<std::filesystem::path> EnabledFiles(const std::filesystem::path& folder) const;
    // What every set's Load does after emptying its own lines: lists the
    // folder afresh and, when it holds a GPX file, reads the list and hands
    // each enabled file to `read`, in order.
    template <class Read>
    void LoadFiles(const std::filesystem::path& folder, const std::filesystem::path& listPath, Read&& read)
    {
        Enabled.clear();
        ListFiles(folder);
        if (FileNames.empty()) return;
        ReadFileList(listPath);
        for (const auto& file : EnabledFiles(folder)) read(file);
    }
};

// Waypoint files shown as marks.
struct MarkFileSet : GpxFileSet {
    std::filesystem::path Folder;
    std::vector<std::vector<LonLat>> FilePoints;  // one entry per loaded file
    std::vector<std::vector<std::wstring>> FilePointNames;
    std::vector<std::filesystem::path> Unreadable;  // enabled files that did not load, by the last load
    // A message naming the unreadable files; empty when there are none.
    std::wstring UnreadableText() const;
    std::filesystem::path ListPath;

    void Load(const std::filesystem::path& folder, const std::filesystem::path& listPath);
    // Appends one entry when the file loads as XML (possibly without marks).
    void ReadGpx(const std::filesystem::path& path);
    void Reload();
    bool WriteFileList() const { return GpxFileSet::WriteFileList(ListPath, true); }
    int PointCount() const;
    // The first mark within 5 pixels (strictly) of the position on screen.
    std::wstring NameAt(float lat, float lon, const Viewport& view) const;
    // The first mark strictly within the tolerance (degrees) on both axes.
    bool FindNear(float lon, float lat, double tolerance, LonLat& out) const;
    void Draw(RenderContext& rc, const Viewport& view) const;
};

// Traffic-separation schemes: routes drawn as filled areas.
struct TssFileSet : GpxFileSet {
    std::vector<std::vector<LonLat>> Lines;  // one per rte of the loaded files
    std::filesystem::path Folder;

    void Load(const std::filesystem::path& folder, const std::filesystem::path& listPath);
    void ReadGpx(const std::filesystem::path& path);
    void Reload();
    // This list's root has no attributes.
    bool WriteFileList(const std::filesystem::path& listPath) const
    {
        return GpxFileSet::WriteFileList(listPath, false);
    }
    void Draw(RenderContext& rc, const Viewport& view) const;
};

// The routes of a GPX file, each with its name (empty when it has none).
struct GpxRouteLine {
    std::vector<LonLat> points;
    std::wstring name;
};
// False when the file does not load as XML.
bool ReadGpxRoutes(const std::filesystem::path& path, std::vector<GpxRouteLine>& routes);

extern MarkFileSet MarkFiles;
extern TssFileSet TssFiles;
