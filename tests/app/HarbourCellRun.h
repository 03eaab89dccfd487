#pragma once
// The generated harbour cells in a chart folder of a program run's home:
// listed in DirS57.xml with the S-57 database built over them, and the
// Config.ini lines that show the cell (4 W .. 3.9 W, 50 N .. 50.1 N) with
// its middle at client (600, 400) of a 1200 x 800 window, vector charts on.
#include "ProgramRunFixture.h"
#include "ToolbarLayout.h"
#include "support/RealData.h"
#include "vector/S57CellFixtures.h"

#include "charts/ChartDatabase.h"
#include "core/Viewport.h"
#include "vector/S57ChartDriver.h"
#include "vector/SencCacheFolder.h"
#include "vector/TestLookups.h"

#include <sstream>

// The chart folder `charts` listed in DirS57.xml and the S-57 database
// built over it; true when the database holds `cells` records.
inline bool ProvideS57Database(const std::filesystem::path& home, const std::filesystem::path& data,
                               const std::filesystem::path& charts, int cells = 1)
{
    std::ofstream(data / "Config" / "DirS57.xml")
        << "<?xml version=\"1.0\"?>\n<Charts creator=\"Corvane\" xmlns:corvane=\"https://corvane.org/xml/1\">\n"
        << "\t<dir path=\"" << charts.string() << "/\" />\n</Charts>\n";
    // The build opens each cell fully: its SENC file goes to a scratch
    // folder, so the program's first start builds its own.
    InitS57ClassRegistrar(kCatalogue);
    TestLookups lookups;
    S57ChartDriver driver(&lookups);
    ChartDatabase db(driver);
    SencFolder = home / "scratch-senc";
    const int written = db.Build({charts.string() + "/"}, data / "Config" / "DatabaseS57");
    SencFolder.clear();
    return written == cells;
}

// The generated cells in the home's chart folder, with their database.
inline bool ProvideHarbourDatabase(const std::filesystem::path& home, const std::filesystem::path& data,
                                   std::initializer_list<const char*> cells)
{
    const std::filesystem::path charts = home / "Enc Charts";
    std::filesystem::create_directories(charts);
    CopyCells(charts, cells);
    return ProvideS57Database(home, data, charts);
}

// The real NOAA cell US4MD81M (without its updates) in the home's chart
// folder, with its database; the cell's path, empty when the database
// could not be built. The caller skips without the real data.
inline std::filesystem::path ProvideRealCellDatabase(const std::filesystem::path& home,
                                                     const std::filesystem::path& data)
{
    const std::filesystem::path charts = home / "Enc Charts";
    std::filesystem::create_directories(charts);
    const std::filesystem::path cell = charts / "US4MD81M.000";
    std::filesystem::copy_file(RealDataFile("s57/US4MD81M/US4MD81M.000"), cell);
    InitS57ClassRegistrar(kCatalogue);
    return ProvideS57Database(home, data, charts) ? cell : std::filesystem::path();
}

// The view may be centred elsewhere, on another cell.
inline std::string HarbourViewConfig(double zoom, double lon = -3.95, double lat = 50.05)
{
    const double transX = 600 - lon * zoom, transY = 400 + MercatorY(lat) * zoom;
    std::ostringstream config;
    config.precision(12);
    config << programrun::WindowKeys("Borderless=0\n")
           << "[Toolbars]\nAlwaysVisible=1\nSounds=0\nShowTooltips=0\n"
           << "[Map]\nVectorActive=1\nTypeVector=0\nZoom=" << zoom << "\nTransX=" << transX
           << "\nTransY=" << transY << "\n";
    return config.str();
}

// A program run whose started program (`pid_`) is ended, and must end
// well, before the home goes.
class EndedProgramRun : public programrun::ProgramRun {
protected:
    void EndProgram()
    {
        if (pid_ <= 0)
            return;
        EXPECT_EQ(::kill(pid_, SIGTERM), 0);
        EXPECT_EQ(programrun::WaitFor(pid_, std::chrono::milliseconds(20000)), 0) << Output();
        programrun::Stop(pid_);
        pid_ = -1;
    }
    void TearDown() override
    {
        EndProgram();
        ProgramRun::TearDown();
    }
    // The program started with `config` and the vector button pressed: the
    // chart drawn, invalid when nothing was.
    programrun::Picture ShowVectorChart(const std::string& config)
    {
        using namespace programrun;
        const WidgetRect button = MainToolbarOnScreen(config)[MainBtnVectorChart];
        if (button.right <= button.left)
            return {};
        WriteRunConfig(config);
        pid_ = StartToLoop();
        if (pid_ <= 0)
            return {};
        const Picture before = SettledScreenshot(display_.Name(), home_.path() / "before.ppm");
        if (!before.Valid())
            return {};
        const Picture chart = ClickThenSettled(display_.Name(), (button.left + button.right) / 2,
                                               (button.top + button.bottom) / 2, 700, 460, before,
                                               home_.path() / "chart.ppm");
        return chart.rgb != before.rgb ? chart : Picture{};
    }

    pid_t pid_ = -1;
};
