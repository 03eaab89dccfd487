/*
 * Shows a fixed table of keys and actions as a two-column list beside a logo. The table mostly
 * holds language entry numbers, which ShortcutRows looks up on each call, so a page made after a
 * language change has the new texts. It is a description and binds no key: when a shortcut changes
 * elsewhere, its row here must be changed by hand.
 */
#include "options/ShortcutsPage.h"

#include "core/LanguageTable.h"
#include "options/OptionsPage.h"
#include "platform/ui/BitmapWindow.h"
#include "render/DpiScale.h"
#include "render/ImageView.h"

#include <wx/listctrl.h>
#include <wx/sizer.h>

#include <memory>

namespace {

// A key given as text, or as a language entry when `text` is null; the
// digit follows entry 572 after a blank.
struct KeyEntry {
    const wchar_t* text;
    int entry;
};
struct Shortcut {
    KeyEntry key;
    int action;  // entry; -1: "Trace"
    // Left at -1, the action's text stands alone.
    int digit = -1;
};

// The order here is the order on the page. Where a key has its own text, its entry number 0 is a
// filler and is not looked up.
constexpr Shortcut kShortcuts[] = {
    {{nullptr, 260}, 271},       {{L"F1", 0}, 265},           {{L"F2", 0}, 266},
    {{L"F3", 0}, 267},           {{L"F4", 0}, 531},           {{L"F5", 0}, 653},
    {{L"F6", 0}, 649},           {{L"F7", 0}, 651},           {{L"F8", 0}, 101},
    {{L"F11", 0}, 270},          {{L"1", 0}, 572, 1},         {{L"2", 0}, 572, 2},
    {{L"3", 0}, 572, 3},         {{L"4", 0}, 572, 4},         {{L"G", 0}, 543},
    {{L"T [S57 mode]", 0}, 865}, {{L"S [S57 mode]", 0}, 866}, {{L"L [S57 mode]", 0}, 888},
    {{L"A [S57 mode]", 0}, 869}, {{L"+ NUMPAD", 0}, 547},     {{L"- NUMPAD", 0}, 549},
    {{L"6 NUMPAD", 0}, 550},     {{L"4 NUMPAD", 0}, 550},     {{L"8 NUMPAD", 0}, 550},
    {{L"2 NUMPAD", 0}, 550},     {{L"Z", 0}, 541},            {{L"Y", 0}, 254},
    {{L"U", 0}, 255},            {{nullptr, 292}, 293},       {{nullptr, 294}, 295},
    {{nullptr, 276}, 288},       {{nullptr, 277}, 289},       {{nullptr, 279}, 291},
    {{nullptr, 278}, 290},       {{L"P", 0}, 268},            {{nullptr, 261}, 272},
    {{nullptr, 262}, 273},       {{nullptr, 264}, 275},       {{nullptr, 263}, 274},
    {{L"\u00B2", 0}, 269},       {{nullptr, 286}, 298},       {{nullptr, 287}, 299},
    {{L"D", 0}, 659},            {{L"T", 0}, -1},
};

// A cell holds at most 255 characters.
std::wstring Cell(std::wstring text)
{
    if (text.size() > 255)
        text.resize(255);
    return text;
}

} // namespace

std::vector<ShortcutRow> ShortcutRows()
{
    std::vector<ShortcutRow> rows;
    for (const Shortcut& s : kShortcuts) {
        std::wstring key = s.key.text ? std::wstring(s.key.text) : LanguageTable.Wide(s.key.entry);
        std::wstring action = s.action < 0 ? std::wstring(L"Trace") : LanguageTable.Wide(s.action);
        if (s.digit >= 0)
            action += L" " + std::to_wstring(s.digit);
        // The cut comes after the digit is added, so the blank and the digit count towards the
        // limit as well.
        rows.push_back({Cell(std::move(key)), Cell(std::move(action))});
    }
    return rows;
}

// Fractions are dropped: at factor 1.25 the first column is 112 wide (from 112.5) and the second
// 262 (from 262.5). A column other than 0 gets the wide size.
int ShortcutColumnWidth(int column, float factor) { return int((column == 0 ? 90 : 210) * factor); }

wxWindow* MakeShortcutsPage(wxWindow* parent)
{
    // The description has no rows; the logo and the list are put into the page's sizer below.
    auto* page = new OptionsPage(parent, {729, {}});
    auto* row = new wxBoxSizer(wxHORIZONTAL);

    // The logo at (30, 10), its view made at the first paint and gone with the page.
    auto* logo = new ui::BitmapWindow(page, wxID_ANY, wxDefaultPosition, page->FromDIP(wxSize(130, 110)));
    // A lambda that owned a unique_ptr could not be copied. Through the shared pointer, copies of
    // Paint use the same view, and the last one to go frees it.
    auto view = std::make_shared<std::unique_ptr<ImageView>>();
    logo->Paint = [logo, view] {
        if (!*view)
            *view = std::make_unique<ImageView>(*logo, L"PNG_Corvane96", true, 96, 96);
        (*view)->Draw(30, 10);
        return (*view)->Target.TargetBitmap();
    };
    row->Add(logo, 0, wxALIGN_TOP);

    auto* list = new wxListCtrl(page, 2208, wxDefaultPosition, page->ConvertDialogToPixels(wxSize(275, 250)),
                                wxLC_REPORT | wxLC_SINGLE_SEL);
    list->InsertColumn(0, wxString(LanguageTable.Wide(300)), wxLIST_FORMAT_LEFT, ShortcutColumnWidth(0, DpiScale.x));
    list->InsertColumn(1, wxString(LanguageTable.Wide(301)), wxLIST_FORMAT_LEFT, ShortcutColumnWidth(1, DpiScale.x));
    long at = 0;
    for (const ShortcutRow& r : ShortcutRows()) {
        // InsertItem fills the first column only; the index it returns is needed to set the
        // second.
        const long item = list->InsertItem(at++, wxString(r.key));
        list->SetItem(item, 1, wxString(r.action));
    }
    row->Add(list, 0, wxALL, 4);
    page->GetSizer()->Add(row, 0, wxALL, 4);
    page->Layout();
    return page;
}
