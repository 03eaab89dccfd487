/*
 * Lets the user change S-52 chart display options in one modeless window. Controls start from the
 * presentation library's state, and their handlers write to the library and, for most, to the
 * settings file too. Changed then brings the library's derived state up to date and tells the
 * owner. The display category also governs which boxes are usable, so choosing one runs
 * EnableVectorChartOptions over the window. Handlers look the library up again at each event
 * instead of keeping a pointer.
 */
#include "dialogs/VectorChartDialog.h"

#include "core/LanguageTable.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "dialogs/VectorChartOptions.h"
#include "s52/S52plib.h"
#include "shellstate/ShellState.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

wxDialog* VectorChartWindow = nullptr;

namespace {

// The four list entries in the order base, standard, mariner's, other.
constexpr int CategoryCodes[4] = {'D', 'S', 'M', 'O'};

// The library only once it is loaded, else null; an object that exists but failed to load counts
// as none.
S52plib* Library() { return TheS52plib && TheS52plib->loaded ? TheS52plib.get() : nullptr; }

// Null when the window has no such control or it is not a check box.
wxCheckBox* Box(wxWindow* window, int id) { return dynamic_cast<wxCheckBox*>(window->FindWindow(id)); }

// One contour row. `params` lists the mariner parameters that all receive the value, and the first
// of them supplies the starting value: the safety contour reads 3 and writes both 3 and 4.
struct Contour {
    int id, entry;
    const wchar_t* key;
    double min, max;
    double* setting;
    std::vector<int> params;
};

class VectorChartFrame : public wxDialog {
public:
    VectorChartFrame(wxWindow* owner, std::function<void()> changed)
        : wxDialog(owner, 633, "Vector Chart"), changed_(std::move(changed))
    {
        VectorChartWindow = this;
        S52plib* lib = Library();
        auto* column = new wxBoxSizer(wxVERTICAL);
        // `key`: the [S57] setting the box is kept in, or none.
        const auto addBox = [&](int id, const char* caption, bool value, std::function<void(bool)> apply,
                                const wchar_t* key = nullptr) {
            auto* box = new wxCheckBox(this, id, caption);
            box->SetValue(value);
            // The lambda copies what it needs, as the constructor's locals are gone when a click
            // arrives. The `apply` functions use TheS52plib without a test, so they may run only
            // behind this Library check.
            box->Bind(wxEVT_CHECKBOX, [this, box, apply, key](wxCommandEvent&) {
                if (Library()) {
                    apply(box->GetValue());
                    if (key)
                        WriteSetting(L"S57", key);
                }
                Changed();
            });
            column->Add(box, 0, wxLEFT | wxRIGHT | wxTOP, FromDIP(6));
        };
        addBox(1310, "Show text", lib && lib->ShowS57Text, [](bool on) {
            TheS52plib->ShowS57Text = Settings.S57.ShowS57Text = on;
        }, L"ShowS57Text");
        addBox(1305, "Show depths", lib && lib->ShowSoundg, [](bool on) {
            TheS52plib->ShowSoundg = Settings.S57.ShowSoundg = on;
        }, L"ShowSoundg");
        addBox(1306, "Buoy/Light labels", lib && lib->ShowAtonText, [](bool on) {
            TheS52plib->ShowAtonText = Settings.S57.ShowAtonText = on;
        }, L"ShowAtonText");
        // The handler flips the library's state and ignores the box's value, so the two agree only
        // because the box starts from LightsShown. It has no key, so nothing is written to the
        // settings file here.
        addBox(1309, "Show light", lib && LightsShown(*lib), [](bool) { ToggleLightsShown(*TheS52plib); });
        addBox(1307, "Lights descriptions", lib && lib->ShowLightDescription, [](bool on) {
            TheS52plib->ShowLightDescription = on;
            Settings.S57.ShowLightDescription = on ? 1 : 0;
        }, L"ShowLightDescription");
        // Kept in the shared AnchorInfoShown flag with no settings key. A change of category
        // overwrites it through EnableVectorChartOptions.
        addBox(VectorChartAnchorBox, "Anchoring info", AnchorInfoShown, [](bool on) {
            AnchorInfoShown = on;
            TheS52plib->SetAnchorInfoShown(on);
        });

        auto* grid = new wxFlexGridSizer(2, FromDIP(wxSize(8, 6)));
        grid->Add(new wxStaticText(this, wxID_ANY, wxString(LanguageTable.Wide(861))), 0, wxALIGN_CENTER_VERTICAL);
        wxArrayString items;
        for (int e : {878, 879, 880, 881})
            items.Add(wxString(LanguageTable.Wide(e)));
        category_ = new wxChoice(this, 1529, wxDefaultPosition, wxDefaultSize, items);
        // An 'S' selects index 1. Without a library, or with a code outside the four, nothing is
        // selected.
        for (int i = 0; lib && i < 4; ++i)
            if (CategoryCodes[i] == lib->DisplayCategory)
                category_->SetSelection(i);
        grid->Add(category_);
        category_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
            const int item = category_->GetSelection();
            // GetSelection gives -1 when nothing is chosen, so the index is checked before it
            // reaches CategoryCodes. The setting keeps the letter's code: item 2 stores 'M'.
            if (S52plib* l = Library(); l && item >= 0 && item < 4) {
                l->SetDisplayCategory(CategoryCodes[item]);
                Settings.S57.DisplayCategory = CategoryCodes[item];
                WriteSetting(L"S57", L"DisplayCategory");
                EnableVectorChartOptions(this);
            }
            Changed();
        });

        const Contour contours[] = {
            {1862, 862, L"ShallowContour", 0, 10, &Settings.S57.ShallowContour, {5}},
            {1861, 863, L"SafetyContour", 0, 20, &Settings.S57.SafetyContour, {3, 4}},
            {1859, 864, L"DeepContour", 10, 30, &Settings.S57.DeepContour, {6}},
        };
        for (const Contour& c : contours) {
            grid->Add(new wxStaticText(this, wxID_ANY, wxString(LanguageTable.Wide(c.entry))), 0,
                      wxALIGN_CENTER_VERTICAL);
            auto* spin = new wxSpinCtrlDouble(this, c.id, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                                              c.min, c.max, GetMarinerParam(c.params.front()), 1.0);
            spin->SetDigits(0);
            grid->Add(spin);
            // `c` is copied because the contours array ends with the constructor; its `setting`
            // pointer stays good since it points into the global Settings.
            spin->Bind(wxEVT_SPINCTRLDOUBLE, [this, spin, c](wxSpinDoubleEvent&) {
                if (!Library())
                    return;
                *c.setting = spin->GetValue();
                for (int p : c.params)
                    SetMarinerParam(p, spin->GetValue());
                WriteSetting(L"S57", c.key);
                Changed();
            });
        }
        column->Add(grid, 0, wxALL, FromDIP(8));
        column->Add(new wxButton(this, wxID_CLOSE, "Close"), 0, wxALL | wxALIGN_RIGHT, FromDIP(8));
        SetSizerAndFit(column);
        // With no library, all direct children but the Close button are disabled, so the window
        // can still be dismissed.
        if (lib)
            EnableVectorChartOptions(this);
        else
            for (wxWindow* w : GetChildren())
                if (w->GetId() != wxID_CLOSE)
                    w->Disable();
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Dismiss(); }, wxID_CLOSE);
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Dismiss(); });
    }
    // Covers destruction that did not go through Dismiss, such as the owner deleting its children;
    // after Dismiss the pointer is already null or names a newer window.
    ~VectorChartFrame() override
    {
        if (VectorChartWindow == this)
            VectorChartWindow = nullptr;
    }
    // Clearing the pointer first makes this run once: a further close event before the destruction
    // finds another value and returns. It also lets a new window open straight away.
    void Dismiss()
    {
        if (VectorChartWindow != this)
            return;
        VectorChartWindow = nullptr;
        Destroy();
    }

private:
    // The style parameters and the state hash are renewed before the callback, so charts composed
    // there already see the new state. The callback runs even without a library.
    void Changed()
    {
        if (S52plib* l = Library()) {
            l->SyncStyleParams();
            l->UpdateStateHash();
        }
        if (changed_)
            changed_();
    }
    std::function<void()> changed_;
    wxChoice* category_ = nullptr;
};

} // namespace

// Finds the boxes by id, so any window holding them will do, and missing ones are skipped.
// SetValue sends no check box event, so the flag and the library are set here directly. For 'S'
// the five boxes are enabled, while the anchoring box is cleared and disabled. With no library the
// category is 0, which gives the state that offers everything.
void EnableVectorChartOptions(wxWindow* window)
{
    if (!window)
        return;
    const VectorChartOptionStates s = VectorChartOptionsFor(TheS52plib ? TheS52plib->DisplayCategory : 0);
    for (int id : VectorChartCategoryBoxes)
        if (wxCheckBox* box = Box(window, id))
            box->Enable(s.boxesEnabled);
    if (wxCheckBox* anchor = Box(window, VectorChartAnchorBox)) {
        anchor->SetValue(s.anchorChecked);
        anchor->Enable(s.anchorEnabled);
    }
    AnchorInfoShown = s.anchorChecked;
    if (TheS52plib)
        TheS52plib->SetAnchorInfoShown(s.anchorChecked);
}

// While a window is open it is only raised, and the `changed` passed with this call is dropped.
void OpenVectorChartDialog(wxWindow* owner, std::function<void()> changed)
{
    if (VectorChartWindow) {
        VectorChartWindow->Raise();
        return;
    }
    auto* window = new VectorChartFrame(owner, std::move(changed));
    window->CentreOnParent();
    window->Show();
}

void CloseVectorChartDialog()
{
    // The cast holds because the frame's constructor is what sets this pointer.
    if (VectorChartWindow)
        static_cast<VectorChartFrame*>(VectorChartWindow)->Dismiss();
}
