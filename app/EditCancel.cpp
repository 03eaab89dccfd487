/*
 * Ends one map edit or view per key press or click. Each gesture has its own ordered table of mode
 * flags, and CancelFirst clears the first one set, saves the drawing objects if the table says so,
 * and redraws. Escape goes on to the polar diagram and the sail-set view when no flag was set.
 */
#include "app/EditCancel.h"

#include "app/Redraw.h"
#include "app/ShellHooks.h"
#include "navobjects/ShapeList.h"
#include "options/OptionsState.h"
#include "shellstate/ShellState.h"

namespace {

struct CancelStep {
    bool* flag;
    bool savesObjects;
};

void SaveDrawingObjects()
{
    if (DrawingObjects)
        DrawingObjects->Save();
}

bool CancelFirst(const CancelStep* steps, std::size_t count)
{
    // Stops at the first set flag: with MeasureMode and FigureAddMode both on, one Escape ends
    // measuring and a second ends the figure and saves.
    for (std::size_t i = 0; i < count; ++i) {
        if (!*steps[i].flag)
            continue;
        *steps[i].flag = false;
        if (steps[i].savesObjects)
            SaveDrawingObjects();
        RedrawMainWindow();
        return true;
    }
    return false;
}

} // namespace

bool CancelEditByEscape()
{
    const CancelStep order[] = {
        {&RouteDrawMode, false},     {&MeasureMode, false},        {&FigureAddMode, true},
        {&MultiRblAddMode, true},    {&FigureVertexDrag, true},    {&MultiRblVertexDrag, true},
        {&BarrierDrawMode, false},
    };
    if (CancelFirst(order, std::size(order)))
        return true;
    // Tested before the sail-set view, so with both shown the first Escape closes only the
    // diagram.
    if (PolarDiagramShown) {
        LeavePolarDiagram();
        return true;
    }
    if (PolarViewMode) {
        LeaveSailSetView();
        return true;
    }
    return false;
}

void LeaveSailSetView()
{
    // Restored before the redraw, so the map is drawn in the mode it returns to.
    LiveMode = SavedLiveMode;
    PolarViewMode = false;
    RedrawMainWindow();
    if (ReopenOptionsAfterSails) {  // the sails' Edit button's hand-over
        // Cleared before the dialog opens, so the request is used up once.
        ReopenOptionsAfterSails = false;
        if (MainWindow)
            MainWindow->ReleaseMouse();
        if (Hooks.OpenOptionsDialog)
            Hooks.OpenOptionsDialog(-1, -1);
    }
}

void LeavePolarDiagram()
{
    PolarDiagramShown = false;
    RedrawMainWindow();
    if (ReopenOptions) {  // the polar editor's hand-over
        ReopenOptions = false;
        if (Hooks.OpenOptionsDialog)
            Hooks.OpenOptionsDialog(-1, -1);
    }
}

bool CancelEditByRightClick()
{
    const CancelStep order[] = {
        {&RouteDrawMode, false}, {&BarrierDrawMode, false}, {&MeasureMode, false},
        {&FigureAddMode, true},  {&RblEndPending, true},    {&MultiRblAddMode, true},
    };
    return CancelFirst(order, std::size(order));
}
