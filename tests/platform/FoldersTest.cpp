/*
 * Checks in a temporary home how the folders functions choose a path: for Documents a set XDG
 * variable beats the entry in user-dirs.dirs, and without either a fixed name under home is used.
 */
#include "platform/Folders.h"
#include "support/TempHome.h"

#include <fstream>
#include <gtest/gtest.h>

TEST(Folders, FallBackToHomeWhenNothingIsSet)
{
    TempHome home;
    EXPECT_EQ(folders::Documents(), home.path() / "Documents");
    EXPECT_EQ(folders::PublicDocuments(), home.path() / "Public");
    EXPECT_EQ(folders::Downloads(), home.path() / "Downloads");
}

TEST(Folders, EnvironmentComesBeforeUserDirsFile)
{
    TempHome home;
    std::filesystem::create_directories(home.path() / ".config");
    std::ofstream(home.path() / ".config/user-dirs.dirs")
        << "# written by xdg-user-dirs-update\n"
        << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
        << "XDG_PUBLICSHARE_DIR=\"/srv/public\"\n"
        << "XDG_DOWNLOAD_DIR=relative/ignored\n";
    EXPECT_EQ(folders::Documents(), home.path() / "Dokumente");
    EXPECT_EQ(folders::PublicDocuments(), std::filesystem::path("/srv/public"));
    // The relative entry counts as missing, so the name under home is used.
    EXPECT_EQ(folders::Downloads(), home.path() / "Downloads");

    ::setenv("XDG_DOCUMENTS_DIR", "/data/docs", 1);
    EXPECT_EQ(folders::Documents(), std::filesystem::path("/data/docs"));
}
