// The GRIB service client against a TLS service on 127.0.0.1: the login
// keeps the account without a credential, and a request's files reach the
// GRIB folder only whole, unpacked, and never over an old file otherwise.
#include "ServiceServers.h"
#include "downloads/GribServiceClient.h"
#include "core/Settings.h"
#include "downloads/GribDownloadRun.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"
#include "weather/CatalogueFixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <thread>

namespace {

using namespace servicetest;

// The user name and password are given to both the service and the client session, so a test that
// wants a refusal changes the session's copy.
const std::string kUser = "skipper";
// The "@", ":" and "/" have a meaning in URLs, so a password pasted unescaped into an address
// would break the login.
const std::string kPassword = "p@ss:w/rd";

// The account repeats the password as an attribute, so a client that stored the reply as it came
// would put it into the Config folder, where the login test searches for it.
const char* const kAccount = R"(<account validity="30" user="Subscription until June" password="p@ss:w/rd">
  <model name="Atlantic" provider="1" parameters="wind prmsl" resolution="0.5 0.5" steps="3" steptext="6 h"
         stepfirst="0" steplast="12" north="60" west="0" south="0" east="30"/>
</account>)";

// Each test gets its own folders, service and session, so it may rewrite the served files or
// change session_ without touching the next one. The service hands out what lies in served_, while
// gribs_ and config_ belong to the client.
class GribServiceTest : public ::testing::Test {
protected:
    // The order matters: the certificate must exist before the service starts with it, and the
    // session can take its address only from a running service. A failed ASSERT here keeps the
    // test body from running.
    void SetUp() override
    {
        std::filesystem::create_directories(served_ / "files");
        std::filesystem::create_directories(gribs_);
        std::filesystem::create_directories(config_);
        ASSERT_TRUE(MakeCertificate((root_ / "cert").string()));
        // The unnamed stream closes at the end of its statement, so the file is complete before
        // anything reads it. The same form is used for the other served files.
        std::ofstream(served_ / "account.xml") << kAccount;
        ASSERT_TRUE(fixtures::MakeWindFile(made_, "wind.grb2", 2));
        ASSERT_TRUE(fixtures::MakeWindFile(made_, "wind.grb1", 1));
        wind_ = ReadText(made_.path() / "wind.grb2");
        std::ofstream(served_ / "files" / "wind.grb2", std::ios::binary) << wind_;
        std::ofstream(served_ / "files" / "old.grb1", std::ios::binary) << ReadText(made_.path() / "wind.grb1");
        // The packing runs through the shell, so the paths are quoted, and bzip2 and gzip must be
        // installed. Both write to standard output, which leaves the fixture's own file as it is
        // for the later comparison.
        ASSERT_EQ(std::system(("bzip2 -k -c '" + (made_ / "wind.grb2") + "' > '" +
                               (served_ / "files" / "packed.grb2.bz2").string() + "'").c_str()), 0);
        ASSERT_EQ(std::system(("gzip -c '" + (made_ / "wind.grb2") + "' > '" +
                               (served_ / "files" / "zipped.grb2.gz").string() + "'").c_str()), 0);
        // Without its last 100 bytes the message has lost its end section, although its head is
        // still good.
        std::ofstream(served_ / "files" / "cut.grb2", std::ios::binary) << wind_.substr(0, wind_.size() - 100);
        service_ = std::make_unique<GribService>(served_, (root_ / "cert").string(), kUser, kPassword);
        ASSERT_NE(service_->Port(), 0);
        session_.address = service_->Address();
        session_.user = kUser;
        session_.password = kPassword;
        // The client has to be told to trust the certificate made above. A session with this path
        // cleared is refused.
        session_.options.caFile = root_ / "cert.crt";
    }
    // Opening the stream truncates the file, so a new reply replaces the one before. It is closed
    // on return and ready for the next request. Each line names one file to fetch.
    void Reply(const std::string& lines) { std::ofstream(served_ / "reply.txt") << lines; }
    // The GRIB folder's names.
    std::vector<std::string> Names() const
    {
        // Subfolders are listed too, so a staging folder left behind would show up. The names are
        // sorted because a directory iterator gives them in no fixed order.
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(gribs_))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder root_{"service"};
    // These three are built from root_, so root_ must stay declared before them. service_ comes
    // later still and is therefore destroyed before the folder it serves from.
    std::filesystem::path served_ = root_ / "served", gribs_ = root_ / "Gribs", config_ = root_ / "Config";
    fixtures::GribFolder made_;
    std::string wind_;
    std::unique_ptr<GribService> service_;
    GribServiceSession session_;
};

TEST_F(GribServiceTest, LoginKeepsTheAccountWithoutACredential)
{
    const LoginReport report = TestGribServiceLogin(session_, config_ / "Account.xml");
    ASSERT_TRUE(report.answered) << report.message;
    EXPECT_EQ(report.account.validity, 30);
    ASSERT_EQ(report.account.models.size(), 1u);
    EXPECT_EQ(report.account.models[0].name, "Atlantic");
    int status = 0;
    std::string user;
    std::vector<GribModel> models;
    // Reads the file the login wrote, not the report, so the stored account is shown to be usable
    // on its own.
    EXPECT_EQ(ParseGribAccount(config_ / "Account.xml", status, user, models), 30);
    EXPECT_EQ(user, "Subscription until June");
    // The whole record is compared, so it shows that the service saw this user name.
    EXPECT_EQ(ReadText(served_ / "last-login.txt"), "user=skipper\n");
    EXPECT_FALSE(AnyFileHolds(config_, kPassword));
    EXPECT_EQ(report.message.find(kPassword), std::string::npos);

    // A wrong password: the service refuses, and the account it knew goes.
    session_.password = "wrong";
    const LoginReport refused = TestGribServiceLogin(session_, config_ / "Account.xml");
    EXPECT_FALSE(refused.answered);
    // The password just sent is itself an ordinary word, so an error text that used the word for
    // other reasons would fail here as well.
    EXPECT_EQ(refused.message.find("wrong"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(config_ / "Account.xml"));  // no reply: the file stays
    // A reply without a valid account removes it.
    session_.password = kPassword;
    // The service now answers the good login with a status of -1. That still counts as answered,
    // but the account is not valid, so the stored file has to go, unlike after the refusal above.
    std::ofstream(served_ / "account.xml") << R"(<account validity="-1"/>)";
    const LoginReport invalid = TestGribServiceLogin(session_, config_ / "Account.xml");
    EXPECT_TRUE(invalid.answered);
    EXPECT_EQ(invalid.account.validity, -1);
    EXPECT_FALSE(std::filesystem::exists(config_ / "Account.xml"));
    // No staging folder is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(config_), {}), 0);
}

TEST_F(GribServiceTest, RequestedFilesArriveWholeAndUnpacked)
{
    // Mixes a CRLF, plain line ends and a blank last line. A "\r" left on the first name or an
    // empty fourth name would spoil the download.
    Reply("wind.grb2\r\npacked.grb2.bz2\nzipped.grb2.gz\n\n");
    GribRequest request;
    request.model = "Atlantic";
    // These parameters decide the kinds checked below: wind and prmsl count as weather and swh as
    // waves, and nothing here asks for currents.
    request.parameters = "wind prmsl swh";
    // The corners are longitude first: {-10, 51} must reach the service as west=-10 and north=51.
    request.northWest = {-10, 51};
    request.southEast = {1, 43};
    const GribDownloadReport report = DownloadGribFiles(session_, request, gribs_);
    ASSERT_TRUE(report.ok) << report.message;
    // The report keeps the order of the reply and drops the packing suffix, while Names() is
    // sorted.
    EXPECT_EQ(report.arrived, (std::vector<std::string>{"wind.grb2", "packed.grb2", "zipped.grb2"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"packed.grb2", "wind.grb2", "zipped.grb2"}));  // nothing else
    EXPECT_EQ(report.message, "3 GRIB files downloaded");
    Reply("wind.grb2\n");
    // wind.grb2 is already in the folder from the first download, so this one also goes over an
    // existing file.
    EXPECT_EQ(DownloadGribFiles(session_, request, gribs_).message, "1 GRIB file downloaded");
    for (const char* name : {"wind.grb2", "packed.grb2", "zipped.grb2"}) {
        int status = 0;
        // With -s, cmp prints nothing and answers by its exit status, which is 0 when the files
        // are identical. The packed files were made from the same wind.grb2, so one original
        // serves for the three.
        CommandOutput("cmp -s '" + (made_ / "wind.grb2") + "' '" + (gribs_ / name).string() + "'", &status);
        EXPECT_EQ(status, 0) << name;
    }
    EXPECT_TRUE(report.kinds[DownloadedWeather]);
    EXPECT_TRUE(report.kinds[DownloadedWaves]);
    EXPECT_FALSE(report.kinds[DownloadedCurrents]);
    const std::string fields = ReadText(served_ / "last-request.txt");
    // The newline is part of each field, so north=51 cannot match a longer number such as
    // north=510.
    for (const char* field : {"model=Atlantic\n", "parameters=wind prmsl swh\n", "north=51\n", "west=-10\n",
                              "south=43\n", "east=1\n", "user=skipper\n"})
        EXPECT_NE(fields.find(field), std::string::npos) << field << " in " << fields;
    EXPECT_EQ(fields.find("password"), std::string::npos);
    EXPECT_FALSE(AnyFileHolds(gribs_, kPassword));

    // These are globals that other tests set as well, so they get known values before the report
    // is applied.
    DownloadedDataFlags = {};
    GribDownloadOk = true;
    ApplyGribDownloadReport(report);
    EXPECT_TRUE(GribDownloadOk);
    EXPECT_EQ(DownloadedDataFlags, (std::array<bool, 3>{true, true, false}));
}

TEST_F(GribServiceTest, WhatIsNoWholeGribNeverReplacesAFile)
{
    struct Case {
        const char* reply;
        const char* why;
    };
    const Case cases[] = {
        {"page.grb2\n", "an HTML page with status 200"},
        {"cut.grb2\n", "a truncated file"},
        {"missing.grb2\n", "a 404"},
        {"../page.grb2\n", "a name outside the folder"},
        {".hidden\n", "a hidden name"},
        {"\n\n", "no name at all"},
    };
    // The old files are written afresh in each round, so damage done by one case cannot hide in
    // the next.
    for (const Case& c : cases) {
        for (const char* name : {"page.grb2", "cut.grb2", "missing.grb2"})
            std::ofstream(gribs_ / name) << "old";
        Reply(c.reply);
        // The request can stay empty, because the files the service names come from reply.txt.
        const GribDownloadReport report = DownloadGribFiles(session_, GribRequest(), gribs_);
        EXPECT_FALSE(report.ok) << c.why;
        EXPECT_TRUE(report.arrived.empty()) << c.why;
        for (const char* name : {"page.grb2", "cut.grb2", "missing.grb2"})
            EXPECT_EQ(ReadText(gribs_ / name), "old") << c.why;
        // The three names are the old files laid down above.
        EXPECT_EQ(Names().size(), 3u) << c.why;  // no staging folder or part left
        // gribs_ lies directly under root_, so "../page.grb2" would land here if the name were
        // followed.
        EXPECT_FALSE(std::filesystem::exists(root_ / "page.grb2")) << c.why;
    }
    // One good file before a bad one stays; the download fails; only the good
    // one counts.
    Reply("wind.grb2\ncut.grb2\n");
    GribRequest request;
    // "curr" stands for currents, the third kind, so the two other flags must stay false.
    request.parameters = "curr";
    const GribDownloadReport report = DownloadGribFiles(session_, request, gribs_);
    EXPECT_FALSE(report.ok);
    EXPECT_EQ(report.arrived, std::vector<std::string>{"wind.grb2"});
    EXPECT_EQ(report.kinds, (std::array<bool, 3>{false, false, true}));
    GribDownloadOk = true;
    DownloadedDataFlags = {};
    // A failed download still raises the flag of the data that arrived: the result turns false
    // while the currents flag turns true.
    ApplyGribDownloadReport(report);
    EXPECT_FALSE(GribDownloadOk);
    EXPECT_EQ(DownloadedDataFlags, (std::array<bool, 3>{false, false, true}));
}

TEST_F(GribServiceTest, ARunOfSeveralRequestsCountsEveryFileThatArrived)
{
    // The run takes its address and login from the global settings, not from session_, so they are
    // pointed at the test service and put back at the end.
    const auto saved = Settings.GreatCircle;
    Settings.GreatCircle.ServiceUrl = session_.address;
    Settings.GreatCircle.Username = kUser;
    Settings.GreatCircle.Password = kPassword;
    Reply("wind.grb2\n");
    std::vector<std::function<void()>> posted;  // by the worker only, read once it has ended
    // The worker's callbacks are collected here instead of being run, and the test calls them on
    // its own thread later.
    GribDownloadRun run([&](std::function<void()> fn) { posted.push_back(std::move(fn)); });
    // Stays empty until the handler is called, which tells a missing final report from a failed
    // one.
    std::optional<GribDownloadReport> finished;
    GribDownloadRun::Handlers handlers;
    handlers.finished = [&](const GribDownloadReport& report) { finished = report; };
    // Both requests get the same one-line reply, so the second download replaces the first file,
    // yet the report must count two.
    ASSERT_TRUE(run.Start({GribRequest(), GribRequest()}, gribs_, handlers, session_.options));
    // Waits at most 1500 times 10 ms, about 15 seconds, so a run that hangs fails instead of
    // blocking the tests.
    for (int i = 0; i < 1500 && run.Running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Stop comes before the loop over posted because the vector has no lock: the worker must be
    // done with it before it is read here.
    run.Stop();
    for (const auto& fn : posted)
        fn();
    ASSERT_TRUE(finished);
    EXPECT_TRUE(finished->ok) << finished->message;
    EXPECT_EQ(finished->message, "2 GRIB files downloaded");
    Settings.GreatCircle = saved;
}

TEST_F(GribServiceTest, RefusedCertificateCancelAndWrongLogin)
{
    Reply("wind.grb2\n");
    // Each part below changes one thing in a fresh copy of session_, so the failure has one cause
    // and the next part starts from a working session.
    GribServiceSession untrusted = session_;
    untrusted.options.caFile.clear();
    EXPECT_FALSE(DownloadGribFiles(untrusted, GribRequest(), gribs_).ok);

    GribServiceSession cancelled = session_;
    // A progress callback that returns false asks the transfer to stop.
    cancelled.options.progress = [](std::int64_t, std::int64_t) { return false; };
    const GribDownloadReport stopped = DownloadGribFiles(cancelled, GribRequest(), gribs_);
    EXPECT_FALSE(stopped.ok);
    EXPECT_NE(stopped.message.find("cancelled"), std::string::npos) << stopped.message;

    GribServiceSession wrong = session_;
    wrong.password = "x";
    EXPECT_FALSE(DownloadGribFiles(wrong, GribRequest(), gribs_).ok);
    // The service's own record shows that the wrong login reached it and was turned down there,
    // and did not fail earlier on the way.
    EXPECT_EQ(ReadText(served_ / "last-request.txt"), "refused\n");

    GribServiceSession noAddress = session_;
    noAddress.address = "ftp://127.0.0.1/";
    EXPECT_FALSE(DownloadGribFiles(noAddress, GribRequest(), gribs_).ok);
    EXPECT_TRUE(Names().empty());
}

// A service that sends without end: the reply of each call and a file are
// stopped at their cap with a message saying so, and nothing stays behind.
TEST_F(GribServiceTest, EndlessBodiesStopAtTheirCapAndLeaveNothing)
{
    Reply("endless.grb2\n");
    // 8 << 20 is 8388608 bytes, the 8 MB of the message expected below. It caps a downloaded file.
    // The reply that lists the names has its own cap of 1 MB.
    session_.fileLimit = 8 << 20;
    // An empty file works as a switch: while it exists the service answers a request without end.
    // It is removed below so that the next request gets the list naming endless.grb2 and the
    // file's own cap is reached.
    std::ofstream(served_ / "endless-request");
    const GribDownloadReport request = DownloadGribFiles(session_, GribRequest(), gribs_);
    EXPECT_FALSE(request.ok);
    EXPECT_EQ(request.message, "Request failed: The reply passed 1 MB: the transfer was stopped");
    EXPECT_TRUE(Names().empty());

    std::filesystem::remove(served_ / "endless-request");
    const GribDownloadReport file = DownloadGribFiles(session_, GribRequest(), gribs_);
    EXPECT_FALSE(file.ok);
    EXPECT_EQ(file.message, "endless.grb2: larger than 8 MB, which no GRIB file is; the download was stopped");
    EXPECT_TRUE(Names().empty());

    std::ofstream(served_ / "endless-login");
    const LoginReport login = TestGribServiceLogin(session_, config_ / "Account.xml");
    EXPECT_FALSE(login.answered);
    EXPECT_EQ(login.message, "Login failed: The reply passed 1 MB: the transfer was stopped");
    EXPECT_TRUE(std::filesystem::is_empty(config_));
}

// The credentials go over https alone: an http:// service never sees them,
// and the caller is told why.
TEST_F(GribServiceTest, CredentialsAreNeverSentToAnHttpAddress)
{
    Reply("wind.grb2\n");
    // The plain service gets a complete folder with account, reply and file, so a login or
    // download would succeed there if the client tried it. The refusal can then only come from the
    // address.
    const std::filesystem::path plainRoot = root_ / "plain";
    std::filesystem::create_directories(plainRoot / "files");
    std::ofstream(plainRoot / "account.xml") << kAccount;
    std::ofstream(plainRoot / "reply.txt") << "wind.grb2\n";
    std::filesystem::copy_file(served_ / "files" / "wind.grb2", plainRoot / "files" / "wind.grb2");
    // An empty certificate path makes this service speak plain http.
    GribService plain(plainRoot, "", kUser, kPassword);
    ASSERT_NE(plain.Port(), 0);
    // substr(4) cuts off "http", so the second address is the same with "HTTP" in front. Schemes
    // ignore case, and a check for the lower-case text alone would let this one through.
    for (const std::string& address : {plain.Address(), "HTTP" + plain.Address().substr(4)}) {
        SCOPED_TRACE(address);
        GribServiceSession session = session_;
        session.address = address;
        const LoginReport login = TestGribServiceLogin(session, config_ / "Account.xml");
        EXPECT_FALSE(login.answered);
        EXPECT_EQ(login.message, kCredentialsNeedHttps);
        const GribDownloadReport request = DownloadGribFiles(session, GribRequest(), gribs_);
        EXPECT_FALSE(request.ok);
        EXPECT_EQ(request.message, kCredentialsNeedHttps);
        // The service writes these records when a login or request arrives, so their absence shows
        // that nothing was sent, beyond the client reporting a failure.
        EXPECT_FALSE(std::filesystem::exists(plainRoot / "last-login.txt"));
        EXPECT_FALSE(std::filesystem::exists(plainRoot / "last-request.txt"));
    }
    EXPECT_TRUE(std::filesystem::is_empty(config_));
    EXPECT_TRUE(Names().empty());
    // The https service of the same session does get them.
    EXPECT_TRUE(DownloadGribFiles(session_, GribRequest(), gribs_).ok);
}

} // namespace
