// FTP transfers of the races page against pyftpdlib on 127.0.0.1: a
// password with "@" and ":" logs in, names from a listing stay inside the
// folder, listings are capped, and a failure keeps the old file.
#include "ServiceServers.h"
#include "downloads/FtpTransfers.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace servicetest;

// Runs downloads and listings against a local FTP server with several accounts: one ordinary, one
// that lists a hostile name and one with a huge folder. The results are curl's exit codes, with 0
// for success, and the target folder is inspected afterwards for stray or changed files. Error
// output is captured around the calls to see that passwords do not appear in it. This password
// holds characters that separate the parts of a URL, so it would be misread if pasted in raw.
const std::string kPassword = "p@ss:w/rd";

// Lays out the server's folders before the server starts. The target folder lies inside the served
// root, beside x.txt, so a name that climbs one level up would hit that file.
class FtpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(root_ / "home");
        std::filesystem::create_directories(root_ / "big");
        std::filesystem::create_directories(out_);
        std::ofstream(root_ / "home" / "race.txt") << "positions\r\n";
        std::ofstream(root_ / "x.txt") << "outside";
        // 4500 names of 241 to 244 characters make a listing of more than a million bytes, enough
        // to reach the cap.
        const std::string longName(240, 'n');
        for (int i = 0; i < 4500; ++i)
            std::ofstream(root_ / "big" / (longName + std::to_string(i))).flush();
        server_ = std::make_unique<FtpService>(root_.path(), kPassword);
        ASSERT_NE(server_->Port(), 0);
    }
    // Declared first because out_ is built from it, and destroyed last, so the server is gone
    // before its folder is removed.
    TempFolder root_{"ftp"};
    std::filesystem::path out_ = root_ / "Races";
    std::unique_ptr<FtpService> server_;
};

TEST_F(FtpTest, DownloadAndListWithAPasswordThatWouldBreakAnAddress)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(FtpDownloadFile("racer", kPassword, server_->Host(), "race.txt", out_), 0);
    // The text starts non-empty to show that a listing is appended to what the caller already has.
    std::string text = "before\n";
    EXPECT_EQ(FtpListDirectory("racer", kPassword, server_->Host(), text), 0);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadText(out_ / "race.txt"), "positions\r\n");
    EXPECT_EQ(text, "before\nrace.txt\n");
    EXPECT_EQ(errors.find(kPassword), std::string::npos);
    // One entry means that the finished file is there and no partial file lies beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out_), {}), 1);
}

TEST_F(FtpTest, FailuresKeepTheOldFileAndNameCurlsCode)
{
    std::ofstream(out_ / "race.txt") << "old";
    testing::internal::CaptureStderr();
    EXPECT_EQ(FtpDownloadFile("racer", "wrong", server_->Host(), "race.txt", out_), 67);  // login denied
    EXPECT_EQ(FtpDownloadFile("racer", kPassword, server_->Host(), "gone.txt", out_), 78);  // no such file
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("curl told us 67\n"), std::string::npos) << errors;
    EXPECT_NE(errors.find("curl told us 78\n"), std::string::npos) << errors;
    EXPECT_EQ(ReadText(out_ / "race.txt"), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out_), {}), 1);  // no part left
    EXPECT_EQ(errors.find("wrong"), std::string::npos);
}

TEST_F(FtpTest, ListedNamesStayInsideTheFolderAndListingsAreCapped)
{
    // The races page takes the first listed name holding ".txt".
    std::string text;
    ASSERT_EQ(FtpListDirectory("evil", "evil", server_->Host(), text), 0);
    const std::string first = text.substr(0, text.find('\n'));
    // Joined to the target folder this name would lead to x.txt in the root, the file whose
    // content is checked below.
    ASSERT_EQ(first, "../x.txt");
    testing::internal::CaptureStderr();
    EXPECT_NE(FtpDownloadFile("evil", "evil", server_->Host(), first, out_), 0);
    // An absolute path, a subfolder, the parent folder and an empty name are all refused.
    for (const char* name : {"/etc/passwd", "a/b.txt", "..", ""})
        EXPECT_NE(FtpDownloadFile("evil", "evil", server_->Host(), name, out_), 0) << name;
    // Server texts that would change the user or the scheme.
    EXPECT_NE(FtpDownloadFile("racer", kPassword, "evil@" + server_->Host(), "race.txt", out_), 0);
    EXPECT_NE(FtpDownloadFile("racer", kPassword, "ftp://" + server_->Host(), "race.txt", out_), 0);
    // A blank in the server text is refused as well.
    EXPECT_NE(FtpDownloadFile("racer", kPassword, server_->Host() + " x", "race.txt", out_), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadText(root_ / "x.txt"), "outside");
    EXPECT_TRUE(std::filesystem::is_empty(out_));

    std::string big = "kept";
    testing::internal::CaptureStderr();
    // 23 is curl's write error, which it returns when the receiving side stops accepting data.
    EXPECT_EQ(FtpListDirectory("big", "big", server_->Host(), big), 23);
    testing::internal::GetCapturedStderr();
    // The part received before the cap is dropped, and the caller's text stays as it was.
    EXPECT_EQ(big, "kept");
}

} // namespace
