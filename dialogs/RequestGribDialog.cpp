/*
 * Lets the user set up a GRIB request by zone, models, variables and times, then starts a download
 * or passes a mail link to the mail program. The controls write each edit into form_ and save it
 * at once. AreaBox is shared with the map: selecting a zone loads its box there, and
 * SaveGribZoneFromRequestDialog brings a box moved on the map back into the text and the file. The
 * Close button and the close event both end in CloseRequestGribDialog, which stops the download
 * before the window goes.
 */
#include "core/Configuration.h"
#include "core/LanguageTable.h"
#include "core/ProgramLog.h"
#include "core/Settings.h"
#include "core/TextConversions.h"
#include "dialogs/GribDialogs.h"
#include "downloads/GribDownloadRun.h"
#include "downloads/GribZoneRequest.h"
#include "downloads/GribsConfig.h"
#include "downloads/RequestGribForm.h"
#include "platform/ui/PostToUi.h"
#include "shellstate/ShellState.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <algorithm>
#include <array>
#include <cstdio>

GribDialogServices GribDialogShell;
wxDialog* RequestGribWindow = nullptr;

namespace {

// A service the shell has not set is skipped, as calling an empty std::function throws.
void Call(const std::function<void()>& fn)
{
    if (fn)
        fn();
}

// A negative entry skips the table and takes the fallback, as does an entry whose text is empty.
wxString Line(int entry, const wchar_t* fallback)
{
    const std::wstring text = entry >= 0 ? LanguageTable.Wide(entry) : std::wstring();
    return text.empty() ? wxString(fallback) : wxString(text);
}

// The twelve variables' captions, in GribVariables() order.
struct VariableCaption {
    int entry;
    const wchar_t* text;
};
// The constructor walks this table by the size of GribVariables(), so a variable added there needs
// a row here or the read runs past the end.
const VariableCaption kVariableCaptions[] = {
    {1, L"Wind"},           {678, L"Temperature"}, {8, L"Gusts"},      {285, L"Pressure"},
    {282, L"Humidity"},     {10, L"Cloud cover"},  {283, L"CAPE"},     {506, L"Precipitation"},
    {218, L"Current"},      {745, L"Wave height"}, {-1, L"Wind-wave direction"}, {-1, L"Swell direction"},
};

class RequestGribFrame : public wxDialog {
public:
    explicit RequestGribFrame(wxWindow* owner)
        : wxDialog(owner, 612, Line(594, L"GRIB request zone"), wxDefaultPosition, wxDefaultSize,
                   wxDEFAULT_DIALOG_STYLE),
          form_(ConfigFolder / "GribsConfig.xml"),
          run_([](std::function<void()> fn) { ui::PostToUi(std::move(fn)); })
    {
        int status = -1;
        std::string userText;
        ParseGribAccount(ConfigFolder / "Account.xml", status, userText, models_);

        zones_ = new wxChoice(this, 1001);
        for (const GribZoneConfig& zone : GribZones)
            zones_->Append(wxString::FromUTF8(zone.name));
        // The list keeps the order of models_, and a zone stores its models as positions in this
        // list, so the two must stay in step.
        modelList_ = new wxCheckListBox(this, 1002, wxDefaultPosition, FromDIP(wxSize(200, 90)));
        for (const GribModel& m : models_)
            modelList_->Append(wxString::FromUTF8(m.name));

        auto* variables = new wxGridSizer(3, wxSize(8, 4));
        for (std::size_t k = 0; k < GribVariables().size(); ++k) {
            auto* box = new wxCheckBox(this, int(1010 + k), Line(kVariableCaptions[k].entry, kVariableCaptions[k].text));
            // k is captured by value because the loop variable is gone by the time of a click. It
            // picks the zone's field through the member pointer at that position.
            box->Bind(wxEVT_CHECKBOX, [this, k](wxCommandEvent& e) {
                form_.Edit().*GribVariables()[k].member = e.IsChecked();
                Save();
            });
            variables->Add(box);
            checks_.push_back(box);
        }
        duration_ = new wxSpinCtrl(this, 1030, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, 384, 24);
        step_ = new wxSpinCtrl(this, 1031, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, 24, 1);
        boxText_ = new wxStaticText(this, 1040, "", wxDefaultPosition, FromDIP(wxSize(320, -1)));
        action_ = new wxButton(this, 1050,
                               "&" + (Settings.GreatCircle.Provider == 0 ? wxString("Prepare the e-mail")
                                                                        : Line(605, L"Start the download")));
        status_ = new wxStaticText(this, 1051, "", wxDefaultPosition, FromDIP(wxSize(320, -1)));
        auto* close = new wxButton(this, wxID_CLOSE, Line(38, L"Close"));

        auto* times = new wxFlexGridSizer(4, wxSize(8, 4));
        times->Add(new wxStaticText(this, wxID_ANY, Line(180, L"Duration:")), 0, wxALIGN_CENTER_VERTICAL);
        times->Add(duration_);
        times->Add(new wxStaticText(this, wxID_ANY, Line(157, L"Step:")), 0, wxALIGN_CENTER_VERTICAL);
        times->Add(step_);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        buttons->Add(action_, 0, wxRIGHT, 8);
        buttons->Add(close);
        auto* root = new wxBoxSizer(wxVERTICAL);
        root->Add(zones_, 0, wxEXPAND | wxALL, 8);
        root->Add(modelList_, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
        root->Add(variables, 0, wxALL, 8);
        root->Add(times, 0, wxLEFT | wxRIGHT, 8);
        root->Add(boxText_, 0, wxEXPAND | wxALL, 8);
        root->Add(status_, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
        root->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
        SetSizerAndFit(root);
        // Makes Escape act as the Close button, so it takes the same way out.
        SetEscapeId(wxID_CLOSE);

        zones_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { SelectZone(zones_->GetSelection()); });
        modelList_->Bind(wxEVT_CHECKLISTBOX, [this](wxCommandEvent&) {
            // The set is rebuilt from the ticks as they now stand, so it cannot drift from what
            // the list shows.
            form_.Edit().models.clear();
            for (unsigned i = 0; i < modelList_->GetCount(); ++i)
                if (modelList_->IsChecked(i))
                    form_.Edit().models.insert(int(i));
            Save();
        });
        duration_->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent&) {
            form_.Edit().duration = duration_->GetValue();
            Save();
        });
        step_->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent&) {
            form_.Edit().step = step_->GetValue();
            Save();
        });
        action_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Act(); });
        // The close routine finds the window through RequestGribWindow, so neither handler needs
        // this.
        close->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { CloseRequestGribDialog(); });
        Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent&) { CloseRequestGribDialog(); });

        // A zone the user has just drawn on the map is the one requested:
        // the first zone lends its settings, not its box.
        SelectZone(0, AreaBoxShown);
    }

    // Must run before the window is destroyed, since the handlers given to run_ hold a pointer to
    // it.
    void Stop() { run_.Stop(); }

    // The area box moved on the map.
    void BoxMoved()
    {
        // The zone is not selected again here, as that would put its stored box over the one just
        // moved.
        ShowBox();
        Save();
    }

private:
    void SelectZone(int n, bool keepDrawnBox = false)
    {
        // Select works on the global box itself, so the drawn corners are copied beforehand and
        // put back afterwards. Saving then gives the zone the drawn box in the file too.
        const auto drawn = std::to_array(AreaBox);
        // When the form refuses the index, the controls, the box flags and the map view stay as
        // they are.
        if (!form_.Select(n, AreaBox))
            return;
        if (keepDrawnBox) {
            std::copy(drawn.begin(), drawn.end(), AreaBox);
            Save();
        }
        zones_->SetSelection(n);
        const GribZoneConfig& zone = form_.Zone();
        // Setting these controls from code raises none of the events bound in the constructor, so
        // loading a zone does not write it back field by field.
        for (std::size_t k = 0; k < checks_.size(); ++k)
            checks_[k]->SetValue(zone.*GribVariables()[k].member);
        for (unsigned i = 0; i < modelList_->GetCount(); ++i)
            modelList_->Check(i, zone.models.count(int(i)) > 0);
        duration_->SetValue(zone.duration);
        step_->SetValue(zone.step);
        // The flags are set before the shell's callbacks so that these already find the new zone's
        // box as the one shown.
        AreaBoxShown = true;
        AreaBoxArmed = AreaBoxFirstCorner = false;
        Call(GribDialogShell.updateZoneHandles);
        ShowBox();
        Call(GribDialogShell.redrawMainWindow);
    }

    void ShowBox()
    {
        // The letters are fixed and the sign carries the direction: a latitude of -33.5 reads
        // "-33.50 N".
        char text[128];
        std::snprintf(text, sizeof text, "%.2f N  %.2f E  -  %.2f N  %.2f E", double(AreaBox[0].lat),
                      double(AreaBox[0].lon), double(AreaBox[1].lat), double(AreaBox[1].lon));
        boxText_->SetLabel(text);
    }

    void Save()
    {
        // A failed write is only logged; the edit stays in form_ and goes out with the next save
        // that succeeds.
        if (!form_.Save(AreaBox))
            ProgramLog::Line("GribsConfig.xml not written");
    }

    void Act()
    {
        Save();
        // Provider 0 means a request by mail: the link is opened in the user's mail program and no
        // download is started. An empty link means that no address is set.
        if (Settings.GreatCircle.Provider == 0) {
            const std::string url = form_.MailUrl(AreaBox);
            if (url.empty())
                status_->SetLabel("No e-mail address for the requests ([GreatCircle] MailAddress)");
            else
                status_->SetLabel(OpenMailRequest(url) ? "The request is in your mail program"
                                                       : "The mail program could not be opened");
            return;
        }
        GribDownloadRun::Handlers handlers;
        handlers.progress = [this](int request, int requests, std::int64_t done, std::int64_t) {
            // request counts from 0 and done is in bytes: request 0 of 3 with 204800 bytes reads
            // "1/3: 200 kB".
            status_->SetLabel(wxString::Format("%d/%d: %lld kB", request + 1, requests, (long long)(done / 1024)));
        };
        handlers.finished = [this](const GribDownloadReport& report) {
            status_->SetLabel(wxString::FromUTF8(report.message));
            action_->Enable();
            ProgramLog::Line("GRIB request: " + report.message);
            // Judged by the files that arrived, not by the message, so a run that brought only
            // some of them still has them loaded.
            if (!report.arrived.empty())
                Call(GribDialogShell.reloadDownloadedData);
        };
        // The button stays disabled until the finished handler enables it, which keeps a second
        // press from starting another run. If Start refuses, the button and the status text are
        // left alone.
        if (run_.Start(form_.Requests(models_, AreaBox), GribsFolder, handlers)) {
            action_->Disable();
            status_->SetLabel("...");
        }
    }

    RequestGribForm form_;
    GribDownloadRun run_;
    std::vector<GribModel> models_;
    wxChoice* zones_ = nullptr;
    wxCheckListBox* modelList_ = nullptr;
    // Position k belongs to GribVariables()[k]; SelectZone relies on this when it loads the ticks.
    std::vector<wxCheckBox*> checks_;
    wxSpinCtrl* duration_ = nullptr;
    wxSpinCtrl* step_ = nullptr;
    wxStaticText* boxText_ = nullptr;
    wxButton* action_ = nullptr;
    wxStaticText* status_ = nullptr;
};

} // namespace

void OpenRequestGribDialog(wxWindow* owner)
{
    if (RequestGribWindow) {
        RequestGribWindow->Raise();
        return;
    }
    // The constructor already selects a zone and calls the shell's services, so during those calls
    // RequestGribWindow is still null.
    auto* frame = new RequestGribFrame(owner);
    RequestGribWindow = frame;
    frame->Show();
}

void CloseRequestGribDialog()
{
    auto* frame = static_cast<RequestGribFrame*>(RequestGribWindow);
    if (!frame)
        return;
    // The download stops first because its handlers use the window. The handle is cleared before
    // Destroy, so a further close request returns at once. The redraw comes last, when the flags
    // are down, so the map is drawn without the box.
    frame->Stop();
    RequestGribWindow = nullptr;
    AreaBoxShown = AreaBoxHandleDrag = AreaBoxArmed = AreaBoxFirstCorner = false;
    frame->Destroy();
    Call(GribDialogShell.redrawMainWindow);
}

void SaveGribZoneFromRequestDialog()
{
    // Does nothing while the dialog is closed, so the map code may call it after any move.
    if (auto* frame = static_cast<RequestGribFrame*>(RequestGribWindow))
        frame->BoxMoved();
}
