/*
 * Shows six scan parameters as rows of a grid and saves every change at once under [Routing]. The
 * kScanRows table drives it all: control ids, setting keys and limits come from there, and Fill,
 * ShowRange and SpinScan loop over it or index into it. A tick goes through SetScanSwitch, which
 * clears the other scans, and Fill then reads the boxes back from the settings. An arrow goes
 * through SpinScan, which stores the bounded number, refreshes that one row and writes its key.
 * The settings hold the state and the controls merely show it, so SetScanSwitch and
 * ScanOverPolarSet need no open page.
 */
#include "options/RoutingScansPage.h"

#include "core/LanguageTable.h"
#include "core/RoutingConfig.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/TextConversions.h"
#include "dialogs/WindowTexts.h"
#include "options/OptionsPage.h"
#include "options/PageCommands.h"
#include "options/PageRows.h"
#include "options/RoutingPagesShell.h"
#include "options/RoutingSteps.h"
#include "shellstate/ShellState.h"

#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <array>

namespace {

// One row of the page: its switch, value field, the bounded Min, Max and
// Step with their up-downs, and the Iterations field.
struct ScanRow {
    int check;
    const wchar_t* scanKey;
    int entry;
    const wchar_t* caption;
    int value;
    int minEdit, minSpin;
    const wchar_t* minKey;
    // Floor of the minimum. Its ceiling is the stored maximum, so the arrows cannot make the two
    // cross.
    int lower;
    int maxEdit, maxSpin;
    const wchar_t* maxKey;
    // Ceiling of the maximum, whose floor is the stored minimum.
    int upper;
    int stepEdit, stepSpin;
    const wchar_t* stepKey;
    // Fixed limits of the step, independent of how wide the range is.
    int stepLow, stepHigh;
    bool hours;  // else percent
    int iterations;
};

// The position of a row matters: SetScanSwitch takes it as its argument, and the values array in
// Fill lists its numbers in the same order. A row that moves here must move there too.
constexpr std::array<ScanRow, 6> kScanRows = {{
    {1264, L"ScanPolar", 165, L"Polar", 1855, 1768, 2782, L"MinPolar", 10, 1762, 2776, L"MaxPolar", 200, 1841, 2788,
     L"StepPolar", 1, 20, false, 1746},
    {1266, L"ScanWindIntensity", 337, L"Wind", 1857, 1770, 2784, L"MinWindIntensity", 10, 1764, 2778,
     L"MaxWindIntensity", 200, 1843, 2790, L"StepWindIntensity", 1, 20, false, 1748},
    {1267, L"ScanWindLag", 488, L"Wind lag", 1858, 1771, 2785, L"MinWindLag", -12, 1765, 2779, L"MaxWindLag", 12,
     1844, 2791, L"StepWindLag", 1, 6, true, 1749},
    {1262, L"ScanCurrentIntensity", 581, L"Current", 1853, 1766, 2780, L"MinCurrentIntensity", 10, 1760, 2774,
     L"MaxCurrentIntensity", 200, 1839, 2786, L"StepCurrentIntensity", 1, 20, false, 1744},
    {1263, L"ScanCurrentLag", 582, L"Current lag", 1854, 1767, 2781, L"MinCurrentLag", -6, 1761, 2775,
     L"MaxCurrentLag", 6, 1840, 2787, L"StepCurrentLag", 1, 3, true, 1745},
    {1265, L"ScanStart", 167, L"Start", 1856, 1769, 2783, L"MinStart", -24, 1763, 2777, L"MaxStart", 168, 1842, 2789,
     L"StepStart", 1, 24, true, 1747},
}};

// The seven switches in the order they are written.
constexpr const wchar_t* kScanKeys[7] = {L"ScanPolar",       L"ScanWindIntensity", L"ScanWindLag",
                                         L"ScanCurrentIntensity", L"ScanCurrentLag", L"ScanStart",
                                         L"ScanBoats"};

const Setting* RoutingKey(const wchar_t* key) { return FindSetting(L"Routing", key); }

// A key that is not found reads as 0, so a missing step makes ScanIterations return 0 instead of
// dividing by zero.
int Value(const wchar_t* key)
{
    const Setting* s = RoutingKey(key);
    return s ? int(SettingNumber(*s)) : 0;
}

// Sets the value without writing its key. WriteSetting is given the key alone, so callers must
// store first and write afterwards. An unknown key is passed over.
void Store(const wchar_t* key, double value)
{
    if (const Setting* s = RoutingKey(key))
        StoreSettingValue(*s, value, {});
}

// Switching one scan on changes others as well, so the whole set is written each time. ScanBoats
// has no row in kScanRows, which is why the keys have a list of their own.
void WriteScanSwitches()
{
    for (const wchar_t* key : kScanKeys)
        WriteSetting(L"Routing", key);
}

std::wstring Unit(const ScanRow& row) { return row.hours ? UnitSuffix3 : L" %"; }

// The number fields are read-only, so on this page a range changes through the arrows alone and
// always passes the limits in SpinScan.
class RoutingScansPage : public wxPanel {
public:
    explicit RoutingScansPage(wxWindow* parent) : wxPanel(parent, 740)
    {
        SetMinSize(ConvertDialogToPixels(wxSize(476, 260)));
        auto* root = new wxBoxSizer(wxVERTICAL);
        auto* grid = new wxFlexGridSizer(6, wxSize(8, 4));
        // An empty cell above the check boxes puts the five headings over columns two to six.
        grid->AddSpacer(0);
        const struct {
            int id, entry;
            const wchar_t* caption;
        } heads[] = {{3225, 168, L"Value"}, {3223, 169, L"Min"}, {3222, 170, L"Max"}, {3224, 171, L"Step"},
                     {3221, 172, L"Iterations"}};
        for (const auto& h : heads)
            grid->Add(new wxStaticText(this, h.id, wxString(RowCaption(h.entry, h.caption))));
        for (std::size_t i = 0; i < kScanRows.size(); ++i) {
            const ScanRow& row = kScanRows[i];
            auto* box = new wxCheckBox(this, row.check, wxString(RowCaption(row.entry, row.caption)));
            // Fill is needed after the switch because the other rows' settings may have just been
            // cleared and their boxes would still show a tick. SetValue sends no checkbox event,
            // so this does not call itself again.
            box->Bind(wxEVT_CHECKBOX, [this, i, box](wxCommandEvent&) {
                SetScanSwitch(int(i), box->GetValue());
                Fill();
            });
            grid->Add(box, 0, wxALIGN_CENTER_VERTICAL);
            grid->Add(Field(row.value), 0, wxALIGN_CENTER_VERTICAL);
            grid->Add(Number(row.minEdit, row.minSpin), 0, wxALIGN_CENTER_VERTICAL);
            grid->Add(Number(row.maxEdit, row.maxSpin), 0, wxALIGN_CENTER_VERTICAL);
            grid->Add(Number(row.stepEdit, row.stepSpin), 0, wxALIGN_CENTER_VERTICAL);
            grid->Add(Field(row.iterations), 0, wxALIGN_CENTER_VERTICAL);
        }
        root->Add(grid, 0, wxALL, 8);
        auto* deselect = new wxCheckBox(this, 1320, wxString(RowCaption(1038, L"Deselect scan routing after execution")));
        deselect->Bind(wxEVT_CHECKBOX, [deselect](wxCommandEvent&) {
            CurrentRoutingConfig.ScanDeselect = deselect->GetValue();
            WriteSetting(L"Routing", L"ScanDeselect");
        });
        root->Add(deselect, 0, wxALL, 8);
        SetSizer(root);
        RefillOnShow(this, [this] { Fill(); });
        Fill();
    }

    // The switches, the values now, the ranges and their iterations.
    void Fill()
    {
        const RoutingConfig& r = CurrentRoutingConfig;
        for (const ScanRow& row : kScanRows)
            if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(row.check)))
                box->SetValue(Value(row.scanKey) != 0);
        if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(1320)))
            box->SetValue(r.ScanDeselect);

        const auto& shell = RoutingPagesShell;
        // 100 percent means unchanged strength. It is set again on failure because a hook may have
        // altered the variable before returning false; with UniqueWind on, the wind hook is not
        // called at all.
        int wind = 100, current = 100;
        if (r.UniqueWind || !shell.activeWindIntensity || !shell.activeWindIntensity(wind))
            wind = 100;
        if (!shell.activeCurrentIntensity || !shell.activeCurrentIntensity(current))
            current = 100;
        // Filling also has an effect beyond the display: both lags in effect go back to 0, which
        // agrees with the 0 shown in the two lag rows.
        CurrentRoutingConfig.WindLagInEffect = 0;
        CurrentRoutingConfig.CurrentLagInEffect = 0;
        // All terms are day counts, so the zone offset is in days too. The flag is cleared just
        // below: a chosen departure serves one Fill, and the next takes CurrentTime unless the
        // flag is set again.
        const double start = (DepartureChosen ? DepartureTime.dayCount : CurrentTime.dayCount) + TimeZoneOffset;
        DepartureChosen = false;
        // In the order of kScanRows. The last 0 is a filler, since the Start row shows a clock
        // time instead.
        const int values[6] = {r.Power, wind, 0, current, 0, 0};
        for (std::size_t i = 0; i < kScanRows.size(); ++i) {
            const ScanRow& row = kScanRows[i];
            if (row.check == 1265)
                SetControlText(FindWindow(row.value), Utf8ToWide(DateTime::FromDayCount(start).TimeTextHM()));
            else
                SetControlText(FindWindow(row.value), std::to_wstring(values[i]) + Unit(row));
            ShowRange(i);
        }
    }

private:
    wxTextCtrl* Field(int id)
    {
        return new wxTextCtrl(this, id, "", wxDefaultPosition, ConvertDialogToPixels(wxSize(40, 12)), wxTE_READONLY);
    }

    wxSizer* Number(int edit, int spinId)
    {
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        line->Add(Field(edit), 0, wxALIGN_CENTER_VERTICAL);
        auto* spin = new wxSpinButton(this, spinId, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
        // The button's own position is not used: both handlers veto the move, so it stays at 0. A
        // range on both sides of 0 keeps the two arrows working from there.
        spin->SetRange(-1000, 1000);
        PassWheelToPage(spin);
        // Up is -1 because the step rules subtract delta: 30 - (-1) gives 31.
        spin->Bind(wxEVT_SPIN_UP, [this, spinId](wxSpinEvent& e) {
            e.Veto();
            SpinScan(spinId, -1);
        });
        spin->Bind(wxEVT_SPIN_DOWN, [this, spinId](wxSpinEvent& e) {
            e.Veto();
            SpinScan(spinId, 1);
        });
        line->Add(spin, 0, wxALIGN_CENTER_VERTICAL);
        return line;
    }

    // Reads the stored numbers again, so it must run after Store. With 80, 120 and 10 the last
    // field shows (120 - 80) / 10 + 1 = 5.
    void ShowRange(std::size_t i)
    {
        const ScanRow& row = kScanRows[i];
        const int min = Value(row.minKey), max = Value(row.maxKey), step = Value(row.stepKey);
        SetControlText(FindWindow(row.minEdit), std::to_wstring(min) + Unit(row));
        SetControlText(FindWindow(row.maxEdit), std::to_wstring(max) + Unit(row));
        SetControlText(FindWindow(row.stepEdit), std::to_wstring(step) + Unit(row));
        SetControlText(FindWindow(row.iterations), std::to_wstring(ScanIterations(min, max, step)));
    }

public:
    // One arrow of an up-down (delta -1 up).
    void SpinScan(int spinId, int delta)
    {
        // Each up-down id belongs to one row and one bound, so the first match ends the search; an
        // id of no row changes nothing.
        for (std::size_t i = 0; i < kScanRows.size(); ++i) {
            const ScanRow& row = kScanRows[i];
            const wchar_t* key = nullptr;
            int n = 0;
            if (spinId == row.minSpin) {
                key = row.minKey;
                n = ScanMinAfterSpin(Value(key), delta, row.lower, Value(row.maxKey));
            } else if (spinId == row.maxSpin) {
                key = row.maxKey;
                n = ScanMaxAfterSpin(Value(key), delta, Value(row.minKey), row.upper);
            } else if (spinId == row.stepSpin) {
                key = row.stepKey;
                // A step may exceed the range: 0 to 2 hours by 6 is accepted and gives 2 / 6 + 1 =
                // 1 iteration.
                n = std::min(std::max(Value(key) - delta, row.stepLow), row.stepHigh);
            } else {
                continue;
            }
            Store(key, n);
            ShowRange(i);
            WriteSetting(L"Routing", key);
            return;
        }
    }
};

} // namespace

void SetScanSwitch(int row, bool on)
{
    if (row < 0 || row >= int(kScanRows.size()))
        return;
    Store(kScanRows[std::size_t(row)].scanKey, on ? 1 : 0);
    if (on) {
        // Switching on leaves this scan as the only one. Switching off skips this block and leaves
        // the other switches as they were.
        for (std::size_t i = 0; i < kScanRows.size(); ++i)
            if (int(i) != row)
                Store(kScanRows[i].scanKey, 0);
        CurrentRoutingConfig.ScanBoats = false;
    }
    WriteScanSwitches();
}

// An open scans page is not refreshed from here; its boxes follow at its next Fill.
void ScanOverPolarSet()
{
    for (const ScanRow& row : kScanRows)
        Store(row.scanKey, 0);
    CurrentRoutingConfig.ScanBoats = true;
    WriteScanSwitches();
}

wxWindow* MakeRoutingScansPage(wxWindow* parent) { return new RoutingScansPage(parent); }

void SpinScanPage(wxWindow* page, int spinId, int delta)
{
    // A null pointer or a window of another kind fails the cast and is ignored.
    if (auto* scans = dynamic_cast<RoutingScansPage*>(page))
        scans->SpinScan(spinId, delta);
}
