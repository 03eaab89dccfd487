// The options dialog's categories on the toolkit: six tab controls at one
// place, one category shown with its selected page alone.
#include "app/ViewModes.h"
#include "shellstate/ShellState.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/init.h>
#include <wx/notebook.h>
#include <wx/panel.h>

#include <cstdlib>

namespace {

TEST(OptionsCategories, OneCategoryIsShownWithItsSelectedPage)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    static char name[] = "test_app";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    wxApp::SetInstance(new wxApp);
    ASSERT_TRUE(wxEntryStart(argc, argv));
    wxTheApp->CallOnInit();
    {
        auto* dialog = new wxDialog(nullptr, wxID_ANY, "options");
        // Category: tab control, pages, selected page; OptionsLastPage slot.
        struct Category {
            int control, pages, selected, slot;
        };
        const Category categories[6] = {{717, 5, 1, 2}, {736, 5, 4, 5}, {732, 3, 2, 4},
                                        {700, 8, 3, 0}, {710, 6, 0, 1}, {723, 8, 7, 3}};
        wxNotebook* books[6] = {};
        for (int c = 0; c < 6; ++c) {
            books[c] = new wxNotebook(dialog, categories[c].control);
            for (int p = 0; p < categories[c].pages; ++p)
                books[c]->AddPage(new wxPanel(books[c]), "page");
            books[c]->ChangeSelection(std::size_t(categories[c].selected));
        }
        dialog->Show();
        OptionsLastPage = {};
        for (int shown : {2, 3, 1, 0}) {
            ShowOptionsCategory(dialog, shown);
            for (int c = 0; c < 6; ++c)
                EXPECT_EQ(books[c]->IsShown(), c == shown) << "showing " << shown << ", book " << categories[c].control;
            const Category& k = categories[shown];
            EXPECT_EQ(OptionsLastPage[std::size_t(k.slot)], k.selected) << shown;
            for (int p = 0; p < k.pages; ++p)
                EXPECT_EQ(books[shown]->GetPage(std::size_t(p))->IsShown(), p == k.selected) << shown << " page " << p;
        }
        // Tab control 700's page sync ran: its page 3 is the network monitor's.
        EXPECT_TRUE(NetworkMonitorShown);
        EXPECT_FALSE(SerialMonitorShown);
        // Any other category leaves everything as it is.
        ShowOptionsCategory(dialog, 6);
        ShowOptionsCategory(dialog, -1);
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(books[c]->IsShown(), c == 0);
        dialog->Destroy();
    }
    wxEntryCleanup();
}

} // namespace
