// The toolkit pieces of the platform layer that the map window and the
// dialogs use: tab pages, list rows, cursors, mouse capture and sounds.
#include "platform/ui/BookPages.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/MouseCapture.h"
#include "platform/ui/Sound.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/panel.h>

namespace {

// Drives small toolkit helpers on real frames and reads the result back from the wx controls.
// Showing a frame or changing a page only takes full effect once events are handled, so the tests
// yield to the event loop before they ask what is on screen. Frames are made with new and ended
// with Destroy, which also takes their child controls.
TEST(UiPieces, TheSelectedPageOfABookShowsAndEveryOtherStaysSelectable)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "pages");
    auto* book = new wxNotebook(frame, 700);
    for (const char* name : {"a", "b", "c", "d"})
        book->AddPage(new wxPanel(book), name);
    frame->Show();
    wxTheApp->SafeYieldFor(nullptr, wxEVT_CATEGORY_ALL);
    // ChangeSelection sends no page event, unlike SetSelection further down, so ShowSelectedPage
    // is asked about a choice that no handler was told of.
    book->ChangeSelection(2);
    EXPECT_EQ(ui::ShowSelectedPage(*book), 2);
    wxTheApp->SafeYieldFor(nullptr, wxEVT_CATEGORY_ALL);
    EXPECT_TRUE(book->GetPage(2)->IsShownOnScreen());
    for (size_t i = 0; i < book->GetPageCount(); ++i)
        if (i != 2) {
            EXPECT_FALSE(book->GetPage(i)->IsShownOnScreen()) << i;
        }
    // Pages hidden by hand would refuse the next choice of a tab.
    book->SetSelection(0);
    wxTheApp->SafeYieldFor(nullptr, wxEVT_CATEGORY_ALL);
    EXPECT_EQ(book->GetSelection(), 0);
    EXPECT_TRUE(book->GetPage(0)->IsShownOnScreen());
    frame->Destroy();
}

// Rows may be added at the end of the list, so 0 and then 1 succeed, while 5 in a list of two rows
// would leave a gap. Cells are written only where both row and column exist: with two columns,
// column 4 is out of range, as is row 7.
TEST(UiPieces, ListRowsAndCellsStayInsideTheList)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "rows");
    auto* list = new wxListCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
    list->AppendColumn("key");
    list->AppendColumn("what");
    ui::InsertListRow(*list, 0, L"F1");
    ui::InsertListRow(*list, 1, L"F2");
    ui::InsertListRow(*list, 5, L"far past the end");  // refused
    ui::SetListCell(*list, 1, 1, L"Help");
    ui::SetListCell(*list, 1, 4, L"no such column");
    ui::SetListCell(*list, 7, 1, L"no such row");
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(0), "F1");
    EXPECT_EQ(list->GetItemText(1, 1), "Help");
    frame->Destroy();
}

TEST(UiPieces, CursorsCaptureAndSoundsOfTheMainWindow)
{
    // The frame needs a message handler; this one answers 0 to whatever arrives.
    auto* frame = new ui::MainFrame("map", false, [](const ui::UiMessage&) { return std::intptr_t(0); });
    frame->Show();
    wxTheApp->SafeYieldFor(nullptr, wxEVT_CATEGORY_ALL);
    ui::SetCursor(ui::CursorKind::Hand);
    EXPECT_EQ(ui::CurrentCursor(), ui::CursorKind::Hand);
    EXPECT_TRUE(frame->Map()->GetCursor().IsOk());
    ui::SetCursor(ui::CursorKind::Arrow);
    EXPECT_EQ(ui::CurrentCursor(), ui::CursorKind::Arrow);

    ui::CaptureMouse(frame->Map());
    ui::CaptureMouse(frame->Map());  // a second press changes nothing
    EXPECT_TRUE(frame->Map()->HasCapture());
    ui::ReleaseMouse(frame->Map());
    // wxWidgets itself asserts when a window without the capture releases it, so the helper has to
    // take a surplus release quietly.
    ui::ReleaseMouse(frame->Map());
    EXPECT_FALSE(frame->Map()->HasCapture());
    // A null window must be accepted too; the test passes if the call simply returns.
    ui::CaptureMouse(nullptr);

    // A missing file is reported by the result, whereas the result for the shipped sound is not
    // checked because it depends on the machine's audio.
    EXPECT_FALSE(ui::PlayWaveAsync(std::filesystem::path(CORVANE_SOURCE_DIR) / "Data" / "Sounds" / "missing.wav"));
    // With or without audio here, the shipped click never stops the program.
    ui::PlayWaveAsync(std::filesystem::path(CORVANE_SOURCE_DIR) / "Data" / "Sounds" / "Wave503.wav");
    frame->Destroy();
    wxTheApp->SafeYieldFor(nullptr, wxEVT_CATEGORY_ALL);
}

} // namespace
