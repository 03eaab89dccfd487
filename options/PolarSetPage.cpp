/*
 * Builds the page that edits a set of four polars and puts slot edits straight into
 * CurrentRoutingConfig. SlotOf maps a slot number to that slot's three fields, and control ids are
 * a base plus the same number, so one loop can build or fill the slots. An event sets the field
 * first and then calls WriteSetting, which is given only a section and a key. Fill goes the other
 * way, from configuration to controls, after a load and when the page is shown.
 */
#include "options/PolarSetPage.h"

#include "core/Configuration.h"
#include "core/LanguageTable.h"
#include "core/NumberText.h"
#include "core/PolarSetFile.h"
#include "core/RoutingConfig.h"
#include "core/SettingsFile.h"
#include "core/TextConversions.h"
#include "dialogs/WindowTexts.h"
#include "options/PageCommands.h"
#include "options/PageRows.h"
#include "options/RoutingPagesShell.h"
#include "options/RoutingScansPage.h"
#include "platform/ui/FileChooser.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cwchar>

namespace {

// Pointers into CurrentRoutingConfig, not copies: writing through a Slot changes the live routing
// settings.
struct Slot {
    bool* use;
    std::string* name;
    double* rating;
};

// k must be 0 to 3, as the array is indexed without a check; the page's loops keep to that range
// and RatingTyped tests it first.
Slot SlotOf(int k)
{
    RoutingConfig& r = CurrentRoutingConfig;
    const Slot slots[4] = {{&r.Polar0, &r.PolarName0, &r.IRC0},
                           {&r.Polar1, &r.PolarName1, &r.IRC1},
                           {&r.Polar2, &r.PolarName2, &r.IRC2},
                           {&r.Polar3, &r.PolarName3, &r.IRC3}};
    return slots[k];
}

// Keys are numbered from 0: stem PolarName and slot 2 give PolarName2.
std::wstring Key(const wchar_t* stem, int k) { return stem + std::to_wstring(k); }

ui::FileChoice SetFileChoice(bool save)
{
    return PageFileChoice(save, save ? 638 : 637, L"Ini (*.ini)", L"*.ini", L"ini", ScansFolder);
}

class PolarSetPage : public wxPanel {
public:
    explicit PolarSetPage(wxWindow* parent) : wxPanel(parent, 741)
    {
        SetMinSize(ConvertDialogToPixels(wxSize(476, 260)));
        auto* root = new wxBoxSizer(wxVERTICAL);
        auto* polars = new wxCheckBox(this, 1268, wxString(RowCaption(430, L"Polars")));
        polars->Bind(wxEVT_CHECKBOX, [polars](wxCommandEvent&) {
            if (polars->GetValue())
                ScanOverPolarSet();
            else
                CurrentRoutingConfig.ScanBoats = false;  // written with all settings
        });
        root->Add(polars, 0, wxALL, 8);
        for (int k = 0; k < 4; ++k) {
            auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this);
            wxWindow* group = box->GetStaticBox();
            // Ids are base plus slot: the choose buttons take 1101 to 1104, just between the Load
            // button's 1100 and the Save button's 1105, and the ratings 1809 to 1812, just below
            // the first name field. A fifth slot would collide with 1105 and 1813.
            auto* use = new wxCheckBox(group, 1269 + k, "");
            use->Bind(wxEVT_CHECKBOX, [k, use](wxCommandEvent&) {
                // A slot with no polar name cannot be used: the flag stays false and the box is
                // set back, so ticking an empty slot leaves it unticked. The flag written is the
                // corrected one.
                const Slot slot = SlotOf(k);
                *slot.use = use->GetValue() && !slot.name->empty();
                use->SetValue(*slot.use);
                WriteSetting(L"Routing", Key(L"Polar", k));
            });
            auto* name = new wxTextCtrl(group, 1813 + k, "", wxDefaultPosition,
                                        ConvertDialogToPixels(wxSize(120, 12)), wxTE_READONLY);
            auto* choose = new wxButton(group, 1101 + k, wxString(RowCaption(173, L"...")), wxDefaultPosition,
                                        wxDefaultSize, wxBU_EXACTFIT);
            choose->Bind(wxEVT_BUTTON, [this, k](wxCommandEvent&) { ChoosePolar(k); });
            auto* label = new wxStaticText(group, 3226 + k, wxString(RowCaption(432, L"Rating:")));
            auto* rating = new wxTextCtrl(group, 1809 + k, "", wxDefaultPosition,
                                          ConvertDialogToPixels(wxSize(50, 12)));
            // Only what the user types is stored: showing a rating sends no event.
            rating->Bind(wxEVT_TEXT, [k, rating](wxCommandEvent&) {
                RatingTyped(k, rating->GetValue().ToStdWstring());
            });
            box->Add(use, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
            box->Add(name, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
            box->Add(choose, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
            box->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
            box->Add(rating, 0, wxALIGN_CENTER_VERTICAL);
            root->Add(box, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
        }
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        AddPageButton(this, buttons, 1105, 37, L"Save...", [] {
            const std::filesystem::path file = ui::ChooseFile(SetFileChoice(true));
            if (!file.empty() && !SavePolarSetIni(file) && RoutingPagesShell.fileNotWritten)
                RoutingPagesShell.fileNotWritten(file);
        });
        AddPageButton(this, buttons, 1100, 464, L"Load...", [this] {
            const std::filesystem::path file = ui::ChooseFile(SetFileChoice(false));
            if (file.empty())
                return;
            // The load changes the configuration behind the controls, so they have to be filled
            // again.
            LoadPolarSetIni(file);
            Fill();
            Refresh();
        });
        root->Add(buttons, 0, wxALL, 8);
        SetSizer(root);
        RefillOnShow(this, [this] { Fill(); });
        Fill();
    }

    // SetValue on a check box and ChangeValue on a text field send no events, so filling stores
    // nothing; SetValue on the rating field would make RatingTyped write the shown text back over
    // the stored rating.
    void Fill()
    {
        if (auto* polars = dynamic_cast<wxCheckBox*>(FindWindow(1268)))
            polars->SetValue(CurrentRoutingConfig.ScanBoats);
        for (int k = 0; k < 4; ++k) {
            const Slot slot = SlotOf(k);
            if (auto* use = dynamic_cast<wxCheckBox*>(FindWindow(1269 + k)))
                use->SetValue(*slot.use);
            if (auto* name = dynamic_cast<wxTextCtrl*>(FindWindow(1813 + k)))
                name->ChangeValue(wxString(Utf8ToWide(*slot.name)));
            if (auto* rating = dynamic_cast<wxTextCtrl*>(FindWindow(1809 + k)))
                rating->ChangeValue(wxString(DoubleToWText(*slot.rating, 4)));
        }
    }

private:
    // Sets only the name: the use flag stays as it was, so an unticked slot still has to be
    // ticked. A cancelled box leaves the slot alone.
    void ChoosePolar(int k)
    {
        const std::filesystem::path file =
            ui::ChooseFile(PageFileChoice(false, 238, L"Polar (*.pol)", L"*.pol", L"pol", PolarsFolder));
        if (file.empty())
            return;
        const Slot slot = SlotOf(k);
        *slot.name = PolarNameFromPath(PathToText(file));
        if (auto* name = dynamic_cast<wxTextCtrl*>(FindWindow(1813 + k)))
            name->ChangeValue(wxString(Utf8ToWide(*slot.name)));
        WriteSetting(L"Routing", Key(L"PolarName", k));
    }
};

} // namespace

void RatingTyped(int slot, const std::wstring& text)
{
    if (slot < 0 || slot > 3)
        return;
    // wcstod reads the leading number, so 12ab gives 12. This runs at each change of the text:
    // typing 105 stores and writes 1, then 10, then 105.
    const std::wstring cut = text.substr(0, 99);
    *SlotOf(slot).rating = std::wcstod(cut.c_str(), nullptr);
    WriteSetting(L"Routing", Key(L"IRC", slot));
}

wxWindow* MakePolarSetPage(wxWindow* parent) { return new PolarSetPage(parent); }
