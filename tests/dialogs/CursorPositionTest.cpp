/*
 * Warps the pointer to a known client point of a shown frame, then checks that it reads back
 * relative to that frame, and as plain screen coordinates when the window is null.
 */
#include "platform/ui/CursorPosition.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/utils.h>

namespace {

TEST(CursorPosition, IsTheMousePositionInTheWindowsClientCoordinates)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "test", wxPoint(100, 80), wxSize(300, 200));
    frame->Show();
    wxTheApp->SafeYieldFor(nullptr, wxEVT_CATEGORY_ALL);
    frame->WarpPointer(15, 25);
    // Lets the warp be processed before the position is read.
    wxTheApp->SafeYieldFor(nullptr, wxEVT_CATEGORY_ALL);

    const wxPoint screen = wxGetMousePosition();
    EXPECT_EQ(ui::GetCursorClientPos(frame), (ui::ClientPoint{15, 25}));
    EXPECT_EQ(ui::GetCursorClientPos(nullptr), (ui::ClientPoint{screen.x, screen.y}));
    frame->Destroy();
}

} // namespace
