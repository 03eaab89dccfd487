#pragma once
#include "core/FileNames.h"  // IsBareFileName, for the names the settings hold
#include "core/IniFile.h"
#include "core/SettingsTable.h"
#include "platform/Ini.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Reading and writing the settings globals through SettingsTable.

// Fills every setting of Config.ini's layout from the file (the rows marked
// FromConfig from ConfigIni whatever the file), then derives what follows
// from them: time-zone offsets, the weather layer companions, at most two
// meteogram curves, CAPEMax to a multiple of 500, the manual wind dates, the
// sweep reference values and the race file paths. readWindowKeys asks for the
// window placement keys; reopenOptions runs ReopenOptionsHook at the end.
void ReadSettings(const IniFile& file, bool readWindowKeys, bool reopenOptions);

// The nearest multiple of 500 (a remainder of 250 or more goes up), as the
// reader brings CAPEMax onto its steps.
int RoundToMultipleOf500(int value);

// The rows of one group from the file (only the row of onlyKey when given).
void ReadSettingGroup(SettingGroup group, const IniFile& file, std::wstring_view onlyKey = {});

// The boat keys from BoatIni[Number] (defaults when Number is not 0..3).
void ReadBoatSettings();
// Section S57 of ConfigIni.
void ReadS57Settings();
// The visibility of each S-57 object class (key named by its acronym, int,
// default 1) from section S57 of ConfigIni, in the order given.
std::vector<int> ReadS57ClassVisibility(const std::vector<std::string>& acronyms);

// Writes every setting into the file in one replacement of the file, except
// section TouchScreen, which always goes to ConfigIni. Secrets go to
// ConfigIni only, as the credential cipher's text; a parameter file has none.
// False, with the failure logged and the old file kept, when a file could
// not be written.
bool WriteSettings(const IniFile& file, bool writeWindowKeys);
// Section Boat of BoatIni[Number]; false when Number is not 0..3 or the
// file could not be written.
bool WriteBoatSettings();
// One row written at once into its file (ConfigIni, the current boat file
// or Define.ini): what the options pages and dialogs do on each change.
bool WriteSetting(std::wstring_view section, std::wstring_view key);

// Resets the settings from Param/Corvane.ini of the data folder, when it
// exists, with both ReadSettings flags on; then AfterImportHook.
void ImportSettingsIni();

// At most two meteogram curves: with none or three or more of the seven
// curve switches on, Wind goes on, Pressure on when any was on, the five
// others off, and the seven keys are written to ConfigIni.
void MatchMeteogramCurves();
// The seven curve switches of [Meteogram] written to ConfigIni in that
// order (Wind to Pressure); false when the file cannot be written.
bool WriteMeteogramCurves();

// Shell work the readers ask for, set by the shell; each may be empty.
extern std::function<void()> PlaceTouchScreenSwitchHook;  // after the TouchScreen keys
extern std::function<void()> ReopenOptionsHook;           // ReadSettings with reopenOptions
extern std::function<void()> AfterImportHook;             // toolbar states after an import
// Writes the repeater grid (NbCol, NbRow, ColorBkgd and the cell sections)
// into the document WriteSettings is filling, right after the Repeaters keys.
extern std::function<void(ini::Document&)> WriteRepeaterGridHook;

// The credential cipher over settings texts: plain text to stored text and
// back (an empty result: nothing stored or nothing usable). Without a codec
// secrets are neither read nor written.
struct SettingsSecretCodec {
    std::function<std::string(std::string_view)> encrypt;
    std::function<std::string(std::string_view)> decrypt;
};
extern SettingsSecretCodec SecretCodec;
