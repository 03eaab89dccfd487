// The chart library's message box: the buttons of a message box type, and
// the call held until the user has answered the box.
#include "chartlib/windows/HostMessageBox.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/app.h>
#include <wx/toplevel.h>

namespace {

TEST(LibraryMessageBox, TypesGiveTheirButtonsDefaultAndHelp)
{
    struct Case {
        std::uint32_t type;
        std::vector<std::string> labels;
        int defaultButton;
        bool help;
    };
    // The low bits choose the set of buttons, 0x100 and 0x200 move the default to the second or
    // third, and 0x4000 adds help. So 0x04 | 0x100 is Yes and No with index 1, No, as the default,
    // while 0x200 on a lone OK falls back to index 0.
    const Case cases[] = {
        {0x00, {"OK"}, 0, false},
        {0x10, {"OK"}, 0, false},  // the icon bits leave the buttons alone
        {0x01, {"OK", "Cancel"}, 0, false},
        {0x02, {"Abort", "Retry", "Ignore"}, 0, false},
        {0x03, {"Yes", "No", "Cancel"}, 0, false},
        {0x04 | 0x100, {"Yes", "No"}, 1, false},
        {0x05, {"Retry", "Cancel"}, 0, false},
        {0x06 | 0x200, {"Cancel", "Try Again", "Continue"}, 2, false},
        {0x00 | 0x200, {"OK"}, 0, false},  // a default beyond the set stays on its last button
        {0x4000, {"OK"}, 0, true},
    };
    for (const Case& c : cases) {
        const LibraryBoxButtons b = ButtonsOfType(c.type);
        EXPECT_EQ(b.labels, c.labels) << std::hex << c.type;
        EXPECT_EQ(b.defaultButton, c.defaultButton) << std::hex << c.type;
        EXPECT_EQ(b.help, c.help) << std::hex << c.type;
    }
}

TEST(LibraryMessageBox, TheCallReturnsOnlyOnceTheBoxIsAnswered)
{
    bool returned = false, seen = false;
    wxString text, yes, no, title;
    // Queued before the call because the test is blocked inside it afterwards: the handler can
    // only run from the box's own modal loop.
    wxTheApp->CallAfter([&] {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* box = dynamic_cast<wxGenericMessageDialog*>(w); box && box->IsModal()) {
                // True only while the call below has not come back.
                seen = !returned;
                title = box->GetTitle();
                text = box->GetMessage();
                // A missing button leaves its label empty, so the comparison at the end fails
                // instead of a null pointer being used here.
                if (auto* b = dynamic_cast<wxButton*>(box->FindWindow(wxID_YES)))
                    yes = b->GetLabel();
                if (auto* b = dynamic_cast<wxButton*>(box->FindWindow(wxID_NO)))
                    no = b->GetLabel();
                // Ends the modal loop and with it the blocked call.
                box->EndModal(wxID_YES);
            }
    });
    // 0x14 is 0x10, an icon bit, with 0x04, the Yes and No set.
    ShowLibraryMessageBox("A\n===================\nB", 0x14, 7);
    returned = true;
    EXPECT_TRUE(seen) << "the box was open while the call waited";
    EXPECT_EQ(title, "PlexaDllCorv");
    EXPECT_EQ(text, "A\n===================\nB");
    EXPECT_EQ(yes, "Yes");
    EXPECT_EQ(no, "No");
}

} // namespace
