/*
 * Runs one GRIB download behind a modal progress window. The run reports through two handlers:
 * progress moves the gauge, and finished logs the message and ends the dialog. Cancelling only
 * asks the run to stop; the outcome is left in the global flags GribDownloadOk and
 * GribDownloadCancelled.
 */
#include "core/Configuration.h"
#include "core/LanguageTable.h"
#include "core/ProgramLog.h"
#include "dialogs/GribDialogs.h"
#include "downloads/GribDownloadRun.h"
#include "platform/ui/PostToUi.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

void RunDownloadGribsDialog(wxWindow* owner)
{
    const std::wstring title = LanguageTable.Wide(772);
    wxDialog dialog(owner, 611, title.empty() ? wxString("GRIB download") : wxString(title));
    GribDownloadRun run([](std::function<void()> fn) { ui::PostToUi(std::move(fn)); });

    auto* text = new wxStaticText(&dialog, 1001, wxString::FromUTF8(CurrentGribRequest.model), wxDefaultPosition,
                                  dialog.FromDIP(wxSize(320, -1)));
    auto* gauge = new wxGauge(&dialog, 1002, 1000, wxDefaultPosition, dialog.FromDIP(wxSize(320, 16)));
    auto* cancel = new wxButton(&dialog, wxID_CANCEL, "Cancel");
    auto* root = new wxBoxSizer(wxVERTICAL);
    root->Add(text, 0, wxEXPAND | wxALL, 10);
    root->Add(gauge, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    root->Add(cancel, 0, wxALIGN_RIGHT | wxALL, 10);
    dialog.SetSizerAndFit(root);

    GribDownloadRun::Handlers handlers;
    handlers.progress = [&](int, int, std::int64_t done, std::int64_t total) {
        // The gauge counts in thousandths, so 3 MB of 12 MB gives 250. Without a known total there
        // is nothing to divide by, and it pulses instead.
        if (total > 0)
            gauge->SetValue(int(1000 * done / total));
        else
            gauge->Pulse();
    };
    handlers.finished = [&](const GribDownloadReport& report) {
        ProgramLog::Line("GRIB download: " + report.message);
        dialog.EndModal(GribDownloadOk ? wxID_OK : wxID_CANCEL);
    };
    cancel->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        GribDownloadCancelled = true;
        run.Cancel();
    });
    // Closing the window acts like the Cancel button: the dialog stays up until the finished
    // handler ends it.
    dialog.Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent&) {
        GribDownloadCancelled = true;
        run.Cancel();
    });

    // Both flags are set before Start, since the finished handler reads GribDownloadOk to choose
    // the dialog's result.
    GribDownloadOk = true;
    GribDownloadCancelled = false;
    if (!run.Start({CurrentGribRequest}, GribsFolder, handlers)) {
        GribDownloadOk = false;
        return;
    }
    dialog.CentreOnParent();
    dialog.ShowModal();
    // The handlers refer to locals of this function, so the run is stopped before these go out of
    // scope.
    run.Stop();
}
