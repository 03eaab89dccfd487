#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The boat, polar and routing windows put into Hooks.Dialogs: boat
// configurations (603), lateral gap (614), the identifiers left out of an
// NMEA log (618), Polar Edit (619), routing results (622), the CSV columns
// (623), Add a sail (625) and the two-record comparison (632); and the
// corridor of the route (Hooks.BuildBarrierOffsets).
void InstallBoatDialogs();

// The "Select parameters to export" window over the identifiers being
// received, each with its check: the checked ones, nothing on Cancel. The
// chooser NmeaRecordingDialogs takes.
std::optional<std::vector<std::string>> ChooseRecordExclusions(
    const std::vector<std::pair<std::string, bool>>& identifiers);
