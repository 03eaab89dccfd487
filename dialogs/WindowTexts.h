#pragma once
#include <string>

class wxWindow;

// A number in fixed notation with the given decimals (as core/NumberText.h
// writes it) between an optional prefix and a suffix, set as the text of a
// window: the value of a text control (its change event fires, as a typed
// text would), the label of any other window. A null window is ignored.
// The narrow suffixes are UTF-8.
void SetWindowInt(wxWindow* window, int value, int decimals, const std::string& suffix);
void SetWindowIntW(wxWindow* window, int value, int decimals, const std::wstring& suffix);
void SetWindowPrefixedIntW(wxWindow* window, int value, const std::wstring& prefix, int decimals,
                           const std::wstring& suffix);
void SetWindowUInt(wxWindow* window, unsigned int value, int decimals, const std::string& suffix);
void SetWindowFloat(wxWindow* window, float value, int decimals, const std::string& suffix);
void SetWindowFloatW(wxWindow* window, float value, int decimals, const std::wstring& suffix);
void SetWindowDouble(wxWindow* window, double value, int decimals, const std::string& suffix);
void SetWindowDoubleW(wxWindow* window, double value, int decimals, const std::wstring& suffix);

// The text itself: the value of a text control or combo box, else the label.
void SetControlText(wxWindow* window, const std::wstring& text);
