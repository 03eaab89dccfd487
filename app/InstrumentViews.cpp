/*
 * Connects three drawing layers and a set of shell hooks to the live boat and the shared sail set.
 * The draw functions gather their input from shared state at the moment of drawing, so a change
 * shows at the next redraw. The sail set is created by the first defaults, load or save hook that
 * needs it, and ShowSailSetView brings up its editor by setting mode flags.
 */
#include "app/InstrumentViews.h"

#include "app/AppInitialise.h"
#include "app/LiveBoat.h"
#include "app/LiveBoatWiring.h"
#include "app/NmeaInput.h"
#include "app/Redraw.h"
#include "app/ShellHooks.h"
#include "core/Settings.h"
#include "mapview/FrameLayers.h"
#include "mapview/InstrumentHistoryGraph.h"
#include "mapview/SailSetView.h"
#include "mapview/VmgGraph.h"
#include "nmea/NmeaHandler.h"
#include "options/OptionsState.h"
#include "render/RepeaterPanel.h"
#include "routing/SailSet.h"
#include "shellstate/ShellState.h"

#include <wx/app.h>
#include <wx/utils.h>

namespace {

// The key state needs a running toolkit, hence the test of wxTheApp. On macOS WXK_CONTROL means
// the Command key and WXK_RAW_CONTROL the Control key, so either counts.
bool ControlKeyDown() { return wxTheApp && (wxGetKeyState(WXK_CONTROL) || wxGetKeyState(WXK_RAW_CONTROL)); }

void DrawHistoryGraph(RenderContext& rc)
{
    HistoryGraphInput in;
    in.history = &MainLiveBoat().NavHistory;
    in.type = RepeaterGraphKind;
    in.cellColour = RepeaterGrid.GetCellColor(RepeaterGraphCell[0], RepeaterGraphCell[1]);
    in.background = RepeaterGrid.GetBackgroundColor();
    in.minutes = Settings.Repeaters.GraphDurationMin;
    // -1 stands for no cursor, so the time of a hidden read-out is not passed on.
    in.cursorTime = InstrumentGraphClickText.shown ? InstrumentGraphClickText.time : -1.0;
    DrawInstrumentHistoryGraph(rc, in);
}

void DrawVmgPanel(RenderContext& rc)
{
    const LiveBoat& boat = MainLiveBoat();
    VmgGraphInput in;
    in.history = boat.VmgHistory;
    in.windowMinutes = boat.VmgWindowMinutes;
    in.own = MainNmeaLive().ownBoat;
    in.background = RepeaterGrid.GetBackgroundColor();
    DrawVmgGraph(rc, in);
}

void DrawSailSet(RenderContext& rc)
{
    SailSetViewInput in;
    // May be null: drawing does not create the set.
    in.sails = SailSetPtr.get();
    in.mouseX = float(MouseGeoPosition.x);
    in.mouseY = float(MouseGeoPosition.y);
    in.ctrlDown = ControlKeyDown();
    in.live = NmeaReceiving[0] || NmeaReceiving[1];
    in.windSpeedByAngle = &MainLiveBoat().WindSpeedByAngle;
    in.own = MainNmeaLive().ownBoat;
    DrawSailSetView(rc, in);
}

// For the hooks that need a set to work on; listing names or removing a sail tests SailSetPtr
// instead and creates nothing.
SailSet& Sails()
{
    if (!SailSetPtr)
        SailSetPtr = std::make_unique<SailSet>();
    return *SailSetPtr;
}

} // namespace

void ShowSailSetView(bool fromOptions)
{
    // Has to come before LiveMode is cleared, or the mode to return to would be lost.
    SavedLiveMode = fromOptions ? OptionsSavedLiveMode : LiveMode;
    LiveMode = false;
    PolarGridClick = false;
    ReopenOptionsAfterSails = fromOptions;
    PolarViewMode = true;
    RedrawMainWindow();
}

void InstallInstrumentViews()
{
    RegisterLayer(LayerId::InstrumentHistoryGraph, DrawHistoryGraph);
    RegisterLayer(LayerId::VmgGraph, DrawVmgPanel);
    RegisterLayer(LayerId::SailSetView, DrawSailSet);

    Hooks.ClearInstrumentHistories = [] {
        LiveBoat& boat = MainLiveBoat();
        boat.NavHistory.clear();
        boat.VmgHistory.clear();
        boat.WindSpeedByAngle.clear();
        boat.SectorResetPending = true;
    };
    Hooks.SailSetDefaults = [] { Sails().SetDefaults(); };
    Hooks.SailSetLoad = [](const std::string& path) { return Sails().LoadFromFile(path); };
    Hooks.SailSetSaveAs = [](const std::string& path) { Sails().SaveAs(path); };
    Hooks.SailSetSave = [] { Sails().Save(); };
    Hooks.SailNames = [] {
        std::vector<std::wstring> names;
        if (SailSetPtr)
            for (const SailConfig& sail : SailSetPtr->configs)
                names.push_back(sail.name);
        return names;
    };
    Hooks.RemoveSail = [](const std::wstring& name) {
        if (!SailSetPtr)
            return;
        SailSetPtr->RemoveSail(name);
        // The removal shortens the list: with 3 sails left, a selection of 3 is dropped to -1,
        // while 2 stays.
        if (SelectedSail >= int(SailSetPtr->configs.size()))
            SelectedSail = -1;
        RedrawMainWindow();
    };
}
