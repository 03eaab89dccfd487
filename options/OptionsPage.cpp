/*
 * Builds one scrolling options page from a table of rows and keeps its controls in step with the
 * settings. Build creates the controls once, ShowAll fills them, and after that a listener
 * refreshes the rows of a setting when it changes. User input runs the other way: an event reaches
 * Changed, Spin or PickColour, which works out a value and hands it to ApplySettingChange with the
 * row's effects and onChange. Event handlers hold row indices and radios_ is keyed by row address,
 * so description_.rows must not grow, shrink or move once Build has run.
 */
#include "options/OptionsPage.h"

#include "dialogs/WindowTexts.h"
#include "options/OptionsShell.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

// The colour 0x00BBGGRR as a bar, the swatch's face.
wxBitmap SwatchBitmap(int colour, wxSize size)
{
    wxBitmap bitmap(size);
    wxMemoryDC dc(bitmap);
    // The lowest byte is red: 0x00FF8000 gives red 0, green 128 and blue 255.
    const wxColour c(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    dc.SetBackground(wxBrush(c));
    dc.Clear();
    // The bitmap has to leave the DC before it is used elsewhere; a bitmap still selected into a
    // memory DC can't be relied on as a button's label.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

// Zero and negative ids mean "no id". They become wxID_ANY, so that unnamed controls don't all
// share the id 0.
int WindowId(int id) { return id > 0 ? id : wxID_ANY; }

} // namespace

// The base class is initialised before description_, so templateId is read before the description
// is moved from. The listener comes last: ShowSetting needs the controls that Build makes.
OptionsPage::OptionsPage(wxWindow* parent, PageDescription description)
    : wxScrolled<wxPanel>(parent, WindowId(description.templateId)), description_(std::move(description))
{
    SetMinSize(ConvertDialogToPixels(wxSize(476, 260)));
    // The page area's size from the start: the pages lay themselves out as
    // they are built, and a layout in the toolkit's first tiny size squeezes
    // their controls below what they need and places them elsewhere than
    // the shown page does.
    SetVirtualSize(GetMinSize());
    // Vertical scrolling only, in units of 10 pixels. PassWheelToPage counts in these units.
    SetScrollRate(0, 10);
    Build();
    ShowAll();
    listener_ = AddSettingChangeListener([this](const Setting& s) { ShowSetting(s); });
}

// The listener captures this, so it must be gone before the page is.
OptionsPage::~OptionsPage() { RemoveSettingChangeListener(listener_); }

// The index comes from the row's address, so the row must be an element of description_.rows and
// not a copy. The result is null for a row that made no control, such as an Enable row.
wxWindow* OptionsPage::RowControl(const PageRow& row) const
{
    const std::size_t index = std::size_t(&row - description_.rows.data());
    return index < rowControls_.size() ? rowControls_[index] : nullptr;
}

wxWindow* OptionsPage::Control(int id) const
{
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

// Finds the row from the id of its main control, its label, one of its spin buttons or one of its
// radio buttons. Null for an id that was not registered during Build.
const PageRow* OptionsPage::Row(int id) const
{
    const auto it = rowOf_.find(id);
    return it == rowOf_.end() ? nullptr : &description_.rows[it->second];
}

void OptionsPage::Build()
{
    auto* root = new wxBoxSizer(wxVERTICAL);
    wxWindow* parent = this;
    // Three columns: caption, control, and an empty one that takes up the spare width, so the
    // first two keep their natural size.
    auto newGrid = [] {
        auto* grid = new wxFlexGridSizer(3, wxSize(6, 4));
        grid->AddGrowableCol(2);
        return grid;
    };
    wxFlexGridSizer* grid = newGrid();
    root->Add(grid, 0, wxEXPAND | wxALL, 4);

    rowControls_.assign(description_.rows.size(), nullptr);
    // The first window kept for a row becomes its RowControl, so a Number row must keep its field
    // before its spin buttons. Later windows are still found by id.
    auto keep = [this](int id, wxWindow* w, std::size_t row) {
        if (!rowControls_[row])
            rowControls_[row] = w;
        if (id > 0) {
            controls_[id] = w;
            rowOf_[id] = row;
        }
    };
    // Gives null when there is neither a caption nor an id, and addRow then leaves the cell empty.
    // With an id, an empty label is still made so that Control can find it.
    auto label = [&](const PageRow& r, std::size_t index) -> wxWindow* {
        const std::wstring text = RowCaption(r);
        if (text.empty() && r.labelId <= 0)
            return nullptr;
        auto* l = new wxStaticText(parent, WindowId(r.labelId), text);
        if (r.labelId > 0) {
            controls_[r.labelId] = l;
            rowOf_[r.labelId] = index;
        }
        return l;
    };
    // A row on the sharedLine of the one before goes into that sharedLine's sizer.
    wxBoxSizer* sharedLine = nullptr;
    std::size_t rowIndex = 0;
    auto addRow = [&](wxWindow* first, wxObject* second) {
        const auto add = [](wxBoxSizer* to, wxObject* item, int gap) {
            if (auto* sizer = dynamic_cast<wxSizer*>(item))
                to->Add(sizer, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, gap);
            else if (auto* window = dynamic_cast<wxWindow*>(item))
                to->Add(window, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, gap);
        };
        // With rows A, B and C, where B and C are sameLine, A opens the shared sizer and puts its
        // control in it. B and C append their caption and control there, and all three take up one
        // grid row.
        if (description_.rows[rowIndex].sameLine && sharedLine) {
            add(sharedLine, first, 8);
            add(sharedLine, second, 4);
            return;
        }
        sharedLine = nullptr;
        // The sizer has to be opened one row early, because A's control must already be inside it
        // when B arrives. A null second part adds nothing to it.
        if (rowIndex + 1 < description_.rows.size() && description_.rows[rowIndex + 1].sameLine) {
            sharedLine = new wxBoxSizer(wxHORIZONTAL);
            add(sharedLine, second, 0);
            second = sharedLine;
        }
        // Each grid row must get exactly three cells, spacers included; one cell fewer would shift
        // all the following rows sideways.
        if (first)
            grid->Add(first, 0, wxALIGN_CENTER_VERTICAL);
        else
            grid->AddSpacer(0);
        if (auto* sizer = dynamic_cast<wxSizer*>(second))
            grid->Add(sizer, 0, wxALIGN_CENTER_VERTICAL);
        else if (auto* window = dynamic_cast<wxWindow*>(second))
            grid->Add(window, 0, wxALIGN_CENTER_VERTICAL);
        else
            grid->AddSpacer(0);
        grid->AddSpacer(0);
    };

    for (std::size_t i = 0; i < description_.rows.size(); ++i) {
        const PageRow& r = description_.rows[i];
        rowIndex = i;
        switch (r.kind) {
        // The static box becomes the parent, and its grid the target, of the rows that follow
        // until the next Group. Boxes are children of the page itself, so groups don't nest.
        case RowKind::Group: {
            auto* box = new wxStaticBoxSizer(wxVERTICAL, this, RowCaption(r));
            keep(r.id, box->GetStaticBox(), i);
            parent = box->GetStaticBox();
            grid = newGrid();
            box->Add(grid, 0, wxEXPAND | wxALL, 4);
            root->Add(box, 0, wxEXPAND | wxALL, 4);
            break;
        }
        case RowKind::Label: {
            auto* l = new wxStaticText(parent, WindowId(r.id), RowCaption(r));
            keep(r.id, l, i);
            addRow(l, nullptr);
            break;
        }
        case RowKind::Check: {
            auto* box = new wxCheckBox(parent, WindowId(r.id), RowCaption(r));
            keep(r.id, box, i);
            box->Bind(wxEVT_CHECKBOX, [this, i](wxCommandEvent&) { Changed(description_.rows[i]); });
            addRow(box, nullptr);
            break;
        }
        // The field is read-only: the user changes the number through the spin buttons, and
        // ShowRow writes the text.
        case RowKind::Number: {
            auto* line = new wxBoxSizer(wxHORIZONTAL);
            auto* field = new wxTextCtrl(parent, WindowId(r.id), "", wxDefaultPosition,
                                         ConvertDialogToPixels(wxSize(r.fieldWidth, 12)), wxTE_READONLY);
            // A field of named values (a level, a quality) is as wide as its
            // longest name; the names sit at the first whole values.
            int widest = 0;
            // At least the values 0 to 15 are measured; a form with 20 entries is measured from 0
            // to 19. Plain numbers skip this and keep fieldWidth.
            if (r.form.custom || !r.form.entries.empty())
                for (int k = 0; k < std::max<int>(16, int(r.form.entries.size())); ++k)
                    widest = std::max(widest, field->GetTextExtent(wxString(FormatValue(r.form, double(k)))).x);
            if (const int width = widest > 0 ? field->GetSizeFromTextSize(widest).x : 0; width > field->GetSize().x) {
                field->SetMinSize(wxSize(width, field->GetSize().y));
                field->SetSize(field->GetMinSize());
            }
            keep(r.id, field, i);
            line->Add(field, 0, wxALIGN_CENTER_VERTICAL);
            // A row without spin ids still gets one spin button. It has no id of its own and is
            // not registered.
            const std::size_t spins = std::max<std::size_t>(1, r.spinIds.size());
            for (std::size_t s = 0; s < spins; ++s) {
                const int spinId = s < r.spinIds.size() ? r.spinIds[s] : 0;
                auto* spin = new wxSpinButton(parent, WindowId(spinId), wxDefaultPosition, wxDefaultSize,
                                              wxSP_VERTICAL | wxSP_ARROW_KEYS);
                // The value rests at 0, in the middle of the range, so neither arrow ever runs
                // into an end and stops sending events.
                spin->SetRange(-1000, 1000);
                spin->SetValue(0);
                PassWheelToPage(spin);
                keep(spinId, spin, i);
                if (spinId > 0)
                    spinIndexOf_[spinId] = s;
                // Only the arrows count: the spin button's own value never moves.
                spin->Bind(wxEVT_SPIN_UP, [this, i, s](wxSpinEvent& e) {
                    e.Veto();
                    Spin(description_.rows[i].id, -1, s);
                });
                // Down passes 1 and up passes -1, and StepValue receives that sign. Spin looks the
                // row up by id, so a Number row needs a positive id for its arrows to work.
                spin->Bind(wxEVT_SPIN_DOWN, [this, i, s](wxSpinEvent& e) {
                    e.Veto();
                    Spin(description_.rows[i].id, 1, s);
                });
                line->Add(spin, 0, wxALIGN_CENTER_VERTICAL);
            }
            addRow(label(r, i), line);
            break;
        }
        case RowKind::List: {
            wxArrayString items;
            for (const std::wstring& item : RowItems(r))
                items.Add(item);
            auto* list = new wxChoice(parent, WindowId(r.id), wxDefaultPosition, wxDefaultSize, items);
            keep(r.id, list, i);
            list->Bind(wxEVT_CHOICE, [this, i](wxCommandEvent&) { Changed(description_.rows[i]); });
            addRow(label(r, i), list);
            break;
        }
        case RowKind::Radio: {
            auto* column = new wxBoxSizer(wxVERTICAL);
            const std::vector<std::wstring> items = RowItems(r);
            // wxRB_GROUP on the first button starts a new group, so radio rows under the same
            // parent don't switch each other off.
            auto& buttons = radios_[&r];
            for (std::size_t k = 0; k < items.size(); ++k) {
                const int id = k < r.itemIds.size() ? r.itemIds[k] : 0;
                auto* button = new wxRadioButton(parent, WindowId(id), items[k], wxDefaultPosition, wxDefaultSize,
                                                 k == 0 ? wxRB_GROUP : 0);
                keep(id, button, i);
                buttons.push_back(button);
                button->Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent&) { Changed(description_.rows[i]); });
                column->Add(button, 0, wxBOTTOM, 2);
            }
            // The row's own id belongs to no window here, so only Row is taught to find it.
            if (r.id > 0)
                rowOf_[r.id] = i;
            addRow(label(r, i), column);
            break;
        }
        case RowKind::Slider: {
            // The toolkit's own height: a fixed one can be too small for its scale.
            auto* slider = new wxSlider(parent, WindowId(r.id), 0, 0, 100, wxDefaultPosition,
                                        wxSize(ConvertDialogToPixels(wxSize(100, 14)).x, -1));
            keep(r.id, slider, i);
            slider->Bind(wxEVT_SLIDER, [this, i](wxCommandEvent&) { Changed(description_.rows[i]); });
            addRow(label(r, i), slider);
            break;
        }
        // Black is a placeholder that fixes the size; ShowRow paints the setting's colour at that
        // same size.
        case RowKind::Swatch: {
            auto* swatch = new wxBitmapButton(parent, WindowId(r.id),
                                              SwatchBitmap(0, ConvertDialogToPixels(wxSize(50, 8))));
            keep(r.id, swatch, i);
            swatch->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) { PickColour(description_.rows[i]); });
            addRow(label(r, i), swatch);
            break;
        }
        case RowKind::Text: {
            auto* text = new wxTextCtrl(parent, WindowId(r.id), "", wxDefaultPosition,
                                        ConvertDialogToPixels(wxSize(120, 12)), r.password ? wxTE_PASSWORD : 0);
            keep(r.id, text, i);
            text->Bind(wxEVT_TEXT, [this, i](wxCommandEvent&) { Changed(description_.rows[i]); });
            addRow(label(r, i), text);
            break;
        }
        case RowKind::Button: {
            auto* button = new wxButton(parent, WindowId(r.id), RowCaption(r));
            keep(r.id, button, i);
            // A button doesn't go through Changed: no value is read or applied, only onChange
            // runs.
            button->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) {
                const PageRow& row = description_.rows[i];
                if (row.onChange)
                    row.onChange(*this, row);
            });
            addRow(button, nullptr);
            break;
        }
        // An Enable row makes no control. It is a rule that ApplyEnable carries out on other rows'
        // controls.
        case RowKind::Enable:
            break;
        }
    }
    SetSizer(root);
}

// Does nothing when the id is unknown or isn't a swatch. Clearing the cached best size and the
// minimum size lets the button shrink to the new bitmap.
void OptionsPage::NarrowSwatch(int id, int widthDlu)
{
    auto* swatch = dynamic_cast<wxBitmapButton*>(Control(id));
    if (!swatch)
        return;
    swatch->SetBitmapLabel(SwatchBitmap(0, ConvertDialogToPixels(wxSize(widthDlu, 8))));
    swatch->InvalidateBestSize();
    swatch->SetMinSize(wxDefaultSize);
    // The new bitmap is black, so the setting's colour has to be painted again.
    if (const PageRow* row = Row(id))
        if (const Setting* setting = RowSetting(*row))
            ShowRow(*row, *setting);
}

// The id may be the row's or that of one of its spin buttons. A spin button's id overrides the
// spin argument: the id of the second button always steps as index 1.
void OptionsPage::Spin(int id, int delta, std::size_t spin)
{
    const auto it = rowOf_.find(id);
    if (it == rowOf_.end())
        return;
    const PageRow& row = description_.rows[it->second];
    if (row.kind != RowKind::Number)
        return;
    if (const auto s = spinIndexOf_.find(id); s != spinIndexOf_.end())
        spin = s->second;
    const Setting* setting = RowSetting(row);
    if (!setting)
        return;
    // Steps from the setting's value and not from the field's text, so digits that the format
    // leaves out are not lost.
    const double value = StepValue(row.step, SettingNumber(*setting), delta, spin);
    ApplySettingChange(*setting, value, {}, row.effects, [&] {
        if (row.onChange)
            row.onChange(*this, row);
    });
}

// The row must be an element of description_.rows, since its control and radio buttons are found
// by address. Number and text start empty, and the row's kind decides which one is filled.
void OptionsPage::Changed(const PageRow& row)
{
    const Setting* setting = RowSetting(row);
    if (!setting) {
        // A control that is no setting: only its page's work.
        if (row.onChange)
            row.onChange(*this, row);
        return;
    }
    double number = 0.0;
    std::wstring text;
    wxWindow* control = RowControl(row);
    if (!control)
        return;
    switch (row.kind) {
    case RowKind::Check:
        number = static_cast<wxCheckBox*>(control)->GetValue() ? 1.0 : 0.0;
        break;
    case RowKind::List: {
        auto* list = static_cast<wxChoice*>(control);
        if (list->GetSelection() == wxNOT_FOUND)
            return;
        // A byText list stores the chosen string, any other list the position: its third item is
        // stored as 2.
        if (row.byText)
            text = list->GetStringSelection().ToStdWstring();
        else
            number = list->GetSelection();
        break;
    }
    case RowKind::Radio: {
        const auto& buttons = radios_[&row];
        std::size_t k = 0;
        // The value is the position of the button that is on: with the third of four on, k stops
        // at 2. With none on, k reaches 4 and the setting stays as it is.
        while (k < buttons.size() && !static_cast<wxRadioButton*>(buttons[k])->GetValue())
            ++k;
        if (k == buttons.size())
            return;
        number = double(k);
        break;
    }
    case RowKind::Slider:
        number = SliderValue(static_cast<wxSlider*>(control)->GetValue());
        break;
    case RowKind::Text:
        text = static_cast<wxTextCtrl*>(control)->GetValue().ToStdWstring();
        // A maxLength of 0 means no limit. With 8, a text of ten characters is stored as its first
        // eight.
        if (row.maxLength && text.size() > row.maxLength)
            text.resize(row.maxLength);
        break;
    default:
        return;
    }
    ApplySettingChange(*setting, number, text, row.effects, [&] {
        if (row.onChange)
            row.onChange(*this, row);
    });
}

// The picker starts from the current colour. If none is installed, or it returns false, the
// setting stays as it was.
void OptionsPage::PickColour(const PageRow& row)
{
    const Setting* setting = RowSetting(row);
    if (!setting || !OptionsShell.pickColor)
        return;
    int colour = int(SettingNumber(*setting));
    if (!OptionsShell.pickColor(colour))
        return;
    // Back to the swatch itself: the page's own focus goes to its first
    // control and scrolls a long page to its top.
    if (wxWindow* swatch = RowControl(row))
        swatch->SetFocus();
    else
        SetFocus();
    ApplySettingChange(*setting, colour, {}, row.effects, [&] {
        if (row.onChange)
            row.onChange(*this, row);
    });
}

// Settings are compared by address. Several rows may belong to one setting, so the loop goes on
// after the first match, and Enable rules are applied again too.
void OptionsPage::ShowSetting(const Setting& setting)
{
    for (const PageRow& row : description_.rows) {
        if (RowSetting(row) != &setting)
            continue;
        if (row.kind == RowKind::Enable)
            ApplyEnable(row, setting);
        else
            ShowRow(row, setting);
    }
}

// Values first, then the Enable rules in row order. When two rules name the same target, the one
// applied last decides.
void OptionsPage::ShowAll()
{
    for (const PageRow& row : description_.rows)
        if (const Setting* setting = RowSetting(row); setting && row.kind != RowKind::Enable)
            ShowRow(row, *setting);
    for (const PageRow& row : description_.rows)
        if (const Setting* setting = RowSetting(row); setting && row.kind == RowKind::Enable)
            ApplyEnable(row, *setting);
}

void OptionsPage::ShowRow(const PageRow& row, const Setting& setting)
{
    wxWindow* control = RowControl(row);
    const double value = SettingNumber(setting);
    switch (row.kind) {
    case RowKind::Check:
        if (control)
            static_cast<wxCheckBox*>(control)->SetValue(value != 0.0);
        break;
    case RowKind::Number:
        if (control)
            SetControlText(control, FormatValue(row.form, value));
        break;
    case RowKind::List:
        if (auto* list = static_cast<wxChoice*>(control)) {
            if (row.byText) {
                // The match is case-sensitive. A text that isn't in the list gives wxNOT_FOUND,
                // which clears the selection.
                const int at = list->FindString(wxString(SettingText(setting)), true);
                list->SetSelection(at);
            } else {
                // With five items, 4 selects the last, while -1 or 5 clears the selection.
                list->SetSelection(value >= 0 && value < list->GetCount() ? int(value) : wxNOT_FOUND);
            }
        }
        break;
    case RowKind::Radio: {
        const auto& buttons = radios_[&row];
        // A value outside the buttons leaves them as they were, unlike a list, which is cleared.
        if (value >= 0 && value < double(buttons.size()))
            static_cast<wxRadioButton*>(buttons[std::size_t(value)])->SetValue(true);
        break;
    }
    case RowKind::Slider:
        if (control)
            static_cast<wxSlider*>(control)->SetValue(SliderPosition(value));
        break;
    case RowKind::Swatch:
        // Reuses the current bitmap's size, so a width set by NarrowSwatch survives later colour
        // changes.
        if (auto* swatch = static_cast<wxBitmapButton*>(control))
            swatch->SetBitmapLabel(SwatchBitmap(int(value), swatch->GetBitmapLabel().GetSize()));
        break;
    case RowKind::Text:
        // Writing only a different text keeps the caret in place while the user types. ChangeValue
        // sends no wxEVT_TEXT, so showing a value doesn't lead back into Changed.
        if (auto* text = static_cast<wxTextCtrl*>(control); text && text->GetValue().ToStdWstring() != SettingText(setting))
            text->ChangeValue(wxString(SettingText(setting)));
        break;
    default:
        break;
    }
}

void OptionsPage::ApplyEnable(const PageRow& rule, const Setting& setting)
{
    // whenOff turns the rule round: a setting of 1 enables the targets without it and disables
    // them with it. Targets are single windows, so a label or spin button follows only if its own
    // id is listed.
    const bool on = (SettingNumber(setting) != 0.0) != rule.whenOff;
    for (int id : rule.targets)
        if (wxWindow* w = Control(id))
            w->Enable(on);
}

void PassWheelToPage(wxWindow* spin)
{
    // The event is not skipped, so the wheel never reaches the spin button's own handling and
    // can't change a number while the page is scrolled over it. The delta check also guards the
    // division below.
    spin->Bind(wxEVT_MOUSEWHEEL, [spin](wxMouseEvent& e) {
        if (e.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL || e.GetWheelDelta() <= 0)
            return;
        // The spin button may sit inside a group's static box, so the search climbs through the
        // parents until it meets one that scrolls.
        for (wxWindow* w = spin->GetParent(); w && !w->IsTopLevel(); w = w->GetParent()) {
            if (auto* page = dynamic_cast<wxScrollHelper*>(w)) {
                int x = 0, y = 0;
                page->GetViewStart(&x, &y);
                // One notch of 120 at three lines moves a view at 5 up to 2, and -120 moves it
                // down to 8; from 1 it stops at 0. Multiplying before dividing keeps small
                // rotations: 40 still gives one line, where 40 / 120 would give none.
                page->Scroll(x, std::max(0, y - e.GetWheelRotation() * e.GetLinesPerAction() / e.GetWheelDelta()));
                return;
            }
        }
    });
}

// The width is in device-independent pixels, but the height is the 12 dialog units that Build
// gives its own fields, so both kinds line up.
wxSize PageFieldSize(const wxWindow* page, int widthDips)
{
    return {page->FromDIP(widthDips), page->ConvertDialogToPixels(wxSize(0, 12)).y};
}
