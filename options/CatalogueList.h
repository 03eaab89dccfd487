#pragma once
#include "weather/GribEntry.h"

#include <wx/listctrl.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

struct CatalogueShellOps;

// The catalogue list of the wind, current and wave pages: a report view
// with check boxes and seven columns (tick = Selected, name, grid step,
// hours, intensity, lag, place), the pop-up menus of columns 4 to 6 and the
// row menu. The three pages differ only by the data of CatalogueListSpec.

enum class CatalogueSource { Winds, Waves, Currents };

struct CatalogueMenuItem {
    int id = 0;
    int value = 0;         // percent, lag (hours or minutes) or move code
    std::wstring text;     // the literal before the language entry
    int suffixEntry = -1;  // the language entry after it, -1 none
};

struct CatalogueListSpec {
    int listId = 0;
    CatalogueSource source = CatalogueSource::Winds;
    std::array<int, 7> widths{};          // DIP, times the horizontal DpiScale
    std::vector<CatalogueMenuItem> intensity, lag, position;  // from the top
    int deleteId = 0;
    bool deleteOnlyGribCurrents = false;  // the row menu only for Type 4 rows
    bool activeTickStays = true;          // column 0 keeps the active row ticked, else switches it off
    bool activeNameSwitchesOff = false;   // columns 1-3 on the active row switch it off
    bool coloursOnlyWithActive = false;   // the row colours only while an entry is active
};

// The three lists' data.
const CatalogueListSpec& WindCatalogueSpec();
const CatalogueListSpec& WaveCatalogueSpec();
const CatalogueListSpec& CurrentCatalogueSpec();

// A lag menu item's text: "===" for 0, else the literal and the entry.
std::wstring CatalogueMenuText(const CatalogueMenuItem& item);

class CatalogueList : public wxListCtrl {
public:
    CatalogueList(wxWindow* parent, const CatalogueListSpec& spec);

    const CatalogueListSpec& Spec() const { return spec_; }

    // Empty and fill from the catalogue, with the row colours.
    void Refill();
    // Add...: the shell's open-file box and the file added, then the list
    // again and the status bar.
    void AddFile();
    // The user's actions, by row and column (the click handlers call these).
    void ClickTick(long row, bool ticked);
    void ClickCell(long row, int column);
    void DoubleClick(long row);
    void RightClick(long row);
    void HeaderClick(int column);
    void FocusLost();
    // A menu command; the row is the menu's row, else the selected one.
    void Command(int id);
    // The row whose menu was opened, -1 none.
    long MenuRow() const { return menuRow_; }
    void SetMenuRow(long row) { menuRow_ = row; }
    // The info tip of a row (UTF-8 text converted), empty outside the catalogue.
    std::wstring InfoTip(long row) const;
    // What the deletion of the last wind entry does; the wind page sets it.
    std::function<void()> onCatalogueEmptied;

private:
    const CatalogueShellOps& Ops() const;
    std::vector<GribEntry> Entries() const;
    int ActiveIndex() const;
    bool ValidRow(long row) const;
    void ApplyColours();
    void Activate(long row);
    void SwitchActiveOff(long row);
    void AfterSelectionChange();
    void OpenMenu(const std::vector<CatalogueMenuItem>& items, long row);
    void DeleteRow(long row);
    void OnMouse(wxMouseEvent& event);

    const CatalogueListSpec& spec_;
    long menuRow_ = -1;
    bool filling_ = false;
    wxWindow* rows_ = nullptr;  // the window of the rows (the header is another)
};

class OptionsPage;

// The list at the top of a catalogue page with its buttons Add... and
// Update beside it (captions entries 44 and 109).
CatalogueList* PlaceCatalogueList(OptionsPage& page, const CatalogueListSpec& spec, int addId, int updateId,
                                  std::function<void(CatalogueList&)> add,
                                  std::function<void(CatalogueList&)> update);
