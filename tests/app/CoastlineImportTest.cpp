// The coastline import of the coastline page: the shapefile box in the
// user's language, and the imported level written into the user's
// coastline folder from the chosen shapefile.
#include "ToolkitFixture.h"

#include "app/ChartOptionsWiring.h"
#include "charts/CoastlineReader.h"
#include "core/FileNames.h"
#include "core/LanguageTable.h"
#include "options/ChartPageHooks.h"
#include "platform/ui/FileChooser.h"
#include "../charts/CoastlineFixtures.h"

namespace {

namespace fs = std::filesystem;

// Drives the coastline page's import hook from a shapefile to a readable coastline level, once in
// English and once in French. A file chooser handler stands in for the user: it records what the
// box was asked to show and returns the shapefile. A fresh CoastlineReader then opens the data
// folder's Gshhs and has to find land where the triangle lies. Chooser handler and page hooks are
// global and are cleared in TearDown.
class CoastlineImport : public ToolkitShellTest {
protected:
    void TearDown() override
    {
        // The handler refers to locals of the test's loop, so it must not outlive the test.
        ui::SetFileChooserHandler({});
        ChartPages = {};
        ToolkitShellTest::TearDown();
    }
};

TEST_F(CoastlineImport, TheShapefileBoxSpeaksTheUsersLanguageAndTheChosenLinesBecomeTheImportedLevel)
{
    for (const char* language : {"English", "French"}) {
        ASSERT_TRUE(LoadLanguage(CORVANE_SOURCE_DIR, language));
        fs::create_directories(DownloadFolder);
        const fs::path shapefile = DownloadFolder / "coast.shp";
        // An island's shore, land on its left.
        coastfix::WriteShapefile(shapefile, 3, {{{{5.2, 43.2}, {5.8, 43.2}, {5.5, 43.8}, {5.2, 43.2}}}});
        // Without this the French pass could find the level left by the English one.
        fs::remove(DataFolder / "Gshhs" / "poly-o-1.dat");
        InstallChartPageServices();
        ASSERT_TRUE(ChartPages.importCoastlineShapefile);
        std::vector<ui::FileChoice> asked;
        ui::SetFileChooserHandler([&](const ui::FileChoice& c) {
            asked.push_back(c);
            return shapefile;
        });
        ChartPages.importCoastlineShapefile();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].title, LanguageTable.Wide(829)) << language;
        EXPECT_FALSE(asked[0].save);
        EXPECT_EQ(asked[0].filterName, L"Lines (*.shp)");
        EXPECT_EQ(asked[0].pattern, L"*.shp");
        EXPECT_EQ(asked[0].defaultExtension, L"shp");
        EXPECT_EQ(asked[0].folder, DownloadFolder);

        CoastlineReader reader;
        reader.Init({}, DataFolder / "Gshhs");
        EXPECT_TRUE(reader.ImportedLevel());
        reader.SetResolution(5);
        ASSERT_EQ(reader.FilePath(), DataFolder / "Gshhs" / "poly-o-1.dat");
        // The triangle narrows to its tip at 43.8 N on 5.5 E: 43.4 N is inside, 43.9 N just beyond
        // the tip.
        EXPECT_TRUE(reader.IsLand({5.5f, 43.4f}));
        EXPECT_FALSE(reader.IsLand({5.5f, 43.9f}));
    }
    // The loop ends in French, so English is loaded again before its wording is compared.
    ASSERT_TRUE(LoadLanguage(CORVANE_SOURCE_DIR, "English"));
    EXPECT_EQ(LanguageTable.Wide(829), L"Open a coastline shapefile");
}

}  // namespace
