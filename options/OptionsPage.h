#pragma once
#include "options/PageRows.h"

#include <wx/panel.h>
#include <wx/scrolwin.h>

#include <cstddef>
#include <map>
#include <vector>

// One page of the options dialog built from its description. The rows are
// laid out in order, those after a group row inside that group's box; each
// control shows its setting at creation and again after every change notice
// of that setting, from this page or any other, so twin controls on two
// pages stay in step without a page touching another's window. A page
// taller than the dialog's page area scrolls.
class OptionsPage : public wxScrolled<wxPanel> {
public:
    OptionsPage(wxWindow* parent, PageDescription description);
    ~OptionsPage() override;

    int TemplateId() const { return description_.templateId; }
    const PageDescription& Description() const { return description_; }

    // Any control of the page by id (fields, spin buttons, labels, groups);
    // null when the page has none.
    wxWindow* Control(int id) const;
    // The row of a control id (a number row also by its spin buttons' ids).
    const PageRow* Row(int id) const;

    // One spin of the number row of `id` (its field or one of its spin
    // buttons; `spin` chooses the step when `id` is the field): delta -1 is
    // the up arrow.
    void Spin(int id, int delta, std::size_t spin = 0);
    // The user changed the row's control: its value is taken from the
    // control, stored and its effects run.
    void Changed(const PageRow& row);

    // Every control bound to the setting shows its value; the enable rules
    // on it are applied.
    void ShowSetting(const Setting& setting);
    void ShowAll();

    // The swatch `id` with a bar `widthDlu` dialog units wide in place of
    // the usual 50 (where a column must fit the page).
    void NarrowSwatch(int id, int widthDlu);

private:
    void Build();
    void ShowRow(const PageRow& row, const Setting& setting);
    void ApplyEnable(const PageRow& rule, const Setting& setting);
    void PickColour(const PageRow& row);
    wxWindow* RowControl(const PageRow& row) const;

    PageDescription description_;
    std::map<int, wxWindow*> controls_;
    std::vector<wxWindow*> rowControls_;         // by row index: the row's own control
    std::map<int, std::size_t> rowOf_;           // control id -> row index
    std::map<int, std::size_t> spinIndexOf_;     // spin button id -> step index
    std::map<const PageRow*, std::vector<wxWindow*>> radios_;
    int listener_ = 0;
};

// The size of a one-line field `widthDips` wide on a page: the height the
// page's own fields have (12 dialog units), not the toolkit's measure of an
// entry, which changes once the entry is on screen.
wxSize PageFieldSize(const wxWindow* page, int widthDips);

// The wheel over `spin` scrolls the page it is on and leaves its value alone.
void PassWheelToPage(wxWindow* spin);
