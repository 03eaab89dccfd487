/*
 * Centres a dialog over its parent: plain rectangle arithmetic does the placing, fed with screen
 * coordinates read from the toolkit.
 */
#include "platform/ui/DialogPlacement.h"

#include <wx/display.h>
#include <wx/tooltip.h>
#include <wx/window.h>

#include <algorithm>

namespace ui {

void CentredInWorkArea(const ScreenRect& owner, int width, int height, const ScreenRect& work, int& x, int& y)
{
    x = owner.left + (owner.right - width - owner.left) / 2;
    y = owner.top + (owner.bottom - height - owner.top) / 2;
    // The outer max is applied last, so the left edge wins when the dialog is too wide: in a work
    // area of 0 to 800, a width of 1000 limits x to -200, and max brings it back to 0.
    x = std::max(work.left, std::min(x, work.right - width));
    y = std::max(work.top, std::min(y, work.bottom - height));
}

bool CenterDialogOnOwner(wxWindow* dialog)
{
    wxWindow* owner = dialog ? dialog->GetParent() : nullptr;
    if (!owner)
        return false;
    const int index = wxDisplay::GetFromWindow(owner);
    if (index == wxNOT_FOUND)
        return false;
    // ScreenRect holds edges where wxRect holds a size: x 100 with width 50 gives right 150.
    auto rect = [](const wxRect& r) { return ScreenRect{r.x, r.y, r.x + r.width, r.y + r.height}; };
    const wxSize size = dialog->GetSize();
    int x = 0, y = 0;
    CentredInWorkArea(rect(owner->GetScreenRect()), size.x, size.y,
                      rect(wxDisplay(unsigned(index)).GetClientArea()), x, y);
    dialog->Move(x, y);
    return true;
}

wxToolTip* CreateBalloonTooltip(wxWindow* dialog, wxWindow* control, const std::wstring& text)
{
    if (!dialog || !control)
        return nullptr;
    control->SetToolTip(new wxToolTip(wxString(text)));
    return control->GetToolTip();
}

} // namespace ui
