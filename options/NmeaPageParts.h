#pragma once
// What the serial and the network NMEA pages share: the recording button
// and its path, the monitor with its two options, the Connect captions and
// the controls placed beside a row's label.
#include "options/PageRows.h"

#include <functional>
#include <string>
#include <vector>

class OptionsPage;
class wxTextCtrl;
class wxWindow;

// The rows of Record NMEA (1067) and its path (3212).
std::vector<PageRow> RecordRows();
// The monitor's label and its two options, No scroll and Identifiers.
std::vector<PageRow> MonitorRows(int noScrollId, int identifiersId);

// Puts `control` beside the label `labelId` of the page (in place of the
// label's empty neighbour).
void PlaceBesideLabel(OptionsPage& page, int labelId, wxWindow* control);

// The multi-line monitor `id` beside the page's "NMEA" label; while the
// page exists the input's blocks of `input` (0 serial, 1 network) reach it.
wxTextCtrl* AddNmeaMonitor(OptionsPage& page, int id, int input, std::function<void()> onText);
void ShowMonitorText(wxTextCtrl* monitor, const std::string& text);
// The monitors of the open pages emptied: no input receives any more.
void EmptyNmeaMonitors();

// Connect's caption: entry 118 while receiving (or open), else 117.
void SetConnectCaption(OptionsPage& page, int id, bool connected);
// The record button and path from the recording state.
void ShowRecordState(OptionsPage& page);

// A page of the open options dialog by template id; null when none is open.
OptionsPage* OpenOptionsPage(int templateId);

// The boat shown: the map redrawn after a change of the connection.
void RedrawIfBoatShown();
// The simulated boat stopped by a Connect, and its button's caption.
void StopSimulationForConnect();

// The monitors of the open pages, set by AddNmeaMonitor: index 0 serial,
// 1 network; empty while the page does not exist.
extern std::function<void(const std::string& text)> NmeaMonitorSinks[2];
