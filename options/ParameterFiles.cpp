/*
 * Describes the file box for parameter files and, once a path is chosen, hands it as an ini file
 * to the settings reader or writer, whose success result the save passes on.
 */
#include "options/ParameterFiles.h"

#include "core/Configuration.h"
#include "core/LanguageTable.h"
#include "core/SettingsFile.h"

ui::FileChoice ParameterFileChoice(bool save)
{
    ui::FileChoice choice;
    choice.save = save;
    choice.title = LanguageTable.Wide(save ? 638 : 637);
    choice.filterName = L"Parameters (*.ini)";
    choice.pattern = L"*.ini";
    choice.defaultExtension = L"ini";
    choice.folder = ParamFolder;
    return choice;
}

void LoadParameterFile(const std::filesystem::path& file) { ReadSettings(IniFile(file), true, true); }

bool SaveParameterFile(const std::filesystem::path& file) { return WriteSettings(IniFile(file), true); }
