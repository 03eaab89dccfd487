#pragma once
#include <array>
#include <functional>
#include <string>

class wxDialog;
class wxWindow;

// The AIS target window (dialog 601, "AIS"): a modeless window of label
// and value lines for one target, the values written by the shell.

struct AisTargetControl {
    int id;             // the value control
    const char* label;  // empty: the line has no label
};
constexpr std::size_t kAisTargetControlCount = 21;
// In the window's order: the name line (name, call sign), then one line per value.
extern const std::array<AisTargetControl, kAisTargetControlCount> AisTargetControls;
// Index of a control id in AisTargetControls, -1 when none.
int AisTargetControlIndex(int id);

using AisTargetTexts = std::array<std::wstring, kAisTargetControlCount>;

// The window while it is open, else null.
extern wxDialog* AisTargetWindow;

// Opens the window at its saved place ([AIS] X and Y), or raises it;
// `closed` runs when the user closes it (the window is gone then).
void OpenAisTargetDialog(wxWindow* owner, std::function<void()> closed);
// Keeps its place in the settings, then destroys it.
void CloseAisTargetDialog();
// Writes the value texts, in AisTargetControls order.
void SetAisTargetTexts(const AisTargetTexts& texts);
// The value text of a control of the open window; empty when none.
std::wstring AisTargetText(int id);
