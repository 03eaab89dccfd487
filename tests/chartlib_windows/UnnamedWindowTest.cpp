#include "chartlib/SettingsStore.h"
#include "chartlib/windows/MessageBoxWindow.h"
#include "RunLoop.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/textctrl.h>

namespace {

void Click(wxDialog* box, int id)
{
    wxCommandEvent click(wxEVT_BUTTON, id);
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
    wxTheApp->CallAfter([&] {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* b = dynamic_cast<CMyMessageBox*>(w); b && b->IsModal()) {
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
    box.Move(area.GetRight() + 3000, area.GetBottom() + 3000);
    EXPECT_TRUE(KeepWindowOnWorkArea(&box));
    EXPECT_TRUE(area.Contains(box.GetRect())) << box.GetRect().x << "," << box.GetRect().y;
    box.Move(area.x + 20, area.y + 20);
    EXPECT_FALSE(KeepWindowOnWorkArea(&box));
    EXPECT_EQ(box.GetPosition(), wxPoint(area.x + 20, area.y + 20));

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
