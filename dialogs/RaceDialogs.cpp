#include "dialogs/RaceDialogs.h"

#include "core/Configuration.h"
#include "core/FileNames.h"
#include "core/FileUtilities.h"
#include "core/LanguageTable.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"
#include "routing/RaceFiles.h"

#include <string>

namespace {

std::filesystem::path AskFile(int entry, const wchar_t* filter, const wchar_t* extension,
                             const std::filesystem::path& folder)
{
    ui::FileChoice choice;
    choice.title = LanguageTable.Wide(entry);
    choice.filterName = filter;
    choice.pattern = std::wstring(L"*.") + extension;
    choice.defaultExtension = extension;
    choice.folder = folder;
    return ui::ChooseFile(choice);
}

// A file of the Races folder: its path and its title kept, the title
// written to [Race] `key`.
bool ChooseRaceFile(int entry, const wchar_t* filter, const wchar_t* extension, std::string& path,
                    std::string& title, const wchar_t* key)
{
    const std::filesystem::path file = AskFile(entry, filter, extension, RacesFolder);
    if (file.empty())
        return false;
    path = PathToText(file);
    title = PathToText(file.stem());
    WriteSetting(L"Race", key);
    return true;
}

} // namespace

bool ChooseRaceDccFile()
{
    return ChooseRaceFile(959, L"DCC (*.dcc)", L"dcc", RaceDccPath, Settings.Race.DccFile, L"DccFile");
}

bool ChooseRaceIdsFile()
{
    return ChooseRaceFile(978, L"IDS (*.txt)", L"txt", RaceIdsPath, Settings.Race.IdsFile, L"IdsFile");
}

void LoadRaceIdsFile()
{
    std::vector<std::uint8_t> bytes;
    if (!ReadFileBytes(ToPath(RaceIdsPath), bytes))
        return;
    if (!LoadRaceIdsText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
        ui::ShowMessageBox(L"Corvane", L"No racers from DCC file", ui::BoxKind::Information);
}

bool ImportRaceBarriers()
{
    const std::filesystem::path file = AskFile(980, L"File cl10 (*.cl10)", L"cl10", DownloadFolder);
    if (file.empty())
        return false;
    std::wstring error;
    if (!AddCl10Barrier(file, BarriersFolder, error)) {
        ui::ShowMessageBox(L"Corvane", error, ui::BoxKind::Error);
        return false;
    }
    return true;
}
