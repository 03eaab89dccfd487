#pragma once
#include "navobjects/Shape.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

// The user's drawing objects in creation order (the drawing order and the
// priority of the hit tests), the selected one, and their file. Used on the
// UI thread only; positions from the NMEA input reach it through the poster.
class ShapeList {
public:
    // Runs a function on the UI thread (the shell's PostToUi).
    using Poster = std::function<void(std::function<void()>)>;

    std::vector<std::unique_ptr<Shape>> Shapes;
    int SelectedIndex = -1;
    std::filesystem::path FilePath;
    // The file was there at the construction but could not be read.
    bool LoadFailed = false;

    // Reads the file (nothing when it is missing or broken).
    explicit ShapeList(const std::filesystem::path& path);
    ShapeList(const ShapeList&) = delete;
    ShapeList& operator=(const ShapeList&) = delete;

    void Add(std::unique_ptr<Shape> shape);  // selects it
    void DeleteSelected();

    bool HasSelection() const { return Selected() != nullptr; }
    int GetSelectedType() const;
    bool IsSelectedLocked() const;
    Figure* GetSelectedFigure() const;  // also needs a picked vertex
    MultiRangeBearingLine* GetSelectedMultiRbl() const;
    RangeBearingLine* GetSelectedRbl() const;

    // Screen points in DIP; the pick box is the open square of half-size
    // PixelsForSelection.
    bool HitTestVertex(int x, int y, const Viewport& view);
    bool HitTestFigureVertex(int x, int y, const Viewport& view);
    bool HitTestMultiRblVertex(int x, int y, const Viewport& view);
    bool HitTestOrigin(int x, int y, const Viewport& view);

    // Edits of the selected object; each does nothing without a selected
    // object of its kind, and the Move...Vertex/Point/Target ones nothing on
    // a locked object.
    void AppendPointToSelectedFigure(LonLat point);
    void AppendPointToSelectedMultiRbl(LonLat point);
    void DeleteSelectedFigureVertex();
    void DeleteSelectedMultiRblVertex();
    void MoveSelectedFigureVertex(LonLat point);
    void MoveSelectedMultiRblVertex(LonLat point);
    void MoveSelectedRblPoint(LonLat point);
    void MoveSelectedErblTarget(LonLat point);
    void MoveSelected(LonLat point);

    void LockAll();
    void UnlockAll();
    // Puts every electronic bearing line's origin on the boat. UI thread
    // only: the NMEA input's thread goes through PostErblOrigins.
    void UpdateErblOrigins(LonLat boat);

    // All objects with MarksShow, else only the electronic bearing lines.
    void Draw(RenderContext& rc, const Viewport& view, const ShapeDrawInputs& inputs);

    // False when the file is there but is not an objects file.
    bool Load();
    // Rewrites the file through a temporary file; false, with the old file
    // kept, when that fails.
    bool Save() const;

private:
    Shape* Selected() const;
    template <class T>
    T* SelectedOf(int type) const;
    bool HitTest(int x, int y, const Viewport& view, int onlyType, bool originOnly);
};

extern std::unique_ptr<ShapeList> DrawingObjects;

// Any thread: hands a boat position to the UI thread through `post` (the
// shell's PostToUi), where the electronic bearing lines of DrawingObjects,
// whichever list it holds then, follow it. The calling thread never touches
// the list. An empty poster runs the update at once (caller on the UI thread).
void PostErblOrigins(const ShapeList::Poster& post, LonLat boat);
