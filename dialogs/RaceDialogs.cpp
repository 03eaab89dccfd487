/*
 * Lets the user pick race and barrier files, checks them and passes them on, with a message box
 * for each refusal. The DCC and IDS choosers share ChooseRaceFile and differ in filter, content
 * check and the settings they fill; choosing an IDS file only records it, and LoadRaceIdsFile
 * reads the recorded path. Barrier import hands the chosen file to AddCl10Barrier.
 */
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
    // The box opens in its folder, made first when it is missing.
    std::error_code ec;
    // The error code overload does not throw, so a folder that cannot be made still lets the box
    // open. The result is ignored.
    std::filesystem::create_directories(folder, ec);
    ui::FileChoice choice;
    choice.title = LanguageTable.Wide(entry);
    choice.filterName = filter;
    choice.pattern = std::wstring(L"*.") + extension;
    choice.defaultExtension = extension;
    choice.folder = folder;
    return ui::ChooseFile(choice);
}

// A file chosen for the race: refused with a message when it is not of its
// kind; one chosen elsewhere is copied into the Races folder, where the
// title kept in the settings finds it at the next start (a different file
// of that name there is not overwritten). Its path and title kept, the
// title written to [Race] `key`.
bool ChooseRaceFile(int entry, const wchar_t* filter, const wchar_t* extension, std::string& path,
                    std::string& title, const wchar_t* key, bool (*looksRight)(std::string_view),
                    const wchar_t* kind)
{
    std::filesystem::path file = AskFile(entry, filter, extension, RacesFolder);
    // An empty path means that no file was chosen, which ends quietly without a message.
    if (file.empty())
        return false;
    std::vector<std::uint8_t> bytes;
    if (!ReadFileBytes(file, bytes)) {
        ui::ShowMessageBox(L"Corvane", L"The file cannot be read:\n" + PathToWide(file), ui::BoxKind::Error);
        return false;
    }
    if (!looksRight(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
        ui::ShowMessageBox(L"Corvane", std::wstring(L"This is not ") + kind + L":\n" + PathToWide(file),
                           ui::BoxKind::Error);
        return false;
    }
    std::error_code ec;
    const std::filesystem::path inRaces = RacesFolder / file.filename();
    // Compares the real directories, so another spelling of the Races folder still counts as the
    // same. If the comparison fails it gives false and the copying branch runs.
    if (!std::filesystem::equivalent(file.parent_path(), RacesFolder, ec)) {
        std::vector<std::uint8_t> there;
        // A file of the same name is accepted only if it can be read and its bytes are identical;
        // an unreadable one counts as different.
        if (std::filesystem::exists(inRaces, ec) && (!ReadFileBytes(inRaces, there) || there != bytes)) {
            ui::ShowMessageBox(L"Corvane", L"Another file of this name is already in the Races folder:\n" +
                                               PathToWide(inRaces), ui::BoxKind::Error);
            return false;
        }
        if (!ReplaceFileContents(inRaces, std::span<const std::uint8_t>(bytes))) {
            ui::ShowMessageBox(L"Corvane", L"The file cannot be copied into the Races folder:\n" +
                                               PathToWide(inRaces), ui::BoxKind::Error);
            return false;
        }
        file = inRaces;
    }
    // Reached only after every check and the copy, so a refusal keeps the previous race file.
    // After a copy, `file` is the one in Races: "x.dcc" picked elsewhere gives the title "x". The
    // title is stored before WriteSetting, which gets only the section and key.
    path = PathToText(file);
    title = PathToText(file.stem());
    WriteSetting(L"Race", key);
    return true;
}

} // namespace

bool ChooseRaceDccFile()
{
    return ChooseRaceFile(959, L"DCC (*.dcc)", L"dcc", RaceDccPath, Settings.Race.DccFile, L"DccFile",
                          LooksLikeRaceDcc, L"a race's DCC file");
}

bool ChooseRaceIdsFile()
{
    return ChooseRaceFile(978, L"IDS (*.txt)", L"txt", RaceIdsPath, Settings.Race.IdsFile, L"IdsFile",
                          LooksLikeRaceIds, L"a race's IDS file");
}

void LoadRaceIdsFile()
{
    std::vector<std::uint8_t> bytes;
    // A file that cannot be read, for instance when none has been chosen, is passed over silently;
    // the message below is for one that was read but not accepted.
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
    // AddCl10Barrier supplies the text shown on failure; true is returned only when it succeeded,
    // so a cancelled box also gives false.
    if (!AddCl10Barrier(file, BarriersFolder, error)) {
        ui::ShowMessageBox(L"Corvane", error, ui::BoxKind::Error);
        return false;
    }
    return true;
}
