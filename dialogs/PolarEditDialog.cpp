/*
 * Edits a polar in place through a modal window. Buttons and sliders pass their raw input to a
 * PolarEditor, and the fields are then read back from the polar, so the window shows what was
 * really stored. Because edits take effect at once, the window keeps a copy of the cells, name and
 * spline choice; any ending other than OK puts it back through TakeBack. A successful save renews
 * that copy.
 */
#include "dialogs/PolarEditDialog.h"

#include "core/LanguageTable.h"
#include "core/NumberText.h"
#include "dialogs/DialogButtons.h"
#include "dialogs/WindowTexts.h"
#include "platform/ui/MessageBox.h"
#include "routing/Polar.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// Computes the five figures together for one wind angle and wind speed, then hands them out. The
// caller supplies the target controls, so this function depends on no control ids.
void ShowPolarSpeedText(const Polar& polar, double twa, double tws, wxWindow* boatSpeed, wxWindow* vmg,
                        wxWindow* aws, wxWindow* awa, wxWindow* bestVmg)
{
    const PolarSpeedTexts t = PolarSpeedTextsOf(polar, twa, tws);
    SetControlText(boatSpeed, t.boatSpeed);
    SetControlText(vmg, t.vmg);
    SetControlText(aws, t.aws);
    SetControlText(awa, t.awa);
    SetControlText(bestVmg, t.bestVmg);
}

namespace {

// A text of the interface language; the English one when the language has
// no such line.
wxString Text(int entry, const wchar_t* english)
{
    // The table is asked on each call, and an empty line makes the English text stand in, so a
    // label is not left blank by an incomplete language.
    const std::wstring& text = LanguageTable.Wide(entry);
    return wxString(text.empty() ? std::wstring(english) : text);
}

// Below the five figures' ids, which the shell's callers know.
enum ControlId {
    // The first run counts up from 1750 and ends with IdCurves at 1765, so 16 more entries fit
    // before it would collide with IdAwa at 1782.
    IdFactor = 1750, IdFactorText, IdColumn, IdColumnFactor, IdScaleColumn, IdCellColumn, IdCellRow, IdCellSpeed,
    IdSetCell, IdReset, IdSpline, IdTwa, IdTws, IdFileName, IdSave, IdCurves,
    IdAwa = 1782, IdAws = 1783, IdBestVmg = 1784, IdBsp = 1785, IdVmg = 1790,
};

class PolarEditWindow : public wxDialog {
public:
    PolarEditWindow(wxWindow* owner, Polar& polar, PolarEditor::Services services)
        : wxDialog(owner, 619, Text(1063, L"Polar Edit")), editor_(polar, std::move(services)), polar_(polar)
    {
        auto* content = new wxBoxSizer(wxVERTICAL);
        const int gap = FromDIP(6);

        // Every speed by one factor.
        auto* all = new wxStaticBoxSizer(wxHORIZONTAL, this, Text(1064, L"All speeds"));
        // The slider holds whole percent, from 80 to 120, and starts at 100, which is a factor of
        // 1.
        factor_ = new wxSlider(all->GetStaticBox(), IdFactor, 100, 80, 120, wxDefaultPosition, FromDIP(wxSize(200, -1)));
        factorText_ = new wxStaticText(all->GetStaticBox(), IdFactorText, "x 1.00");
        all->Add(factor_, 1, wxALIGN_CENTER_VERTICAL);
        all->Add(factorText_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, gap);
        content->Add(all, 0, wxEXPAND | wxBOTTOM, gap);
        factor_->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { ScaleAll(); });

        // Both lists follow the order of the polar's axes, so a position in a choice is also a
        // position in the axis. The wind list serves the two choices and the curve list.
        wxArrayString winds, angles;
        for (int w : polar.windAxis)
            winds.Add(wxString::Format("%d kt", w));
        for (int a : polar.angleAxis)
            angles.Add(wxString::Format(L"%d\u00B0", a));

        // One wind-speed column.
        auto* column = new wxStaticBoxSizer(wxHORIZONTAL, this, Text(1065, L"One wind speed"));
        column_ = new wxChoice(column->GetStaticBox(), IdColumn, wxDefaultPosition, wxDefaultSize, winds);
        // With an empty axis there is no entry 0 to select, so nothing is selected.
        column_->SetSelection(winds.empty() ? wxNOT_FOUND : 0);
        columnFactor_ = new wxTextCtrl(column->GetStaticBox(), IdColumnFactor, "1.00");
        auto* scale = new wxButton(column->GetStaticBox(), IdScaleColumn, Text(1066, L"Apply factor"));
        column->Add(column_, 0, wxALIGN_CENTER_VERTICAL);
        column->Add(columnFactor_, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, gap);
        column->Add(scale, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, gap);
        content->Add(column, 0, wxEXPAND | wxBOTTOM, gap);
        scale->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            // The editor counts columns from 1 and the choice from 0: the first wind speed goes
            // over as 1. No selection is -1 and arrives as 0.
            Say(editor_.ScaleColumn(column_->GetSelection() + 1, columnFactor_->GetValue().ToStdWstring()));
        });

        // One cell.
        auto* cell = new wxStaticBoxSizer(wxHORIZONTAL, this, Text(1067, L"One speed"));
        cellColumn_ = new wxChoice(cell->GetStaticBox(), IdCellColumn, wxDefaultPosition, wxDefaultSize, winds);
        cellColumn_->SetSelection(winds.empty() ? wxNOT_FOUND : 0);
        cellRow_ = new wxChoice(cell->GetStaticBox(), IdCellRow, wxDefaultPosition, wxDefaultSize, angles);
        cellRow_->SetSelection(angles.empty() ? wxNOT_FOUND : 0);
        cellSpeed_ = new wxTextCtrl(cell->GetStaticBox(), IdCellSpeed, "");
        auto* set = new wxButton(cell->GetStaticBox(), IdSetCell, Text(1068, L"Set"));
        cell->Add(cellColumn_, 0, wxALIGN_CENTER_VERTICAL);
        cell->Add(cellRow_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, gap);
        cell->Add(cellSpeed_, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, gap);
        cell->Add(set, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, gap);
        content->Add(cell, 0, wxEXPAND | wxBOTTOM, gap);
        cellColumn_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ShowCell(); });
        cellRow_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ShowCell(); });
        set->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            // Column and row are both shifted by one, as in ShowCell, so the cell written is the
            // one whose speed is displayed.
            Say(editor_.SetCell(cellColumn_->GetSelection() + 1, cellRow_->GetSelection() + 1,
                                cellSpeed_->GetValue().ToStdWstring()));
        });

        auto* row = new wxBoxSizer(wxHORIZONTAL);
        auto* reset = new wxButton(this, IdReset, Text(1069, L"Back to the loaded polar"));
        spline_ = new wxCheckBox(this, IdSpline, Text(302, L"Spline interpolation"));
        spline_->SetValue(polar.spline);
        row->Add(reset, 0, wxALIGN_CENTER_VERTICAL);
        row->Add(spline_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2 * gap);
        content->Add(row, 0, wxBOTTOM, gap);
        reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            editor_.ResetToLoaded();
            // Setting the slider from code raises no slider event, so the table just reset is not
            // scaled again; the label has to be set by hand for the same reason.
            factor_->SetValue(100);
            factorText_->SetLabel("x 1.00");
            // An empty problem shows no box; the call is made for its refresh of the cell and the
            // figures.
            Say({});
        });
        spline_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            const std::wstring refused = editor_.SetSpline(spline_->GetValue());
            // The editor may refuse the change, so the box is set from the polar and not left as
            // the user clicked it.
            spline_->SetValue(polar_.spline);
            if (!refused.empty())
                ui::ShowMessageBox(L"Corvane", refused, ui::BoxKind::Information);
            Say({});
        });

        // The figures at one wind.
        auto* figures = new wxStaticBoxSizer(wxVERTICAL, this, Text(1070, L"Speeds"));
        auto* grid = new wxFlexGridSizer(2, FromDIP(wxSize(8, 4)));
        wxWindow* box = figures->GetStaticBox();
        auto label = [&](const wxString& text) { grid->Add(new wxStaticText(box, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL); };
        grid->Add(new wxStaticText(box, wxID_ANY, L"TWA (\u00B0)"), 0, wxALIGN_CENTER_VERTICAL);
        // The limits keep the angle within 0 to 180 degrees; the figures open at 45 degrees and,
        // with the next field, 12 knots.
        twa_ = new wxSpinCtrl(box, IdTwa, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 180, 45);
        grid->Add(twa_);
        label("TWS (kt)");
        tws_ = new wxSpinCtrl(box, IdTws, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 60, 12);
        grid->Add(tws_);
        const std::pair<int, wxString> outputs[] = {
            {IdBsp, "BSP"}, {IdVmg, "VMG"}, {IdAws, "AWS"}, {IdAwa, "AWA"}, {IdBestVmg, Text(1071, L"Best VMG")}};
        for (const auto& [id, name] : outputs) {
            label(name);
            // These texts are not kept as members: ShowFigures finds each by its id, so the ids
            // here and there must agree.
            grid->Add(new wxStaticText(box, id, "", wxDefaultPosition, FromDIP(wxSize(200, -1))));
        }
        figures->Add(grid, 0, wxALL, gap);
        content->Add(figures, 0, wxEXPAND | wxBOTTOM, gap);
        twa_->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent&) { ShowFigures(); });
        tws_->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent&) { ShowFigures(); });
        // Typing in the field is followed as well as the arrows, so the figures change with each
        // edit of the text.
        twa_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ShowFigures(); });
        tws_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ShowFigures(); });

        // Save as a new file.
        auto* save = new wxStaticBoxSizer(wxHORIZONTAL, this, Text(1072, L"Save as"));
        fileName_ = new wxTextCtrl(save->GetStaticBox(), IdFileName, wxString::FromUTF8(polar.name));
        auto* saveButton = new wxButton(save->GetStaticBox(), IdSave, Text(576, L"Save"));
        save->Add(fileName_, 1, wxALIGN_CENTER_VERTICAL);
        save->Add(saveButton, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, gap);
        content->Add(save, 0, wxEXPAND | wxBOTTOM, gap);
        saveButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Save(); });

        // The wind speeds whose curves the diagram draws.
        auto* curves = new wxStaticBoxSizer(wxVERTICAL, this, Text(1073, L"Curves drawn"));
        // One entry per wind speed with "None" before and "All" after them: three wind speeds give
        // five entries, 1 to 3 being the speeds. Positions are matched one to one with the polar's
        // curveFlags.
        wxArrayString curveItems;
        curveItems.Add(Text(108, L"None"));
        for (const wxString& w : winds)
            curveItems.Add(w);
        curveItems.Add(Text(107, L"All"));
        curves_ = new wxListBox(curves->GetStaticBox(), IdCurves, wxDefaultPosition,
                                FromDIP(wxSize(-1, 110)), curveItems, wxLB_MULTIPLE);
        curves->Add(curves_, 1, wxEXPAND);
        content->Add(curves, 0, wxEXPAND);
        ShowCurves();
        // Selecting entries can scroll the list, so it is brought back to its top.
        curves_->SetFirstItem(0);
        curves_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
            // The whole selection is collected and handed over in one go. The editor settles the
            // flags, and ShowCurves then corrects the list wherever they differ from what was
            // clicked.
            std::vector<bool> selected(curves_->GetCount());
            for (unsigned k = 0; k < curves_->GetCount(); ++k)
                selected[k] = curves_->IsSelected(int(k));
            editor_.ChooseCurves(selected);
            ShowCurves();
        });

        // No accept function is given, since the edits are already in the polar and OK has nothing
        // left to check or apply.
        FinishOkCancelDialog(*this, content, {});
        if (auto* cancel = dynamic_cast<wxButton*>(FindWindow(wxID_CANCEL)))
            cancel->SetLabel(Text(1074, L"Cancel"));
        factor_->SetFocus();
        // The first fill comes last, because ShowCell and ShowFigures need the controls created
        // above.
        ShowCell();
        ShowFigures();
    }

    void Save()
    {
        // A refused save shows its message and leaves both the typed name and the kept copy alone.
        if (Say(editor_.SaveAs(fileName_->GetValue().ToStdWstring()))) {
            // Shows the name the polar now bears, which need not be the text as typed; ChangeValue
            // raises no text event.
            fileName_->ChangeValue(wxString::FromUTF8(polar_.name));
            KeepPolar();  // saved: Cancel no longer takes it back
        }
    }

    // Cancel: the polar's table, name and spline as the dialog found them,
    // or as last saved.
    void TakeBack()
    {
        // The spline choice goes back through the editor, and only if it differs from the kept
        // one.
        if (polar_.spline != keptSpline_)
            editor_.SetSpline(keptSpline_);
        polar_.name = keptName_;
        polar_.RestoreWorkingCells(keptCells_);
        // Name and cells were written past the editor, so it is told of the change last, when
        // everything is back in place.
        editor_.ChangedPolar();
    }

private:
    // Follows each editing command: shows the problem, if there is one, and refreshes the fields
    // in either case. After a refusal the cell field therefore returns to the speed the polar
    // really holds.
    bool Say(const std::wstring& problem)
    {
        const bool done = AcceptOrSayProblem(problem);
        ShowCell();
        ShowFigures();
        return done;
    }
    void ScaleAll()
    {
        // A slider position of 105 becomes the factor 1.05, which is shown with two decimals.
        const double factor = factor_->GetValue() / 100.0;
        factorText_->SetLabel(wxString::FromUTF8("x " + DoubleToText(factor, 2)));
        editor_.ScaleAll(factor);
        ShowCell();
        ShowFigures();
    }
    void ShowCell()
    {
        const int c = cellColumn_->GetSelection(), r = cellRow_->GetSelection();
        // Skipped while either choice has no selection, as on an empty axis. The polar counts
        // cells from 1, hence the shift.
        if (c >= 0 && r >= 0)
            cellSpeed_->ChangeValue(wxString::FromUTF8(DoubleToText(polar_.GetCell(c + 1, r + 1), 2)));
    }
    // The list as the polar's curve flags.
    void ShowCurves()
    {
        const std::vector<bool>& flags = polar_.curveFlags;
        // The loop stops at the shorter of the list and the flags, so a difference in length does
        // no harm, and only entries that differ are touched.
        for (unsigned k = 0; k < curves_->GetCount() && k < flags.size(); ++k)
            if (curves_->IsSelected(int(k)) != flags[k]) {
                if (flags[k])
                    curves_->SetSelection(int(k));
                else
                    curves_->Deselect(int(k));
            }
    }
    void ShowFigures()
    {
        ShowPolarSpeedText(polar_, twa_->GetValue(), tws_->GetValue(), FindWindow(IdBsp), FindWindow(IdVmg),
                           FindWindow(IdAws), FindWindow(IdAwa), FindWindow(IdBestVmg));
    }

    PolarEditor editor_;
    Polar& polar_;
    // Members are initialised in the order of declaration, so polar_ must stay above these three,
    // which copy from it. They hold the state that TakeBack restores.
    std::vector<float> keptCells_ = polar_.WorkingCells();
    std::string keptName_ = polar_.name;
    bool keptSpline_ = polar_.spline;

    // Moves the point of return forward; its three values must stay the same set that TakeBack
    // writes back.
    void KeepPolar()
    {
        keptCells_ = polar_.WorkingCells();
        keptName_ = polar_.name;
        keptSpline_ = polar_.spline;
    }
    wxSlider* factor_ = nullptr;
    wxStaticText* factorText_ = nullptr;
    wxChoice *column_ = nullptr, *cellColumn_ = nullptr, *cellRow_ = nullptr;
    wxTextCtrl *columnFactor_ = nullptr, *cellSpeed_ = nullptr, *fileName_ = nullptr;
    wxCheckBox* spline_ = nullptr;
    wxListBox* curves_ = nullptr;
    wxSpinCtrl *twa_ = nullptr, *tws_ = nullptr;
};

} // namespace

void RunPolarEditDialog(wxWindow* owner, Polar& polar, PolarEditor::Services services)
{
    PolarEditWindow window(owner, polar, std::move(services));
    window.CentreOnParent();
    // Closing the window counts as Cancel too. TakeBack still needs the window's editor and kept
    // copy, so it runs before the window goes out of scope.
    if (window.ShowModal() != wxID_OK)
        window.TakeBack();
}
