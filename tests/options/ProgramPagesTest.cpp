// The program pages of the Options category against a program folder of
// their own: the lists from its Data folders, every step, text and choice
// of the windows, touch screen, night, colours, folders, help and shortcut
// pages, each key read back by configparser.
#include "options/ColoursPage.h"
#include "options/DataFolderLists.h"
#include "options/FoldersPage.h"
#include "options/HelpPage.h"
#include "options/NightPage.h"
#include "options/OptionsPage.h"
#include "options/ShortcutsPage.h"
#include "options/TouchScreenPage.h"
#include "options/WindowsPage.h"

#include "DialogDriver.h"
#include "OptionsFixture.h"
#include "core/ColourTheme.h"
#include "platform/ui/BusyCursor.h"
#include "render/LegendPanels.h"
#include "render/Toolbar.h"
#include "render/ToolbarSetup.h"
#include "render/VerticalToolbar.h"
#include "support/ConfigParser.h"
#include "support/ShellCommand.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include <array>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The parent folders are made first. Binary mode keeps "\r\n" as given, and the temporary stream
// closes at the end of its statement, so the file is complete on return.
void WriteText(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Gives each test a small program folder, points the global folders at it and restores them
// afterwards. The shell callbacks only count, so a test can tell whether a control asked for a
// redraw or a new layout of the bars.
class ProgramPages : public OptionsFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so everything this class does
        // happens inside it.
        OptionsFixture::SetUp();
        const fs::path source = fs::path(CORVANE_SOURCE_DIR) / "Data";
        const fs::path data = program.path() / "Data";
        fs::create_directories(data / "Languages");
        for (const char* name : {"English", "French"})
            fs::copy_file(source / "Languages" / (std::string(name) + ".txt"),
                          data / "Languages" / (std::string(name) + ".txt"));
        // The Spanish texts go under a name with a non-ASCII letter, spelled as UTF-8 bytes, so
        // the list and the Language key are tested with one.
        fs::copy_file(source / "Languages" / "Spanish.txt", data / "Languages" / "Espa\xC3\xB1ol.txt");
        // Made in descending order, so a list that gives Set05 first is not just repeating the
        // order of creation.
        for (const char* set : {"Set07", "Set05"})
            fs::create_directories(data / "Icons" / set);
        // A plain file among the set folders, which the list of icon sets has to leave out.
        WriteText(data / "Icons" / "readme.txt", "not a set");
        const std::string theme = "[Theme]\r\nHeadband=Band\r\nTbBckgrd=20 60 110\r\nBtnDesign=255 255 255\r\n"
                                  "BtnBckgrd=40 90 150\r\nText=255 255 255\r\n";
        WriteText(data / "Themes" / "Ocean.ini", theme);
        WriteText(data / "Themes" / "Capitals.INI", theme);
        // "red" is not a triple of numbers: the theme is still listed by its file name, but
        // choosing it must not switch theming on.
        WriteText(data / "Themes" / "Broken.ini", "[Theme]\r\nTbBckgrd=red\r\n");
        WriteText(data / "Themes" / "Band.png", "");
        fs::create_directories(data / "Cursors");
        fs::copy_file(source / "Cursors" / "Corvane - 06.ani", data / "Cursors" / "Corvane - 06.ani");
        fs::copy_file(source / "Cursors" / "Corvane - 02.ani", data / "Cursors" / "Corvane - 02.ani");
        WriteText(data / "Cursors" / "Broken.ani", "RIFF\x04\0\0\0ACON");
        savedProgram = ProgramFolder;
        savedCursors = CursorFolder;
        // The order here has to match the indices in TearDown, or a folder would be restored into
        // the wrong global.
        savedFolders = {GribsFolder, PolarsFolder, RoutesFolder, MarksFolder, DownloadFolder};
        ProgramFolder = program.path();
        CursorFolder = data / "Cursors";
        ASSERT_TRUE(WriteSettings(ConfigIni, true));
        ui::ClearBusyCursor();
        // The time zone page writes the caption of the button at MainBtnDateTime, so the toolbar
        // needs a button at each index up to its count before that page is used.
        MainToolbar.Buttons.clear();
        for (int i = 0; i < MainToolbarCount; ++i)
            MainToolbar.Buttons.emplace_back(i, 0, L"", 0, 0, 32, 32, true, L"");
        OptionsShell.redrawMainWindow = [this] { ++redraws; };
        OptionsShell.relayoutBars = [this] { ++relayouts; };
        // The parent of the pages under test; it is not shown on the screen.
        frame = new wxFrame(nullptr, wxID_ANY, "program pages");
        frame->SetSizer(new wxBoxSizer(wxHORIZONTAL));
    }
    void TearDown() override
    {
        // The pages are children of the frame and are destroyed with it, so no test deletes one.
        frame->Destroy();
        MainToolbar.Buttons.clear();
        ui::ClearBusyCursor();
        // A global that outlives the test: left on, the next test would start with the night
        // display shown and count other redraws.
        MainViewport.NightMode = false;
        ProgramFolder = savedProgram;
        CursorFolder = savedCursors;
        GribsFolder = savedFolders[0];
        PolarsFolder = savedFolders[1];
        RoutesFolder = savedFolders[2];
        MarksFolder = savedFolders[3];
        DownloadFolder = savedFolders[4];
        OptionsFixture::TearDown();
    }
    // The cast is unchecked, so the page passed in must really be an OptionsPage. The shortcuts
    // test keeps its page as a plain wxWindow and does not come through here.
    OptionsPage* Add(wxWindow* page)
    {
        frame->GetSizer()->Add(page);
        return static_cast<OptionsPage*>(page);
    }
    // Parses the file again on each call, so a test sees what was written and not what is held in
    // memory. An unreadable file and a missing key both give "(none)".
    std::string Stored(const char* section, const char* key)
    {
        const auto entries = ReadWithConfigParser(ConfigIni.Path());
        if (!entries || !entries->count({section, key}))
            return "(none)";
        return entries->at({section, key});
    }
    // A row's control, or a control of the page's own.
    static wxWindow* Find(OptionsPage* page, int id)
    {
        // The rows are asked first; the search by id then covers the other children of the page.
        // The result is null if neither has the id.
        wxWindow* w = page->Control(id);
        return w ? w : wxWindow::FindWindowById(id, page);
    }
    // A missing control or one of another kind gives "(no field)", so the comparison fails with a
    // readable text instead of a crash.
    static wxString Text(OptionsPage* page, int id)
    {
        auto* text = dynamic_cast<wxTextCtrl*>(Find(page, id));
        return text ? text->GetValue() : wxString("(no field)");
    }
    // Builds the event a real click would send and hands it to the control's handlers. A failed
    // assertion here leaves only this helper; the calling test goes on.
    static void Click(wxWindow* control)
    {
        ASSERT_NE(control, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, control->GetId());
        click.SetEventObject(control);
        control->GetEventHandler()->ProcessEvent(click);
    }
    // SetSelection sends no event in wxWidgets, so the change event is built by hand with the new
    // index in it. The item is matched case-sensitively, and a missing one ends the helper before
    // any event is sent.
    static void Choose(wxWindow* control, const wxString& item)
    {
        auto* list = static_cast<wxChoice*>(control);
        ASSERT_NE(list->FindString(item, true), wxNOT_FOUND) << item;
        list->SetSelection(list->FindString(item, true));
        wxCommandEvent change(wxEVT_CHOICE, list->GetId());
        change.SetEventObject(list);
        change.SetInt(list->GetSelection());
        list->GetEventHandler()->ProcessEvent(change);
    }
    // SetValue is silent too, so the event follows by hand. It is sent even if the box already had
    // that state, so the handler runs on each call.
    static void Tick(wxWindow* control, bool on)
    {
        auto* box = static_cast<wxCheckBox*>(control);
        box->SetValue(on);
        wxCommandEvent change(wxEVT_CHECKBOX, box->GetId());
        change.SetEventObject(box);
        change.SetInt(on);
        box->GetEventHandler()->ProcessEvent(change);
    }
    static std::vector<std::wstring> Items(wxWindow* control)
    {
        std::vector<std::wstring> items;
        for (const wxString& s : static_cast<wxChoice*>(control)->GetStrings())
            items.push_back(s.ToStdWstring());
        return items;
    }

    // As a member, the folder is made before SetUp runs and removed after TearDown, so it exists
    // as long as the globals point into it.
    TempFolder program{"program"};
    fs::path savedProgram, savedCursors;
    std::array<fs::path, 5> savedFolders;
    wxFrame* frame = nullptr;
    // GoogleTest builds a new fixture object for each test, so the counts start from zero.
    int redraws = 0, relayouts = 0;
};

TEST_F(ProgramPages, TheListsComeFromTheDataFolders)
{
    const fs::path folder = program.path();
    // The names come sorted and without their extension; French was copied before the Spanish file
    // and still stands after it.
    EXPECT_EQ(LanguageNames(folder), (std::vector<std::wstring>{L"English", L"Espa\u00F1ol", L"French"}));
    EXPECT_EQ(IconSetNames(folder), (std::vector<std::wstring>{L"Set05", L"Set07"}));
    // "Capitals.INI" is not offered: the extension test is case-sensitive.
    const std::vector<std::wstring> themes = ThemeListItems(folder);
    // The program's own theme holds item 0, ahead of the sorted files, so a file's item number is
    // one more than its place among the files.
    EXPECT_EQ(themes, (std::vector<std::wstring>{L"Corvane", L"Broken", L"Ocean"}));
    // The list goes by file name only, so a cursor that cannot be read is offered as well.
    EXPECT_EQ(CursorNames(CursorFolder), (std::vector<std::wstring>{L"Broken", L"Corvane - 02", L"Corvane - 06"}));
    EXPECT_TRUE(LanguageNames(folder / "missing").empty());

    // Without the theme flag, item 0 is selected whatever the name says. With it, the name is
    // looked up, and a name not in the list or an empty one selects nothing.
    struct Case {
        bool theme;
        const wchar_t* name;
        int item;
    };
    const Case cases[] = {
        {false, L"Ocean", 0}, {true, L"Broken", 1}, {true, L"Ocean", 2}, {true, L"Capitals", -1}, {true, L"", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThemeListSelection(themes, c.theme, c.name), c.item) << c.name;
}

TEST_F(ProgramPages, TimeZoneVersionAndDocumentTexts)
{
    // Set here so that the expected texts do not depend on the hour suffix of the loaded language.
    UnitSuffix3 = L" h";
    EXPECT_EQ(TimeZoneText(0), L"+ 0 h");
    EXPECT_EQ(TimeZoneText(12), L"+ 12 h");
    EXPECT_EQ(TimeZoneText(-5), L"- 5 h");

    struct Version {
        int build;
        const wchar_t* beta;
        const wchar_t* text;
    };
    // The build number is padded to at least three digits and not cut: 7 becomes 007, while 1234
    // stays whole.
    const Version versions[] = {
        {7, L"", L"Version 5.3.007"},
        {42, L"", L"Version 5.3.042"},
        {123, L"", L"Version 5.3.123"},
        {1234, L"2", L"Version 5.3.1234 Beta 2"},
        {0, L"", L"Version 5.3.000"},
    };
    for (const Version& v : versions)
        EXPECT_EQ(VersionText(L"5.3", v.build, v.beta), v.text);
    // A Config.ini without the version keys.
    EXPECT_EQ(VersionText(L"", 0, L""), L"Version");
    EXPECT_EQ(VersionText(L"", 0, L"2"), L"Version Beta 2");

    const fs::path p = "/opt/corvane";
    // Only the exact name "French" leads to the French manual; another case or a trailing space
    // falls back to the English one.
    for (const char* language : {"English", "Dutch", "Spanish", "french", "French "})
        EXPECT_EQ(HelpDocumentPath(HelpDocument::Manual, p, language), p / "Manual.pdf") << language;
    EXPECT_EQ(HelpDocumentPath(HelpDocument::Manual, p, "French"), p / "Manuel.pdf");
    // Only the manual has a French file name; the version history keeps its own in French too.
    EXPECT_EQ(HelpDocumentPath(HelpDocument::VersionHistory, p, "French"), p / "Version history.pdf");
    EXPECT_EQ(HelpDocumentPath(HelpDocument::Licenses, p, "English"), p / "Licenses.pdf");
}

// The French manual as written by the documents script and read back by
// poppler: its accented words come out whole.
TEST_F(ProgramPages, TheFrenchManualKeepsItsAccents)
{
    if (!ToolExists("pdftotext"))
        GTEST_SKIP() << "poppler-utils is not installed";
    TempFolder folder{"documents"};
    // Starts as a failure, so a run that never sets it is not taken for a success.
    int status = 1;
    CommandOutput("/usr/bin/python3 '" + std::string(CORVANE_SOURCE_DIR) + "/scripts/docs/make_documents.py' '" +
                      folder.path().string() + "'",
                  &status);
    ASSERT_EQ(status, 0);
    // The final "-" sends the text to standard output, and the UTF-8 option makes its bytes
    // comparable with the words below.
    const std::string text = CommandOutput("pdftotext -enc UTF-8 '" + (folder.path() / "Manuel.pdf").string() + "' -");
    for (const char* word : {"fenêtre", "météo", "marées", "répétiteurs", "à gauche", "aussitôt", "règle"})
        EXPECT_NE(text.find(word), std::string::npos) << word << " in\n" << text;
}

TEST_F(ProgramPages, TheWindowsPageStepsStopAtTheirEndsAndWriteEachKey)
{
    // Set before the page is made, since the page fills its fields from these values as it is
    // built.
    Settings.Toolbars.Opacity = 255;
    MainViewport.SizeButtons = 47;
    MainViewport.ZoomFactor = 1.3;
    OptionsPage* page = Add(MakeWindowsPage(frame));
    EXPECT_EQ(Text(page, 1780), "255");
    EXPECT_EQ(Text(page, 1888), "1.30");

    // The up arrow at 255 leaves 255 and still writes and redraws.
    page->Spin(2756, -1);
    EXPECT_EQ(Settings.Toolbars.Opacity, 255);
    EXPECT_EQ(Stored("Toolbars", "Opacity"), "255");
    EXPECT_EQ(redraws, 1);
    // Changed behind the page's back: the next click steps from the setting, not from the 255
    // still in the field. The first click gives 0 and the second stays there.
    Settings.Toolbars.Opacity = 1;
    page->Spin(2756, 1);
    page->Spin(2756, 1);
    EXPECT_EQ(Settings.Toolbars.Opacity, 0);
    EXPECT_EQ(Stored("Toolbars", "Opacity"), "0");

    // The button size relays the bars out on every step, and stops at 48 and 20.
    page->Spin(2797, -1);
    page->Spin(2797, -1);
    // The first click goes from 47 to 48 and the second changes nothing, yet both count as a new
    // layout.
    EXPECT_EQ(MainViewport.SizeButtons, 48);
    EXPECT_EQ(relayouts, 2);
    EXPECT_EQ(Stored("Toolbars", "SizeButtons"), "48");
    for (int i = 0; i < 40; ++i)
        page->Spin(2797, 1);
    EXPECT_EQ(MainViewport.SizeButtons, 20);
    EXPECT_EQ(Text(page, 1826), "20");

    // 1.3 and three up clicks: 1.45; the ends 1.10 and 2.00. No redraw.
    const int before = redraws;
    // Each click adds 0.05, so three give 1.30 + 0.15 = 1.45.
    for (int i = 0; i < 3; ++i)
        page->Spin(2826, -1);
    EXPECT_DOUBLE_EQ(MainViewport.ZoomFactor, 1.45);
    EXPECT_EQ(Text(page, 1888), "1.45");
    EXPECT_EQ(Stored("Map", "ZoomFactor"), "1.45");
    // From 1.45 to 2.00 is 11 clicks and from there down to 1.10 is 18, so 30 runs past the end
    // both times.
    for (int i = 0; i < 30; ++i)
        page->Spin(2826, -1);
    EXPECT_EQ(Text(page, 1888), "2.00");
    for (int i = 0; i < 30; ++i)
        page->Spin(2826, 1);
    EXPECT_EQ(Text(page, 1888), "1.10");
    EXPECT_EQ(redraws, before);
}

TEST_F(ProgramPages, TheWindowsPageChoicesAndBoxes)
{
    int iconLoads = 0;
    OptionsShell.loadParameterToolbarIcons = [&] { ++iconLoads; };
    // The flag and the name together select Ocean, item 2; with the flag off, item 0 would be
    // selected.
    MainViewport.Theme = true;
    MainViewport.ThemeName = L"Ocean";
    // The setting for the outer border is on while the window has a title bar, so the box must
    // appear clear in spite of the stored value.
    MainViewport.Borderless = false;
    MainViewport.OuterBorder = true;
    Settings.Toolbars.MainIcons = L"Set05";
    OptionsPage* page = Add(MakeWindowsPage(frame));

    EXPECT_EQ(Items(page->Control(1514)), (std::vector<std::wstring>{L"English", L"Espa\u00F1ol", L"French"}));
    EXPECT_EQ(static_cast<wxChoice*>(page->Control(1514))->GetStringSelection(), "English");
    EXPECT_EQ(Items(page->Control(1526)), (std::vector<std::wstring>{L"Corvane", L"Broken", L"Ocean"}));
    EXPECT_EQ(static_cast<wxChoice*>(page->Control(1526))->GetSelection(), 2);
    EXPECT_EQ(static_cast<wxChoice*>(page->Control(1512))->GetStringSelection(), "Set05");
    // With a title bar the outer border is disabled and left clear.
    EXPECT_FALSE(page->Control(1248)->IsEnabled());
    EXPECT_FALSE(static_cast<wxCheckBox*>(page->Control(1248))->GetValue());
    EXPECT_EQ(wxWindow::FindWindowById(1005, page)->GetLabel(), wxString(LanguageTable.Wide(538)));

    // Themes: a usable file, one whose colours are not, and the program's own.
    Choose(page->Control(1526), "Broken");
    // The chosen name is kept although its colours cannot be used; the Theme flag alone tells that
    // they are not in force.
    EXPECT_FALSE(MainViewport.Theme);
    EXPECT_EQ(Stored("Windows", "Theme"), "0");
    EXPECT_EQ(Stored("Windows", "ThemeName"), "Broken");
    Choose(page->Control(1526), "Ocean");
    EXPECT_TRUE(MainViewport.Theme);
    // Red sits in the lowest byte: the file's "20 60 110" becomes 20 + 15360 + 7208960 = 7224340.
    EXPECT_EQ(MainViewport.TbBckgrd, 20 + 60 * 256 + 110 * 65536);
    EXPECT_EQ(Stored("Windows", "Theme"), "1");
    EXPECT_EQ(Stored("Windows", "ThemeName"), "Ocean");
    Choose(page->Control(1526), "Corvane");
    EXPECT_FALSE(MainViewport.Theme);
    EXPECT_EQ(Stored("Windows", "ThemeName"), "Corvane");
    // Each of the three theme choices loads the icons again, the one with unusable colours
    // included.
    EXPECT_EQ(iconLoads, 3);

    // The icon set: its folder, its key, the icons without a redraw.
    const int before = redraws;
    Choose(page->Control(1512), "Set07");
    EXPECT_EQ(IconFolder, program.path() / "Data" / "Icons" / "Set07");
    EXPECT_EQ(Stored("Toolbars", "MainIcons"), "Set07");
    EXPECT_EQ(iconLoads, 4);
    EXPECT_EQ(redraws, before);

    // Check boxes and radio buttons write their keys.
    MainToolbar.Shown = false;
    Tick(page->Control(1297), false);  // unchecked: written, nothing hidden or shown
    EXPECT_EQ(Stored("Toolbars", "AlwaysVisible"), "0");
    EXPECT_FALSE(MainToolbar.Shown);
    // Only ticking the box acts on the bar at once: it shows the hidden toolbar.
    Tick(page->Control(1297), true);
    EXPECT_TRUE(MainToolbar.Shown);
    Tick(page->Control(1290), false);
    // One box switches the tooltips of both toolbars.
    EXPECT_FALSE(MainToolbar.TooltipsOn);
    EXPECT_FALSE(RoutingToolbar.TooltipsOn);
    EXPECT_EQ(Stored("Toolbars", "ShowTooltips"), "0");
    struct Box {
        int id;
        const char* section;
        const char* key;
    };
    // Each box is ticked and then cleared, so both values are seen in the file whatever the
    // default was.
    for (const Box& b : {Box{1318, "Windows", "WindowsCentered"}, Box{1295, "Toolbars", "Sounds"},
                         Box{1242, "Windows", "ShowMemory"}, Box{1232, "Map", "ShowScale"},
                         Box{1319, "Map", "ZoomSmooth"}}) {
        Tick(page->Control(b.id), true);
        EXPECT_EQ(Stored(b.section, b.key), "1") << b.key;
        Tick(page->Control(b.id), false);
        EXPECT_EQ(Stored(b.section, b.key), "0") << b.key;
    }
    // Setting a radio button from code sends no event, so the row's change handler is called
    // directly.
    static_cast<wxRadioButton*>(page->Control(2504))->SetValue(true);
    page->Changed(*page->Row(2504));
    EXPECT_EQ(Stored("Map", "FormatLatLon"), "2");
    // The five swatches: the colour settings and their keys.
    int next = 0x0A0B0C;
    // Each pick returns a new colour, so a key cannot match by holding the colour of the swatch
    // before it.
    OptionsShell.pickColor = [&](int& colour) {
        colour = ++next;
        return true;
    };
    for (const Box& b : {Box{1437, "Toolbars", "Background"}, Box{1438, "Toolbars", "Button"},
                         Box{1444, "Toolbars", "ColorTooltipBckgrd"}, Box{1445, "Toolbars", "ColorTooltipText"},
                         Box{1427, "Toolbars", "ColorPanels"}}) {
        Click(page->Control(b.id));
        // Colours are stored as decimal numbers.
        EXPECT_EQ(Stored(b.section, b.key), std::to_string(next)) << b.key;
    }
    static_cast<wxRadioButton*>(page->Control(2523))->SetValue(true);
    page->Changed(*page->Row(2523));
    EXPECT_EQ(Stored("Map", "TypeOfScale"), "1");
}

// In French every button of the page reads French, the layout reset too.
TEST_F(ProgramPages, TheWindowsPageButtonsFollowTheLanguage)
{
    // The language table is shared and the page takes its labels from it while it is built, so
    // French has to be loaded first.
    ASSERT_TRUE(LoadLanguage(CORVANE_SOURCE_DIR, "French"));
    OptionsPage* page = Add(MakeWindowsPage(frame));
    EXPECT_EQ(wxWindow::FindWindowById(1086, page)->GetLabel(), wxString::FromUTF8("R\xC3\xA9initialiser"));
    // The table outlives the test, so English is put back for the tests that follow.
    EXPECT_TRUE(LoadLanguage(CORVANE_SOURCE_DIR, "English"));
}

TEST_F(ProgramPages, TheFrameButtonWritesTheInvertedFlagOnlyOnYes)
{
    // Without a title bar the outer border can be chosen: its box is enabled and shows the
    // setting, and the frame button reads entry 542 instead of 538.
    MainViewport.Borderless = true;
    MainViewport.OuterBorder = true;
    OptionsPage* page = Add(MakeWindowsPage(frame));
    EXPECT_TRUE(page->Control(1248)->IsEnabled());
    EXPECT_TRUE(static_cast<wxCheckBox*>(page->Control(1248))->GetValue());
    EXPECT_EQ(wxWindow::FindWindowById(1005, page)->GetLabel(), wxString(LanguageTable.Wide(542)));

    std::wstring asked;
    // The message callback returns 7 for No, then 6 for Yes; the handler must compare with these
    // values.
    int answer = 7;
    OptionsShell.showMessage = [&](const std::wstring&, const std::wstring& text, int kind) {
        asked = text;
        EXPECT_EQ(kind, 2);
        return answer;
    };
    Click(wxWindow::FindWindowById(1005, page));
    EXPECT_EQ(asked, LanguageTable.Wide(540));
    EXPECT_EQ(Stored("Windows", "Borderless"), "(none)");  // No writes nothing
    answer = 6;
    // With this flag on, LiveMode is expected to be on after Yes. The flag is global, so it is
    // cleared again at the end.
    OptionsSavedLiveMode = true;
    Click(wxWindow::FindWindowById(1005, page));
    EXPECT_EQ(Stored("Windows", "Borderless"), "0");
    EXPECT_TRUE(MainViewport.Borderless);  // the frame changes at the next start
    EXPECT_TRUE(LiveMode);
    OptionsSavedLiveMode = false;
}

TEST_F(ProgramPages, ALanguageIsKeptInUtf8AndAVanishedOneChangesNothing)
{
    // Counts how often the rest of the program is told of a new language; neither the same
    // language nor a failed load may raise it.
    int applied = 0;
    OptionsShell.applyLanguageChange = [&] { ++applied; };
    // The language in use: nothing.
    EXPECT_TRUE(ChooseLanguage(L"English"));
    EXPECT_EQ(applied, 0);
    EXPECT_EQ(Stored("Windows", "Language"), "English");

    // A file gone since the list was filled: the name, the texts and the key stay.
    const std::wstring before = LanguageTable.Wide(60);
    fs::remove(program.path() / "Data" / "Languages" / "French.txt");
    // The file has to load before anything else changes. Storing the name first would leave a key
    // for a language that cannot be read at the next start.
    EXPECT_FALSE(ChooseLanguage(L"French"));
    EXPECT_EQ(LanguageName, "English");
    EXPECT_EQ(LanguageTable.Wide(60), before);
    EXPECT_EQ(Stored("Windows", "Language"), "English");
    EXPECT_EQ(applied, 0);

    // A name beyond ASCII keeps every byte.
    EXPECT_TRUE(ChooseLanguage(L"Espa\u00F1ol"));
    EXPECT_EQ(LanguageName, "Espa\xC3\xB1ol");
    EXPECT_EQ(Stored("Windows", "Language"), "Espa\xC3\xB1ol");
    EXPECT_EQ(applied, 1);
    // The name held in memory still leads to its file, so the UTF-8 bytes survived the way through
    // the wide string of the list.
    EXPECT_TRUE(LoadLanguage(program.path(), LanguageName));
}

TEST_F(ProgramPages, ALanguageChangeReopensTheDialogInItOnTheSamePage)
{
    InstallOptionsDialog();
    int applied = 0;
    OptionsShell.applyLanguageChange = [&] {
        // Runs after the first dialog has gone and before the second is made, so a language change
        // may not count on an open options window here.
        EXPECT_EQ(OptionsWindow, nullptr);  // between the two dialogs
        EXPECT_TRUE(ReopenOptions);
        ++applied;
    };
    DialogDriver driver;
    std::wstring frenchGroup;
    // One function for each dialog that appears. The first does not close its dialog itself:
    // choosing French does that, and the second function runs in the reopened one.
    driver.Run({[&](OptionsDialog& d) {
                    wxWindow* page = d.PageByTemplate(728);
                    ASSERT_NE(page, nullptr);
                    EXPECT_EQ(static_cast<OptionsPage*>(page)->Control(3126)->GetLabel(), "Language");
                    Choose(static_cast<OptionsPage*>(page)->Control(1514), "French");
                },
                [&](OptionsDialog& d) {
                    EXPECT_EQ(d.Tabs(5)->GetSelection(), 0);
                    EXPECT_EQ(d.Tabs(5)->GetPageText(0).ToStdWstring(), LanguageTable.Wide(122));
                    auto* page = static_cast<OptionsPage*>(d.PageByTemplate(728));
                    // Copied out here because the dialog and its controls are gone once the driver
                    // returns.
                    frenchGroup = page->Control(3126)->GetLabel().ToStdWstring();
                    EXPECT_EQ(static_cast<wxChoice*>(page->Control(1514))->GetStringSelection(), "French");
                    d.CloseDialog();
                }},
               5, 0);
    EXPECT_EQ(driver.shown, 2);
    EXPECT_EQ(applied, 1);
    // The request has to be cleared, or closing the second dialog would bring up a third.
    EXPECT_FALSE(ReopenOptions);
    EXPECT_EQ(LanguageName, "French");
    EXPECT_EQ(Stored("Windows", "Language"), "French");
    EXPECT_EQ(frenchGroup, LanguageTable.Wide(60));
    EXPECT_NE(frenchGroup, L"Language");
    EXPECT_TRUE(LoadLanguage(CORVANE_SOURCE_DIR, "English"));
}

TEST_F(ProgramPages, TheTouchScreenPage)
{
    OptionsPage* page = Add(MakeTouchScreenPage(frame));
    EXPECT_EQ(Text(page, 1827), "32");
    // At most 16 of the 20 clicks can raise 32 to 48; the layout is still renewed on all 20.
    for (int i = 0; i < 20; ++i)
        page->Spin(2798, -1);
    EXPECT_EQ(MainViewport.TouchScreen.SizeButtons, 48);
    EXPECT_EQ(Stored("TouchScreen", "SizeButtons"), "48");
    EXPECT_EQ(relayouts, 20);
    EXPECT_EQ(MainViewport.SizeButtons, 32);  // the size in force is not the touch size
    for (int i = 0; i < 40; ++i)
        page->Spin(2798, 1);
    EXPECT_EQ(Text(page, 1827), "20");
    Tick(page->Control(1273), true);
    EXPECT_EQ(Stored("TouchScreen", "SwitchVisible"), "1");
    EXPECT_TRUE(MainViewport.TouchScreen.SwitchVisible);
}

TEST_F(ProgramPages, TheTimeZoneStepsTheCaptionTheOffsetAndTheDisplay)
{
    std::vector<int> refreshes;
    // Keeps the kind of each refresh in order, so both a wrong kind and a second call would show.
    OptionsShell.refreshDisplay = [&](int kind) { refreshes.push_back(kind); };
    UnitSuffix3 = L" h";
    Settings.Windows.TimeZoneDifference = -4;
    OptionsPage* page = Add(MakeNightPage(frame));
    EXPECT_EQ(Text(page, 1753), "- 4 h");
    // One click has to update the field, the toolbar caption, the offset in use, the stored key
    // and the display together; the next lines check each.
    page->Spin(2747, 1);
    EXPECT_EQ(Text(page, 1753), "- 5 h");
    EXPECT_EQ(MainToolbar.Buttons[MainBtnDateTime].Caption, L"UTC - 5 h");
    // The offset is held in days: 5 hours behind UTC is -5/24, about -0.208.
    EXPECT_DOUBLE_EQ(TimeZoneOffset, -5.0 / 24.0);
    EXPECT_EQ(Stored("Windows", "TimeZoneDifference"), "-5");
    EXPECT_EQ(refreshes, std::vector<int>{2});
    // From -5 to -12 is 7 clicks and from -12 to 12 is 24, so 30 goes past the end in either
    // direction.
    for (int i = 0; i < 30; ++i)
        page->Spin(2747, 1);
    EXPECT_EQ(Settings.Windows.TimeZoneDifference, -12);
    for (int i = 0; i < 30; ++i)
        page->Spin(2747, -1);
    EXPECT_EQ(Settings.Windows.TimeZoneDifference, 12);
    EXPECT_EQ(Text(page, 1753), "+ 12 h");

    // A long hour word: the whole caption, not 19 characters of it.
    UnitSuffix3 = L" heures (temps local)";
    page->Spin(2747, 1);
    EXPECT_EQ(MainToolbar.Buttons[MainBtnDateTime].Caption, L"UTC + 11 heures (temps local)");
}

TEST_F(ProgramPages, TheNightColourAndOpacityRedrawOnlyWhileTheNightIsShown)
{
    int picked = 0x102030;
    OptionsShell.pickColor = [&](int& colour) {
        colour = picked;
        return true;
    };
    OptionsPage* page = Add(MakeNightPage(frame));
    EXPECT_FALSE(static_cast<wxCheckBox*>(page->Control(1244))->GetValue());

    // With the night display off, the colour and the opacity are stored at once but nothing is
    // redrawn.
    Click(page->Control(1426));
    // A slider set from code sends no event, so its row is told of the change by hand. Position 45
    // is stored as 0.45.
    static_cast<wxSlider*>(page->Control(2604))->SetValue(45);
    page->Changed(*page->Row(2604));
    EXPECT_EQ(redraws, 0);
    EXPECT_EQ(Stored("Windows", "ColorNight"), std::to_string(0x102030));
    EXPECT_EQ(Stored("Windows", "OpacityNight"), "0.45");

    Tick(page->Control(1244), true);
    EXPECT_TRUE(MainViewport.NightMode);
    EXPECT_EQ(redraws, 1);
    picked = 0x000080;
    Click(page->Control(1426));
    static_cast<wxSlider*>(page->Control(2604))->SetValue(70);
    page->Changed(*page->Row(2604));
    // One redraw came from the switch, and the colour and the slider add one each.
    EXPECT_EQ(redraws, 3);
    EXPECT_EQ(Settings.Windows.ColorNight, 0x80);
    EXPECT_EQ(Stored("Windows", "OpacityNight"), "0.7");
    // The switch itself is never stored.
    const auto entries = ReadWithConfigParser(ConfigIni.Path());
    // The parsed result may be empty, and the loop below dereferences it.
    ASSERT_TRUE(entries);
    for (const auto& [key, value] : *entries)
        EXPECT_EQ(key.second.find("NightDisplay"), std::string::npos);

    // The time-bar colours go through the colour settings.
    picked = 0x00AB00;
    Click(page->Control(1442));
    EXPECT_EQ(Stored("Toolbars", "ColorTooltime3"), std::to_string(0x00AB00));
}

TEST_F(ProgramPages, TheBusyCursorIsLoadedFromItsFileOrLeftToTheSystem)
{
    OptionsPage* page = Add(MakeNightPage(frame));
    EXPECT_EQ(Items(page->Control(1502)), (std::vector<std::wstring>{L"Broken", L"Corvane - 02", L"Corvane - 06"}));
    EXPECT_EQ(static_cast<wxChoice*>(page->Control(1502))->GetStringSelection(), "Corvane - 06");

    // A readable file replaces the cursor, and its name is stored without the extension.
    Choose(page->Control(1502), "Corvane - 02");
    EXPECT_TRUE(ui::HasBusyCursor());
    EXPECT_EQ(Stored("Windows", "BusyCursor"), "Corvane - 02");
    // A file that does not read as a cursor: the one loaded stays, the name too.
    Choose(page->Control(1502), "Broken");
    EXPECT_TRUE(ui::HasBusyCursor());
    EXPECT_EQ(Stored("Windows", "BusyCursor"), "Corvane - 02");
    // A file removed after the list was filled: the system's wait cursor.
    fs::remove(CursorFolder / "Corvane - 06.ani");
    Choose(page->Control(1502), "Corvane - 06");
    EXPECT_FALSE(ui::HasBusyCursor());
    // The key is written only when a cursor has loaded, so it still names "Corvane - 02" although
    // the system's cursor is now in use.
    EXPECT_EQ(Stored("Windows", "BusyCursor"), "Corvane - 02");

    // Every shipped cursor reads.
    for (const std::wstring& name : CursorNames(fs::path(CORVANE_SOURCE_DIR) / "Data" / "Cursors"))
        EXPECT_TRUE(ui::LoadBusyCursor(fs::path(CORVANE_SOURCE_DIR) / "Data" / "Cursors" / (name + L".ani")))
            << name;
}

TEST_F(ProgramPages, EveryColourOfTheColoursPageIsWrittenAtOnce)
{
    // Pairs each swatch with its key, so two swatches wired to each other's setting would fail.
    struct Swatch {
        int id;
        const char* section;
        const char* key;
    };
    const Swatch swatches[] = {
        {1415, "Gshhs", "ColorCoast"},      {1423, "Gshhs", "ColorLand"},        {1432, "Gshhs", "ColorSea"},
        {1424, "Map", "ColorMapGrid"},      {1414, "Gshhs", "ColorCities"},      {1409, "Barriers", "Color"},
        {1417, "Map", "ColorDistance"},     {1446, "Tss", "Color"},              {1429, "Route", "Color"},
        {1425, "Marks", "Color"},           {1420, "Winds", "ColorGrid"},        {1449, "Winds", "ColorZones"},
        {1421, "Winds", "ColorIsobars"},    {1447, "Currents", "ColorZones"},    {1436, "Currents", "ColorTides"},
        {1448, "Waves", "ColorZones"},      {1430, "Routing", "ColorRouting"},   {1431, "Routing", "ColorSailing"},
        {1419, "Routing", "ColorEngine"},   {1422, "Routing", "ColorIsochrone"}, {1433, "Routing", "ColorSegment"},
        {1418, "Routing", "ColorEllipse"},
    };
    int next = 0x010203;
    bool confirm = true;
    // The colour is overwritten even when the picker reports a cancel, so the page may take the
    // value only on a true result.
    OptionsShell.pickColor = [&](int& colour) {
        colour = next;
        return confirm;
    };
    OptionsPage* page = Add(MakeColoursPage(frame));
    int count = 0;
    for (const Swatch& s : swatches) {
        ASSERT_NE(page->Control(s.id), nullptr) << s.id;
        // Each swatch gets a colour of its own, the first 0x010304, so a key still holding an
        // earlier colour is noticed.
        next += 0x000101;
        Click(page->Control(s.id));
        EXPECT_EQ(Stored(s.section, s.key), std::to_string(next)) << s.section << " " << s.key;
        ++count;
    }
    EXPECT_EQ(count, 22);
    // One redraw for each pick; the cancelled one below must not add another.
    EXPECT_EQ(redraws, 22);
    // A cancelled picker changes nothing.
    confirm = false;
    const std::string coast = Stored("Gshhs", "ColorCoast");
    Click(page->Control(1415));
    EXPECT_EQ(Stored("Gshhs", "ColorCoast"), coast);
    EXPECT_EQ(redraws, 22);
}

TEST_F(ProgramPages, AChosenFolderIsWrittenAndReloadedAResetOneOnlyHeld)
{
    int gribReloads = 0, polarLoads = 0;
    OptionsShell.reloadGribLibraries = [&] { ++gribReloads; };
    OptionsShell.loadDefaultPolar = [&] { ++polarLoads; };
    const fs::path chosen = data.path() / "Weather";
    fs::create_directories(chosen);
    fs::path answer = chosen;
    // Stands in for the folder browser: an empty answer counts as a cancel.
    OptionsShell.browseForFolder = [&](fs::path& folder) {
        folder = answer;
        return !answer.empty();
    };
    // The folder edits are filled when the page is made, so these globals are set first.
    GribsFolder = data.path() / "Gribs";
    MarksFolder = data.path() / "Marks";
    MarksXmlFile = data.path() / "Config" / "Marks.xml";
    MarksGpxFile = data.path() / "Config" / "Marks.gpx";
    OptionsPage* page = Add(MakeFoldersPage(frame));
    EXPECT_EQ(Text(page, 3096).ToStdWstring(), PathToWide(GribsFolder));

    // Held, shown and written with the trailing separator.
    const fs::path held = chosen / "";
    // Joining an empty name to a path, as for the folder expected here, adds only the trailing
    // separator.
    Click(Find(page, 1033));
    EXPECT_EQ(PathToText(GribsFolder), PathToText(chosen) + "/");
    EXPECT_EQ(Text(page, 3096).ToStdWstring(), PathToWide(held));
    EXPECT_EQ(Stored("Folders", "Gribs"), PathToText(held));
    EXPECT_EQ(gribReloads, 1);
    Click(Find(page, 1036));
    EXPECT_EQ(Stored("Folders", "Polars"), PathToText(held));
    EXPECT_EQ(polarLoads, 1);
    Click(Find(page, 1034));
    EXPECT_EQ(MarksFolder, held);
    Click(Find(page, 1026));
    EXPECT_EQ(Stored("Folders", "Download"), PathToText(held));
    // The other three folders leave the GRIB libraries alone; only the Gribs button reloads them.
    EXPECT_EQ(gribReloads, 1);

    // Reset: memory and the edit only; the key and the libraries stay.
    Click(Find(page, 1084));
    // The reset returns to the Gribs folder under the data folder, again with the trailing
    // separator.
    EXPECT_EQ(PathToText(GribsFolder), PathToText(data.path() / "Gribs") + "/");
    EXPECT_EQ(Text(page, 3096).ToStdWstring(), PathToWide(data.path() / "Gribs") + L"/");
    EXPECT_EQ(Stored("Folders", "Gribs"), PathToText(held));
    EXPECT_EQ(gribReloads, 1);
    EXPECT_EQ(Find(page, 1086), nullptr);  // the download folder has no reset

    // A cancelled browser changes nothing.
    answer.clear();
    Click(Find(page, 1037));
    // The key was not in the file before, so a cancel must not even write the old folder.
    EXPECT_EQ(Stored("Folders", "Routes"), "(none)");
}

TEST_F(ProgramPages, TheHelpButtonsOpenTheirDocuments)
{
    std::vector<std::wstring> opened;
    // Records the paths instead of opening a viewer.
    OptionsShell.openDocument = [&](const std::wstring& path) { opened.push_back(path); };
    // The version and memory figures are put into the labels as the page is built, so they are set
    // before it.
    ProgramVersion = L"5.3";
    ProgramBuild = 7;
    ProgramBeta = L"";
    ProcessMemoryMB = 120;
    AvailablePhysicalMB = 3000;
    OptionsPage* page = Add(MakeHelpPage(frame));
    EXPECT_EQ(Find(page, 3317)->GetLabel(), "Version 5.3.007");
    const wxString memory = Find(page, 3000)->GetLabel();
    EXPECT_NE(memory.Find(" : \t120 MB\n\n"), wxNOT_FOUND) << memory;
    EXPECT_TRUE(memory.EndsWith(" : \t3000 MB")) << memory;

    for (int id : {1072, 1070, 1071})
        Click(Find(page, id));
    // Changed after the page was built: the document is chosen at the click, so the same button
    // now opens the French manual.
    LanguageName = "French";
    Click(Find(page, 1072));
    const fs::path p = program.path();
    EXPECT_EQ(opened, (std::vector<std::wstring>{PathToWide(p / "Manual.pdf"), PathToWide(p / "Version history.pdf"),
                                                 PathToWide(p / "Licenses.pdf"), PathToWide(p / "Manuel.pdf")}));
}

TEST_F(ProgramPages, TheShortcutRowsStayInTheirOrder)
{
    const std::vector<ShortcutRow> rows = ShortcutRows();
    // The rows are read by fixed index below, so a wrong count has to end the test here.
    ASSERT_EQ(rows.size(), 44u);
    EXPECT_EQ(rows[0].key, LanguageTable.Wide(260));
    EXPECT_EQ(rows[0].action, LanguageTable.Wide(271));
    EXPECT_EQ(rows[1].key, L"F1");
    // Rows 10 to 13 share one language entry and differ only in the number appended, 1 to 4.
    EXPECT_EQ(rows[10].action, LanguageTable.Wide(572) + L" 1");
    EXPECT_EQ(rows[13].action, LanguageTable.Wide(572) + L" 4");
    EXPECT_EQ(rows[39].key, L"\u00B2");
    EXPECT_EQ(rows[43].key, L"T");
    EXPECT_EQ(rows[43].action, L"Trace");
    EXPECT_EQ(ShortcutColumnWidth(0, 1.5f), 135);
    EXPECT_EQ(ShortcutColumnWidth(1, 1.5f), 315);
    // The scaled width is truncated: 210 * 1.25 is 262.5 and gives 262.
    EXPECT_EQ(ShortcutColumnWidth(1, 1.25f), 262);

    // The columns get their widths while the page is made, so the scale has to be set before that.
    DpiScale = {1.5f, 1.5f};
    wxWindow* page = MakeShortcutsPage(frame);
    auto* list = static_cast<wxListCtrl*>(wxWindow::FindWindowById(2208, page));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 44);
    EXPECT_EQ(list->GetColumnWidth(0), 135);
    EXPECT_EQ(list->GetColumnWidth(1), 315);
    for (int i = 0; i < 44; ++i) {
        EXPECT_EQ(list->GetItemText(i, 0).ToStdWstring(), rows[std::size_t(i)].key) << i;
        EXPECT_EQ(list->GetItemText(i, 1).ToStdWstring(), rows[std::size_t(i)].action) << i;
    }
}

} // namespace
