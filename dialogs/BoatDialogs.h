#pragma once
#include <string>

class IniFile;
class SailSet;
class wxWindow;

// The small modal windows of the boat and the route, each over its owner;
// every one answers true when it was closed with OK and changed something.

// Boat configurations (603): the comments of the four boat files, each one
// line of at most 255 characters. The caller writes them to the files.
bool RunBoatConfigDialog(wxWindow* owner, std::wstring (&comments)[4]);

// Lateral gap (614): [Route] LateralGap in nautical miles, finite and not
// negative, into `gap` and Config.ini.
bool RunLateralGapDialog(wxWindow* owner, double& gap, const IniFile& config);

// Add a sail (625): a new sail configuration of `set`. The sail-set view
// calls it with the set it shows.
bool RunAddSailDialog(wxWindow* owner, SailSet& set);
