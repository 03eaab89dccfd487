#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// Every key of the settings files in one table: section, key, the global it
// fills, how it is read and written, its default and its file. The loader,
// the writer and the options pages walk it, so names, types and defaults
// cannot drift apart. Rows are in the order the files hold them.

// The value forms of a settings file:
//   Int     decimal integer
//   Bool    "1" / "0"; read true when the text begins with 1, Y, y, T or t
//   Float   six significant digits, more when the float needs them to read back
//   Double  a blank, then the same for the double
//   Text    UTF-8 text (read up to 512 characters)
enum class SettingForm : std::uint8_t { Int, Bool, Float, Double, Text };

// Which reader handles the row, and so which file it lives in.
enum class SettingGroup : std::uint8_t {
    Main,     // Config.ini or a parameter file: ReadSettings / WriteSettings
    Boat,     // section Boat of the current boat file: Read/WriteBoatSettings
    S57,      // section S57 of Config.ini: ReadS57Settings
    Version,  // section Version of Config.ini: LoadConfiguration / shut-down
    Define,   // section Define of Define.ini: LoadConfiguration
};

enum SettingFlag : unsigned {
    WindowKey = 1u << 0,     // read and written only when the window keys are asked for
    FromConfig = 1u << 1,    // always read from Config.ini: an imported file never changes it
    NotWritten = 1u << 2,    // the writer leaves it (other code writes it)
    NotRead = 1u << 3,       // written only: a second copy of another row's value
    ToConfig = 1u << 4,      // always written into Config.ini
    Secret = 1u << 5,        // stored as the credential cipher's text; never in a parameter file
    BareName = 1u << 6,      // names a file in a folder: anything but a bare name gives the default
    ZeroIsDefault = 1u << 7, // a stored 0 gives the default
    NeedsPolar = 1u << 8,    // written only while a polar is loaded
    NeedsSailSet = 1u << 9,  // written only while a sail set is loaded
};

using SettingTarget = std::variant<int*, bool*, float*, double*, std::string*, std::wstring*>;

struct Setting {
    const wchar_t* section = L"";
    const wchar_t* key = L"";
    SettingGroup group = SettingGroup::Main;
    SettingForm readForm = SettingForm::Int;
    SettingForm writeForm = SettingForm::Int;
    SettingTarget target;
    double number = 0.0;          // default of the numeric forms
    const wchar_t* text = L"";    // default of Text
    unsigned flags = 0;
    int panel = -1;               // the panel of a panel-section row
};

const std::vector<Setting>& SettingsTable();

// The row of a section and key (names compared without regard to case), or
// null.
const Setting* FindSetting(std::wstring_view section, std::wstring_view key,
                           SettingGroup group = SettingGroup::Main);

// Puts a value into a row's global, converted to the global's type; an int
// outside the int range stores 0.
void StoreSettingValue(const Setting& setting, double number, const std::wstring& text);
// Puts a row's default into its global.
void SetSettingDefault(const Setting& setting);
