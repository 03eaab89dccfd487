#pragma once
// Runs the toolkit's loop for a while, as the host's loop would.
#include <wx/evtloop.h>
#include <wx/timer.h>

inline void RunLoopFor(int ms)
{
    wxGUIEventLoop loop;
    wxTimer stop;
    stop.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
    stop.StartOnce(ms);
    loop.Run();
}
