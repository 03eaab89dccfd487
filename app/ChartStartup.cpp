#include "app/ChartStartup.h"

#include "app/AppInitialise.h"
#include "shellstate/ShellState.h"
#include "core/ChartFolderLists.h"
#include "core/Configuration.h"
#include "core/ProgramLog.h"
#include "core/Settings.h"
#include "core/Viewport.h"
#include "dialogs/SplashDialog.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

bool VectorChartsAvailable = false, RasterChartsAvailable = false, MbTilesAvailable = false;

void InitVectorCharts()
{
    ReadS57FolderList();
    VectorChartsAvailable = false;
    LogSkippedStep("Vector charts", "the S-52 library and S-57 charts");
}

void InitCm93Charts()
{
    ReadCm93FolderList();
    if (Cm93Folders.empty()) {
        Settings.Map.CM93nCharts = 0;
        ConfigIni.WriteInt(L"Map", L"CM93nCharts", 0);
        return;
    }
    LogSkippedStep("CM93 charts", "CM93 charts");
}

void InitRasterCharts()
{
    UpdateSplashStep(9);
    ReadBsbFolderList();
    ProgramLog::Line("BSB no");  // no BSB chart set in the program yet
    UpdateSplashStep(10);
    ReadPlexaFolderList();
    ProgramLog::Line("Plexa no");
    RasterChartsAvailable = false;
    MainViewport.RasterActive = false;
}

std::vector<std::string> FindMbTilesPackages(const std::vector<std::string>& folders)
{
    std::vector<std::string> found;
    for (const std::string& folder : folders) {
        std::error_code ec;
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(folder), ec))
            if (entry.is_regular_file(ec))
                names.push_back(entry.path().filename().string());
        // The listing order of the folder: names compared without case.
        std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
            return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
                return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
            });
        });
        for (const std::string& name : names) {
            const std::size_t dot = name.rfind('.');
            const std::string extension = dot == std::string::npos ? name : name.substr(dot + 1);
            if (extension == "mbtiles")
                found.push_back((std::filesystem::path(folder) / name).string());
        }
    }
    return found;
}

void ListMBTilesFiles()
{
    ReadMbTilesFolderList();
    MBTilesFiles = FindMbTilesPackages(MbTilesFolders);
    MbTilesAvailable = !MBTilesFiles.empty();
}
