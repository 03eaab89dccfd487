// The S57 Objects window: the formatted text of the object query in its
// rich text control, and its place and size from the settings.
#include "core/Settings.h"
#include "dialogs/S57ObjectsDialog.h"

#include <gtest/gtest.h>

#include <wx/textctrl.h>

namespace {

struct Style {
    bool bold, italic;
    int points;
    wxColour colour;
};

Style StyleAt(wxTextCtrl& text, long position)
{
    wxTextAttr attr;
    EXPECT_TRUE(text.GetStyle(position, attr)) << position;
    const wxFont font = attr.GetFont();
    return {font.GetWeight() >= wxFONTWEIGHT_BOLD, font.GetStyle() == wxFONTSTYLE_ITALIC, font.GetPointSize(),
            attr.GetTextColour()};
}

TEST(S57ObjectsWindow, EachFormatStepStylesTheTextAppendedAfterIt)
{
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
        out.Colour(0x0000FF);
        out.Append(L"\u2B1B");
        out.Colour(0);
        out.Append(L" Fl(3) 10s\r\n");
    });
    wxTextCtrl& text = *dialog.text;
    EXPECT_EQ(text.GetValue().ToStdWstring(), L"Light\n50°00.000'N\n\u2B1B Fl(3) 10s\n");
    EXPECT_EQ(dialog.GetTitle().ToStdWstring(), L"Objects CM93.D - 2001-02-03");

    struct Case {
        long position;
        Style style;
    };
    const wxColour black(0, 0, 0), red(255, 0, 0);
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
    const auto saved = s;
    s.X = 40;
    s.Y = 200;
    s.W = 900;
    s.H = 700;
    {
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

} // namespace
