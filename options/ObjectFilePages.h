#pragma once

class wxWindow;
struct GpxFileSet;

// The barrier files page (template 734) and the mark files page (733): the
// GPX files of the Barriers or Marks folder in use, chosen in a list, with
// the routing's coast and barrier options and the lock of the barriers, or
// the display type of the marks.
wxWindow* MakeBarrierFilesPage(wxWindow* parent);
wxWindow* MakeMarkFilesPage(wxWindow* parent);

// The set's flags from the list's selection, index by index, touching only
// the flags the set has.
void TakeListSelection(GpxFileSet& set, const wxWindow* list);
