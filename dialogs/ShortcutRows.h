#pragma once
#include <functional>
#include <string>

class LanguageStrings;

// The main window's keyboard shortcuts as the Shortcuts window (627) and the
// shortcuts page of the options dialog list them: 44 rows of key and action,
// in this order (never sorted).
constexpr int kShortcutRowCount = 44;

// Row `row` (0-based) as texts of the language; empty texts out of range.
std::wstring ShortcutKeyText(int row, const LanguageStrings& language);
std::wstring ShortcutActionText(int row, const LanguageStrings& language);

// Calls insert(row, key, action) for every row, top to bottom.
void FillShortcutRows(const LanguageStrings& language,
                      const std::function<void(int row, const std::wstring& key, const std::wstring& action)>& insert);
