/*
 * Shows a catalogue of wind, wave or current files as a ticked list and carries the user's clicks
 * back to its library. The spec chooses the library, the shell operations and the menus, so one
 * class serves the three sources. Mouse events find a row and column and are handled after the
 * list's own processing; ticks come through the list's check events. Library entries are read and
 * changed under the library's mutex, and the rows are then refilled or re-ticked from them. While
 * code changes the rows itself, filling_ must be set, or the resulting events would be taken for
 * the user's.
 */
#include "options/CatalogueList.h"

#include "core/LanguageTable.h"
#include "core/Settings.h"
#include "core/TextConversions.h"
#include "downloads/CatalogueInfoTexts.h"
#include "options/ForecastShell.h"
#include "options/OptionsPage.h"
#include "options/OptionsShell.h"
#include "platform/ui/BookPages.h"
#include "render/DpiScale.h"
#include "weather/CurrentLibrary.h"
#include "weather/WaveLibrary.h"
#include "weather/WindLibrary.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include <mutex>

namespace {

// Calls f with the library of a source.
template <class F>
decltype(auto) WithLibrary(CatalogueSource source, F&& f)
{
    // The three libraries are different types, so f is usually a generic lambda; it must return
    // the same type for each, or decltype(auto) cannot be deduced.
    switch (source) {
    case CatalogueSource::Winds:
        return f(TheWindLibrary);
    case CatalogueSource::Waves:
        return f(TheWaveLibrary);
    case CatalogueSource::Currents:
        break;
    }
    return f(TheCurrentLibrary);
}

// The page-wide "all selected" toggles, for the whole run.
bool& AllSelectedToggle(CatalogueSource source)
{
    // Indexed by the enum's order, so a fourth source needs a fourth slot. Being static, the state
    // outlives the list and is shared by lists of the same source.
    static bool toggles[3] = {false, false, false};
    return toggles[int(source)];
}

void Redraw() { CallService(OptionsShell.redrawMainWindow); }

std::vector<CatalogueMenuItem> Percents(int firstId, std::initializer_list<int> values)
{
    // Listed from the top; the ids run up from the bottom item.
    std::vector<CatalogueMenuItem> items;
    // With firstId 300 and nine values, the top item gets 308 and the bottom one 300.
    int id = firstId + int(values.size()) - 1;
    for (int v : values)
        items.push_back({id--, v, std::to_wstring(v) + L"%", -1});
    return items;
}

// Signed lag items from the top (+top ... -top by step), ids descending
// from topId; the suffix entry for 1 and for the others.
std::vector<CatalogueMenuItem> Lags(int topId, int top, int step, int entryOne, int entryMany)
{
    std::vector<CatalogueMenuItem> items;
    int id = topId;
    // The step must be positive or the loop does not end. Lags(321, 6, 1, ...) gives 13 items, +6
    // with id 321 down to -6 with id 309.
    for (int v = top; v >= -top; v -= step) {
        // A negative number brings its own sign, so only the plus is added. The trailing space
        // parts the number from the unit entry.
        std::wstring text = v == 0 ? L"===" : (v > 0 ? L"+" : L"") + std::to_wstring(v) + L" ";
        const int magnitude = v < 0 ? -v : v;
        items.push_back({id--, v, text, v == 0 ? -1 : (magnitude == 1 ? entryOne : entryMany)});
    }
    return items;
}

std::vector<CatalogueMenuItem> Positions(std::array<int, 4> ids)
{
    // The values 0 to 3 are the codes handed to the shell's move operation; the whole caption
    // comes from the language entry.
    return {{ids[0], 0, L"", 518}, {ids[1], 1, L"", 519}, {ids[2], 2, L"", 520}, {ids[3], 3, L"", 521}};
}

// The pointer refers into the given vector, which must outlive its use.
const CatalogueMenuItem* MenuItemById(const std::vector<CatalogueMenuItem>& items, int id)
{
    for (const CatalogueMenuItem& item : items)
        if (item.id == id)
            return &item;
    return nullptr;
}

} // namespace

const CatalogueListSpec& WindCatalogueSpec()
{
    // Built once and kept for the run, because each list holds a reference to its spec and not a
    // copy.
    static const CatalogueListSpec spec = [] {
        CatalogueListSpec s;
        s.listId = 2201;
        s.source = CatalogueSource::Winds;
        s.widths = {20, 238, 40, 35, 35, 35, 35};
        // Intensity takes ids 300 to 308, lag 309 to 321 and position 322 to 325. Command finds
        // the menu from the id alone, so the ranges must not overlap.
        s.intensity = Percents(300, {120, 115, 110, 105, 100, 95, 90, 85, 80});
        s.lag = Lags(321, 6, 1, 45, 46);
        s.position = Positions({322, 323, 324, 325});
        s.deleteId = 386;
        return s;
    }();
    return spec;
}

const CatalogueListSpec& WaveCatalogueSpec()
{
    static const CatalogueListSpec spec = [] {
        CatalogueListSpec s;
        s.listId = 2211;
        s.source = CatalogueSource::Waves;
        s.widths = {20, 224, 40, 50, 35, 35, 35};
        s.intensity = Percents(356, {140, 130, 120, 110, 100, 90, 80, 70, 60});
        // The wave library shifts its files by whole hours, as the wind's.
        s.lag = Lags(381, 6, 1, 45, 46);
        s.position = Positions({382, 383, 384, 385});
        s.deleteId = 388;
        // activeTickStays keeps its default of true, so clicking the active row's tick leaves it
        // on while clicking its name switches it off.
        s.activeNameSwitchesOff = true;
        s.coloursOnlyWithActive = true;
        return s;
    }();
    return spec;
}

const CatalogueListSpec& CurrentCatalogueSpec()
{
    static const CatalogueListSpec spec = [] {
        CatalogueListSpec s;
        s.listId = 2202;
        s.source = CatalogueSource::Currents;
        s.widths = {20, 224, 40, 50, 35, 35, 35};
        s.intensity = Percents(326, {200, 175, 150, 125, 100, 90, 80, 70, 60});
        // Seventeen items, +120 with id 351 down to -120 with id 335. Both suffix entries are the
        // same because no step here has magnitude 1.
        s.lag = Lags(351, 120, 15, 498, 498);
        s.position = Positions({253, 353, 354, 355});
        s.deleteId = 387;
        s.deleteOnlyGribCurrents = true;
        // Here both the tick and the name of the active row switch it off.
        s.activeTickStays = false;
        s.activeNameSwitchesOff = true;
        s.coloursOnlyWithActive = true;
        return s;
    }();
    return spec;
}

std::wstring CatalogueMenuText(const CatalogueMenuItem& item)
{
    std::wstring text = item.text;
    if (item.suffixEntry >= 0)
        text += LanguageTable.Wide(item.suffixEntry);
    return text;
}

CatalogueList::CatalogueList(wxWindow* parent, const CatalogueListSpec& spec)
    : wxListCtrl(parent, spec.listId, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL), spec_(spec)
{
    EnableCheckBoxes(true);
    static const wchar_t* const headers[7] = {L"", L"Gribs", L"Grid", L"Hrs", L"%", nullptr, L"Pri"};
    int total = 0;
    for (int c = 0; c < 7; ++c) {
        // The null header stands for the one title that comes from the language table.
        const std::wstring header = headers[c] ? std::wstring(headers[c]) : LanguageTable.Wide(579);
        const int width = int(spec_.widths[std::size_t(c)] * DpiScale.x);
        total += width;
        InsertColumn(c, header, wxLIST_FORMAT_LEFT, width);
    }
    SetMinSize(wxSize(total + 24, FromDIP(150)));

    // The rows live in the list's first child window; the header, made
    // after it, is the second.
    if (!GetChildren().empty())
        rows_ = GetChildren().GetFirst()->GetData();
    // Without a row window there are no mouse actions, and OpenMenu returns at once.
    if (rows_) {
        // Mouse events go to the child window under the pointer and do not travel up to the
        // parent, so binding them on the list itself would miss the rows.
        rows_->Bind(wxEVT_LEFT_DOWN, &CatalogueList::OnMouse, this);
        rows_->Bind(wxEVT_LEFT_DCLICK, &CatalogueList::OnMouse, this);
        rows_->Bind(wxEVT_RIGHT_DOWN, &CatalogueList::OnMouse, this);
        rows_->Bind(wxEVT_MOTION, &CatalogueList::OnMouse, this);
        rows_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
            FocusLost();
            e.Skip();
        });
    }
    // CheckItem raises these events too, which is why ClickTick looks at filling_ first.
    Bind(wxEVT_LIST_ITEM_CHECKED, [this](wxListEvent& e) { ClickTick(e.GetIndex(), true); });
    Bind(wxEVT_LIST_ITEM_UNCHECKED, [this](wxListEvent& e) { ClickTick(e.GetIndex(), false); });
    Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& e) { HeaderClick(e.GetColumn()); });
    // Comes last, since the rows need the columns to be in place.
    Refill();
}

const CatalogueShellOps& CatalogueList::Ops() const
{
    switch (spec_.source) {
    case CatalogueSource::Winds:
        return ForecastShell.winds;
    case CatalogueSource::Waves:
        return ForecastShell.waves;
    case CatalogueSource::Currents:
        break;
    }
    return ForecastShell.currents;
}

std::vector<GribEntry> CatalogueList::Entries() const
{
    return WithLibrary(spec_.source, [](auto& lib) {
        // The copy is made before the lock is released, so callers can walk it without holding the
        // mutex. It does not follow later changes.
        std::lock_guard<LibraryMutex> lock(lib.Mutex());
        return lib.entries;
    });
}

int CatalogueList::ActiveIndex() const
{
    return WithLibrary(spec_.source, [](auto& lib) {
        std::lock_guard<LibraryMutex> lock(lib.Mutex());
        // An index beyond the entries counts as no active entry, so callers can use the result as
        // a row.
        return lib.activeIndex >= 0 && std::size_t(lib.activeIndex) < lib.entries.size() ? lib.activeIndex : -1;
    });
}

// Checked anew in the handlers because a deferred click may arrive after its row was deleted; -1
// is refused as well.
bool CatalogueList::ValidRow(long row) const { return row >= 0 && std::size_t(row) < Entries().size(); }

void CatalogueList::Refill()
{
    // Setting the ticks during the fill must not write Selected back through ClickTick, nor let
    // FocusLost copy a half-filled list.
    filling_ = true;
    DeleteAllItems();
    if (Ops().fill)
        Ops().fill(*this);
    filling_ = false;
    ApplyColours();
}

void CatalogueList::AddFile()
{
    if (Ops().addFile)
        Ops().addFile();
    Refill();
    CallService(OptionsShell.updateStatusBar);
}

void CatalogueList::ApplyColours()
{
    const int active = ActiveIndex();
    // With nothing active the rows need an explicit reset, or colours from an earlier active entry
    // would remain.
    if (spec_.coloursOnlyWithActive && active < 0) {
        // The default look.
        for (long row = 0; row < GetItemCount(); ++row) {
            SetItemBackgroundColour(row, GetBackgroundColour());
            SetItemTextColour(row, GetForegroundColour());
        }
        return;
    }
    if (ForecastShell.rowColours)
        ForecastShell.rowColours(*this, active);
}

void CatalogueList::AfterSelectionChange()
{
    if (spec_.source == CatalogueSource::Waves)
        CallService(ForecastShell.updateTimeBarFromWaveGrib);
    if (spec_.source == CatalogueSource::Currents)
        CallService(ForecastShell.computeCurrentSourcesExtent);
    Redraw();
}

void CatalogueList::ClickTick(long row, bool ticked)
{
    if (filling_ || !ValidRow(row))
        return;
    if (row == ActiveIndex()) {
        if (spec_.activeTickStays) {
            // The displayed entry stays selected.
            filling_ = true;
            // The control has already removed the tick by now, so it is put back; filling_ stops
            // that from calling this method again.
            CheckItem(row, true);
            filling_ = false;
            return;
        }
        SwitchActiveOff(row);
        return;
    }
    WithLibrary(spec_.source, [&](auto& lib) {
        std::lock_guard<LibraryMutex> lock(lib.Mutex());
        // For a row that is not active, the tick changes only the entry's Selected flag and loads
        // nothing.
        lib.entries[std::size_t(row)].Selected = ticked;
    });
    if (spec_.source == CatalogueSource::Waves)
        CallService(ForecastShell.updateTimeBarFromWaveGrib);
    Redraw();
}

void CatalogueList::SwitchActiveOff(long row)
{
    filling_ = true;
    CheckItem(row, false);
    filling_ = false;
    // Both flags and the active index change under one lock, so another holder of the mutex cannot
    // see an entry half switched off.
    WithLibrary(spec_.source, [&](auto& lib) {
        std::lock_guard<LibraryMutex> lock(lib.Mutex());
        lib.entries[std::size_t(row)].Selected = false;
        lib.entries[std::size_t(row)].Displayed = false;
        lib.activeIndex = -1;
    });
    Refill();
    if (spec_.source == CatalogueSource::Currents) {
        CallService(ForecastShell.computeCurrentSourcesExtent);
        CallService(OptionsShell.updateStatusBar);
    } else {
        CallService(ForecastShell.updateTimeBarFromWaveGrib);
    }
    Redraw();
}

void CatalogueList::Activate(long row)
{
    // The shell does the loading and answers whether it worked; the flags change only after a yes.
    // The caller must have checked the row.
    if (Ops().activate && Ops().activate(int(row))) {
        WithLibrary(spec_.source, [&](auto& lib) {
            std::lock_guard<LibraryMutex> lock(lib.Mutex());
            lib.entries[std::size_t(row)].Selected = true;
            // Has to precede setting Displayed, so that the mark ends up on the new row.
            lib.ClearDisplayed();
            lib.entries[std::size_t(row)].Displayed = true;
        });
        if (spec_.source == CatalogueSource::Waves)
            CallService(ForecastShell.updateTimeBarFromWaveGrib);
        filling_ = true;
        CheckItem(row, true);
        filling_ = false;
        // The row that was active loses its colours.
        ApplyColours();
        if (spec_.source == CatalogueSource::Currents)
            CallService(OptionsShell.updateStatusBar);
        return;
    }
    // After a refusal, or without an activate operation, the rows are rebuilt from the catalogue
    // instead of being patched.
    Refill();
    if (spec_.source == CatalogueSource::Waves)
        CallService(ForecastShell.updateTimeBarFromWaveGrib);
    if (spec_.source == CatalogueSource::Currents) {
        CallService(OptionsShell.updateStatusBar);
        CallService(ForecastShell.computeCurrentSourcesExtent);
    }
}

void CatalogueList::ClickCell(long row, int column)
{
    // Column 0 belongs to the tick events, and -1 means a click to the right of the last column.
    if (column < 1 || column > 6)
        return;
    if (column >= 4) {
        menuRow_ = row;
        OpenMenu(column == 4 ? spec_.intensity : column == 5 ? spec_.lag : spec_.position, row);
        // The menu is modal, so a chosen command has already run and the refill shows its new
        // value.
        Refill();
        return;
    }
    if (!ValidRow(row))
        return;
    // On the active row a click on columns 1 to 3 switches it off where the spec allows; otherwise
    // it activates the row again.
    if (spec_.activeNameSwitchesOff && row == ActiveIndex())
        SwitchActiveOff(row);
    else
        Activate(row);
    if (spec_.source != CatalogueSource::Currents)
        CallService(ForecastShell.setGribTimeControls);
}

void CatalogueList::DoubleClick(long row)
{
    if (!ValidRow(row) || !Ops().activate || !Ops().activate(int(row)))
        return;
    WithLibrary(spec_.source, [&](auto& lib) {
        std::lock_guard<LibraryMutex> lock(lib.Mutex());
        lib.SelectDisplayed();
        lib.entries[std::size_t(row)].Selected = true;
    });
    // The ticks are set to this row alone, without passing through ClickTick for each change.
    filling_ = true;
    for (long r = 0; r < GetItemCount(); ++r)
        CheckItem(r, r == row);
    filling_ = false;
    ApplyColours();
}

void CatalogueList::RightClick(long row)
{
    menuRow_ = row;
    if (spec_.deleteOnlyGribCurrents) {
        // One copy serves both the range check and the Type test, so the entry cannot vanish
        // between them.
        const std::vector<GribEntry> entries = Entries();
        if (row < 0 || std::size_t(row) >= entries.size() || entries[std::size_t(row)].Type != 4)
            return;
    }
    OpenMenu({{spec_.deleteId, 0, L"", 259}}, row);
}

void CatalogueList::HeaderClick(int column)
{
    if (column == 0) {
        bool& all = AllSelectedToggle(spec_.source);
        // The toggle flips before the library is changed, so the old value is kept to choose the
        // action: the first click selects all, the next calls SelectDisplayed.
        const bool wasAll = all;
        all = !all;
        // The entries are copied under the same lock as the selection, so the ticks below show
        // exactly its result.
        std::vector<GribEntry> entries = WithLibrary(spec_.source, [&](auto& lib) {
            std::lock_guard<LibraryMutex> lock(lib.Mutex());
            if (!wasAll)
                lib.SelectAll();
            else
                lib.SelectDisplayed();
            return lib.entries;
        });
        filling_ = true;
        // Bounded by both counts, since the list and the catalogue may differ in length.
        for (long r = 0; r < GetItemCount() && std::size_t(r) < entries.size(); ++r)
            CheckItem(r, entries[std::size_t(r)].Selected);
        filling_ = false;
        AfterSelectionChange();
    } else if (column == 1) {
        WithLibrary(spec_.source, [](auto& lib) {
            std::lock_guard<LibraryMutex> lock(lib.Mutex());
            lib.SortByDate();
            lib.SaveCatalog();
        });
        // Sorting changes which entry a row number means, so the rows must be rebuilt before the
        // next click.
        Refill();
    }
}

void CatalogueList::FocusLost()
{
    // A loss of focus during a fill would otherwise copy unfinished ticks into the catalogue.
    if (filling_)
        return;
    WithLibrary(spec_.source, [&](auto& lib) {
        std::lock_guard<LibraryMutex> lock(lib.Mutex());
        for (long r = 0; r < GetItemCount() && std::size_t(r) < lib.entries.size(); ++r)
            lib.entries[std::size_t(r)].Selected = IsItemChecked(r);
    });
}

void CatalogueList::OpenMenu(const std::vector<CatalogueMenuItem>& items, long row)
{
    if (!rows_ || !IsShownOnScreen())
        return;
    wxMenu menu;
    for (const CatalogueMenuItem& item : items)
        menu.Append(item.id, CatalogueMenuText(item));
    const int chosen = GetPopupMenuSelectionFromUser(menu);
    if (chosen != wxID_NONE) {
        // Set again just before the command because Command takes the row from here and clears it.
        menuRow_ = row;
        Command(chosen);
    }
}

void CatalogueList::Command(int id)
{
    const bool fromMenu = menuRow_ != -1;
    long row = menuRow_;
    // Cleared at once so the row serves one command only; the next one without a menu falls back
    // to the selected row.
    menuRow_ = -1;
    // Gives -1 when no row is selected, which ValidRow then refuses.
    if (!fromMenu)
        row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (!ValidRow(row))
        return;
    const auto save = [this] {
        WithLibrary(spec_.source, [](auto& lib) {
            std::lock_guard<LibraryMutex> lock(lib.Mutex());
            lib.SaveCatalog();
        });
    };
    if (const CatalogueMenuItem* item = MenuItemById(spec_.intensity, id)) {
        if (Ops().setIntensity)
            Ops().setIntensity(*this, int(row), item->value);
        save();
    } else if (const CatalogueMenuItem* lag = MenuItemById(spec_.lag, id)) {
        if (Ops().setLag)
            Ops().setLag(*this, int(row), lag->value);
        save();
    } else if (const CatalogueMenuItem* move = MenuItemById(spec_.position, id)) {
        if (Ops().move)
            Ops().move(*this, int(row), move->value);
        // As with intensity and lag, the catalogue is written straight after the change, under the
        // library's lock.
        save();
    } else if (id == spec_.deleteId && fromMenu) {
        DeleteRow(row);
    }
}

void CatalogueList::DeleteRow(long row)
{
    WithLibrary(spec_.source, [&](auto& lib) {
        std::lock_guard<LibraryMutex> lock(lib.Mutex());
        lib.DeleteEntry(int(row));
    });
    // Read after the deletion, as the active entry may have changed its index. It is then
    // activated again at its present place.
    const int active = ActiveIndex();
    if (active >= 0 && Ops().activate)
        Ops().activate(active);
    Refill();
    const std::vector<GribEntry> entries = Entries();
    switch (spec_.source) {
    case CatalogueSource::Winds:
        if (!entries.empty())
            Redraw();
        else if (onCatalogueEmptied)
            onCatalogueEmptied();
        break;
    case CatalogueSource::Waves: {
        bool loaded = false;
        // The wave display is dropped once no remaining entry is loaded, even if the catalogue
        // still lists files.
        for (const GribEntry& e : entries)
            loaded = loaded || e.Loaded;
        if (!loaded) {
            CallService(ForecastShell.wavesGone);
            Redraw();
        }
        break;
    }
    case CatalogueSource::Currents:
        break;
    }
}

std::wstring CatalogueList::InfoTip(long row) const
{
    // A file the reader refused says why.
    std::string refused;
    // Checked before the normal text, so a refusal reason replaces the file's details. Currents
    // have no such check here.
    if (spec_.source == CatalogueSource::Winds)
        refused = TheWindLibrary.LoadFailure(int(row));
    else if (spec_.source == CatalogueSource::Waves)
        refused = TheWaveLibrary.LoadFailure(int(row));
    if (!refused.empty())
        return Utf8ToWide("This file cannot be used: " + refused);
    std::string text;
    bool ok = false;
    switch (spec_.source) {
    case CatalogueSource::Winds:
        ok = FormatWindGribInfo(int(row), text);
        break;
    case CatalogueSource::Waves:
        ok = FormatWaveGribInfo(int(row), text);
        break;
    case CatalogueSource::Currents:
        ok = FormatCurrentFileInfo(int(row), text);
        break;
    }
    return ok ? Utf8ToWide(text) : std::wstring();
}

void CatalogueList::OnMouse(wxMouseEvent& event)
{
    int flags = 0;
    const long row = HitTest(event.GetPosition(), flags);
    // The column under the pointer from the widths (the generic list's hit
    // test tells no column).
    const int x = CalcUnscrolledPosition(event.GetPosition()).x;
    // Adds up widths until they pass x: with widths 20 and 238, x = 100 is not below 20 but is
    // below 258, so column 1. It stays -1 beyond the last column.
    long column = -1;
    for (int c = 0, left = 0; c < GetColumnCount() && column < 0; ++c) {
        left += GetColumnWidth(c);
        if (x < left)
            column = c;
    }
    if (event.Moving() || event.Dragging()) {
        const std::wstring tip = row >= 0 ? InfoTip(row) : std::wstring();
        // The tip is replaced only when its text changes, so small moves within a row leave it
        // alone.
        if (rows_ && rows_->GetToolTipText().ToStdWstring() != tip)
            rows_->SetToolTip(tip);
        event.Skip();
        return;
    }
    // The list selects the row and toggles a tick first.
    event.Skip();
    if (event.LeftDClick()) {
        // CallAfter runs the action once the list has finished with this event; acting now could
        // delete or refill rows it is still handling.
        CallAfter([this, row] { DoubleClick(row); });
    } else if (event.LeftDown()) {
        // A click on the check box is left to the tick events, or it would act twice.
        if (column >= 1 && !(flags & wxLIST_HITTEST_ONITEMSTATEICON))
            CallAfter([this, row, column] { ClickCell(row, int(column)); });
    } else if (event.RightDown()) {
        CallAfter([this, row] { RightClick(row); });
    }
}

CatalogueList* PlaceCatalogueList(OptionsPage& page, const CatalogueListSpec& spec, int addId, int updateId,
                                  std::function<void(CatalogueList&)> add,
                                  std::function<void(CatalogueList&)> update)
{
    auto* list = new CatalogueList(&page, spec);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    const auto button = [&](int id, int entry, const wchar_t* caption, std::function<void(CatalogueList&)> work) {
        auto* b = new wxButton(&page, id, wxString(RowCaption(entry, caption)));
        // The raw list pointer holds because the list and the button are both children of the
        // page. An empty function makes the button do nothing.
        b->Bind(wxEVT_BUTTON, [list, work](wxCommandEvent&) {
            if (work)
                work(*list);
        });
        buttons->Add(b, 0, wxBOTTOM | wxEXPAND, 4);
    };
    button(addId, 44, L"Add...", std::move(add));
    button(updateId, 109, L"Update", std::move(update));
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    line->Add(list, 1, wxEXPAND | wxRIGHT, 6);
    line->Add(buttons, 0);
    // Prepend puts the list above whatever the page's sizer already holds.
    if (wxSizer* sizer = page.GetSizer())
        sizer->Prepend(line, 0, wxEXPAND | wxALL, 4);
    page.Layout();
    return list;
}
