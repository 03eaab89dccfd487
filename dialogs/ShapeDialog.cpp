/*
 * Builds a form with only the controls the object's kind calls for, and turns their values back
 * into a ShapeFields. The constructor reads the object once into start_, and a control pointer
 * that stays null marks a field the kind lacks. Fields() begins with that snapshot and overwrites
 * each field that has a control. Accept() hands the result to ApplyShapeFields, the one place from
 * which this dialog writes to the object.
 */
#include "dialogs/ShapeDialog.h"

#include "core/Configuration.h"
#include "dialogs/ColourSwatch.h"
#include "dialogs/DialogButtons.h"
#include "navobjects/Shape.h"
#include "platform/ui/ColourDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>

namespace {

// The picker works on a copy, so the caller's colour changes only when PickColor returns true.
bool PickShapeColour(std::uint32_t& colour)
{
    ui::ColourRef c = colour;
    if (!ui::PickColor(c))
        return false;
    colour = c;
    return true;
}

// Indexed by Shape::TypeNumber, so the order has to follow the type numbers. The constructor
// clamps the index to 0 to 6, which needs seven entries here: type 9 would get the last title and
// type -1 the first.
const wxString KindTitles[] = {"Shape", "Text", "Circle", "Figure", "Range and bearing line",
                               "Range and bearing lines", "Electronic bearing line"};

} // namespace

// The object and the render context are held by reference and must outlive the dialog.
ShapeDialog::ShapeDialog(wxWindow* owner, Shape& shape, std::vector<std::wstring> icons, RenderContext& rc)
    : wxDialog(owner, 626, KindTitles[std::clamp(shape.TypeNumber, 0, 6)]),
      shape_(shape), icons_(std::move(icons)), rc_(rc), start_(ReadShapeFields(shape))
{
    const unsigned shown = ShapeFieldsOf(shape.TypeNumber);
    const auto has = [shown](unsigned f) { return (shown & f) != 0; };
    const ShapeFields& f = start_;
    auto* grid = new wxFlexGridSizer(2, FromDIP(wxSize(8, 6)));
    grid->AddGrowableCol(1);
    const auto row = [&](const wxString& label, wxWindow* control) {
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(control, 1, wxEXPAND);
    };
    const wxSize wide = FromDIP(wxSize(220, -1));

    if (has(FieldName))
        row(shape.TypeNumber == ShapeText ? "Text" : "Name",
            name = new wxTextCtrl(this, wxID_ANY, wxString(f.name), wxDefaultPosition, wide));
    if (has(FieldNote))
        row("Note", note = new wxTextCtrl(this, wxID_ANY, wxString(f.note), wxDefaultPosition,
                                          FromDIP(wxSize(220, 60)), wxTE_MULTILINE));
    if (has(FieldIcon)) {
        icon = new wxChoice(this, wxID_ANY);
        for (const std::wstring& i : icons_)
            icon->Append(wxString(i));
        // An icon that is not in the list selects entry 0, which is NoIconChoice in the list that
        // RunShapeDialog passes.
        const auto at = std::find(icons_.begin(), icons_.end(), f.icon);
        icon->SetSelection(at == icons_.end() ? 0 : int(at - icons_.begin()));
        row("Icon", icon);
    }
    if (has(FieldBorderColour))
        row(shape.TypeNumber == ShapeText ? "Text colour" : "Line colour",
            border = new ColourSwatch(this, std::uint32_t(f.borderColour), PickShapeColour));
    if (has(FieldBackgroundColour))
        row("Fill colour", background = new ColourSwatch(this, std::uint32_t(f.backgroundColour), PickShapeColour));
    // The spin control starts at 1 or more. A NaN thickness also becomes 1, because std::max
    // returns its first argument when the comparison is false.
    if (has(FieldThickness)) {
        thickness = new wxSpinCtrlDouble(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1.0,
                                         20.0, std::max(1.0f, f.thickness), 0.5);
        row("Thickness", thickness);
    }
    if (has(FieldLineStyle)) {
        lineStyle = new wxChoice(this, wxID_ANY);
        for (const char* s : {"Solid", "Dashed", "Dotted"})
            lineStyle->Append(s);
        lineStyle->SetSelection(std::clamp(f.lineStyle, 0, 2));
        row("Line style", lineStyle);
    }
    if (has(FieldOpacity)) {
        // The slider holds whole percents: 0.5 becomes 50, and rounding keeps a product just under
        // a whole number from dropping by one. An opacity that is not finite starts at 50, as
        // lround has no usable result for it.
        const int percent = std::isfinite(f.opacity) ? int(std::lround(std::clamp(f.opacity, 0.0f, 1.0f) * 100)) : 50;
        opacity = new wxSlider(this, wxID_ANY, percent, 0, 100, wxDefaultPosition, wide,
                               wxSL_HORIZONTAL | wxSL_LABELS);
        row("Opacity (%)", opacity);
    }
    // A circle has FieldRadius without FieldUnit, and a range line the reverse, so either one
    // creates the unit choice. Its entries must stay in this order, as their index is the unit
    // number.
    if (has(FieldRadius) || has(FieldUnit)) {
        unit = new wxChoice(this, wxID_ANY);
        unit->Append("m");
        unit->Append("NM");
        unit->SetSelection(f.unit == 1 ? 1 : 0);
        if (has(FieldRadius)) {
            radius = new wxSpinCtrlDouble(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                                          0.001, 1e7, f.radius, 0.1);
            radius->SetDigits(3);
            row("Radius", radius);
            // The radius stays the same distance when its unit changes.
            unit->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
                // With two units, 1 - to is the other one, from which the value is converted
                // through metres. Switching 1852 m to NM gives to = 1, 1852 metres and then 1.
                const int to = unit->GetSelection();
                radius->SetValue(MetresToUnit(UnitToMetres(radius->GetValue(), 1 - to), to));
            });
        }
        row("Unit", unit);
    }
    // The box is taken as a reference to the pointer so that the member itself is set. The spacer
    // fills the label column, which keeps the check box in the control column.
    const auto check = [&](wxCheckBox*& box, const wxString& label, bool value) {
        box = new wxCheckBox(this, wxID_ANY, label);
        box->SetValue(value);
        grid->AddSpacer(0);
        grid->Add(box);
    };
    if (has(FieldClosed))
        check(closed, "Closed", f.closed);
    if (has(FieldShowName))
        check(showName, "Show the name", f.showName);
    if (has(FieldLocked))
        check(locked, "Locked", f.locked);

    FinishOkCancelDialog(*this, grid, [this] {
        Accept();
        return true;
    });
}

ShapeFields ShapeDialog::Fields() const
{
    // Starting from the snapshot gives fields without a control the value the object had when the
    // dialog opened.
    ShapeFields f = start_;
    if (name) f.name = name->GetValue().ToStdWstring();
    if (note) f.note = note->GetValue().ToStdWstring();
    // GetSelection is negative when nothing is selected, so the index is checked at both ends
    // before icons_ is read.
    if (icon && icon->GetSelection() >= 0 && std::size_t(icon->GetSelection()) < icons_.size())
        f.icon = icons_[std::size_t(icon->GetSelection())];
    if (border) f.borderColour = int(border->Colour());
    if (background) f.backgroundColour = int(background->Colour());
    if (thickness) f.thickness = float(thickness->GetValue());
    if (lineStyle) f.lineStyle = lineStyle->GetSelection();
    if (opacity) f.opacity = float(opacity->GetValue()) / 100.0f;
    if (unit) f.unit = unit->GetSelection() == 1 ? 1 : 0;
    if (radius) f.radius = radius->GetValue();
    if (closed) f.closed = closed->GetValue();
    if (showName) f.showName = showName->GetValue();
    if (locked) f.locked = locked->GetValue();
    return f;
}

void ShapeDialog::Accept() { ApplyShapeFields(shape_, Fields(), icons_, rc_); }

// The icon folder is listed anew at each call. The dialog can live on the stack because ShowModal
// returns only after it has closed.
bool RunShapeDialog(wxWindow* owner, Shape& shape, RenderContext& rc)
{
    ShapeDialog dialog(owner, shape, ListMarkIcons(MarksDataFolder), rc);
    dialog.CentreOnParent();
    return dialog.ShowModal() == wxID_OK;
}
