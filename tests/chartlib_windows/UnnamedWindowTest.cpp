/*
 * Tests the library's message windows: how unnamed ones close for good, how named ones keep their
 * settings, and how both are placed and sized. An unnamed window is destroyed after OK or Cancel,
 * whereas a named one is hidden and can be filled again. Destruction and resizing happen partly in
 * the event loop, so RunLoopFor stands between an action and the checks on it. Each test has its
 * own settings folder.
 */
#include "chartlib/SettingsStore.h"
#include "chartlib/windows/MessageBoxWindow.h"
#include "RunLoop.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/scrolbar.h>
#include <wx/textctrl.h>

namespace {

void Click(wxDialog* box, int id)
{
    wxCommandEvent click(wxEVT_BUTTON, id);
    // The event goes straight to the dialog's handler, so an id works even when no button with it
    // is pressed, as with wxID_CANCEL for Escape.
    click.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(click);
}

wxCheckBox* AutoSizeBox(wxWindow* box)
{
    for (wxWindow* child : box->GetChildren())
        if (auto* check = dynamic_cast<wxCheckBox*>(child))
            return check;
    return nullptr;
}

// The folder is a member and so exists before SetUp names it. Each test gets a new one and starts
// without stored settings.
struct Settings : ::testing::Test {
    TempFolder folder{"plexa-unnamed"};
    void SetUp() override { setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1); }
    void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }
};

} // namespace

TEST_F(Settings, UnnamedWindowsCloseForGood)
{
    CMyMessageBox* box = ShowTextModeless("one\ntwo");
    ASSERT_TRUE(box);
    EXPECT_TRUE(IsLiveMessageBox(box));
    EXPECT_TRUE(box->IsShown());
    EXPECT_EQ(box->GetTitle(), "Dravnel Message");
    ASSERT_TRUE(AutoSizeBox(box));
    EXPECT_FALSE(AutoSizeBox(box)->IsShown()) << "sized always, without its box";
    EXPECT_EQ(box->Text(), "one\ntwo");
    Click(box, wxID_OK);
    // The window is destroyed from the loop, not inside the click. After this the pointer may only
    // be compared or looked up, not followed.
    RunLoopFor(50);
    EXPECT_FALSE(IsLiveMessageBox(box));
    EXPECT_FALSE(DestroyMessageBox(box)) << "no longer live";
    EXPECT_EQ(GetParamInt("MyMessageBox_autosize", 0, false), 1);
    EXPECT_FALSE(ReadParam("MyMessageBox_topleft")) << "unnamed windows keep no position";

    CMyMessageBox* escaped = ShowTextModeless("x");
    Click(escaped, wxID_CANCEL);
    RunLoopFor(50);
    EXPECT_FALSE(IsLiveMessageBox(escaped));

    const CMyMessageBox* modal = nullptr;
    // Queued first, since ShowTextModal blocks until something closes its window.
    wxTheApp->CallAfter([&] {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* b = dynamic_cast<CMyMessageBox*>(w); b && b->IsModal()) {
                // Kept to ask later whether the window is still live; it also proves that the
                // handler found a modal one.
                modal = b;
                Click(b, wxID_OK);
            }
    });
    ShowTextModal("modal text");
    ASSERT_TRUE(modal) << "the modal loop ran";
    EXPECT_FALSE(IsLiveMessageBox(modal));
}

TEST_F(Settings, WindowsComeBackOntoTheWorkArea)
{
    const wxRect area = wxDisplay(0u).GetClientArea();
    CMyMessageBox box("far", "text");
    // 3000 pixels past the bottom-right corner, so the window has to be moved on both axes.
    box.Move(area.GetRight() + 3000, area.GetBottom() + 3000);
    EXPECT_TRUE(KeepWindowOnWorkArea(&box));
    EXPECT_TRUE(area.Contains(box.GetRect())) << box.GetRect().x << "," << box.GetRect().y;
    box.Move(area.x + 20, area.y + 20);
    // A window already inside is left where it is, and false says that nothing moved.
    EXPECT_FALSE(KeepWindowOnWorkArea(&box));
    EXPECT_EQ(box.GetPosition(), wxPoint(area.x + 20, area.y + 20));

    // The window's name is part of the key. The stored place is off to the left and below, and the
    // constructor has to correct it.
    ASSERT_EQ(WriteParam("MyMessageBox_saved_topleft", "-4000 9000"), 1);
    CMyMessageBox saved("saved", "text");
    EXPECT_TRUE(area.Contains(saved.GetRect())) << saved.GetRect().x << "," << saved.GetRect().y;
    EXPECT_EQ(saved.GetTitle(), "Dravnel Message [saved]");
    saved.CloseBox(false, 2);
    EXPECT_FALSE(saved.IsShown());
    EXPECT_EQ(saved.Text(), "text") << "the close box keeps the text";
    EXPECT_TRUE(ReadParam("MyMessageBox_saved_topleft"));
    EXPECT_EQ(GetParamInt("MyMessageBox_saved_maxlines", 0, false), 10000);
}

namespace {

wxTextCtrl* TextBox(wxWindow* box)
{
    for (wxWindow* child : box->GetChildren())
        if (auto* text = dynamic_cast<wxTextCtrl*>(child))
            return text;
    return nullptr;
}

// One line's height, or the least the box's scroll bar takes when that is
// more (GTK complains of a shorter one).
int LineHeight(wxTextCtrl* text, const wxString& line)
{
    int w = 0, h = 0;
    text->GetTextExtent(line, &w, &h);
    // A scroll bar made only to ask for its best size, under the same parent as the text, and
    // removed again.
    auto* bar = new wxScrollBar(text->GetParent(), wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    const int least = bar->GetBestSize().y;
    bar->Destroy();
    return std::max({h, text->GetCharHeight(), least});
}

} // namespace

TEST_F(Settings, OneLineGivesAWindowOfOneLine)
{
    CMyMessageBox box("short", "one short line");
    box.Show();
    RunLoopFor(50);
    wxTextCtrl* text = TextBox(&box);
    ASSERT_TRUE(text);
    const wxSize size = box.GetSize();
    // What the window needs around its text: frame, buttons and gaps. Taking it from the live
    // window keeps the test free of the theme's sizes.
    const wxSize margins = size - text->GetSize();
    EXPECT_EQ(size.y, margins.y + LineHeight(text, "one short line")) << "height " << size.y;
    EXPECT_LT(size.y, 200);

    const wxWindow* ok = box.FindWindow(wxID_OK);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(AutoSizeBox(&box));
    EXPECT_GE(size.x, margins.x + ok->GetSize().x + AutoSizeBox(&box)->GetSize().x);
    // A third of the screen's width, rounded up: 1000 gives 1002 / 3 = 334.
    EXPECT_LE(size.x, (wxDisplay(0u).GetGeometry().width + 2) / 3);
    EXPECT_LT(size.x, 376) << "narrower than the box it starts with";
    box.CloseBox(false, 2);
}

TEST_F(Settings, OkShrinksANamedWindowForTheNextReport)
{
    wxString many;
    // The line break goes before each line but the first, so the text has 30 lines and no empty
    // one at the end.
    for (int i = 1; i <= 30; ++i)
        many << (i > 1 ? "\n" : "") << "report line " << i;
    CMyMessageBox box("burst", many.utf8_string());
    box.Show();
    RunLoopFor(50);
    const wxSize tall = box.GetSize();
    EXPECT_GT(tall.y, 30 * TextBox(&box)->GetCharHeight());

    Click(&box, wxID_OK);
    EXPECT_FALSE(box.IsShown());
    // OK on a named window hides it, empties it and leaves it 1 x 1, so the next report is sized
    // from nothing and not from the tall one.
    EXPECT_EQ(box.GetSize().x, 1) << "shrunk at its top-left corner";
    EXPECT_EQ(box.GetSize().y, 1);
    EXPECT_TRUE(box.Text().empty());

    box.AppendText("one new report", 1);
    box.Show();
    // Gives the appended text time to arrive and the window time to fit it.
    RunLoopFor(350);
    EXPECT_EQ(box.Text(), "one new report");
    const wxSize after = box.GetSize();
    EXPECT_LT(after.y, tall.y / 4) << after.y << " after " << tall.y;
    EXPECT_EQ(TextBox(&box)->GetSize().y, LineHeight(TextBox(&box), "one new report")) << "one line high";
    box.CloseBox(false, 2);
}
