/*
 * Sets up the folders, files and settings at start-up and writes the folder keys back at
 * shut-down. LoadConfiguration fills the globals in an order that later steps depend on: the two
 * base folders, Config.ini, the log, the movable and fixed folders, then the settings, theme,
 * boats and Define.ini. WriteVersionAndFolderKeys puts some of the same globals into the ini file,
 * so it must run after them. A false return from LoadConfiguration leaves the globals filled up to
 * the step that failed.
 */
#include "core/Configuration.h"

#include "core/ColourTheme.h"
#include "core/FileNames.h"
#include "core/ProgramLog.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/SettingsTable.h"
#include "core/TextConversions.h"
#include "core/Viewport.h"
#include "platform/Folders.h"
#include "platform/Ini.h"
#include "platform/TemporaryFiles.h"

std::filesystem::path ProgramFolder, DataFolder;
std::filesystem::path GribsFolder, PolarsFolder, RoutesFolder, MarksFolder, DownloadFolder;
std::filesystem::path TssFolder, BarriersFolder, RoutingsFolder, ParamFolder, TracesFolder, ConfigFolder,
    ScansFolder, BoatsFolder, SailsFolder, BathyFolder, RacesFolder;
std::filesystem::path RouteFile, MarksXmlFile, MarksGpxFile, BarriersFile, TssFile, WindsCatalogFile,
    CurrentsCatalogFile, ChartsBinFile, WavesCatalogFile, ObjectsFile;
std::filesystem::path CurrentsDataFolder, GshhsFolder, LanguagesFolder, CitiesFile, MarksDataFolder, CursorFolder,
    IconFolder;

bool FirstOpening = false;
std::wstring ProgramName, ProgramVersion, ProgramBeta;
int ProgramBuild = 0;
bool LogEnabled = false;

IniFile ConfigIni, DefineIni;
IniFile BoatIni[4];
std::wstring BoatComment[4];

namespace {

// The folders the user may move (section Folders), with their place under
// the data folder when the key is missing or names no folder.
struct MovableFolder {
    const wchar_t* key;
    std::filesystem::path* folder;
    const char* underData;  // null: the user's Downloads folder
};
// A new entry here also needs its key in WriteVersionAndFolderKeys, which names the same keys one
// by one, or the folder would not be saved there.
const MovableFolder kMovableFolders[] = {
    {L"Gribs", &GribsFolder, "Gribs"},
    {L"Polars", &PolarsFolder, "Polars"},
    {L"Routes", &RoutesFolder, "Routes"},
    {L"Marks", &MarksFolder, "Marks"},
    {L"Download", &DownloadFolder, nullptr},
};

// A folder under the data folder ends with its separator, as the folders
// page writes them; the Downloads folder comes as the system names it.
std::filesystem::path DefaultFolder(const MovableFolder& f)
{
    return f.underData ? DataFolder / f.underData / "" : folders::Downloads();
}

void LogLine(const std::string& text) { ProgramLog::Line(text); }

} // namespace

bool LoadConfiguration(const std::filesystem::path& programFolder, const std::filesystem::path& dataFolder)
{
    ProgramFolder = programFolder;
    DataFolder = dataFolder;
    // The log is opened further down, so neither this early return nor the next one writes a line
    // to it.
    if (DataFolder.empty())
        return false;
    if (!ConfigIni.Open(DataFolder / "Config" / "Config.ini"))
        return false;

    // FirstOpening is read alone and first because it decides where the log switch and the folders
    // come from.
    ReadSettingGroup(SettingGroup::Version, ConfigIni, L"FirstOpening");
    // At the first opening the log is opened whatever Version/Log says, and the keys of section
    // Folders are not consulted here.
    if (FirstOpening) {
        ProgramLog::Open();
        ProgramLog::WriteStart();
        LogLine("First opening");
        for (const MovableFolder& f : kMovableFolders)
            *f.folder = DefaultFolder(f);
        LogLine("Default directories");
    } else {
        ReadSettingGroup(SettingGroup::Version, ConfigIni, L"Log");
        if (LogEnabled)
            ProgramLog::Open();
        else
            ProgramLog::Close();
        ProgramLog::WriteStart();
        const IniValues config(ConfigIni);
        for (const MovableFolder& f : kMovableFolders) {
            const std::wstring text = config.ReadString(L"Folders", f.key, L"", 512);
            std::error_code ec;
            // A chosen folder that no longer exists gives way to its default for this run. The
            // error code keeps is_directory from throwing on a path it cannot examine.
            const std::filesystem::path chosen = ToPath(text);
            *f.folder = !text.empty() && std::filesystem::is_directory(chosen, ec) ? chosen : DefaultFolder(f);
        }
    }

    TssFolder = DataFolder / "Tss";
    BarriersFolder = DataFolder / "Barriers";
    RoutingsFolder = DataFolder / "Routings";
    ParamFolder = DataFolder / "Param";
    TracesFolder = DataFolder / "Traces";
    ConfigFolder = DataFolder / "Config";
    ScansFolder = DataFolder / "Scans";
    BoatsFolder = DataFolder / "Boats";
    SailsFolder = DataFolder / "Sails";
    BathyFolder = DataFolder / "Bathy";
    RacesFolder = DataFolder / "Races";

    LogLine("Init parameters");
    for (const auto* folder : {&GribsFolder, &PolarsFolder, &SailsFolder, &RoutesFolder, &MarksFolder})
        LogLine(PathToText(*folder));

    // Saves cut short by an earlier run (kill -9, power loss) leave their
    // temporary files: ours alone go, in the folders we write.
    for (const auto* folder : {&DataFolder, &ConfigFolder, &BoatsFolder, &SailsFolder, &RoutingsFolder, &ParamFolder,
                               &RacesFolder, &TssFolder, &BarriersFolder, &ScansFolder, &TracesFolder, &BathyFolder,
                               &GribsFolder, &PolarsFolder, &RoutesFolder, &MarksFolder, &DownloadFolder})
        tempfiles::RemoveLeftovers(*folder);

    RouteFile = ConfigFolder / "Route.gpx";
    MarksXmlFile = ConfigFolder / "Marks.xml";
    MarksGpxFile = ConfigFolder / "Marks.gpx";
    BarriersFile = ConfigFolder / "Barriers.xml";
    TssFile = ConfigFolder / "Tss.xml";
    WindsCatalogFile = ConfigFolder / "Winds.xml";
    CurrentsCatalogFile = ConfigFolder / "Currents.xml";
    ChartsBinFile = ConfigFolder / "Charts.bin";
    WavesCatalogFile = ConfigFolder / "Waves.xml";
    ObjectsFile = ConfigFolder / "Objects.xml";
    const std::filesystem::path shipped = ProgramFolder / "Data";
    CurrentsDataFolder = shipped / "Currents";
    GshhsFolder = shipped / "Gshhs";
    LanguagesFolder = shipped / "Languages";
    CitiesFile = shipped / "Cities" / "Cities.txt";
    MarksDataFolder = shipped / "Marks";
    CursorFolder = shipped / "Cursors";

    for (const wchar_t* key : {L"Name", L"Version", L"Beta", L"Build"})
        ReadSettingGroup(SettingGroup::Version, ConfigIni, key);
    LogLine("Build: " + std::to_string(ProgramBuild));

    const IniFile config = ConfigIni;
    ReadSettings(config, true, false);
    // ReadSettings must have run before this test. A theme that fails to load is switched off, so
    // Theme still true after this step means that LoadTheme took every colour.
    if (MainViewport.Theme)
        MainViewport.Theme = LoadTheme();

    // Waits for ReadSettings because the name of the icon folder is itself a setting.
    IconFolder = shipped / "Icons" / Settings.Toolbars.MainIcons;

    // Index k holds boat k + 1: BoatIni[0] is Boat1.ini and BoatIni[3] is Boat4.ini. The result of
    // Open is not tested, so a missing boat file does not stop the start-up.
    for (int k = 0; k < 4; ++k) {
        BoatIni[k].Open(BoatsFolder / ("Boat" + std::to_string(k + 1) + ".ini"));
        BoatComment[k] = BoatIni[k].ReadString(L"Boat", L"Comment", L"", 512);
    }
    ReadBoatSettings();
    LogLine("Parameters");

    // By now the folders, settings and boats are loaded, so false here means only that Define.ini
    // did not open.
    if (!DefineIni.Open(ConfigFolder / "Define.ini"))
        return false;
    ReadSettingGroup(SettingGroup::Define, DefineIni);
    return true;
}

bool WriteVersionAndFolderKeys(const IniFile& config)
{
    // An IniFile with no path has nowhere to be saved.
    if (config.Path().empty())
        return false;
    // The file is loaded afresh and saved whole, so that the keys not set below keep what is on
    // disk now.
    ini::Document doc;
    if (doc.Load(config.Path()) == ini::Document::LoadStatus::ReadFailed) {
        // Replacing it would lose every other key.
        LogLine("Settings not written: " + PathToText(config.Path()) + ": " +
                ini::WriteStatusText(ini::WriteStatus::ReadFailed));
        return false;
    }
    // Writes the flag as it stands: FirstOpening must be cleared before this call once the first
    // opening is done, or the next start takes the default folders again.
    doc.Set("Version", "FirstOpening", IniFile::IntText(FirstOpening ? 1 : 0));
    doc.Set("Folders", "Initial", PathToText(ProgramFolder));
    // The folder in use is saved, including a default that took the place of a missing choice.
    doc.Set("Folders", "Gribs", PathToText(GribsFolder));
    doc.Set("Folders", "Polars", PathToText(PolarsFolder));
    doc.Set("Folders", "Routes", PathToText(RoutesFolder));
    doc.Set("Folders", "Marks", PathToText(MarksFolder));
    doc.Set("Folders", "Download", PathToText(DownloadFolder));
    const ini::WriteStatus status = doc.Save(config.Path());
    if (status != ini::WriteStatus::Ok) {
        LogLine("Settings not written: " + PathToText(config.Path()) + ": " + ini::WriteStatusText(status));
        return false;
    }
    return true;
}
