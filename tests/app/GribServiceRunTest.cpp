// The GRIB service in the running program, against a service on
// 127.0.0.1 named in the settings (over https, its certificate trusted
// through SSL_CERT_FILE; an http:// one gets no credentials): the account
// set in dialog 613 from the options weather page, a model chosen under
// the map menu's "Weather bulletins" downloaded and drawn, and the request
// area's menu opening dialog 612.
#include "CurrentGribFile.h"
#include "ProgramRunFixture.h"
#include "ScreenColours.h"
#include "ScreenText.h"
#include "ToolbarLayout.h"
#include "downloads/ServiceServers.h"
#include "support/ShellCommand.h"
#include "weather/CatalogueFixtures.h"

#include "core/Crypt.h"
#include "core/SystemUtilities.h"
#include "core/Viewport.h"

namespace {

using namespace programrun;

const std::string kUser = "skipper";
const std::string kPassword = "p@ss:w0rd";

bool WaitForFile(const std::filesystem::path& file)
{
    for (int i = 0; i < 750 && !std::filesystem::exists(file); ++i)
        std::this_thread::sleep_for(20ms);
    return std::filesystem::exists(file);
}

// White pixels (barb shafts) in a band of the client.
int WhitePixels(const Picture& shot, int left, int top, int right, int bottom)
{
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            n += shot.At(100 + x, 60 + y) == 0xFFFFFFu;
    return n;
}

// Today's date as the files give it, yyyymmdd.
long Today() { return std::atol(currentgrib::Today().c_str()); }

// The service: two models, the second one over the fixture's Atlantic,
// whose request answers atlantic.grb2 (made in `made`): a west wind of
// 7 m/s every 6 hours from 0 h today to 48 h.
bool ServeTheAtlantic(const std::filesystem::path& served, const fixtures::GribFolder& made)
{
    std::filesystem::create_directories(served / "files");
    std::ofstream(served / "account.xml")
        << "<account validity=\"30\" user=\"Until June\">"
           "<model name=\"Custom\" provider=\"1\" parameters=\"wind\" resolution=\"1 1\" steps=\"2\" steptext=\"6 h\""
           " stepfirst=\"0\" steplast=\"6\" north=\"1\" west=\"0\" south=\"0\" east=\"1\"/>"
           "<model name=\"Atlantic\" provider=\"1\" parameters=\"wind prmsl\" resolution=\"0.5 0.5\" steps=\"9\""
           " steptext=\"6 h\" stepfirst=\"0\" steplast=\"48\" north=\"55\" west=\"-35\" south=\"40\" east=\"-5\"/>"
           "</account>";
    std::ofstream(served / "reply.txt") << "atlantic.grb2\n";
    const fixtures::GridKeys atlantic{61, 31, 55, -35, 40, -5, 0.5, 0.5, 0};
    if (!fixtures::MakeWindFile(made, "atlantic.grb2", 2, Today(), 0, atlantic, {0, 6, 12, 18, 24, 30, 36, 42, 48}, 7.0))
        return false;
    std::filesystem::copy_file(made / "atlantic.grb2", served / "files" / "atlantic.grb2");
    return true;
}

// That service, started on its folder over https; `trust` is what the
// program's environment needs to trust its certificate.
struct AtlanticService {
    TempFolder folder{"served"};
    fixtures::GribFolder made;
    bool served = ServeTheAtlantic(folder.path(), made) && servicetest::MakeCertificate((folder / "cert").string());
    servicetest::GribService service{folder.path(), (folder / "cert").string(), kUser, kPassword};
    std::vector<std::string> trust{"SSL_CERT_FILE=" + (folder / "cert.crt").string()};
};

// Over the map: the options dialog, its Options category (picture 5) and
// its weather display page (tab 5), whose account button is Alt+G; in the
// account dialog the user and password typed, then "Test the login". The
// account dialog (empty id when it did not open) and the options dialog.
WindowBox TestLoginInAccountDialog(const ClientPointer& pointer, const std::filesystem::path& scratch,
                                   WindowBox& options)
{
    const std::string& d = pointer.display;
    const auto keys = [&](std::vector<std::string> names) {
        names.insert(names.begin(), {"key", "--delay", "100"});
        XDoTool(d, names);
        std::this_thread::sleep_for(400ms);
    };
    pointer.Move(700, 460);
    keys({"Tab"});
    options = FindWindow(d, "Options", scratch);
    if (options.id.empty())
        return {};
    XDoTool(d, OptionsDialogPoint(options, 39, 259));
    XDoTool(d, {"click", "1"});
    std::this_thread::sleep_for(500ms);
    XDoTool(d, OptionsDialogPoint(options, 95, 11));
    XDoTool(d, {"click", "1"});
    std::this_thread::sleep_for(300ms);
    keys({"Right", "Right", "Right", "Right", "Right"});
    keys({"alt+g"});
    const WindowBox account = FindWindow(d, "Great-Circle account", scratch);
    if (account.id.empty())
        return {};
    std::this_thread::sleep_for(500ms);
    XDoTool(d, {"type", "--delay", "30", kUser});
    keys({"Tab"});
    XDoTool(d, {"type", "--delay", "30", kPassword});
    keys({"alt+t"});
    return account;
}

// Keys pressed one after another on the display.
bool Keys(const std::string& display, std::vector<std::string> names)
{
    names.insert(names.begin(), {"key", "--delay", "100"});
    const bool done = XDoTool(display, names);
    std::this_thread::sleep_for(400ms);
    return done;
}

// The account typed into dialog 613, opened from the options dialog's
// Options category (picture 5) and its weather display page (tab 5), whose
// account button is Alt+G; the options dialog closed after it.
bool LogInFromTheOptions(const std::string& d, const std::filesystem::path& scratch, const std::filesystem::path& data)
{
    const ClientPointer pointer{d};
    if (!pointer.Move(700, 460) || !Keys(d, {"Tab"}))
        return false;
    const WindowBox options = FindWindow(d, "Options", scratch);
    if (options.id.empty() || !XDoTool(d, OptionsDialogPoint(options, 39, 259)) || !XDoTool(d, {"click", "1"}))
        return false;
    std::this_thread::sleep_for(500ms);
    if (!XDoTool(d, OptionsDialogPoint(options, 95, 11)) || !XDoTool(d, {"click", "1"}))
        return false;
    std::this_thread::sleep_for(300ms);
    if (!Keys(d, {"Right", "Right", "Right", "Right", "Right"}) || !Keys(d, {"alt+g"}))
        return false;
    if (FindWindow(d, "Great-Circle account", scratch).id.empty())
        return false;
    std::this_thread::sleep_for(500ms);
    if (!XDoTool(d, {"type", "--delay", "30", kUser}) || !Keys(d, {"Tab"}) ||
        !XDoTool(d, {"type", "--delay", "30", kPassword}) || !Keys(d, {"alt+t"}) ||
        !WaitForFile(data / "Config" / "Account.xml"))
        return false;
    std::this_thread::sleep_for(500ms);
    if (!Keys(d, {"Escape"}))
        return false;
    std::this_thread::sleep_for(500ms);
    const bool closed = XDoTool(d, OptionsDialogPoint(options, 534, 294)) && XDoTool(d, {"click", "1"});
    std::this_thread::sleep_for(700ms);
    return closed;
}

// "Weather bulletins" is item 8 of the map menu; its models follow the two
// bulletins: the second model after Right, Down, Down. True when the file
// arrives.
bool DownloadTheSecondModel(const std::string& d, const std::filesystem::path& arrives)
{
    const ClientPointer pointer{d};
    if (!pointer.Move(600, 300) || !XDoTool(d, {"click", "3"}))
        return false;
    std::this_thread::sleep_for(700ms);
    if (!XDoTool(d, {"mousemove", "1590", "5"}))
        return false;
    std::this_thread::sleep_for(150ms);
    return Keys(d, {"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Right", "Down", "Down"}) &&
           Keys(d, {"Return"}) && WaitForFile(arrives);
}

TEST_F(ProgramRun, TheAccountSetInItsDialogDownloadsAModelThatIsDrawn)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    AtlanticService atlantic;
    ASSERT_TRUE(atlantic.served && atlantic.service.Port() != 0);
    const TempFolder& served = atlantic.folder;
    const fixtures::GribFolder& made = atlantic.made;

    // 20 pixels a degree, 20 W and 47 N at the client's (600, 400).
    ProvideBorderlessRun(20, 1000, 400 + MercatorY(47) * 20,
                         "[GreatCircle]\nServiceUrl=" + atlantic.service.Address() + "\n[Gribs]\nDisplayAfterSelection=1\n");
    const pid_t pid = StartToLoop(atlantic.trust);
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const ClientPointer pointer{d};
    auto move = [&](int x, int y) { ASSERT_TRUE(pointer.Move(x, y)); };
    auto keys = [&](std::vector<std::string> names) {
        names.insert(names.begin(), {"key", "--delay", "100"});
        ASSERT_TRUE(XDoTool(d, names));
        std::this_thread::sleep_for(400ms);
    };
    const Picture before = SettledScreenshot(d, scratch / "before.ppm");
    EXPECT_LT(WhitePixels(before, 400, 250, 800, 550), 50) << "no wind drawn yet";

    ASSERT_TRUE(LogInFromTheOptions(d, scratch, data_)) << Output();

    const std::string config = ReadFile(data_ / "Config" / "Config.ini");
    // The provider stays the service's (1, the default); the credentials
    // are the cipher's hex text.
    EXPECT_EQ(IniValue(config, "GreatCircle", "Provider"), "") << config;
    for (const char* key : {"Username", "Password"}) {
        const std::string stored = IniValue(config, "GreatCircle", key);
        EXPECT_FALSE(stored.empty()) << key;
        EXPECT_EQ(stored.find_first_not_of("0123456789abcdef"), std::string::npos) << key << ": " << stored;
    }
    EXPECT_FALSE(servicetest::AnyFileHolds(data_, kPassword));
    EXPECT_EQ(ReadFile(served / "last-login.txt"), "user=skipper\n");

    ASSERT_TRUE(DownloadTheSecondModel(d, data_ / "Gribs" / "atlantic.grb2")) << Output();
    move(600, 300);
    std::this_thread::sleep_for(1500ms);
    const Picture after = SettledScreenshot(d, scratch / "after.ppm");
    int same = 1;
    CommandOutput("cmp -s '" + (made / "atlantic.grb2") + "' '" + (data_ / "Gribs" / "atlantic.grb2").string() + "'",
                  &same);
    EXPECT_EQ(same, 0);
    const std::string request = ReadFile(served / "last-request.txt");
    EXPECT_NE(request.find("model=Atlantic\n"), std::string::npos) << request;
    EXPECT_NE(request.find("north=55\n"), std::string::npos) << request;
    // The barbs of the west wind over the view.
    EXPECT_GT(WhitePixels(after, 400, 250, 800, 550), 200) << "the downloaded wind is drawn";

    // The request zone: "GRIB request zone" (7), a drag, then its own menu's
    // "Request a GRIB..." (2) opens dialog 612.
    ASSERT_TRUE(pointer.Choose(500, 300, 7));
    move(500, 300);
    ASSERT_TRUE(XDoTool(d, {"mousedown", "1"}));
    move(600, 350);
    move(700, 400);
    ASSERT_TRUE(XDoTool(d, {"mouseup", "1"}));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(pointer.Choose(600, 350, 2));
    const WindowBox request612 = FindWindow(d, "GRIB request zone", scratch);
    ASSERT_FALSE(request612.id.empty()) << "no request dialog\n" << Output();
    std::this_thread::sleep_for(500ms);
    // Its download with the zone over the box (model 0 of the account).
    std::filesystem::remove(served / "last-request.txt");
    move(request612.x - 100 + request612.width / 2, request612.y - 60 + 4);
    ASSERT_TRUE(XDoTool(d, {"windowfocus", request612.id}));
    std::this_thread::sleep_for(300ms);
    keys({"alt+s"});
    ASSERT_TRUE(WaitForFile(served / "last-request.txt")) << Output();
    const std::string zoneRequest = ReadFile(served / "last-request.txt");
    EXPECT_NE(zoneRequest.find("model=Custom\n"), std::string::npos) << zoneRequest;
    EXPECT_NE(zoneRequest.find("parameters=wind\n"), std::string::npos) << zoneRequest;
    // The zone drawn from (500, 300) to (700, 400): 25 W to 15 W, 47 N up
    // to the latitude 100 pixels north of it; not the saved zone's box.
    const auto field = [&](const std::string& key) {
        const std::string lines = "\n" + zoneRequest;
        const std::size_t at = lines.find("\n" + key + "=");
        return at == std::string::npos ? 1e9 : std::atof(lines.c_str() + at + key.size() + 2);
    };
    const double pixel = 1.0 / 20;
    EXPECT_NEAR(field("west"), -25, pixel) << zoneRequest;
    EXPECT_NEAR(field("east"), -15, pixel) << zoneRequest;
    EXPECT_NEAR(field("south"), 47, pixel) << zoneRequest;
    EXPECT_NEAR(field("north"), InverseMercatorY(MercatorY(47) + 100.0 / 20), pixel) << zoneRequest;
    ASSERT_TRUE(WaitForFile(data_ / "Config" / "GribsConfig.xml"));
    int lint = 1;
    CommandOutput("xmllint --noout '" + (data_ / "Config" / "GribsConfig.xml").string() + "'", &lint);
    EXPECT_EQ(lint, 0);
    keys({"Escape"});

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);
    EXPECT_FALSE(servicetest::AnyFileHolds(data_, kPassword));
}

TEST_F(ProgramRun, AGribServiceThatNeverAnswersLeavesTheMapWorkingAndTheDialogSaysWhy)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    TempFolder served("served");
    ASSERT_TRUE(servicetest::MakeCertificate((served / "cert").string()));
    servicetest::SilentTlsService server(served.path(), (served / "cert").string());
    ASSERT_NE(server.Port(), 0);
    ProvideBorderlessRun(20, 1000, 400 + MercatorY(47) * 20, "[GreatCircle]\nServiceUrl=" + server.Address() + "\n");
    std::ofstream(data_ / "Config" / "Account.xml")
        << "<account validity=\"30\" user=\"\"><model name=\"Custom\" provider=\"1\" parameters=\"wind\""
           " resolution=\"1 1\" steps=\"2\" steptext=\"6 h\" stepfirst=\"0\" steplast=\"6\" north=\"1\" west=\"0\""
           " south=\"0\" east=\"1\"/></account>";
    const pid_t pid = StartToLoop(std::vector<std::string>{"SSL_CERT_FILE=" + (served / "cert.crt").string()});
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const ClientPointer pointer{d};
    const auto failure = [&] {
        for (const std::string& e : LogEvents(log_))
            if (e.rfind("GRIB request: ", 0) == 0)
                return e;
        return std::string();
    };

    // A drawn zone, its dialog, and Start the download.
    ASSERT_TRUE(pointer.Choose(500, 300, 7));
    ASSERT_TRUE(pointer.Move(500, 300));
    ASSERT_TRUE(XDoTool(d, {"mousedown", "1"}));
    ASSERT_TRUE(pointer.Move(600, 350));
    ASSERT_TRUE(pointer.Move(700, 400));
    ASSERT_TRUE(XDoTool(d, {"mouseup", "1"}));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(pointer.Choose(600, 350, 2));
    const WindowBox dialog = FindWindow(d, "GRIB request zone", scratch);
    ASSERT_FALSE(dialog.id.empty()) << "no request dialog\n" << Output();
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(XDoTool(d, {"windowfocus", "--sync", dialog.id}));
    ASSERT_TRUE(XDoTool(d, {"windowraise", dialog.id}));
    ASSERT_TRUE(XDoTool(d, {"key", "alt+s"}));
    const auto asked = std::chrono::steady_clock::now();
    const Picture before = SettledScreenshot(d, scratch / "before.ppm");

    // While the service keeps silent the map pans under a drag beside the
    // dialog and the box.
    const int x = dialog.x + dialog.width < 900 ? 1100 : 300;
    ASSERT_TRUE(pointer.Move(x, 600));
    ASSERT_TRUE(XDoTool(d, {"mousedown", "1"}));
    std::this_thread::sleep_for(250ms);
    for (int dx : {40, 100}) {
        ASSERT_TRUE(pointer.Move(x + dx, 600 + dx / 2));
        std::this_thread::sleep_for(250ms);
    }
    ASSERT_TRUE(XDoTool(d, {"mouseup", "1"}));
    const Picture panned = SettledScreenshot(d, scratch / "panned.ppm");
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 15s) << "the window waited for the service";
    EXPECT_GT(Differing(before, panned, 100, 60, 1300, 860), 1000) << "the map did not follow the drag";
    EXPECT_EQ(failure(), "") << "no end before the stall time";

    // Then the request gives up within the stall time, and its message
    // wraps inside the dialog, which grows to hold it.
    while (failure().empty() && std::chrono::steady_clock::now() - asked < 35s)
        std::this_thread::sleep_for(250ms);
    const std::string said = failure();
    EXPECT_EQ(said.rfind("GRIB request: Request failed: ", 0), 0u) << Output();
    EXPECT_GT(std::chrono::steady_clock::now() - asked, 18s) << "the request gave up early";
    std::this_thread::sleep_for(500ms);
    const WindowBox grown = FindWindow(d, "GRIB request zone", scratch);
    EXPECT_GT(grown.height, dialog.height) << said;
    EXPECT_EQ(grown.width, dialog.width) << said;

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);
}

// A download makes the file just written the shown one, though the folder
// holds a file of a later run: the list is ordered by the files' dates.
// The older file, of 6 h today, lies over the Pacific, off the view.
TEST_F(ProgramRun, ADownloadedFileIsShownBeforeAnOlderFileOfALaterRun)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    AtlanticService atlantic;
    ASSERT_TRUE(atlantic.served && atlantic.service.Port() != 0);
    const fixtures::GribFolder& made = atlantic.made;
    const fixtures::GridKeys pacific{21, 11, 10, -170, 0, -150, 1, 1, 0};
    ASSERT_TRUE(fixtures::MakeWindFile(made, "pacific.grb2", 2, Today(), 600, pacific, {0, 6, 12, 18, 24, 30, 36, 42, 48}, 7.0));
    std::filesystem::create_directories(data_ / "Gribs");
    std::filesystem::copy_file(made / "pacific.grb2", data_ / "Gribs" / "pacific.grb2");
    std::filesystem::last_write_time(data_ / "Gribs" / "pacific.grb2",
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 10));

    ProvideBorderlessRun(20, 1000, 400 + MercatorY(47) * 20,
                         "[GreatCircle]\nServiceUrl=" + atlantic.service.Address() + "\n[Gribs]\nDisplayAfterSelection=1\n");
    const pid_t pid = StartToLoop(atlantic.trust);
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    ASSERT_TRUE(LogInFromTheOptions(d, home_.path(), data_)) << Output();
    ASSERT_TRUE(DownloadTheSecondModel(d, data_ / "Gribs" / "atlantic.grb2")) << Output();
    ASSERT_TRUE(ClientPointer{d}.Move(600, 300));
    std::this_thread::sleep_for(1500ms);
    const Picture after = SettledScreenshot(d, home_.path() / "after.ppm");
    EXPECT_GT(WhitePixels(after, 400, 250, 800, 550), 200) << "the downloaded wind is drawn";
    EXPECT_EQ(Terminate(pid), 0) << Output();
}

// The South Atlantic, 30 W to 10 W and 20 S to the equator, out of the
// first view.
const fixtures::GridKeys kSouthAtlantic{41, 41, 0, -30, -20, -10, 0.5, 0.5, 0};

// The account of a service over the South Atlantic: two models with
// `parameters` in 6-hour steps from 0 to `last` hours, the second one
// downloaded; the service's folder answers every request with `file`.
std::string ServeTheSouthAtlantic(const std::filesystem::path& served, const std::string& first,
                                  const std::string& second, const std::string& parameters, int last,
                                  const std::string& file)
{
    std::filesystem::create_directories(served / "files");
    const std::string model = " provider=\"1\" parameters=\"" + parameters +
                              "\" resolution=\"0.5 0.5\" steps=\"" + std::to_string(last / 6 + 1) +
                              "\" steptext=\"6 h\" stepfirst=\"0\" steplast=\"" + std::to_string(last) +
                              "\" north=\"0\" west=\"-30\" south=\"-20\" east=\"-10\"/>";
    const std::string account = "<account validity=\"30\" user=\"\"><model name=\"" + first + "\"" + model +
                                "<model name=\"" + second + "\"" + model + "</account>";
    std::ofstream(served / "account.xml") << account;
    std::ofstream(served / "reply.txt") << file << "\n";
    return account;
}

// The settings of a service at `address` whose credentials are stored as
// the program stores them on this machine.
std::string StoredService(const std::string& address)
{
    Crypt cipher;
    const std::string key = CredentialKeyText();
    return "[GreatCircle]\nServiceUrl=" + address + "\nUsername=" + cipher.EncryptToHex(kUser, key) +
           "\nPassword=" + cipher.EncryptToHex(kPassword, key) + "\n";
}

// Pixels of a box of the map (client coordinates, below the bars) off the
// sea colour 0x996633 of [Gshhs] ColorSea=3368601.
int OffTheSea(const Picture& p, int left, int top, int right, int bottom)
{
    int n = 0;
    for (int y = std::max(top, 150); y < std::min(bottom, 700); ++y)
        for (int x = std::max(left, 0); x < std::min(right, 1200); ++x)
            n += !Close(p.At(100 + x, 60 + y), 0x996633, 40);
    return n;
}

// The view the program saved at its end.
struct SavedView {
    double zoom = 0, transX = 0, transY = 0;
};
SavedView SavedViewOf(const std::string& config)
{
    return {std::atof(IniValue(config, "Map", "Zoom").c_str()), std::atof(IniValue(config, "Map", "TransX").c_str()),
            std::atof(IniValue(config, "Map", "TransY").c_str())};
}

// A service whose model brings currents: the downloaded file becomes the
// shown current, its arrows drawn and the view fitted to its grid. The
// credentials are stored as the program stores them on this machine.
TEST_F(ProgramRun, DownloadedCurrentsAreLoadedShownAndFitted)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    TempFolder served("served");
    const std::string account =
        ServeTheSouthAtlantic(served.path(), "Tides", "Currents", "curr", 48, "south-currents.grb2");
    // An eastward current of 1 m/s.
    const fixtures::GridKeys& south = kSouthAtlantic;
    fixtures::GribFolder made;
    ASSERT_TRUE(currentgrib::MakeEastwardCurrent(made, "south-currents.grb2", south, currentgrib::Today()));
    std::filesystem::copy_file(made / "south-currents.grb2", served / "files" / "south-currents.grb2");
    ASSERT_TRUE(servicetest::MakeCertificate((served / "cert").string()));
    servicetest::GribService service(served.path(), (served / "cert").string(), kUser, kPassword);
    ASSERT_NE(service.Port(), 0);

    ProvideBorderlessRun(20, 1000, 400 + MercatorY(47) * 20,
                         StoredService(service.Address()) +
                             "[Gshhs]\nColorSea=3368601\n[Currents]\nShowArrows=0\nShowGradient=0\n");
    std::ofstream(data_ / "Config" / "Account.xml") << account;
    const pid_t pid = StartToLoop(std::vector<std::string>{"SSL_CERT_FILE=" + (served / "cert.crt").string()});
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const ClientPointer pointer{d};

    ASSERT_TRUE(DownloadTheSecondModel(d, data_ / "Gribs" / "south-currents.grb2")) << Output();
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(pointer.Move(1190, 790));
    const Picture after = SettledScreenshot(d, scratch / "after.ppm");
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);

    const std::string request = ReadFile(served / "last-request.txt");
    EXPECT_NE(request.find("model=Currents\n"), std::string::npos) << request;
    EXPECT_NE(request.find("parameters=curr\n"), std::string::npos) << request;
    EXPECT_NE(ReadFile(data_ / "Config" / "Currents.xml").find("<Name>south-currents.grb2</Name>"), std::string::npos)
        << ReadFile(data_ / "Config" / "Currents.xml");
    const std::string config = ReadFile(data_ / "Config" / "Config.ini");
    EXPECT_EQ(IniValue(config, "Currents", "ShowArrows"), "1") << config;
    // The grid's middle, 20 W and 10 S, at the middle of the map below the
    // toolbar; the whole grid inside the client.
    const auto [zoom, transX, transY] = SavedViewOf(config);
    ASSERT_GT(zoom, 0) << config;
    EXPECT_NEAR(-20 * zoom + transX, 600, 2) << config;
    const double top = transY - MercatorY(0) * zoom, bottom = transY - MercatorY(-20) * zoom;
    EXPECT_GT(top, 0) << config;
    EXPECT_LE(bottom, 801) << config;
    EXPECT_NEAR(transY - MercatorY(-10) * zoom, (top + bottom) / 2, 10) << config;
    // The arrows over the grid, none east of it.
    const int west = int(-30 * zoom + transX), east = int(-10 * zoom + transX);
    EXPECT_GT(OffTheSea(after, west, int(top), east, int(bottom)), 100) << "the downloaded current's arrows";
    EXPECT_LT(OffTheSea(after, east + 30, 0, 1200, 800), 20) << "the sea east of the grid";
}

// A service whose model brings waves, none there before: the downloaded
// file's waves are shown over its grid and the Waves button, checked, is
// ready again, its icon in full, and answers the right button.
TEST_F(ProgramRun, DownloadedWavesAreShownAndTheirButtonReady)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    TempFolder served("served");
    const std::string account =
        ServeTheSouthAtlantic(served.path(), "Swell", "Waves", "swh wvdir swdir", 12, "south-waves.grb2");
    // Steps at 0, 6 and 12 h from six hours ago, so that now lies inside.
    const std::time_t start = std::time(nullptr) - 6 * 3600;
    char date[16], hour[8];
    std::strftime(date, sizeof date, "%Y%m%d", std::gmtime(&start));
    std::strftime(hour, sizeof hour, "%H00", std::gmtime(&start));
    fixtures::GribFolder made;
    ASSERT_TRUE(fixtures::MakeWaveFile(made, "south-waves.grb2", 2, std::atol(date), std::atoi(hour), kSouthAtlantic));
    std::filesystem::copy_file(made / "south-waves.grb2", served / "files" / "south-waves.grb2");
    ASSERT_TRUE(servicetest::MakeCertificate((served / "cert").string()));
    servicetest::GribService service(served.path(), (served / "cert").string(), kUser, kPassword);
    ASSERT_NE(service.Port(), 0);

    std::ostringstream map;
    map << "[Map]\nZoom=20\nTransX=1000\nTransY=" << 400 + MercatorY(47) * 20 << "\n";
    const std::string settings = WindowKeys("Borderless=1\n") + map.str() +
                                 "[Toolbars]\nAlwaysVisible=1\nSounds=0\nShowTooltips=0\n" +
                                 StoredService(service.Address()) + "[Gshhs]\nColorSea=3368601\n";
    ProvideLaterRun(settings);
    std::ofstream(data_ / "Config" / "Account.xml") << account;
    const WidgetRect waves = MainToolbarOnScreen(settings)[MainBtnWaves];
    ASSERT_GT(waves.right, waves.left);
    const pid_t pid = StartToLoop(std::vector<std::string>{"SSL_CERT_FILE=" + (served / "cert.crt").string()});
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const ClientPointer pointer{d};
    // Pixels of the button far from its most common colour: its icon's
    // strokes, which a button drawn disabled shows at a quarter.
    const auto strokes = [&](const Picture& p) {
        std::map<uint32_t, int> seen;
        for (int y = waves.top; y < waves.bottom; ++y)
            for (int x = waves.left; x < waves.right; ++x)
                ++seen[p.At(x, y)];
        uint32_t ground = 0;
        int most = 0;
        for (const auto& [colour, n] : seen)
            if (n > most)
                ground = colour, most = n;
        int n = 0;
        for (int y = waves.top; y < waves.bottom; ++y)
            for (int x = waves.left; x < waves.right; ++x)
                n += !Close(p.At(x, y), ground, 100);
        return n;
    };

    ASSERT_TRUE(DownloadTheSecondModel(d, data_ / "Gribs" / "south-waves.grb2")) << Output();
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(pointer.Move(1190, 790));
    const Picture after = SettledScreenshot(d, scratch / "after.ppm");
    ASSERT_TRUE(after.Valid());
    EXPECT_GT(strokes(after), 20) << "the Waves button drawn disabled";
    // The right button on it: the waves on their grid, another icon.
    ASSERT_TRUE(PressToolbarButton(d, waves, "3"));
    ASSERT_TRUE(pointer.Move(1190, 790));
    const Picture grid = SettledScreenshot(d, scratch / "grid.ppm");
    EXPECT_GT(Differing(after, grid, waves.left, waves.top, waves.right, waves.bottom), 20)
        << "the right button on the Waves button did nothing";
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);

    const std::string config = ReadFile(data_ / "Config" / "Config.ini");
    const auto [zoom, transX, transY] = SavedViewOf(config);
    ASSERT_GT(zoom, 0) << config;
    EXPECT_NEAR(-20 * zoom + transX, 600, 2) << "fitted to the wave grid\n" << config;
    // The waves drawn over their grid, the sea east of it untouched.
    const int west = int(-30 * zoom + transX), east = int(-10 * zoom + transX);
    const int top = int(transY - MercatorY(0) * zoom), bottom = int(transY - MercatorY(-20) * zoom);
    EXPECT_GT(OffTheSea(after, west, top, east, bottom), 1000) << "the downloaded waves";
    EXPECT_LT(OffTheSea(after, east + 30, 0, 1200, 800), 20) << "the sea east of the grid";
}

// A service named by an http:// address gets no credentials: the account
// dialog's login test sends nothing and says why.
TEST_F(ProgramRun, TheLoginTestSendsNoCredentialsToAnHttpAddressAndSaysWhy)
{
    if (!ToolExists("xdotool") || !ToolExists("tesseract"))
        GTEST_SKIP() << "xdotool or tesseract is not installed";
    TempFolder served("served");
    std::filesystem::create_directories(served / "files");
    std::ofstream(served / "account.xml") << "<account validity=\"30\" user=\"\"/>";
    servicetest::GribService service(served.path(), "", kUser, kPassword);
    ASSERT_NE(service.Port(), 0);
    ASSERT_EQ(service.Address().rfind("http://", 0), 0u);
    ProvideBorderlessRun(20, 1000, 400 + MercatorY(47) * 20, "[GreatCircle]\nServiceUrl=" + service.Address() + "\n");
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const ClientPointer pointer{d};
    WindowBox options;
    ASSERT_FALSE(TestLoginInAccountDialog(pointer, scratch, options).id.empty()) << "no account dialog\n" << Output();
    std::this_thread::sleep_for(1500ms);

    // The dialog's message, as it has grown to hold it.
    const WindowBox account = FindWindow(d, "Great-Circle account", scratch);
    ASSERT_FALSE(account.id.empty());
    const Picture shot = Screenshot(d, scratch / "account.ppm");
    const std::string said = OneLine(ReadScreenText(shot, account.x, account.y, account.width, account.height, scratch));
    EXPECT_NE(said.find("Not sent"), std::string::npos) << said;
    EXPECT_NE(said.find("only over https"), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(served / "last-login.txt")) << "the credentials reached the http service";
    EXPECT_FALSE(std::filesystem::exists(data_ / "Config" / "Account.xml"));

    ASSERT_TRUE(XDoTool(d, {"key", "Escape"}));
    std::this_thread::sleep_for(500ms);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);
    EXPECT_FALSE(std::filesystem::exists(served / "last-login.txt"));
}

} // namespace
