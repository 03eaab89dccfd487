/*
 * Loads the chart library as a host would, makes two archives fail to open, and follows the one
 * window that reports both. The exported call only queues its report, so windows and texts appear
 * when RunLoopFor lets the event loop run, and the order of calls and waits matters.
 */
#include "RunLoop.h"
#include "support/TempFolder.h"
#include "support/ToolkitEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

namespace {

std::vector<wxDialog*> LibraryWindows()
{
    std::vector<wxDialog*> found;
    // The toolkit's list holds hidden windows too, so a window counts here whether or not it is
    // shown.
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<wxDialog*>(w); d && d->GetTitle().StartsWith("Dravnel Message"))
            found.push_back(d);
    return found;
}

wxString BoxText(wxDialog* box)
{
    for (wxWindow* child : box->GetChildren())
        if (auto* text = dynamic_cast<wxTextCtrl*>(child))
            return text->GetValue();
    return {};
}

} // namespace

TEST(PostponedWindow, TwoFailingArchivesGiveOneWindowTheSecondTextLater)
{
    TempFolder folder("plexa-window");
    // Set before the library is loaded, so that its settings land in the temporary folder, where
    // the end of the test looks for them.
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    void* lib = dlopen(PLEXA_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(lib) << dlerror();
    using Open = void*(const char*);
    auto* open = reinterpret_cast<Open*>(dlsym(lib, "PlxaCV_A"));
    ASSERT_TRUE(open);
    const auto first = folder.Write("first.plexa", "not an archive");
    const auto second = folder.Write("second.plexa", "not one either");

    EXPECT_EQ(open(first.c_str()), nullptr);
    EXPECT_EQ(open(second.c_str()), nullptr);
    EXPECT_TRUE(LibraryWindows().empty()) << "shown after the current handler, not inside the export";

    // Long enough for the first text, well short of the 200 ms the second one waits.
    RunLoopFor(60);
    auto windows = LibraryWindows();
    ASSERT_EQ(windows.size(), 1u);
    wxDialog* box = windows[0];
    EXPECT_EQ(box->GetTitle(), "Dravnel Message") << "POSTPONED keeps the caption";
    EXPECT_TRUE(box->IsShown());
    EXPECT_TRUE(BoxText(box).StartsWith(wxString(first.string()) + ":\n"));
    EXPECT_EQ(BoxText(box).Find(wxString(second.string())), wxNOT_FOUND) << "the second text waits 200 ms";

    // By now 410 ms have passed since the loop first ran, so the second text has joined the first
    // in the same window.
    RunLoopFor(350);
    EXPECT_EQ(LibraryWindows().size(), 1u);
    EXPECT_NE(BoxText(box).Find("\n" + wxString(second.string()) + ":\n"), wxNOT_FOUND) << BoxText(box);

    auto* ok = dynamic_cast<wxButton*>(box->FindWindow(wxID_OK));
    ASSERT_TRUE(ok);
    wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
    click.SetEventObject(ok);
    // Handled at once, without the loop. The window is hidden and emptied but not destroyed, so
    // box can still be asked below.
    ok->GetEventHandler()->ProcessEvent(click);
    EXPECT_FALSE(box->IsShown());
    EXPECT_TRUE(BoxText(box).empty());
    EXPECT_TRUE(std::filesystem::exists(folder / "config/Quenhart/PlexaCV/Params.conf"));
    unsetenv("XDG_CONFIG_HOME");
}
