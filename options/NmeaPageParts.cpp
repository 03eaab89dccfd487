/*
 * Supplies the pieces that the serial and the network NMEA pages have in common. The rows are
 * returned for each page to put in its own table, and the monitor is added once the page and its
 * NMEA label exist. Incoming text reaches a monitor through its slot in NmeaMonitorSinks, which is
 * filled when the monitor is made and emptied when it is destroyed. The recording state is read
 * from the shell each time it is shown, and other open pages are found by template id and updated
 * too.
 */
#include "options/NmeaPageParts.h"

#include "core/LanguageTable.h"
#include "core/Viewport.h"
#include "dialogs/WindowTexts.h"
#include "nmea/NmeaHandler.h"
#include "options/BoatPagesShell.h"
#include "options/OptionsDialog.h"
#include "options/OptionsPage.h"
#include "options/OptionsShell.h"
#include "options/OptionsState.h"
#include "shellstate/ShellState.h"

#include <algorithm>

#include <wx/control.h>
#include <wx/dcclient.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

// Each row names only the fields it sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

std::function<void(const std::string& text)> NmeaMonitorSinks[2];

namespace {

// Same indexes as the sinks. The pointers own nothing: the pages destroy their monitors, and the
// destroy handler in AddNmeaMonitor resets the entry.
wxTextCtrl* MonitorFields[2] = {};

bool Recording() { return BoatPages.live && BoatPages.live->recorder.IsRecording(); }

void RecordClicked(OptionsPage& page, const PageRow&)
{
    if (!Recording()) {
        if (BoatPages.startRecording)
            BoatPages.startRecording();
    } else if (BoatPages.stopRecording) {
        BoatPages.stopRecording();
    }
    // The state is asked again after the hook, so a recording that did not start keeps the start
    // caption.
    ShowRecordState(page);
    // The other NMEA page shows the same state.
    for (int other : {708, 709})
        if (OptionsPage* p = OpenOptionsPage(other); p && p != &page)
            ShowRecordState(*p);
}

} // namespace

std::vector<PageRow> RecordRows()
{
    return {
        {.kind = RowKind::Button, .id = 1067, .entry = 632, .caption = L"Record NMEA", .onChange = RecordClicked},
        // The log's path beside the button: a long one would widen the
        // label column and push the page's controls off it.
        {.kind = RowKind::Label, .id = 3212, .sameLine = true},
    };
}

std::vector<PageRow> MonitorRows(int noScrollId, int identifiersId)
{
    const auto refresh = [](OptionsPage&, const PageRow&) {
        if (BoatPages.refreshInputSettings)
            BoatPages.refreshInputSettings();
    };
    // The label's id is 3300 plus the id of the No scroll box, and AddNmeaMonitor looks for the
    // same sum: 3300 + 1277 = 4577 on the serial page. With another id the monitor would not find
    // its label.
    return {
        {.kind = RowKind::Label, .id = 3300 + noScrollId, .caption = L"NMEA"},
        {.kind = RowKind::Check, .id = noScrollId, .entry = 52, .caption = L"No scroll",
         .setting = {L"Serial", L"NoScroll"}, .effects = WriteKey, .onChange = refresh},
        {.kind = RowKind::Check, .id = identifiersId, .entry = 972, .caption = L"Identifiers",
         .setting = {L"Serial", L"Identifiers"}, .effects = WriteKey, .onChange = refresh},
    };
}

void PlaceBesideLabel(OptionsPage& page, int labelId, wxWindow* control)
{
    wxWindow* label = page.Control(labelId);
    wxSizer* sizer = label ? label->GetContainingSizer() : nullptr;
    // Without a label, or with one that is in no sizer, the control goes to the end of the page so
    // that it is still laid out.
    if (!sizer) {
        page.GetSizer()->Add(control, 0, wxALL, 4);
        return;
    }
    const wxSizerItemList& items = sizer->GetChildren();
    std::size_t index = 0;
    for (auto it = items.begin(); it != items.end(); ++it, ++index)
        if ((*it)->GetWindow() == label)
            break;
    // The cell after the label is freed before the insertion, so the rows below do not shift: with
    // the label at 4, item 5 is removed and the control becomes item 5. A label that is last has
    // no neighbour, and the insertion appends.
    if (index + 1 < items.size())
        sizer->Remove(int(index + 1));  // the empty neighbour, a spacer
    sizer->Insert(index + 1, control, 0, wxALIGN_CENTER_VERTICAL);
}

wxTextCtrl* AddNmeaMonitor(OptionsPage& page, int id, int input, std::function<void()> onText)
{
    const int labelId = 3300 + (input == 0 ? 1277 : 1316);
    wxWindow* label = page.Control(labelId);
    // The monitor gets the label's parent because it joins the label's sizer, and a sizer arranges
    // the children of one window.
    auto* monitor = new wxTextCtrl(label ? label->GetParent() : &page, id, "", wxDefaultPosition,
                                   page.ConvertDialogToPixels(wxSize(300, 80)),
                                   wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
    PlaceBesideLabel(page, labelId, monitor);
    MonitorFields[input] = monitor;
    // The sink holds a plain pointer to the monitor, so it must not outlive it. The page's onText
    // runs before the text is shown.
    NmeaMonitorSinks[input] = [monitor, onText = std::move(onText)](const std::string& text) {
        if (onText)
            onText();
        ShowMonitorText(monitor, text);
    };
    // The sink goes with the page.
    monitor->Bind(wxEVT_DESTROY, [monitor, input](wxWindowDestroyEvent& e) {
        // Destroy events travel up from child windows, so only the monitor's own may clear the
        // slot.
        if (e.GetWindow() == monitor) {
            NmeaMonitorSinks[input] = {};
            if (MonitorFields[input] == monitor)
                MonitorFields[input] = nullptr;
        }
        e.Skip();
    });
    return monitor;
}

void EmptyNmeaMonitors()
{
    // Entries of pages that do not exist are null. ChangeValue, unlike SetValue, sends no text
    // event.
    for (wxTextCtrl* monitor : MonitorFields)
        if (monitor && !monitor->IsEmpty())
            monitor->ChangeValue("");
}

void ShowMonitorText(wxTextCtrl* monitor, const std::string& text)
{
    if (!monitor)
        return;
    // The text replaces what was shown, so each call has to bring everything that should be
    // visible. The view is then moved to the end, where the newest lines are.
    monitor->ChangeValue(wxString::FromUTF8(text.data(), text.size()));
    monitor->SetInsertionPointEnd();
    monitor->ShowPosition(monitor->GetLastPosition());
}

void SetConnectCaption(OptionsPage& page, int id, bool connected)
{
    // Alt and the first letter press it.
    if (wxWindow* button = page.Control(id))
        button->SetLabel(L"&" + LanguageTable.Wide(connected ? 118 : 117));
}

void ShowRecordState(OptionsPage& page)
{
    const bool on = Recording();
    if (wxWindow* button = page.Control(1067)) {
        const std::wstring start = LanguageTable.Wide(632), stop = LanguageTable.Wide(633);
        SetControlText(button, on ? stop : start);
        // As wide for both captions: the page's columns stay where they are.
        const int frame = button->GetBestSize().x - button->GetTextExtent(wxString(on ? stop : start)).x;
        // The frame is what the button needs beyond its present text. A best width of 90 with a
        // text of 60 gives a frame of 30; with captions of 60 and 75 the minimum becomes 105.
        const int text = std::max(button->GetTextExtent(wxString(start)).x, button->GetTextExtent(wxString(stop)).x);
        button->SetMinSize(wxSize(frame + text, -1));
    }
    if (wxWindow* path = page.Control(3212)) {
        // The live pointer is followed only while recording, and Recording() has then found it
        // set.
        const std::wstring full = on ? BoatPages.live->recorder.Path().wstring() : std::wstring();
        wxClientDC dc(path);
        dc.SetFont(path->GetFont());
        // Cut in the middle, so the start of the path and the file name both stay readable; the
        // tooltip holds it whole.
        SetControlText(path, wxControl::Ellipsize(wxString(full), dc, wxELLIPSIZE_MIDDLE,
                                                  page.ConvertDialogToPixels(wxSize(300, 0)).x)
                                 .ToStdWstring());
        path->SetToolTip(wxString(full));
    }
}

OptionsPage* OpenOptionsPage(int templateId)
{
    // Also null when the page is not an OptionsPage, such as the plain panel the dialog uses for a
    // tab without a factory.
    return OptionsWindow ? dynamic_cast<OptionsPage*>(OptionsWindow->PageByTemplate(templateId)) : nullptr;
}

void RedrawIfBoatShown()
{
    if (MainViewport.Boat.ShowBoat && OptionsShell.redrawMainWindow)
        OptionsShell.redrawMainWindow();
}

void StopSimulationForConnect()
{
    if (!BoatPages.simulationRunning || !BoatPages.simulationRunning())
        return;
    if (BoatPages.stopSimulation)
        BoatPages.stopSimulation();
    // The log page does not follow the state by itself, so its button is given the start caption
    // here.
    if (OptionsPage* log = OpenOptionsPage(706))
        if (wxWindow* start = log->Control(1107))
            start->SetLabel(L"&" + LanguageTable.Wide(735));
}
