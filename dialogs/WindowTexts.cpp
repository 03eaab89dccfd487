/*
 * Turns numbers into text and puts that text on a window. Each numeric setter formats its value,
 * joins prefix or suffix, and hands the result to SetControlText, the one place that checks for
 * null and chooses between value and label.
 */
#include "dialogs/WindowTexts.h"

#include "core/NumberText.h"
#include "core/TextConversions.h"

#include <wx/window.h>
#include <wx/textentry.h>

// The cast goes sideways from wxWindow to the wxTextEntry mix-in, which works at run time because
// both are polymorphic; it gives null for a plain label or button.
void SetControlText(wxWindow* window, const std::wstring& text)
{
    if (!window)
        return;
    // Text controls and editable combo boxes keep their text as a value;
    // their label is something else.
    if (auto* entry = dynamic_cast<wxTextEntry*>(window))
        entry->SetValue(text);
    else
        window->SetLabel(text);
}

void SetWindowInt(wxWindow* window, int value, int decimals, const std::string& suffix)
{
    // The suffix is joined while still narrow, so number and suffix pass through one conversion.
    SetControlText(window, ToWidePathBuf(IntToText(value, decimals) + suffix));
}

void SetWindowIntW(wxWindow* window, int value, int decimals, const std::wstring& suffix)
{
    SetControlText(window, IntToWText(value, decimals) + suffix);
}

void SetWindowPrefixedIntW(wxWindow* window, int value, const std::wstring& prefix, int decimals,
                           const std::wstring& suffix)
{
    SetControlText(window, prefix + IntToWText(value, decimals) + suffix);
}

// decimals has no effect here. 4000000000 is shown as such, where a conversion to int would give
// -294967296.
void SetWindowUInt(wxWindow* window, unsigned int value, int /*decimals*/, const std::string& suffix)
{
    // Plain decimal: values above INT_MAX must not turn negative.
    SetControlText(window, ToWidePathBuf(std::to_string(value) + suffix));
}

void SetWindowFloat(wxWindow* window, float value, int decimals, const std::string& suffix)
{
    SetControlText(window, ToWidePathBuf(FloatToText(value, decimals) + suffix));
}

void SetWindowFloatW(wxWindow* window, float value, int decimals, const std::wstring& suffix)
{
    SetControlText(window, FloatToWText(value, decimals) + suffix);
}

void SetWindowDouble(wxWindow* window, double value, int decimals, const std::string& suffix)
{
    SetControlText(window, ToWidePathBuf(DoubleToText(value, decimals) + suffix));
}

void SetWindowDoubleW(wxWindow* window, double value, int decimals, const std::wstring& suffix)
{
    SetControlText(window, DoubleToWText(value, decimals) + suffix);
}
