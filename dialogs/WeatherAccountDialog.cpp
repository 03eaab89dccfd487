/*
 * Runs a modal window in which the user edits a user name and password and can test the login with
 * them. Each edit goes straight to a WeatherAccountForm, and the Close button only ends the
 * window. A test reports through a callback that refers to the controls of this stack frame, which
 * is why form.Stop() follows ShowModal() while they still exist.
 */
#include "core/Configuration.h"
#include "core/LanguageTable.h"
#include "core/Settings.h"
#include "core/TextConversions.h"
#include "dialogs/GribDialogs.h"
#include "downloads/WeatherAccountForm.h"
#include "platform/ui/PostToUi.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

wxString Line(int entry, const wchar_t* fallback)
{
    // An entry without text falls back to the wording given in the call.
    const std::wstring text = LanguageTable.Wide(entry);
    return text.empty() ? wxString(fallback) : wxString(text);
}

} // namespace

void RunWeatherAccountDialog(wxWindow* owner)
{
    wxDialog dialog(owner, 613, Line(761, L"Great-Circle account"));
    WeatherAccountForm form([](std::function<void()> fn) { ui::PostToUi(std::move(fn)); },
                            ConfigFolder / "Account.xml");

    auto* grid = new wxFlexGridSizer(2, wxSize(8, 6));
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(&dialog, wxID_ANY, "User name"), 0, wxALIGN_CENTER_VERTICAL);
    auto* user = new wxTextCtrl(&dialog, 1001, "", wxDefaultPosition, dialog.FromDIP(wxSize(220, -1)));
    // ChangeValue sends no wxEVT_TEXT, unlike SetValue, so filling in the stored name is not taken
    // for an edit.
    user->ChangeValue(wxString::FromUTF8(form.User()));
    grid->Add(user, 1, wxEXPAND);
    grid->Add(new wxStaticText(&dialog, wxID_ANY, Line(969, L"Password")), 0, wxALIGN_CENTER_VERTICAL);
    auto* password = new wxTextCtrl(&dialog, 1002, "", wxDefaultPosition, dialog.FromDIP(wxSize(220, -1)),
                                    wxTE_PASSWORD);
    password->ChangeValue(wxString::FromUTF8(Settings.GreatCircle.Password));
    grid->Add(password, 1, wxEXPAND);

    auto* status = new wxStaticText(&dialog, 1004, "", wxDefaultPosition, dialog.FromDIP(wxSize(320, -1)));
    if (GribAccountValidity != -1)
        status->SetLabel("Account valid for " + std::to_string(GribAccountValidity) + " days");
    auto* test = new wxButton(&dialog, 1003, "&Test the login");
    auto* close = new wxButton(&dialog, wxID_CLOSE, Line(38, L"Close"));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(test, 0, wxRIGHT, 8);
    buttons->Add(close, 0);

    auto* root = new wxBoxSizer(wxVERTICAL);
    root->Add(grid, 0, wxEXPAND | wxALL, 10);
    root->Add(status, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    root->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);
    dialog.SetSizerAndFit(root);
    // Escape now acts as a press of Close, whose id is not the wxID_CANCEL that wxDialog looks for
    // first by default.
    dialog.SetEscapeId(wxID_CLOSE);

    user->Bind(wxEVT_TEXT, [&](wxCommandEvent&) { form.EditUser(user->GetValue().ToStdString(wxConvUTF8)); });
    password->Bind(wxEVT_TEXT,
                   [&](wxCommandEvent&) { form.EditPassword(password->GetValue().ToStdString(wxConvUTF8)); });
    test->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        const bool started = form.StartTest([&](const LoginReport& report) {
            // A long message wraps, the dialog growing to show it whole.
            status->SetLabel(wxString::FromUTF8(report.message));
            status->Wrap(dialog.FromDIP(320));
            const wxSize best = status->GetBestSize();
            // The width stays at 320 DIP or more, so a short message does not shrink the window;
            // the height follows the wrapped lines. At 100% scaling a best size of 150 x 32
            // becomes 320 x 32.
            status->SetMinSize(wxSize(std::max(best.x, dialog.FromDIP(320)), best.y));
            dialog.Fit();
            test->Enable();
        });
        // The button is disabled until the report enables it again; a refused start leaves text
        // and button alone.
        if (started) {
            status->SetLabel("...");
            test->Disable();
        }
    });
    close->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { dialog.EndModal(wxID_CLOSE); });
    dialog.CentreOnParent();
    dialog.ShowModal();
    form.Stop();
}
