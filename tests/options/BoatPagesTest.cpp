// The pages of the Boat category built as the dialog builds them: each
// step, check and list writes its key (Config.ini and the boat files read
// back by python3's configparser), shows its text and runs its effects
// through the shell's services, which the tests stand in for.
#include "options/AisPage.h"
#include "options/BoatDisplayPage.h"
#include "options/BoatPage.h"
#include "options/BoatPagesShell.h"
#include "options/NetworkNmeaPage.h"
#include "options/NmeaLogPage.h"
#include "options/OptionsPage.h"
#include "options/RacesPage.h"
#include "platform/ui/PostToUi.h"
#include "options/SerialNmeaPage.h"
#include "options/TwoRecordsPage.h"

#include "OptionsFixture.h"
#include "nmea/NmeaHandler.h"
#include "support/ConfigParser.h"
#include "../downloads/ServiceServers.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <fstream>

namespace {

// Builds the Boat pages on a bare frame, without the dialog, and works their controls by number. A
// test fills in the service hooks it needs, makes a page, then steps, checks, chooses or clicks;
// the page's own handlers change the settings, and the outcome is read from the control, from
// memory or from the ini file on disk. BoatPages, OptionsShell and the settings are global, so
// hooks and starting values that a page reads while it is built must be in place before Add. Steps
// on one page add up, which makes the order of the rows in a table matter.
class BoatPagesTest : public OptionsFixture {
protected:
    void SetUp() override
    {
        OptionsFixture::SetUp();
        namespace fs = std::filesystem;
        // The three folders lie side by side in the test's data folder. RacesFolder is only named
        // here; the loop below makes the other two.
        PolarsFolder = data.path() / "Polars";
        SailsFolder = data.path() / "Sails";
        RacesFolder = data.path() / "Races";
        for (const auto& f : {PolarsFolder, SailsFolder})
            fs::create_directories(f);
        // Empty files are enough, as the lists show names and loading goes through a hook. One
        // name is the beginning of another, so a choice by prefix has two candidates.
        for (const char* name : {"First 31.7 Racing.pol", "Class40.pol", "First 31.7.pol"})
            std::ofstream(PolarsFolder / name).flush();
        std::ofstream(SailsFolder / "Coastal.sail").flush();
        // Gives the file its starting values, so a test can tell a key a page wrote from one that
        // is kept in memory until shut-down.
        ASSERT_TRUE(WriteSettings(ConfigIni, true));
        BoatPages = {};
        // Must follow the reset above, which would clear the pointer again. The pages then work on
        // this test's own live data.
        BoatPages.live = &live;
        // Stands in for the message box, which would wait for a user. The text is kept for the
        // test and the caller gets 0.
        OptionsShell.showMessage = [this](const std::wstring&, const std::wstring& text, int) {
            messages.push_back(text);
            return 0;
        };
        OptionsShell.redrawMainWindow = [this] { ++redraws; };
        frame = new wxFrame(nullptr, wxID_ANY, "boat pages");
        frame->SetSizer(new wxBoxSizer(wxHORIZONTAL));
    }
    void TearDown() override
    {
        // Destroying a frame only queues it for deletion; the idle pass carries that out now, so
        // the pages go while BoatPages still has its hooks and live data.
        frame->Destroy();
        wxTheApp->ProcessIdle();
        // The hooks hold references to locals of the test body, which has ended, so they must not
        // stay for the next test to call.
        BoatPages = {};
        OptionsFixture::TearDown();
    }
    // The frame owns the page, so nothing deletes it here and several pages can be alive at once.
    // The result is null if the factory makes a window that is no OptionsPage.
    OptionsPage* Add(wxWindow* (*make)(wxWindow*))
    {
        auto* page = dynamic_cast<OptionsPage*>(make(frame));
        frame->GetSizer()->Add(page);
        return page;
    }
    // Reads the file afresh on each call, so only what has reached the disk counts. A file that
    // cannot be read and a missing key both give "(none)", which also lets a test show that
    // nothing was written.
    std::string Stored(const std::filesystem::path& file, const char* section, const char* key)
    {
        const auto entries = ReadWithConfigParser(file);
        if (!entries || !entries->count({section, key}))
            return "(none)";
        return entries->at({section, key});
    }
    std::string Config(const char* section, const char* key) { return Stored(ConfigIni.Path(), section, key); }
    // k counts from 0: Boat(0, ...) reads Boat1.ini.
    std::string Boat(int k, const char* key) { return Stored(BoatIni[k].Path(), "Boat", key); }
    static std::wstring Text(const OptionsPage* page, int id)
    {
        // A label may carry an ampersand for its shortcut key; it is taken out so that the text
        // can be compared with the language table.
        return page->Control(id) ? wxControl::RemoveMnemonics(page->Control(id)->GetLabel()).ToStdWstring() : L"(none)";
    }
    static std::wstring Field(const OptionsPage* page, int id)
    {
        // The cast is unchecked: id must be a text control that exists on this page.
        return static_cast<wxTextCtrl*>(page->Control(id))->GetValue().ToStdWstring();
    }
    static void Check(OptionsPage* page, int id, bool on)
    {
        // Setting a check box from code sends no event, so the row's change has to be reported by
        // hand or the page would not write its key.
        static_cast<wxCheckBox*>(page->Control(id))->SetValue(on);
        page->Changed(*page->Row(id));
    }
    static void Choose(OptionsPage* page, int id, int item)
    {
        // As with a check box, selecting from code is silent and the change is reported by hand.
        static_cast<wxChoice*>(page->Control(id))->SetSelection(item);
        page->Changed(*page->Row(id));
    }
    static void Click(OptionsPage* page, int id)
    {
        const PageRow* row = page->Row(id);
        // A failed assertion leaves only this helper, and the test goes on after the call.
        ASSERT_TRUE(row && row->onChange) << id;
        row->onChange(*page, *row);
        // A race download ends on its worker thread, then on this one.
        WaitForRaceTransfer();
        // Has to come after the wait: what the worker posted is queued by then and runs here, so
        // the checks after Click see the finished state.
        ui::RunPostedTasks();
    }

    NmeaLive live;
    // Destroyed in TearDown through the toolkit, not deleted.
    wxFrame* frame = nullptr;
    std::vector<std::wstring> messages;
    int redraws = 0;
};

TEST_F(BoatPagesTest, BoatPageStepsWriteTheBoatFile)
{
    OptionsPage* page = Add(MakeBoatPage);
    struct Case { int spin, delta, times; const char* key; const char* stored; int field; const wchar_t* shown; };
    // The rows share one page and each starts where the last one ended. TackDuration shows it: one
    // step up gives 35, 200 down stop at 5, and 200 up would reach 1005 but stop at 600.
    const Case cases[] = {
        {2768, -1, 150, "Power", "200", 1793, L"200 %"},        // no further than 200
        {2768, 1, 300, "Power", "10", 1793, L"10 %"},           // nor below 10
        {2802, -1, 1, "TackLossSpeed", "80", 1846, L"80 %"},    // 10 at a time
        {2802, -1, 5, "TackLossSpeed", "90", 1846, L"90 %"},
        {2802, 1, 20, "TackLossSpeed", "10", 1846, L"10 %"},
        {2801, -1, 1, "TackDuration", "35", 1845, L"35 s"},     // 5 s at a time
        {2801, 1, 200, "TackDuration", "5", 1845, L"5 s"},
        {2801, -1, 200, "TackDuration", "600", 1845, L"600 s"},
        {2738, -1, 30, "AngleDegradationVMGUp", "15", 1734, L"15 \u00b0"},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < c.times; ++i)
            page->Spin(c.spin, c.delta);
        EXPECT_EQ(Boat(0, c.key), c.stored) << c.key;
        EXPECT_EQ(Field(page, c.field), c.shown) << c.key;
    }
    // The engine values: one decimal, never below 0.
    EXPECT_EQ(Field(page, 1738), L"4.0 kt");
    // There are 40 steps of 0.1 between 4.0 and 0, so 45 clicks run past the end and show that the
    // value stops there.
    for (int i = 0; i < 45; ++i)
        page->Spin(2742, 1);
    EXPECT_EQ(Field(page, 1738), L"0.0 kt");
    page->Spin(2742, 1);
    EXPECT_EQ(Field(page, 1738), L"0.0 kt");
    // The field rounds to one decimal and could hide a small remainder; the file is compared as a
    // number with exactly 0.
    EXPECT_DOUBLE_EQ(std::stod(Boat(0, "LowSpeed")), 0.0);
    // The nearest single-precision value to 4.85 is slightly below it, about 4.8499999, so one
    // decimal gives 4.8 and not 4.9.
    EXPECT_EQ(Field(page, 1836), L"4.8 kt");  // 4.85 in single precision
    EXPECT_EQ(Field(page, 1730), L"1.5 L/h");

    // Night effectiveness off greys its field and keeps its value.
    Check(page, 1243, true);
    EXPECT_TRUE(page->Control(1794)->IsEnabled());
    Check(page, 1243, false);
    EXPECT_FALSE(page->Control(1794)->IsEnabled());
    EXPECT_FALSE(page->Control(2769)->IsEnabled());
    EXPECT_EQ(Boat(0, "Night"), "0");
    EXPECT_EQ(Boat(0, "PowerNight"), "90");
    // Switching the engine off greys its three fields and their spin buttons together.
    Check(page, 1236, false);
    for (int id : {1738, 2742, 1836, 2799, 1730, 2734})
        EXPECT_FALSE(page->Control(id)->IsEnabled()) << id;
}

TEST_F(BoatPagesTest, BoatConfigurationLoadsItsFileIntoEveryField)
{
    // Written straight to the fourth boat's file before the page exists. The values differ from
    // the ones the page starts with, so a field that was not reloaded would show.
    BoatIni[3].WriteInt(L"Boat", L"Power", 150);
    BoatIni[3].WriteInt(L"Boat", L"TackDuration", 45);
    BoatIni[3].WriteInt(L"Boat", L"Engine", 0);
    int marks = 0;
    BoatPages.markSelectedBoat = [&] { ++marks; };
    OptionsPage* page = Add(MakeBoatPage);
    Choose(page, 1505, 3);
    // The number stored is the item's index, counted from 0.
    EXPECT_EQ(Config("Routing", "Number"), "3");
    EXPECT_EQ(marks, 1);
    EXPECT_EQ(Field(page, 1793), L"150 %");
    EXPECT_EQ(Field(page, 1845), L"45 s");
    EXPECT_FALSE(static_cast<wxCheckBox*>(page->Control(1236))->GetValue());
    EXPECT_FALSE(page->Control(1738)->IsEnabled());
    // The step must start from the loaded 150 and go to the file of the boat now chosen. The first
    // boat's file has no Power key at all, so neither loading nor switching wrote to it.
    page->Spin(2768, -1);
    EXPECT_EQ(Boat(3, "Power"), "151");
    EXPECT_EQ(Boat(0, "Power"), "(none)");  // Boat1.ini untouched
}

// Names made longer in the configurations dialog show whole at once: the
// choice grows to hold the longest.
TEST_F(BoatPagesTest, RenamedConfigurationsShowWholeInTheChoice)
{
    // Short names first, so the choice is laid out narrow and has to grow later.
    for (int k = 0; k < 4; ++k) BoatComment[k] = L"B" + std::to_wstring(k + 1);
    frame->SetSize(900, 700);
    OptionsPage* page = Add(MakeBoatPage);
    frame->Layout();
    // Plays the configurations dialog: by the time the hook returns the names are changed, and the
    // page has to read them again after the call.
    BoatPages.openDialog = [](int id) {
        if (id == 603)
            for (int k = 0; k < 4; ++k) BoatComment[k] = L"Offshore configuration with the heavy genoa " + std::to_wstring(k + 1);
    };
    Click(page, 1028);
    auto* list = static_cast<wxChoice*>(page->Control(1505));
    ASSERT_EQ(list->GetString(1), wxString(BoatComment[1]));
    // The text's width in the control's own font is the least the choice needs, since its arrow
    // takes room as well.
    EXPECT_GE(list->GetSize().x, list->GetTextExtent(list->GetString(1)).x) << "the name is cut";
}

TEST_F(BoatPagesTest, PolarAndSailLists)
{
    std::vector<std::wstring> loaded;
    // An empty string means the polar was loaded; any other text is the message to show.
    BoatPages.loadPolar = [&](const std::wstring& name) {
        loaded.push_back(name);
        return std::wstring();
    };
    bool readable = false;
    // Refers to the flag above, so the test can turn a failing set into a readable one halfway.
    BoatPages.loadSailSet = [&](const std::wstring&) { return readable; };
    int emptied = 0;
    BoatPages.emptySailSet = [&] { ++emptied; };

    CurrentRoutingConfig.Polar = "First 31.7";
    // The polar's name is set before this line because the page picks its list item from it while
    // being built.
    OptionsPage* page = Add(MakeBoatPage);
    auto* polars = static_cast<wxChoice*>(page->Control(1520));
    // The names are listed sorted and without their extension: Class40, First 31.7, First 31.7
    // Racing.
    ASSERT_EQ(polars->GetCount(), 3u);
    EXPECT_EQ(polars->GetString(0), "Class40");
    EXPECT_EQ(polars->GetStringSelection(), "First 31.7");  // not the longer name sorted after it
    Choose(page, 1520, 0);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0], L"Class40");
    EXPECT_EQ(CurrentRoutingConfig.Polar, "Class40");

    // A file that gives no polar: its message, and the list and the
    // setting back on the polar the boat keeps.
    loaded.clear();
    BoatPages.loadPolar = [&](const std::wstring& name) {
        loaded.push_back(name);
        return std::wstring(L"refused");
    };
    Choose(page, 1520, 1);
    // A single call shows that going back to Class40 restores the list and the setting without
    // loading that polar again.
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_NE(loaded[0], L"Class40");
    EXPECT_EQ(CurrentRoutingConfig.Polar, "Class40");
    EXPECT_EQ(polars->GetStringSelection(), "Class40");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], L"refused");
    messages.clear();

    CurrentRoutingConfig.Polar = "first";
    OptionsPage* again = Add(MakeBoatPage);
    // A short, lower-case name is enough: "first" begins items 1 and 2, and the earlier one is
    // selected.
    EXPECT_EQ(static_cast<wxChoice*>(again->Control(1520))->GetStringSelection(), "First 31.7");

    // A set that cannot be read: entry 988, the setting keeps its name.
    CurrentRoutingConfig.SetOfSails = "First 31.7";
    auto* sails = static_cast<wxChoice*>(page->Control(1522));
    ASSERT_EQ(sails->GetCount(), 2u);  // the empty choice and Coastal
    Choose(page, 1522, 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], LanguageTable.Wide(988));
    EXPECT_EQ(CurrentRoutingConfig.SetOfSails, "First 31.7");
    readable = true;
    Choose(page, 1522, 1);
    EXPECT_EQ(CurrentRoutingConfig.SetOfSails, "Coastal");
    // The accepted name is so far only in memory; the empty choice below differs, as its key is in
    // the file straight away.
    EXPECT_NE(Config("Routing", "SetOfSails"), "Coastal");  // written at shut-down
    // The empty choice: the default configurations, written at once.
    Choose(page, 1522, 0);
    EXPECT_EQ(emptied, 1);
    EXPECT_EQ(CurrentRoutingConfig.SetOfSails, "");
    EXPECT_EQ(Config("Routing", "SetOfSails"), "");
}

TEST_F(BoatPagesTest, BoatDisplaySteps)
{
    OptionsPage* page = Add(MakeBoatDisplayPage);
    struct Case { int spin, delta, times; const char* key; int field; const wchar_t* shown; };
    // Rows build on one another. Two spin buttons change Length and two change GPSFromMidship, a
    // fine one by 0.1 and a coarse one by 1: from 1.0, three fine steps down give 0.7 and two
    // coarse ones -1.3.
    const Case cases[] = {
        {2722, -1, 1, "TraceTimestep", 1719, L"30 s"},   // from 10
        {2722, -1, 1, "TraceTimestep", 1719, L"1 min"},
        {2722, 1, 1, "TraceTimestep", 1719, L"30 s"},
        {2722, -1, 4, "TraceTimestep", 1719, L"30 min"},
        {2722, -1, 1, "TraceTimestep", 1719, L"1 h"},
        {2722, -1, 1, "TraceTimestep", 1719, L"1 h"},    // the top stays
        {2719, -1, 1, "LengthArrow", 1716, L"90 min"},   // from 60
        {2719, -1, 2, "LengthArrow", 1716, L"120 min"},
        {2711, 1, 30, "CirclesIfScale", 1707, L"1000"},  // no lower than 1000
        {2711, -1, 1, "CirclesIfScale", 1707, L"2000"},
        {2805, -1, 20, "ThicknessTrace", 1848, L"10"},
        {2718, 1, 100, "Length", 1715, L"1.0 m"},        // at least 1 m by 0.1 ...
        {2717, 1, 3, "Length", 1715, L"1.0 m"},          // ... and by 1
        {2716, 1, 3, "GPSFromMidship", 1714, L"0.7 m"},  // from 1.0, without bounds
        {2715, 1, 2, "GPSFromMidship", 1714, L"-1.3 m"},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < c.times; ++i)
            page->Spin(c.spin, c.delta);
        EXPECT_EQ(Field(page, c.field), c.shown) << c.key;
    }
    // The table checked only the fields. The file is read once at the end and holds the last value
    // of each key, in its own unit: "1 h" is stored as 3600.
    EXPECT_EQ(Config("BoatData", "TraceTimestep"), "3600");
    EXPECT_EQ(Config("BoatData", "LengthArrow"), "120");
    EXPECT_EQ(Config("BoatData", "CirclesIfScale"), "2000");
    // Repeated steps of 0.1 are not exact in binary, so the lengths are compared within a
    // tolerance.
    EXPECT_NEAR(std::stod(Config("BoatData", "Length")), 1.0, 1e-6);
    EXPECT_NEAR(std::stod(Config("BoatData", "GPSFromMidship")), -1.3, 1e-5);
    EXPECT_EQ(Field(page, 1720), L"3.2 m");  // 3.23 shown with one decimal

    // A value off the ladder stays.
    MainViewport.Boat.LengthArrow = 7;
    // Unlike the baud rate, which jumps to the top of its list from an unknown value, the arrow
    // length does not move.
    page->Spin(2719, -1);
    EXPECT_EQ(MainViewport.Boat.LengthArrow, 7);
    Choose(page, 1503, 2);
    EXPECT_EQ(Config("BoatData", "Unit"), "2");
    // Earlier steps may have redrawn the window too, so only the difference is checked.
    const int before = redraws;
    Check(page, 1281, false);
    EXPECT_EQ(Config("BoatData", "ShowBoat"), "0");
    EXPECT_EQ(redraws, before + 1);
}

TEST_F(BoatPagesTest, AisPage)
{
    int targets = 0;
    bool shown = false;
    BoatPages.aisTargetCount = [&] { return targets; };
    BoatPages.aisShown = [&] { return shown; };
    BoatPages.setAisShown = [&](bool on) { shown = on; };
    OptionsPage* page = Add(MakeAisPage);
    EXPECT_FALSE(page->Control(1200)->IsEnabled());  // no target yet
    targets = 2;
    // The count changed after the first page was made; a new page is built to see the control
    // enabled.
    OptionsPage* withTargets = Add(MakeAisPage);
    ASSERT_TRUE(withTargets->Control(1200)->IsEnabled());
    Check(withTargets, 1200, true);
    EXPECT_TRUE(shown);
    EXPECT_EQ(Config("AIS", "ShowFishingTargets"), "1");
    Check(withTargets, 1202, false);
    // The link runs one way: switching 1200 on left the fishing targets on, but switching them off
    // does not switch the AIS display off.
    EXPECT_EQ(Config("AIS", "ShowFishingTargets"), "0");
    EXPECT_TRUE(shown);  // the AIS button is not affected
    // 70 clicks are more than the whole range from 1 to 60, so the end is reached from any
    // starting value; the same holds on the way down.
    for (int i = 0; i < 70; ++i)
        withTargets->Spin(2700, -1);
    EXPECT_EQ(Config("AIS", "TimeLife"), "60");
    EXPECT_EQ(Field(withTargets, 1700), L"60 min");
    for (int i = 0; i < 70; ++i)
        withTargets->Spin(2700, 1);
    EXPECT_EQ(Config("AIS", "TimeLife"), "1");
    // A colour: written, the targets recoloured.
    int recoloured = 0;
    BoatPages.refreshAisTargetColors = [&] { ++recoloured; };
    // Plays a colour dialog closed with a choice: the colour comes back through the reference and
    // true means it was accepted.
    OptionsShell.pickColor = [](int& colour) {
        colour = 0x123456;
        return true;
    };
    // Sends the button's own event in place of calling a row's handler, so the page's event
    // binding is exercised as well.
    wxCommandEvent click(wxEVT_BUTTON, 1401);
    click.SetEventObject(withTargets->Control(1401));
    withTargets->Control(1401)->ProcessWindowEvent(click);
    // The file holds the colour in decimal: 0x123456 is written as 1193046.
    EXPECT_EQ(Config("AIS", "ColorAisFishing"), std::to_string(0x123456));
    EXPECT_EQ(recoloured, 1);
}

TEST_F(BoatPagesTest, SerialPageSettingsAndConnect)
{
    int disconnects = 0, connects = 0;
    // The ports have gaps, so an item's index is not its number: item 2 is COM21.
    BoatPages.listSerialPorts = [] { return std::vector<int>{1, 4, 21}; };
    BoatPages.disconnectSerial = [&] { ++disconnects; };
    BoatPages.connectSerial = [&] {
        ++connects;
        return true;
    };
    Settings.Serial.Port = 4;
    Settings.Serial.BaudRate = 5000;  // off the list
    OptionsPage* page = Add(MakeSerialNmeaPage);
    EXPECT_EQ(static_cast<wxChoice*>(page->Control(1504))->GetStringSelection(), "COM4");
    EXPECT_EQ(Text(page, 1106), LanguageTable.Wide(117));
    // From 5000 even a step down goes to 921600, the top; only the next one moves along the list,
    // to 460800.
    page->Spin(2710, 1);
    EXPECT_EQ(Config("Serial", "BaudRate"), "921600");
    // Changing the rate drops the connection, once for the one step so far.
    EXPECT_EQ(disconnects, 1);
    page->Spin(2710, 1);
    EXPECT_EQ(Config("Serial", "BaudRate"), "460800");
    for (int i = 0; i < 3; ++i)
        page->Spin(2762, -1);
    EXPECT_EQ(Config("Serial", "Parity"), "2");
    EXPECT_EQ(Field(page, 1791), LanguageTable.Wide(115));
    for (int i = 0; i < 3; ++i)
        page->Spin(2762, 1);
    EXPECT_EQ(Field(page, 1791), LanguageTable.Wide(113));
    Choose(page, 1504, 2);
    EXPECT_EQ(Settings.Serial.Port, 21);
    EXPECT_NE(Config("Serial", "Port"), "21");  // written at shut-down

    // Connect while nothing is received opens the port; live mode on at Close.
    OptionsSavedLiveMode = false;
    // The hook only reports success and does not mark anything as received. The test sets
    // receivingSerial itself, and the next click must then not connect a second time.
    Click(page, 1106);
    EXPECT_EQ(connects, 1);
    EXPECT_TRUE(OptionsSavedLiveMode);
    live.receivingSerial = true;
    Click(page, 1106);
    EXPECT_EQ(connects, 1);
    EXPECT_EQ(Text(page, 1106), LanguageTable.Wide(117));

    // The monitor options are shared with the network page.
    OptionsPage* network = Add(MakeNetworkNmeaPage);
    // Both pages are alive at once: the check made here must reach the control of the serial page,
    // not just the file.
    Check(network, 1315, true);
    EXPECT_EQ(Config("Serial", "Identifiers"), "1");
    EXPECT_TRUE(static_cast<wxCheckBox*>(page->Control(1276))->GetValue());
}

TEST_F(BoatPagesTest, NetworkPageAddressPortAndProtocol)
{
    int closes = 0;
    bool open = false;
    BoatPages.closeNetwork = [&] {
        ++closes;
        open = false;
    };
    // The flag plays the connection. The page asks for it through this hook, and the connect and
    // close hooks change it, so the button can go both ways.
    BoatPages.networkOpen = [&] { return open; };
    BoatPages.connectNetwork = [&] {
        open = true;
        return true;
    };
    OptionsPage* page = Add(MakeNetworkNmeaPage);
    auto* port = dynamic_cast<wxTextCtrl*>(frame->FindWindow(1874));
    ASSERT_TRUE(port);
    EXPECT_EQ(port->GetValue(), "10110");
    // Setting a text field's value sends the same event as typing does, so no change is reported
    // by hand. Every stage is itself a valid port and is stored at once.
    for (const char* typed : {"1", "10", "101", "1011", "10111"}) {
        port->SetValue(typed);  // as each digit is typed
        EXPECT_EQ(Config("Wifi", "Port"), typed);
    }
    // Empty, zero and above 65535 are refused, and the file keeps the last good port, 10111.
    for (const char* refused : {"", "0", "70000"}) {
        port->SetValue(refused);
        EXPECT_EQ(Config("Wifi", "Port"), "10111") << refused;
    }
    auto* byte2 = dynamic_cast<wxSpinCtrl*>(frame->FindWindow(2003));
    ASSERT_TRUE(byte2);
    byte2->SetValue(42);
    // A spin control set from code sends no event, so the one a user's change would cause is made
    // here with the control as its source.
    wxSpinEvent changed(wxEVT_SPINCTRL, 2003);
    changed.SetEventObject(byte2);
    byte2->ProcessWindowEvent(changed);
    EXPECT_EQ(Config("Wifi", "IP2"), "42");

    static_cast<wxRadioButton*>(page->Control(2521))->SetValue(true);
    page->Changed(*page->Row(2521));
    EXPECT_EQ(Config("Wifi", "UDP"), "1");
    // Changing the protocol closes the network even though it was not open.
    EXPECT_EQ(closes, 1);

    OptionsSavedLiveMode = false;
    Click(page, 1126);
    EXPECT_TRUE(open);
    EXPECT_TRUE(OptionsSavedLiveMode);
    EXPECT_EQ(Text(page, 1126), LanguageTable.Wide(118));
    Click(page, 1126);
    EXPECT_FALSE(open);
    EXPECT_EQ(Text(page, 1126), LanguageTable.Wide(117));
}

TEST_F(BoatPagesTest, NmeaLogPageSteps)
{
    int refreshes = 0;
    // Only refreshes of kind 2 are counted; the comparison adds 1 or 0.
    OptionsShell.refreshDisplay = [&](int kind) { refreshes += kind == 2; };
    OptionsPage* page = Add(MakeNmeaLogPage);
    EXPECT_EQ(Field(page, 1777), L"1 s");
    EXPECT_EQ(Field(page, 1776), L"+ 0 h");
    for (int i = 0; i < 15; ++i)
        page->Spin(2753, -1);  // 2..5, 10..55, 60
    EXPECT_EQ(Field(page, 1777), L"1 min");
    EXPECT_EQ(Settings.BoatData.NMEATimeStep, 60);
    // Starting from 0, 20 steps up stop at the limit of 12; the 17 down that follow end at 12 - 17
    // = -5.
    for (int i = 0; i < 20; ++i)
        page->Spin(2752, -1);
    EXPECT_EQ(Field(page, 1776), L"+ 12 h");
    for (int i = 0; i < 17; ++i)
        page->Spin(2752, 1);
    EXPECT_EQ(Field(page, 1776), L"- 5 h");
    // The offset is kept as a fraction of a day, so -5 h is -5 / 24.
    EXPECT_DOUBLE_EQ(TimeZoneOffsetAnalysis, -5.0 / 24.0);
    // 20 + 17 clicks: the 8 made at the limit refresh too, while the 15 on the time step do not
    // count.
    EXPECT_EQ(refreshes, 37);
    EXPECT_EQ(Config("BoatData", "NMEATimeStep"), "1");  // written at shut-down
}

TEST_F(BoatPagesTest, TwoRecordsPage)
{
    auto& records = live.comparisonRecordings;
    // Recording A gets two samples 90 s apart and B only one, which makes a duration and an empty
    // text on the same page.
    records[0].samples.resize(2);
    records[0].samples[0].sampleTime.dayCount = 16000.5;
    records[0].samples[1].sampleTime.dayCount = 16000.5 + 90.0 / 86400.0;
    records[1].samples.resize(1);
    int analyses = 0;
    BoatPages.openDialog = [&](int id) { analyses += id == 632; };
    OptionsPage* page = Add(MakeTwoRecordsPage);
    EXPECT_EQ(Text(page, 1850), L"90 s");
    EXPECT_EQ(Text(page, 1851), L"");  // one sample: no duration
    EXPECT_TRUE(page->Control(1078)->IsShown());
    Click(page, 1078);
    EXPECT_EQ(analyses, 1);

    Click(page, 1042);  // GO: A empties and runs
    EXPECT_TRUE(records[0].on);
    EXPECT_TRUE(records[0].samples.empty());
    EXPECT_EQ(records[1].samples.size(), 1u);  // B untouched
    EXPECT_EQ(Text(page, 1042), L"STOP");
    EXPECT_FALSE(page->Control(1078)->IsShown());
    // A page made during the run has to take its label from the recording, since it has seen no
    // click.
    OptionsPage* reopened = Add(MakeTwoRecordsPage);
    EXPECT_EQ(Text(reopened, 1042), L"STOP");
    // Stands for a sample that arrived during the run. STOP ends the recording, and 1078 is shown
    // again.
    records[0].samples.resize(1);
    Click(page, 1042);
    EXPECT_FALSE(records[0].on);
    EXPECT_EQ(Text(page, 1042), L"GO");
    EXPECT_TRUE(page->Control(1078)->IsShown());
}

TEST_F(BoatPagesTest, RacesPageAccountsAndDisplay)
{
    OptionsPage* page = Add(MakeRacesPage);
    // No address is set yet, so these buttons start disabled.
    EXPECT_FALSE(page->Control(1081)->IsEnabled());
    EXPECT_FALSE(page->Control(1080)->IsEnabled());
    EXPECT_FALSE(page->Control(1083)->IsEnabled());
    EXPECT_TRUE(page->Control(1799)->HasFlag(wxTE_PASSWORD));
    EXPECT_TRUE(page->Control(1800)->HasFlag(wxTE_PASSWORD));
    EXPECT_FALSE(page->Control(1801)->HasFlag(wxTE_PASSWORD));
    static_cast<wxTextCtrl*>(page->Control(1801))->SetValue("ftp.race-organiser.example/positions/2026");
    // The address is cut, not refused, and memory and file hold the same shortened text.
    EXPECT_EQ(Settings.Race.Url, "ftp.race-organiser.example/po");  // 29 characters
    EXPECT_EQ(Config("Race", "Url"), "ftp.race-organiser.example/po");
    EXPECT_FALSE(page->Control(1081)->IsEnabled());  // until the page is made again
    const int before = redraws;
    Check(page, 1253, true);
    EXPECT_EQ(Config("Race", "DisplaySpeed"), "1");
    EXPECT_EQ(redraws, before);  // no race shown
    // Whether the button is enabled is settled when a page is built, so the address just entered
    // counts from this page on.
    OptionsPage* again = Add(MakeRacesPage);
    EXPECT_TRUE(again->Control(1081)->IsEnabled());
}

// The downloads of positions over FTP from a pyftpdlib server on
// loopback: the account's password with '@' and ':' logs in, a listing
// whose first ".txt" line is a path downloads nothing.
TEST_F(BoatPagesTest, RacesPageDownloadsPositions)
{
    if (!ToolExists("python3"))
        GTEST_SKIP() << "python3 is not installed";
    const std::filesystem::path served = data.path() / "served";
    std::filesystem::create_directories(served / "home");
    std::filesystem::create_directories(served / "big");
    std::ofstream(served / "home" / "race.txt") << "positions\n";
    servicetest::FtpService ftp(served, "p@ss:w/rd");
    ASSERT_GT(ftp.Port(), 0);

    std::vector<std::filesystem::path> parsed, setUp;
    int shown = 0;
    BoatPages.parseRaceText = [&](const std::filesystem::path& p) {
        parsed.push_back(p);
        return true;
    };
    // Fills in the stamp that the page must show, and reports success only if the file is really
    // on disk at that moment.
    BoatPages.setupRaceFolder = [&](const std::filesystem::path& p, std::wstring& stamp) {
        setUp.push_back(p);
        stamp = L"19/12 10:15";
        return std::filesystem::exists(p);
    };
    BoatPages.racePositionsFileName = [] { return std::string("race.txt"); };
    // Only calls that switch the display on are counted.
    BoatPages.setRaceDisplay = [&](bool on) { shown += on; };

    auto& race = Settings.Race;
    // There are two sets of account fields, and both point at the same server and user here; the
    // last part of the test changes one set alone.
    race.Url = race.UrlIds = ftp.Host();
    race.Username = race.UsernameIds = "racer";
    race.Password = race.PasswordIds = "p@ss:w/rd";
    OptionsPage* page = Add(MakeRacesPage);
    ASSERT_TRUE(page->Control(1081)->IsEnabled());
    // 1081 fetches the file named by the racePositionsFileName hook.
    Click(page, 1081);
    EXPECT_TRUE(std::filesystem::exists(RacesFolder / "race.txt"));
    ASSERT_FALSE(setUp.empty());
    EXPECT_EQ(setUp.back(), RacesFolder / "race.txt");
    EXPECT_EQ(Text(page, 1798), L"19/12 10:15");
    EXPECT_EQ(shown, 1);

    // Takes the first copy away, so the file found afterwards must come from the second download.
    std::filesystem::remove(RacesFolder / "race.txt");
    Click(page, 1082);
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_EQ(parsed[0], RacesFolder / "race.txt");
    ASSERT_EQ(messages.size(), 1u);
    // The name found in the listing is reported to the user.
    EXPECT_EQ(messages[0], L"race.txt");
    EXPECT_EQ(shown, 2);

    // "../x.txt" listed first: nothing is downloaded or read.
    race.UsernameIds = race.PasswordIds = "evil";
    std::filesystem::remove(RacesFolder / "race.txt");
    // Only the Ids fields were changed, and 1082 logs in with them. The counts for parsing and
    // display must stay where they were.
    Click(page, 1082);
    EXPECT_EQ(parsed.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(RacesFolder / "race.txt"));
    // From RacesFolder, "../x.txt" would land in the data folder itself, so that place is checked
    // too.
    EXPECT_FALSE(std::filesystem::exists(data.path() / "x.txt"));
    EXPECT_EQ(shown, 2);
}

} // namespace
