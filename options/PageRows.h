#pragma once
#include "core/SettingsTable.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class OptionsPage;

// An options page is a description: its rows in the order of the page's
// table, each a control bound to one setting by section and key. The
// settings table (FindSetting) gives the global, its type and its default,
// so a page keeps no copy of any value. The generic page (OptionsPage)
// builds the controls, steps the numbers, shows their texts and runs the
// effects after a change; what a row does beyond that is its page's own
// handler. Every function here works without a window.

enum class RowKind : std::uint8_t {
    Group,   // a group box; the rows after it, up to the next group, go into it
    Label,   // a text of its own
    Check,   // check box on a bool setting
    Number,  // read-only number beside one or two spin buttons
    List,    // drop list: the item's index, or its text, is the setting
    Radio,   // radio buttons: the index of the one that is set
    Slider,  // 0 to 100; the setting holds the position x 0.01
    Swatch,  // colour swatch on an int colour 0x00BBGGRR; a click opens the picker
    Text,    // text field
    Enable,  // enable rule: the controls `targets` follow a bool setting
    Button,  // push button: a click runs onChange (no setting needed)
};

// What follows a change, in this order.
enum RowEffect : unsigned {
    WriteKey = 1u << 0,           // the key written to its file at once (WriteSetting)
    MarkChartsChanged = 1u << 1,  // the chart layer is composed again
    RebuildHull = 1u << 2,        // the boat's scaled hull shapes from [BoatData]
    SaveColours = 1u << 3,        // colours into the render context and every colour key written
    RedrawMap = 1u << 4,          // the main window redrawn
};

struct SettingKey {
    const wchar_t* section = nullptr;
    const wchar_t* key = nullptr;
    SettingGroup group = SettingGroup::Main;
};

enum class StepKind : std::uint8_t { Clamp, Ladder };

// How one spin of a number field changes the value: value - delta x step
// (the up arrow reports delta -1), then clamped, or the next or previous
// value of a ladder.
struct StepRule {
    StepKind kind = StepKind::Clamp;
    std::vector<double> steps{1.0};  // one per spin button, the inner one first
    std::optional<double> min, max;  // a missing bound does not bound
    std::vector<double> ladder;      // ascending
    // A page's own rule in place of the above: the new value from the
    // value, the delta and the spin button's step.
    std::function<double(double value, int delta, double step)> custom;
};

enum class UnitText : std::uint8_t { None, Seconds, Minutes, Hours };

// How a number is shown: value x scale in fixed notation, then the suffix
// or the language's unit word; or the language entry of the value; or the
// page's own text.
struct DisplayForm {
    int decimals = 0;
    double scale = 1.0;
    std::wstring suffix;
    UnitText unit = UnitText::None;
    std::vector<int> entries;  // value n shows entry entries[n]; other values show nothing
    std::function<std::wstring(double value)> custom;
};

struct PageRow {
    RowKind kind = RowKind::Label;
    int id = 0;            // the control's id
    int entry = -1;        // language entry of the caption; -1 keeps `caption`
    std::wstring caption;  // the template's text: a check box's text, or the label before the control
    int labelId = 0;       // id of that label
    SettingKey setting;
    std::vector<int> spinIds;  // Number: one per step
    StepRule step;
    DisplayForm form;
    int fieldWidth = 50;              // Number: the field's width in dialog units
    std::vector<int> itemEntries;     // List, Radio: the items' language entries
    std::vector<std::wstring> items;  // or their literal texts
    std::vector<int> itemIds;         // Radio: the buttons' ids
    bool byText = false;              // List: the setting holds the chosen item's text
    std::vector<int> targets;         // Enable: the ids of the controls it enables
    bool whenOff = false;             // Enable: enabled while the setting is false
    bool password = false;            // Text: the typed characters are hidden
    std::size_t maxLength = 0;        // Text: a longer text is stored cut to this length (0: no cut)
    bool sameLine = false;            // on the line of the row before, after its controls
    unsigned effects = 0;             // RowEffect bits
    // The page's own work after the generic one (a row without a setting
    // runs only this).
    std::function<void(OptionsPage& page, const PageRow& row)> onChange;
};

struct PageDescription {
    int templateId = 0;
    std::vector<PageRow> rows;
};

// The row's setting; null when the table has no such key (the row then
// shows its control without a value and changes nothing).
const Setting* RowSetting(const PageRow& row);
// A setting's value as a number (texts: 0) and as text (numbers: empty).
double SettingNumber(const Setting& setting);
std::wstring SettingText(const Setting& setting);

// The value after one spin of spin button `spin`. A value that is not a
// number goes to the lower bound (else the upper, else 0); on a ladder a
// value that is not one of its rungs does not change.
double StepValue(const StepRule& rule, double value, int delta, std::size_t spin = 0);

// The text of a number field.
std::wstring FormatValue(const DisplayForm& form, double value);

// A caption: the language entry, else the template's text.
std::wstring RowCaption(int entry, const std::wstring& caption);
std::wstring RowCaption(const PageRow& row);
// The texts of a list's or radio group's items.
std::vector<std::wstring> RowItems(const PageRow& row);

// Slider position 0..100 of a stored fraction, and back.
int SliderPosition(double value);
double SliderValue(int position);

// A change: the value stored into the setting's global, then the effects
// in RowEffect order; the page's own work runs before the change notice
// and the redraw.
void ApplySettingChange(const Setting& setting, double number, const std::wstring& text, unsigned effects,
                        const std::function<void()>& pageWork = {});

// The change notice: every control bound to a setting shows its new value,
// whichever page changed it. Listeners are the open pages.
using SettingChangeListener = std::function<void(const Setting& setting)>;
int AddSettingChangeListener(SettingChangeListener listener);
void RemoveSettingChangeListener(int id);
void NotifySettingChanged(const Setting& setting);
