#pragma once
// The main toolbar of the shell without a display: twenty-five buttons laid
// out by MapMouseTest, the toolbar's actions in the hooks, the language of
// the shipped English file, and weather files made with ecCodes' grib_set
// from its edition 1 sample in the GRIB folder.
#include "MapMouseFixture.h"

#include "app/BaseMaps.h"
#include "app/CurrentCatalog.h"
#include "app/MainToolbarActions.h"
#include "app/TimeBars.h"
#include "app/ToolbarStates.h"
#include "app/WeatherLibraries.h"
#include "core/LanguageTable.h"
#include "core/RoutingConfig.h"
#include "render/VerticalToolbar.h"
#include "support/ShellCommand.h"
#include "weather/WaveLibrary.h"
#include "weather/WindLibrary.h"

#include <filesystem>
#include <string>
#include <vector>

namespace toolbar {

// One field of an edition 1 message: parameter, level type and level.
struct Field {
    int parameter, levelType, level;
};
inline constexpr Field U{33, 105, 10}, V{34, 105, 10}, Gust{180, 1, 0}, Cloud{71, 1, 0}, Temperature{11, 105, 2},
    Pressure{2, 102, 0}, WaveHeight{100, 1, 0};

// A file of every field at every forecast hour from 2024-03-05 12:00 UTC,
// each message set by grib_set on the sample, then joined; true when made.
inline bool MakeGrib(const std::filesystem::path& file, const std::vector<Field>& fields, const std::vector<int>& hours)
{
    const std::filesystem::path parts = file.parent_path() / (file.filename().string() + ".parts");
    std::filesystem::create_directories(parts);
    std::string join = "cat";
    int k = 0;
    for (int hour : hours)
        for (const Field& f : fields) {
            const std::string part = (parts / (std::to_string(k++) + ".grb")).string();
            const std::string keys = "indicatorOfParameter=" + std::to_string(f.parameter) +
                                     ",indicatorOfTypeOfLevel=" + std::to_string(f.levelType) +
                                     ",level=" + std::to_string(f.level) +
                                     ",dataDate=20240305,dataTime=1200,timeRangeIndicator=0,"
                                     "indicatorOfUnitOfTimeRange=1,P1=" + std::to_string(hour);
            int status = -1;
            CommandOutput("grib_set -s " + keys + " /usr/share/eccodes/samples/regular_ll_sfc_grib1.tmpl '" + part +
                              "' 2>/dev/null",
                          &status);
            if (status != 0)
                return false;
            join += " '" + part + "'";
        }
    int status = -1;
    CommandOutput(join + " > '" + file.string() + "'", &status);
    std::filesystem::remove_all(parts);
    return status == 0 && std::filesystem::file_size(file) > 0;
}

// 2024-03-05 12:00 UTC.
inline double FileStart() { return DayCountFromFields(5, 3, 2024, 12, 0, 0, 0); }

} // namespace toolbar

class ToolbarTest : public MapMouseTest {
protected:
    void SetUp() override
    {
        MapMouseTest::SetUp();
        ASSERT_TRUE(LoadLanguage(CORVANE_SOURCE_DIR, "English"));
        LayOutToolbar();
        MainToolbar.X = MainToolbar.Y = -1;  // the bar around its buttons
        MainToolbar.Right = 40.0f * int(MainToolbarCount);
        MainToolbar.Bottom = 33;
        InstallMainToolbarActions();
        CurrentCatalog = CurrentCatalogHooks();
        RoutingToolbar.Buttons.clear();
        for (int i = 0; i < RoutingToolbarCount; ++i)
            RoutingToolbar.Buttons.emplace_back(i, 0, L"", 0, 40 + 36 * i, 32, 72 + 36 * i, true, L"");
        Viewport& v = MainViewport;
        for (bool* flag : {&v.Winds.ShowArrows, &v.Winds.ShowGradient, &v.Winds.ShowIsobars, &v.Winds.ShowGrid,
                           &v.ShowClouds, &v.ShowCape, &v.ShowPrecipitation, &v.ShowHumidity, &v.ShowTemperature,
                           &v.ShowPressure, &ShowWavesLayer, &ShowGusts, &v.Currents.ShowArrows,
                           &v.Currents.ShowGradient, &v.Currents.ShowTides, &v.ShowShorelines, &v.VectorActive,
                           &v.RasterActive, &MbTilesShown, &v.TileMap.Active, &v.TileMap.ByInternet, &BathymetryShown, &v.BathymetryLoaded,
                           &WaveGridMode, &CoastGridMode, &RasterGridMode, &BathymetrySafetyMode, &MobActive,
                           &LiveMode, &Settings.BoatData.MoveTheMap, &MoveTheMapPrevious, &AisShown,
                           &CurrentRoutingConfig.UniqueWind, &Settings.Gribs.DisplayAfterSelection})
            *flag = false;
        CurrentBathyGrid.reset();
        CurrentRoutingConfig.Method = 2;
        Settings.Map.CM93nCharts = 0;
        Settings.Bathymetry.File.clear();
        v.TypeRaster = v.TypeVector = 0;
        v.Marks.Type = 1;
        TheWindLibrary.entries.clear();
        TheWindLibrary.dataObjects.clear();
        TheWaveLibrary.entries.clear();
        TheWaveLibrary.dataObjects.clear();
        Hooks.OpenOptionsDialog = [this](int category, int page) { optionsPages.push_back({category, page}); };
        // Every dialog template recorded while "open".
        for (int id = 600; id <= 660; ++id)
            Hooks.Dialogs[id] = {[this, id] { openDialogs.push_back(id); },
                                 [this, id] { return std::find(openDialogs.begin(), openDialogs.end(), id) != openDialogs.end(); },
                                 [this, id] { std::erase(openDialogs, id); }};
    }

    // The GRIB folder's files catalogued and the first of each made active.
    void LoadWeather()
    {
        LoadWinds();
        LoadWaves();
    }
    std::filesystem::path Gribs() const
    {
        std::filesystem::create_directories(GribsFolder);
        return GribsFolder;
    }

    // Whether the next frame composes the chart layer again (the view
    // update still tells before the frame clears it).
    bool ChartsChangedBy(const std::function<void()>& action)
    {
        bool changed = false;
        ViewUpdateListeners.push_back([&](const Viewport& view) { changed = changed || view.ViewChanged; });
        RedrawMainWindow();  // a frame of its own first, so nothing is left over
        changed = false;
        action();
        ViewUpdateListeners.pop_back();
        return changed;
    }

    void Click(int button) { Down(ButtonCentreX(button), 16), Up(ButtonCentreX(button), 16); }
    bool RightClick(int button) { return Hooks.OnMainToolbarRightClick(ButtonCentreX(button), 16); }
    ToolbarButton& B(int i) { return MainToolbar.Buttons[std::size_t(i)]; }

    struct Page {
        int category, page;
        friend bool operator==(const Page&, const Page&) = default;
    };
    std::vector<Page> optionsPages;
    std::vector<int> openDialogs;
};
