/*
 * Builds the program's message, disclaimer and About windows. The first two share
 * RunTwoButtonDialog and differ in dialog id, button labels and the number returned for the second
 * button. The About window draws its picture through an ImageView and puts its text together from
 * the program's configuration values.
 */
#include "dialogs/MessageDialogs.h"

#include "core/Configuration.h"
#include "core/Viewport.h"
#include "platform/ui/BitmapWindow.h"
#include "render/ImageView.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <memory>

namespace {


// Returns its own result variable rather than the value from ShowModal, so callers get the numbers
// they expect instead of wx ids.
int RunTwoButtonDialog(wxWindow* owner, int id, const std::wstring& caption, const std::wstring& text,
                       const wxString& first, const wxString& second, int secondResult)
{
    wxDialog dialog(owner, id, wxString(caption));
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* label = new wxStaticText(&dialog, wxID_ANY, wxString(text));
    // Long text is broken at 480 DIP before the sizer measures the label; otherwise one long line
    // would set the dialog's width.
    label->Wrap(dialog.FromDIP(480));
    column->Add(label, 1, wxALL | wxEXPAND, dialog.FromDIP(12));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* one = new wxButton(&dialog, wxID_ANY, first);
    auto* two = new wxButton(&dialog, wxID_ANY, second);
    buttons->Add(one, 0, wxALL, dialog.FromDIP(6));
    buttons->Add(two, 0, wxALL, dialog.FromDIP(6));
    column->Add(buttons, 0, wxALIGN_RIGHT | wxALL, dialog.FromDIP(6));
    dialog.SetSizerAndFit(column);
    // Preset to the second button's answer, so closing the window without pressing either button
    // counts as a refusal.
    int result = secondResult;
    one->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        result = 6;
        dialog.EndModal(wxID_OK);
    });
    two->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        result = secondResult;
        dialog.EndModal(wxID_CANCEL);
    });
    one->SetDefault();
    dialog.CentreOnParent();
    dialog.ShowModal();
    return result;
}

} // namespace

int RunMessageDialog(wxWindow* owner, const std::wstring& caption, const std::wstring& text, int kind)
{
    if (kind == 2)
        return RunTwoButtonDialog(owner, 617, caption, text, "Yes", "No", 7);
    // The first button gives 6 for OK just as it does for Yes; only the second one's number
    // depends on the kind.
    return RunTwoButtonDialog(owner, 617, caption, text, "OK", "Cancel", 2);
}

int RunDisclaimerDialog(wxWindow* owner, const std::wstring& caption, const std::wstring& text)
{
    return RunTwoButtonDialog(owner, 630, caption, text, "Yes", "No", 7);
}

void RunAboutDialog(wxWindow* owner)
{
    wxDialog dialog(owner, 600, wxString(L"About " + ProgramName));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* picture = new ui::BitmapWindow(&dialog, wxID_ANY, wxDefaultPosition, dialog.FromDIP(wxSize(126, 126)));
    auto view = std::make_unique<ImageView>(*picture, L"PNG_Corvane96", true, 96, 96);
    // The handler holds view by reference, which works because this function stays in ShowModal
    // while the window is on screen.
    picture->Paint = [&] {
        // At normal scale the 96 pixel picture has 15 pixels on each side: 15 + 96 + 15 = 126, the
        // size of its window.
        view->Draw(15, 15);
        return view->Target.TargetBitmap();
    };
    row->Add(picture, 0, wxALL, 0);
    std::wstring text = ProgramName;
    if (!ProgramVersion.empty())
        text += L" " + ProgramVersion;
    if (!ProgramBeta.empty())
        text += L" " + ProgramBeta;
    text += L"\nBuild " + std::to_wstring(ProgramBuild);
    text += L"\n\nMemory used: " + std::to_wstring(ProcessMemoryMB) + L" MB";
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(&dialog, wxID_ANY, wxString(text)), 1, wxALL | wxEXPAND, dialog.FromDIP(12));
    // The id wxID_OK is enough to close the dialog, as wxDialog handles that button itself.
    column->Add(new wxButton(&dialog, wxID_OK, "OK"), 0, wxALIGN_RIGHT | wxALL, dialog.FromDIP(8));
    row->Add(column, 1, wxEXPAND);
    dialog.SetSizerAndFit(row);
    dialog.CentreOnParent();
    dialog.ShowModal();
}
