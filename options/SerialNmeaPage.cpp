/*
 * Builds the serial connection page from a table of rows and keeps the link and the button's
 * caption in step. A new port, baud rate or parity first goes through Disconnect, so an open link
 * does not run on with old values, while the Connect button toggles between Disconnect and the
 * connectSerial hook. The port itself is handled behind the BoatPages hooks, each tested before
 * use. A click on Connect does not set the connected caption: that is left to the callback given
 * to AddNmeaMonitor.
 */
#include "options/SerialNmeaPage.h"

#include "core/LanguageTable.h"
#include "core/Settings.h"
#include "nmea/NmeaHandler.h"
#include "options/BoatPageRules.h"
#include "options/BoatPagesShell.h"
#include "options/NmeaPageParts.h"
#include "options/OptionsPage.h"
#include "options/OptionsState.h"
#include "shellstate/ShellState.h"

#include <wx/choice.h>
#include <wx/textctrl.h>

// Each row names only the fields it sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// Also false when no live data is attached.
bool SerialReceiving() { return BoatPages.live && BoatPages.live->receivingSerial; }

// The receiving flag is cleared even when no hook is set, so the state never depends on the hook.
void Disconnect()
{
    if (BoatPages.disconnectSerial)
        BoatPages.disconnectSerial();
    NmeaReceiving[0] = false;
}

// The ports as "COM" and the number; the one of [Serial] Port selected,
// else the first, which then becomes Port (in memory).
void FillPorts(OptionsPage& page)
{
    auto* list = dynamic_cast<wxChoice*>(page.Control(1504));
    if (!list)
        return;
    list->Clear();
    // Without a hook the list is empty, nothing is selected and Port keeps its value.
    const std::vector<int> ports = BoatPages.listSerialPorts ? BoatPages.listSerialPorts() : std::vector<int>{};
    int selected = ports.empty() ? wxNOT_FOUND : 0;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        list->Append("COM" + std::to_string(ports[i]));
        if (ports[i] == Settings.Serial.Port)
            selected = int(i);
    }
    list->SetSelection(selected);
    // With ports 3 and 5 listed and Port at 4, COM3 is selected and Port becomes 3. SetSelection
    // sends no event, so PortChosen does not run and the link stays as it is.
    if (selected != wxNOT_FOUND)
        Settings.Serial.Port = ports[std::size_t(selected)];
}

// The link is closed before the selection is read, so it ends up disconnected even when nothing is
// selected.
void PortChosen(OptionsPage& page, const PageRow&)
{
    Disconnect();
    SetConnectCaption(page, 1106, false);
    RedrawIfBoatShown();
    auto* list = dynamic_cast<wxChoice*>(page.Control(1504));
    if (!list || list->GetSelection() == wxNOT_FOUND)
        return;
    const wxString text = list->GetStringSelection();
    long number = 0;
    // "COM12" gives 12; a text that does not parse leaves Port alone.
    if (text.StartsWith("COM") && text.Mid(3).ToLong(&number))
        Settings.Serial.Port = int(number);
}

// A new baud rate or parity: the link closed.
void LinkSettingChanged(OptionsPage& page, const PageRow&)
{
    Disconnect();
    SetConnectCaption(page, 1106, false);
    RedrawIfBoatShown();
}

void ConnectClicked(OptionsPage& page, const PageRow&)
{
    // The simulation is stopped before the receiving state is tested, whichever way the button
    // then goes.
    StopSimulationForConnect();
    if (SerialReceiving()) {
        Disconnect();
        SetConnectCaption(page, 1106, false);
        if (auto* monitor = dynamic_cast<wxTextCtrl*>(page.FindWindow(1821)))
            monitor->ChangeValue("");
    } else {
        if (BoatPages.connectSerial)
            BoatPages.connectSerial();
        OptionsSavedLiveMode = true;
    }
    RedrawIfBoatShown();
}

PageDescription SerialRows()
{
    // The port list has no setting of its own: FillPorts and PortChosen carry Port between the
    // list and the settings.
    PageDescription page{
        708,
        {
            {.kind = RowKind::Button, .id = 1106, .entry = 117, .caption = L"Connect", .onChange = ConnectClicked},
            {.kind = RowKind::Check, .id = 1225, .entry = 956, .caption = L"Connexion at start",
             .setting = {L"Serial", L"ConnectAtStart"}, .effects = WriteKey},
            {.kind = RowKind::List, .id = 1504, .entry = 110, .caption = L"Serial port:", .labelId = 3231,
             .onChange = PortChosen},
            {.kind = RowKind::Button, .id = 1007, .entry = 109, .caption = L"Update",
             .onChange = [](OptionsPage& p, const PageRow&) { FillPorts(p); }},
            {.kind = RowKind::Number, .id = 1706, .entry = 111, .caption = L"Baud rate:", .labelId = 3035,
             .setting = {L"Serial", L"BaudRate"}, .spinIds = {2710},
             .step = {.custom = [](double v, int d, double) { return double(StepBaudRate(int(v), d)); }},
             .effects = WriteKey, .onChange = LinkSettingChanged},
            {.kind = RowKind::Number, .id = 1791, .entry = 112, .caption = L"Parity:", .labelId = 3199,
             .setting = {L"Serial", L"Parity"}, .spinIds = {2762}, .step = {.steps = {1}, .min = 0, .max = 2},
             .form = {.entries = {113, 114, 115}}, .effects = WriteKey, .onChange = LinkSettingChanged},
        }};
    for (PageRow& row : RecordRows())
        page.rows.push_back(std::move(row));
    for (PageRow& row : MonitorRows(1277, 1276))
        page.rows.push_back(std::move(row));
    return page;
}

} // namespace

wxWindow* MakeSerialNmeaPage(wxWindow* parent)
{
    auto* page = new OptionsPage(parent, SerialRows());
    // While a simulation runs, the button is not shown as connected, even if the receiving flag is
    // set.
    const bool simulation = BoatPages.simulationRunning && BoatPages.simulationRunning();
    SetConnectCaption(*page, 1106, SerialReceiving() && !simulation);
    FillPorts(*page);
    ShowRecordState(*page);
    // Emptied before the monitor is attached, so that it starts without earlier sentences.
    if (BoatPages.live)
        BoatPages.live->serialMonitor.Clear();
    // The callback holds a plain pointer to the page and must not run after the page is destroyed.
    AddNmeaMonitor(*page, 1821, 0, [page] { SetConnectCaption(*page, 1106, true); });
    page->Layout();
    return page;
}
