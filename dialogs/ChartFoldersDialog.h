#pragma once
#include <filesystem>
#include <string>
#include <vector>

class wxWindow;

// The folder lists of the chart families, edited in dialogs 605 (BSB),
// 606 (CM93), 607 (MBTiles), 608 (S-57) and 609 (Plexa): Add... appends a
// folder from the folder chooser, Remove takes out the selected ones, and
// each change rewrites the family's list file at once.

// The list of a template id, null for another id.
std::vector<std::string>* ChartFolderList(int templateId);
// The folder with a trailing separator, appended.
void AddChartFolder(std::vector<std::string>& folders, const std::filesystem::path& folder);
// The entries at the indices taken out; false when none was there.
bool RemoveChartFolders(std::vector<std::string>& folders, std::vector<int> indices);

// Runs the dialog modally over the owner on the list as it was read just
// before. True when a folder was added or removed.
bool RunChartFoldersDialog(wxWindow* owner, int templateId);

// Window 634, "Create Database": modeless over the owner while a database
// is built; it shows each cell as the build reaches it, and after the last
// one (index = count, no path) the language line that the build has ended.
inline constexpr int BuildEndedLine = 894;
void ShowCreateDatabaseWindow(wxWindow* owner);
void CreateDatabaseProgress(int index, int count, const std::wstring& path);
void HideCreateDatabaseWindow();
// The window while it is shown, else null.
wxWindow* CreateDatabaseWindow();
