#pragma once
#include "core/LonLat.h"

#include <filesystem>
#include <string>
#include <vector>

class RenderContext;
namespace gfx {
class Brush;
}
struct Viewport;

// The user's marks: named positions kept in one GPX waypoint file that is
// rewritten after every change. Points and Names run in parallel.
class UserMarks {
public:
    int Selected = -1;
    std::filesystem::path FilePath;
    std::vector<LonLat> Points;
    std::vector<std::wstring> Names;

    // Sets FilePath and replaces the marks by the file's (none when it is
    // missing or does not load). False when it is there and does not load.
    bool Load(const std::filesystem::path& path);
    bool ReadGpx();
    // Replaces the file through a temporary file; false, with the old file
    // kept, when that fails.
    bool WriteGpx() const;

    void Add(float lon, float lat);
    // Each does nothing without a valid Selected.
    void DeleteSelected();
    void MoveSelected(float lon, float lat);
    void RenameSelected(const std::wstring& name);
    float GetSelectedLon() const;
    float GetSelectedLat() const;
    std::wstring GetSelectedName() const;
    int Count() const { return int(Points.size()); }

    // Screen positions in DIP. HitTest selects the first mark within
    // PixelsForSelection + the route thickness; NameAt looks within
    // PixelsForSelection alone and changes nothing.
    int HitTest(int x, int y, const Viewport& view);
    std::wstring NameAt(float lat, float lon, const Viewport& view) const;

    void Draw(RenderContext& rc, const Viewport& view) const;

private:
    bool HasSelection() const { return Selected >= 0 && Selected < Count(); }
};

// The mark cross and name that the user marks and the mark files share, by
// MarksType: 1 arms of 3 pixels, no name; 2 arms of `type2Arm`, width 1, the
// name in the 12 format at (x + 5, y); 3 arms of 10, width 2, the name in
// the bold 16 format at (x + 3, y + 3); any other type draws nothing.
void DrawMarkSymbol(RenderContext& rc, int type, float x, float y, const std::wstring& name, float type2Arm,
                    const gfx::Brush& brush);

extern UserMarks TheUserMarks;
