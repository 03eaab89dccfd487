#pragma once
#include "dialogs/CheckList.h"

#include <functional>
#include <optional>
#include <string>

class wxWindow;

// The modal "Select parameters to export" window over the owner: the list
// with its check boxes, the key column headed `keyHeading` and
// "Description". Each toggle runs `toggled` at once. With
// `headerChecksAll` a click on the first header checks or clears every
// row, alternately. OK returns the list as left; Cancel returns nothing
// (the toggles already run stay done).
std::optional<CheckList> RunCheckListDialog(wxWindow* owner, int templateId, CheckList list, const std::wstring& keyHeading,
                             bool headerChecksAll, std::function<void(std::size_t row, bool checked)> toggled);
