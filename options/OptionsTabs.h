#pragma once
#include "options/OptionsState.h"

#include <array>
#include <string>
#include <vector>

class wxWindow;

// The six tab controls of the options dialog, by category, with their items
// in order. Each item is a page made by its factory when the dialog opens;
// a page that has no factory yet is an empty page of the page size.

using OptionsPageFactory = wxWindow* (*)(wxWindow* parent);

struct OptionsTabItem {
    int captionEntry = -1;          // language entry of the caption, -1: the literal caption
    const wchar_t* caption = L"";
    int pageTemplate = 0;           // the page's template id, also its window id
    OptionsPageFactory factory = nullptr;
};

struct OptionsTabControl {
    int id = 0;  // 717, 736, 732, 700, 710, 723
    std::vector<OptionsTabItem> items;
};

const std::array<OptionsTabControl, OptionsCategoryCount>& OptionsTabControls();

// The item's caption as the tab shows it.
std::wstring OptionsTabCaption(const OptionsTabItem& item);
