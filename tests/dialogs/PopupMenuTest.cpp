// The toolkit's side of the map menus and of the dialog helpers: a menu
// shown on the display and chosen from the keyboard by xdotool, the colour
// pickers' custom colours, a dialog centred on its owner's work area and a
// control's tooltip.
#include "core/Viewport.h"
#include "dialogs/RepeaterColour.h"
#include "platform/ui/ColourDialog.h"
#include "platform/ui/DialogPlacement.h"
#include "platform/ui/PopupMenu.h"
#include "platform/gfx/ImageDecoder.h"
#include "support/ShellCommand.h"
#include "render/RepeaterPanel.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/colourdata.h>
#include <wx/colour.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/tooltip.h>

#include <chrono>
#include <thread>

namespace {

// Handles events in five rounds with 20 ms between them, about 100 ms in all. One round is not
// enough, since the display server answers a request some time after it was sent.
void Yield()
{
    for (int i = 0; i < 5; ++i) {
        wxTheApp->SafeYieldFor(nullptr, wxEVT_CATEGORY_ALL);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The menu shown at (20, 20) of a frame while xdotool types `keys`; with
// a picture path the screen is taken first, the menu open.
int ChooseWithKeys(const ui::MenuModel& model, const std::string& keys, const std::string& picture = "")
{
    // ShowPopupMenu does not return until the menu is closed, so the keys have to come from a
    // second thread that is started before the call.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "menu", wxPoint(50, 50), wxSize(300, 200));
    frame->Show();
    Yield();
    // The wait gives the menu time to open and take the keyboard; keys sent earlier would go
    // elsewhere. The thread holds its own copies of the strings and makes no toolkit calls.
    std::thread typist([keys, picture] {
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        // The screen must be taken before the keys are sent, as they close the menu. system()
        // waits for the command, which keeps that order.
        if (!picture.empty())
            std::system(("import -window root 'png:" + picture + "'").c_str());
        std::system(("xdotool key --delay 80 " + keys).c_str());
    });
    const int chosen = ui::ShowPopupMenu(frame, model, 20, 20);
    // A thread that is still joinable when destroyed ends the program, so it is joined before
    // leaving.
    typist.join();
    frame->Destroy();
    Yield();
    return chosen;
}

TEST(PopupMenu, AShownMenuIsChosenFromTheKeyboard)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ui::MenuModel model;
    ui::MenuEntry title;
    title.text = L"Map";
    title.picture = 962;
    title.image = gfx::Bitmap::Create({13, 13});
    model.items.push_back(title);  // the title's command is 0
    model.AppendSeparator();
    model.AppendItem(109, L"New route & more");
    ui::MenuModel sub;
    sub.AppendItem(60, L"Text");
    model.AppendSubmenu(L"Draw an object", std::move(sub));
    model.AppendItem(145, L"Add a mark", true);

    // The title, the separator skipped, then "New route".
    EXPECT_EQ(ChooseWithKeys(model, "Down Down Return"), 109);
    // The first Down reaches the title, the second "New route", the third the submenu and the
    // fourth the mark. The separator takes no step.
    EXPECT_EQ(ChooseWithKeys(model, "Down Down Down Down Return"), 145) << "past the submenu";
    EXPECT_EQ(ChooseWithKeys(model, "Escape"), 0) << "dismissed";
    EXPECT_EQ(ChooseWithKeys(model, "Down Return"), 0) << "the title sends nothing";
}

TEST(PopupMenu, ItemsShowTheirPictures)
{
    if (!ToolExists("xdotool") || !ToolExists("import"))
        GTEST_SKIP() << "xdotool or ImageMagick is not installed";
    ui::MenuModel model;
    ui::MenuEntry item;
    item.id = 102;
    item.text = L"Delete the waypoint";
    item.picture = 913;
    item.image = gfx::Bitmap::Create({13, 13});
    {
        // The inner block ends the lock on the pixels before the bitmap is handed to the menu.
        gfx::PixelLock lock(item.image);
        for (uint32_t y = 0; y < 13; ++y)
            for (uint32_t x = 0; x < 13; ++x)
                reinterpret_cast<uint32_t*>(lock.Row(y))[x] = 0xFFFF0000u;  // opaque red
    }
    model.items.push_back(item);
    model.AppendItem(104, L"Plain");
    TempFolder folder("menu");
    const std::string shot = (folder.path() / "open.png").string();
    EXPECT_EQ(ChooseWithKeys(model, "Escape", shot), 0);
    gfx::Bitmap screen;
    ASSERT_TRUE(gfx::Succeeded(gfx::DecodeImageFile(shot, screen)));
    // Counts pixels of exactly this colour over the whole screen, so the menu's position need not
    // be known. A dimmed or blended picture would not reach 13 x 13 = 169.
    int red = 0;
    for (uint32_t y = 0; y < screen.PixelSize().height; ++y)
        for (uint32_t x = 0; x < screen.PixelSize().width; ++x)
            red += screen.PixelAt(x, y) == 0xFFFF0000u;
    EXPECT_GE(red, 13 * 13) << "the picture is drawn, whatever the theme says";
}

TEST(PopupMenu, TheModelIsReadWithoutADisplay)
{
    ui::MenuModel model;
    model.AppendItem(101, L"Continue");
    model.AppendSeparator();
    ui::MenuModel sub;
    sub.AppendItem(416, L"Analysis", true);
    model.AppendSubmenu(L"Weather", std::move(sub));
    // Items appear as their command, a separator as -1 and a submenu as -2, whose own items are
    // not listed.
    EXPECT_EQ(model.Layout(), (std::vector<int>{101, -1, -2}));
    // Command 416 exists only in the submenu, so finding it shows that the search goes down into
    // submenus.
    ASSERT_TRUE(model.Find(416));
    EXPECT_TRUE(model.Find(416)->checked);
    EXPECT_FALSE(model.Find(417));
    // Without a window nothing can be shown, and the result is the same 0 as for a dismissed menu.
    EXPECT_EQ(ui::ShowPopupMenu(nullptr, model, 0, 0), 0);
}

TEST(ColourPickers, ColoursGoToTheDialogAndComeBackAsColourValues)
{
    struct Case {
        ui::ColourRef value;
        unsigned char r, g, b;
    };
    // Red is in the lowest byte and blue in the third, the reverse of the usual RGB notation:
    // 0x00123456 has red 0x56, green 0x34 and blue 0x12. Converting back must give the same value.
    for (const Case& c : {Case{0x000000FF, 255, 0, 0}, Case{0x00FF0000, 0, 0, 255}, Case{0x00123456, 0x56, 0x34, 0x12}}) {
        const wxColour w = ui::ToWxColour(c.value);
        EXPECT_EQ(w.Red(), c.r);
        EXPECT_EQ(w.Green(), c.g);
        EXPECT_EQ(w.Blue(), c.b);
        EXPECT_EQ(ui::FromWxColour(w), c.value);
    }
}

TEST(ColourPickers, CustomColoursLiveForTheRunAndTheGridOffersItsOwn)
{
    // The first call sees the palette; the user adds a colour and confirms.
    ui::CustomColours seen{};
    // The runner stands in for the dialog and its return value for OK or Cancel, so no window
    // opens. It sees the data just as the dialog would get it.
    ui::SetColourDialogRunner([&](wxWindow*, wxColourData& data) {
        EXPECT_TRUE(data.GetChooseFull());
        for (int i = 0; i < 16; ++i)
            seen[std::size_t(i)] = ui::FromWxColour(data.GetCustomColour(i));
        data.SetCustomColour(15, wxColour(1, 2, 3));
        data.SetColour(wxColour(10, 20, 30));
        return true;
    });
    ui::ColourRef colour = 0x00FFFFFF;
    ASSERT_TRUE(ui::PickColor(colour));
    // Red 10, green 20 and blue 30 are 0x0A, 0x14 and 0x1E, which makes 0x001E140A with blue
    // highest.
    EXPECT_EQ(colour, 0x001E140Au);
    EXPECT_EQ(seen[0], 0x00D96BD5u) << "(213, 107, 217)";
    EXPECT_EQ(seen[8], 0x00FFFFFFu);
    // The second call, cancelled, offers the colour the first one made.
    ui::SetColourDialogRunner([&](wxWindow*, wxColourData& data) {
        seen[15] = ui::FromWxColour(data.GetCustomColour(15));
        return false;
    });
    colour = 0x00ABCDEF;
    EXPECT_FALSE(ui::PickColor(colour));
    EXPECT_EQ(colour, 0x00ABCDEFu) << "unchanged when cancelled";
    EXPECT_EQ(seen[15], 0x00030201u);

    // A 2 x 2 grid of red, red, blue, black: black, red, blue first, in
    // numeric order; the places after them keep what they held.
    ui::RepeaterCustomColours()[5] = 0x00777777;
    ui::CustomColours offered{};
    ui::SetColourDialogRunner([&](wxWindow*, wxColourData& data) {
        for (int i = 0; i < 16; ++i)
            offered[std::size_t(i)] = ui::FromWxColour(data.GetCustomColour(i));
        return true;
    });
    EXPECT_TRUE(ui::PickRepeaterColor(colour, {0x0000FF, 0x0000FF, 0xFF0000, 0x000000}));
    EXPECT_EQ(offered[0], 0u);
    EXPECT_EQ(offered[1], 255u);
    // Red occurs twice but takes one place. As numbers the colours are 0, 0xFF = 255 and 0xFF0000
    // = 16711680, hence black, red, blue.
    EXPECT_EQ(offered[2], 16711680u);
    EXPECT_EQ(offered[3], 0u) << "black from the start";
    EXPECT_EQ(offered[5], 0x00777777u);

    // The repeater dialog's picker reads the grid itself: 2 x 2 cells of
    // red, red, blue, black.
    Viewport view;
    RepeaterGrid.SetColumnCount(2, view);
    RepeaterGrid.SetRowCount(2, view);
    const ui::ColourRef grid[4] = {0x0000FF, 0x0000FF, 0xFF0000, 0x000000};
    // Fills row by row: i / 2 is the row and i % 2 the column, so i = 2 is the first cell of the
    // second row.
    for (int i = 0; i < 4; ++i)
        RepeaterGrid.SetCellColor(i / 2, i % 2, grid[i]);
    // Clears what the previous pick left, so the 255 and 16711680 expected below must come from
    // the grid.
    ui::RepeaterCustomColours() = {};
    ui::SetColourDialogRunner([&](wxWindow*, wxColourData& data) {
        for (int i = 0; i < 16; ++i)
            offered[std::size_t(i)] = ui::FromWxColour(data.GetCustomColour(i));
        return false;
    });
    std::uint32_t cellColour = 0x00ABCDEF;
    EXPECT_FALSE(PickRepeaterColor(cellColour));
    EXPECT_EQ((std::vector<ui::ColourRef>(offered.begin(), offered.begin() + 3)),
              (std::vector<ui::ColourRef>{0, 255, 16711680}));
    // Takes the last runner out, as it refers to local variables of this test and must not be
    // called once they are gone.
    ui::SetColourDialogRunner({});

    ui::CustomColours many{};
    std::vector<ui::ColourRef> cells;
    // Forty colours in falling order for sixteen places: they are sorted before the cut, so 1 to
    // 16 remain and not 40 to 25.
    for (ui::ColourRef c = 40; c > 0; --c)
        cells.push_back(c);
    ui::OfferCellColours(many, cells);
    EXPECT_EQ(many[0], 1u);
    EXPECT_EQ(many[15], 16u) << "sixteen at most";
}

TEST(DialogPlacement, CentredOnTheOwnerAndKeptInTheWorkArea)
{
    const ui::ScreenRect work{0, 0, 1920, 1040};
    struct Case {
        ui::ScreenRect owner;
        int x, y;
    };
    // The dialog is 500 x 300. The first owner's centre is (300, 200), giving 300 - 250 = 50 and
    // 200 - 150 = 50. The second gives 1650, which would end at 2150, so x becomes 1920 - 500 =
    // 1420. The third gives -350, raised to 0, and 850, lowered to 1040 - 300 = 740.
    const Case cases[] = {
        {{100, 100, 500, 300}, 50, 50},
        {{1700, 100, 2100, 300}, 1420, 50},  // pushed left to end at the right edge
        {{-300, 900, 100, 1100}, 0, 740},
    };
    for (const Case& c : cases) {
        int x = 0, y = 0;
        ui::CentredInWorkArea(c.owner, 500, 300, work, x, y);
        EXPECT_EQ(x, c.x) << c.owner.left;
        EXPECT_EQ(y, c.y) << c.owner.left;
    }
    int x = 0, y = 0;
    // Ending at the right edge would put x at 1920 - 2500 = -580. The left and top edges win, so
    // the start of the dialog stays visible.
    ui::CentredInWorkArea({100, 100, 500, 300}, 2500, 1200, work, x, y);
    EXPECT_EQ(x, 0) << "larger than the area: its left edge";
    EXPECT_EQ(y, 0);

    auto* frame = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(100, 100), wxSize(400, 300));
    frame->Show();
    Yield();
    auto* dialog = new wxDialog(frame, wxID_ANY, "dialog", wxDefaultPosition, wxSize(200, 100));
    ASSERT_TRUE(ui::CenterDialogOnOwner(dialog));
    // The expected place is computed from the frame's real rectangle, because a window manager may
    // not put it where it was asked to.
    const wxRect r = frame->GetScreenRect();
    const wxRect area = wxDisplay(unsigned(wxDisplay::GetFromWindow(frame))).GetClientArea();
    int ex = 0, ey = 0;
    // ScreenRect holds edges while wxRect holds a size, hence the additions.
    ui::CentredInWorkArea({r.x, r.y, r.x + r.width, r.y + r.height}, dialog->GetSize().x, dialog->GetSize().y,
                          {area.x, area.y, area.x + area.width, area.y + area.height}, ex, ey);
    EXPECT_EQ(dialog->GetPosition(), wxPoint(ex, ey));
    auto* alone = new wxDialog(nullptr, wxID_ANY, "alone");
    EXPECT_FALSE(ui::CenterDialogOnOwner(alone)) << "no owner";
    EXPECT_FALSE(ui::CenterDialogOnOwner(nullptr));

    auto* button = new wxButton(dialog, wxID_ANY, "OK");
    wxToolTip* tip = ui::CreateBalloonTooltip(dialog, button, L"Saves the mark");
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->GetTip(), "Saves the mark");
    // The button must hold the very tooltip returned; it then belongs to the button, and the test
    // does not delete it.
    EXPECT_EQ(button->GetToolTip(), tip);
    EXPECT_FALSE(ui::CreateBalloonTooltip(nullptr, button, L"x"));
    EXPECT_FALSE(ui::CreateBalloonTooltip(dialog, nullptr, L"x"));
    // This dialog has no parent that would destroy it. Top-level windows are deleted later from
    // the event loop, which the final Yield gives a chance to run.
    alone->Destroy();
    dialog->Destroy();
    frame->Destroy();
    Yield();
}

} // namespace
