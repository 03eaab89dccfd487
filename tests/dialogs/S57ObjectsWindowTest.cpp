// The S57 Objects window: the formatted text of the object query in its
// rich text control, and its place and size from the settings and back.
#include "core/Configuration.h"
#include "core/Settings.h"
#include "dialogs/S57ObjectsDialog.h"
#include "support/ConfigParser.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

#include <wx/app.h>
#include <wx/textctrl.h>

namespace {

// The four properties checked for a character, both as expected in a case and as read from the
// control.
struct Style {
    bool bold, italic;
    int points;
    wxColour colour;
};

Style StyleAt(wxTextCtrl& text, long position)
{
    wxTextAttr attr;
    // The gtest ASSERT macros only work in functions returning void, so a failed lookup is
    // recorded here and the function goes on to return a Style.
    EXPECT_TRUE(text.GetStyle(position, attr)) << position;
    const wxFont font = attr.GetFont();
    return {font.GetWeight() >= wxFONTWEIGHT_BOLD, font.GetStyle() == wxFONTSTYLE_ITALIC, font.GetPointSize(),
            attr.GetTextColour()};
}

TEST(S57ObjectsWindow, EachFormatStepStylesTheTextAppendedAfterIt)
{
    // The dialog runs this function while it is being built, so text and title can be checked
    // straight afterwards. Each step changes the style for later appends only, and a style holds
    // until it is switched off or replaced.
    S57ObjectsDialog dialog(nullptr, [](RichTextSink& out, const std::function<void(const std::wstring&)>& setTitle) {
        setTitle(L"Objects CM93.D - 2001-02-03");
        out.Bold();
        out.Size(12);
        out.Append(L"Light\r\n");
        out.BoldOff();
        out.Size(10);
        out.Italic();
        out.Append(L"50°00.000'N\r\n");
        out.ItalicOff();
        // The lowest byte is red: 0x0000FF must come out as the colour (255, 0, 0) in the cases
        // below.
        out.Colour(0x0000FF);
        out.Append(L"\u2B1B");
        out.Colour(0);
        out.Append(L" Fl(3) 10s\r\n");
    });
    wxTextCtrl& text = *dialog.text;
    // Each \r\n counts as a single character in the control, and the positions below depend on
    // that.
    EXPECT_EQ(text.GetValue().ToStdWstring(), L"Light\n50°00.000'N\n\u2B1B Fl(3) 10s\n");
    EXPECT_EQ(dialog.GetTitle().ToStdWstring(), L"Objects CM93.D - 2001-02-03");

    struct Case {
        long position;
        Style style;
    };
    const wxColour black(0, 0, 0), red(255, 0, 0);
    // Light and its line end fill positions 0 to 5, so the coordinate starts at 6. Its eleven
    // characters and line end put the swatch at 18, a space at 19 and the description at 20.
    const Case cases[] = {
        {0, {true, false, 12, black}},    // "Light"
        {6, {false, true, 10, black}},    // the position
        {18, {false, false, 10, red}},    // the swatch
        {20, {false, false, 10, black}},  // the description
    };
    for (const Case& c : cases) {
        const Style s = StyleAt(text, c.position);
        EXPECT_EQ(s.bold, c.style.bold) << c.position;
        EXPECT_EQ(s.italic, c.style.italic) << c.position;
        EXPECT_EQ(s.points, c.style.points) << c.position;
        EXPECT_EQ(s.colour.GetRGB(), c.style.colour.GetRGB()) << c.position;
    }
}

TEST(S57ObjectsWindow, PlaceAndSizeComeFromTheSettings)
{
    auto& s = Settings.S57;
    // Settings is global, so the whole section is copied here and put back at the end to keep
    // other tests unaffected.
    const auto saved = s;
    s.X = 40;
    s.Y = 200;
    s.W = 900;
    s.H = 700;
    {
        // An empty function is allowed in place of the fill step; the window then opens with no
        // text.
        S57ObjectsDialog dialog(nullptr, {});
        EXPECT_TRUE(dialog.text->IsEmpty());
        EXPECT_EQ(dialog.GetPosition(), wxPoint(40, 200));
        EXPECT_EQ(dialog.GetSize(), wxSize(900, 700));
    }
    s.W = 0;  // the default: no narrower than the window needs
    {
        S57ObjectsDialog dialog(nullptr, {});
        EXPECT_GE(dialog.GetSize().x, dialog.GetMinSize().x);
        EXPECT_GT(dialog.GetSize().x, 0);
    }
    s = saved;
}

TEST(S57ObjectsWindow, ClosingKeepsPlaceAndSizeInConfigIni)
{
    TempFolder folder;
    // X is present with another value, Y, W and H are missing, and ShowSoundg belongs to another
    // part of the program's settings. This covers replacing a key, adding keys and leaving a key
    // alone.
    std::ofstream(folder.path() / "Config.ini") << "[S57]\r\nX=0\r\nShowSoundg=0\r\n";
    ConfigIni = IniFile(folder.path() / "Config.ini");
    auto& s = Settings.S57;
    const auto saved = s;
    s.X = 40, s.Y = 200, s.W = 500, s.H = 400;
    // Moved and resized while open, then closed as the user would.
    wxTheApp->CallAfter([] {
        // The window is created inside the call, so the test has no pointer to it and finds it by
        // its id.
        auto* dialog = dynamic_cast<wxDialog*>(wxWindow::FindWindowById(624));
        ASSERT_NE(dialog, nullptr);
        dialog->SetSize(130, 90, 610, 470);
        dialog->EndModal(wxID_OK);
    });
    RunS57ObjectsDialog(nullptr, {});

    EXPECT_EQ(s.X, 130);
    EXPECT_EQ(s.Y, 90);
    EXPECT_EQ(s.W, 610);
    EXPECT_EQ(s.H, 470);
    const auto ini = ReadWithConfigParser(folder.path() / "Config.ini");
    ASSERT_TRUE(ini);
    const std::pair<const char*, const char*> keys[] = {
        {"X", "130"}, {"Y", "90"}, {"W", "610"}, {"H", "470"}, {"ShowSoundg", "0"}};
    for (const auto& [key, value] : keys)
        EXPECT_EQ(ini->count({"S57", key}) ? ini->at({"S57", key}) : "<missing>", value) << key;
    // The next opening comes back there.
    S57ObjectsDialog dialog(nullptr, {});
    EXPECT_EQ(dialog.GetRect(), wxRect(130, 90, 610, 470));
    // The settings and the global ConfigIni are both put back; the latter would otherwise keep a
    // path into a temporary folder that is about to go.
    s = saved;
    ConfigIni = IniFile();
}

} // namespace
