#pragma once
#include "core/IniFile.h"

#include <filesystem>
#include <string>

// The folders, files and version values fixed at start-up by
// LoadConfiguration, before any window exists, and read by every subsystem.
// Folder paths end at the folder (JoinPath or / adds the file).

extern std::filesystem::path ProgramFolder;  // holds the shipped Data folder
extern std::filesystem::path DataFolder;     // the user's data folder; empty when none
// From section Folders when that folder exists, else under DataFolder.
extern std::filesystem::path GribsFolder, PolarsFolder, RoutesFolder, MarksFolder;
extern std::filesystem::path DownloadFolder;  // Folders/Download, else the user's Downloads
// Always under DataFolder.
extern std::filesystem::path TssFolder, BarriersFolder, RoutingsFolder, ParamFolder, TracesFolder,
    ConfigFolder, ScansFolder, BoatsFolder, SailsFolder, BathyFolder, RacesFolder;

// Files of the Config folder.
extern std::filesystem::path RouteFile, MarksXmlFile, MarksGpxFile, BarriersFile, TssFile,
    WindsCatalogFile, CurrentsCatalogFile, ChartsBinFile, WavesCatalogFile, ObjectsFile;
// Shipped data under ProgramFolder.
extern std::filesystem::path CurrentsDataFolder, GshhsFolder, LanguagesFolder, CitiesFile,
    MarksDataFolder, CursorFolder, IconFolder;

// Section Version.
extern bool FirstOpening;
extern std::wstring ProgramName;  // also the main window's title
extern std::wstring ProgramVersion;
extern std::wstring ProgramBeta;
extern int ProgramBuild;
extern bool LogEnabled;  // Version/Log: the program log is written

extern IniFile ConfigIni;   // <data>/Config/Config.ini
extern IniFile DefineIni;   // <data>/Config/Define.ini
extern IniFile BoatIni[4];  // <data>/Boats/Boat1.ini .. Boat4.ini
extern std::wstring BoatComment[4];

// The selectable serial speeds, in order.
inline constexpr int BaudRates[14] = {150,   300,   600,    1200,   2400,   4800,   9600,
                                      19200, 38400, 57600,  115200, 230400, 460800, 921600};

// Start-up: the folders under the two folders given (the current folder at
// start, and FindDataFolder's answer), the version keys, every setting
// (ReadSettings on Config.ini with the window keys, the theme, the boat
// files and the current boat) and the debug switches of Define.ini, each
// step written to the program log. False when Config.ini or Define.ini is
// missing.
bool LoadConfiguration(const std::filesystem::path& programFolder, const std::filesystem::path& dataFolder);

// The shut-down's part of Config.ini: Version/FirstOpening and the folders
// of section Folders. False when the file could not be written.
bool WriteVersionAndFolderKeys(const IniFile& config);
