/*
 * Builds the network input page: connect button, protocol, address, port, recording and monitor.
 * The address and port controls are made by hand and placed beside their label rows, and they
 * store a value through ApplySettingChange as it is edited. Connecting goes through the BoatPages
 * hooks, where an empty hook counts as closed or does nothing. The button's caption is set again
 * after a connect, a disconnect or a protocol change, and ShowNetworkInputState lets other code do
 * the same for an open page.
 */
#include "options/NetworkNmeaPage.h"

#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "nmea/NmeaHandler.h"
#include "options/BoatPageRules.h"
#include "options/BoatPagesShell.h"
#include "options/NmeaPageParts.h"
#include "options/OptionsPage.h"
#include "options/OptionsShell.h"
#include "options/OptionsState.h"
#include "shellstate/ShellState.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <algorithm>

// Each row names only the fields it sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

bool SocketOpen() { return BoatPages.networkOpen && BoatPages.networkOpen(); }

// Does nothing when the page has no monitor, and ChangeValue clears it without sending a text
// event.
void EmptyMonitor(OptionsPage& page)
{
    if (auto* monitor = dynamic_cast<wxTextCtrl*>(page.FindWindow(1873)))
        monitor->ChangeValue("");
}

const wchar_t* const AddressKeys[4] = {L"IP0", L"IP1", L"IP2", L"IP3"};

// What an address field shows, stored when it is a byte: a number typed is
// shown before the toolkit takes it (Enter or a change of focus).
void TakeAddressText(wxSpinCtrl* field, int k)
{
    long value = -1;
    // Empty or unreadable text and numbers outside 0 to 255 leave the stored byte as it was.
    if (!field || !field->GetTextValue().ToLong(&value) || value < 0 || value > 255)
        return;
    int* bytes[4] = {&Settings.Wifi.IP0, &Settings.Wifi.IP1, &Settings.Wifi.IP2, &Settings.Wifi.IP3};
    // Typing 192 arrives as 1, 19 and 192, and each is stored in turn. The test avoids a second
    // write when the text shows a byte that is already stored, for instance by the spin handler.
    if (*bytes[k] == int(value))
        return;
    if (const Setting* s = FindSetting(L"Wifi", AddressKeys[k]))
        ApplySettingChange(*s, int(value), {}, WriteKey);
}

// One button does both jobs: with the socket open a click only closes it and returns, otherwise it
// goes on to connect.
void ConnectClicked(OptionsPage& page, const PageRow&)
{
    if (SocketOpen()) {
        if (BoatPages.closeNetwork)
            BoatPages.closeNetwork();
        SetConnectCaption(page, 1126, false);
        EmptyMonitor(page);
        RedrawIfBoatShown();
        return;
    }
    // The simulation and the serial input are stopped before the network input starts, and the
    // first receiving flag is cleared with them.
    StopSimulationForConnect();
    if (BoatPages.disconnectSerial)
        BoatPages.disconnectSerial();
    NmeaReceiving[0] = false;
    // The input shows its own message when it cannot start, and stays closed.
    const bool open = BoatPages.connectNetwork && BoatPages.connectNetwork();
    // The saved live mode is turned on only by a successful connection; a failed one leaves it
    // alone.
    if (open)
        OptionsSavedLiveMode = true;
    // The caption follows the socket's own state, so after a failed start the button still offers
    // to connect.
    SetConnectCaption(page, 1126, SocketOpen());
    RedrawIfBoatShown();
}

// A connection made with the other protocol cannot go on, so it is closed and the user has to
// connect again.
void ProtocolChanged(OptionsPage& page, const PageRow&)
{
    if (BoatPages.closeNetwork)
        BoatPages.closeNetwork();
    EmptyMonitor(page);
    SetConnectCaption(page, 1126, false);
    if (!LiveMode && OptionsShell.redrawMainWindow)
        OptionsShell.redrawMainWindow();
}

PageDescription NetworkRows()
{
    PageDescription page{709,
                         {
                             {.kind = RowKind::Button, .id = 1126, .entry = 117, .caption = L"Connect",
                              .onChange = ConnectClicked},
                             {.kind = RowKind::Label, .id = 3183, .entry = 797, .caption = L"Adresse IP :"},
                             {.kind = RowKind::Label, .id = 3184, .entry = 799, .caption = L"Port :"},
                             {.kind = RowKind::Radio, .id = 2520, .setting = {L"Wifi", L"UDP"},
                              .items = {L"TCP", L"UDP"}, .itemIds = {2520, 2521}, .effects = WriteKey,
                              .onChange = ProtocolChanged},
                         }};
    for (PageRow& row : RecordRows())
        page.rows.push_back(std::move(row));
    for (PageRow& row : MonitorRows(1316, 1315))
        page.rows.push_back(std::move(row));
    return page;
}

// The address control: four fields of 0 to 255, most significant first.
wxWindow* MakeAddressControl(OptionsPage& page)
{
    // Created under the label's parent so that both can share a sizer; without a label the page
    // itself is the parent.
    wxWindow* label = page.Control(3183);
    auto* box = new wxPanel(label ? label->GetParent() : &page, 2000);
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    // Pointers into the settings, in the order of AddressKeys. A stored 300 is shown as 255, and
    // the setting itself is not rewritten by that.
    int* bytes[4] = {&Settings.Wifi.IP0, &Settings.Wifi.IP1, &Settings.Wifi.IP2, &Settings.Wifi.IP3};
    for (int k = 0; k < 4; ++k) {
        // The toolkit's own size: its entry and two buttons need more room
        // than the template's 34 x 12 units.
        auto* field = new wxSpinCtrl(box, 2001 + k, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 255,
                                     std::clamp(*bytes[k], 0, 255));
        const wchar_t* key = AddressKeys[k];
        // Takes changes made with the arrows; the text handler below covers digits still being
        // typed.
        field->Bind(wxEVT_SPINCTRL, [field, key](wxSpinEvent&) {
            if (const Setting* s = FindSetting(L"Wifi", key))
                ApplySettingChange(*s, field->GetValue(), {}, WriteKey);
        });
        field->Bind(wxEVT_TEXT, [field, k](wxCommandEvent& event) {
            TakeAddressText(field, k);
            // Skip passes the event on, so that the control's own handling of the text still takes
            // place.
            event.Skip();
        });
        line->Add(field, 0, wxALIGN_CENTER_VERTICAL);
        // Dots go between the fields only, so none follows the fourth.
        if (k < 3)
            line->Add(new wxStaticText(box, wxID_ANY, "."), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 2);
    }
    box->SetSizer(line);
    return box;
}

// The port field: digits only; a text that is no port 1 to 65535 is not stored.
wxWindow* MakePortField(OptionsPage& page)
{
    wxWindow* label = page.Control(3184);
    // The text control keeps a clone of the validator, so this local one may end with the
    // function.
    wxTextValidator digits(wxFILTER_DIGITS);
    auto* field = new wxTextCtrl(label ? label->GetParent() : &page, 1874, std::to_string(Settings.Wifi.Port),
                                 wxDefaultPosition, page.ConvertDialogToPixels(wxSize(40, 12)), 0, digits);
    field->SetMaxLength(29);
    field->Bind(wxEVT_TEXT, [field](wxCommandEvent&) {
        const std::optional<int> port = NetworkPortFromText(field->GetValue().ToStdWstring());
        if (!port)
            return;
        if (const Setting* s = FindSetting(L"Wifi", L"Port"))
            ApplySettingChange(*s, *port, {}, WriteKey);
    });
    return field;
}

} // namespace

// Changes nothing when page 709 is not open.
void ShowNetworkInputState()
{
    if (OptionsPage* page = OpenOptionsPage(709))
        SetConnectCaption(*page, 1126, SocketOpen());
}

wxWindow* MakeNetworkNmeaPage(wxWindow* parent)
{
    auto* page = new OptionsPage(parent, NetworkRows());
    // The connection can outlast the page, so the caption starts from the socket's present state.
    SetConnectCaption(*page, 1126, SocketOpen());
    PlaceBesideLabel(*page, 3183, MakeAddressControl(*page));
    PlaceBesideLabel(*page, 3184, MakePortField(*page));
    ShowRecordState(*page);
    // The kept text and the live buffer are both emptied before the monitor is added, so that
    // lines from an earlier opening do not show up in it.
    NetworkMonitorText.clear();
    if (BoatPages.live)
        BoatPages.live->networkMonitor.Clear();
    // The callback holds the page pointer and switches the caption to connected.
    AddNmeaMonitor(*page, 1873, 1, [page] { SetConnectCaption(*page, 1126, true); });
    page->Layout();
    return page;
}
