/*
 * Shows message boxes and places the main window so that it does not pass the right or bottom
 * screen edge. ShowFileNotWritten goes through ShowMessage, and both window movers correct the
 * place with KeepOnScreen before handing it to MainWindow. Without a main window the movers do
 * nothing, while ShowMessage falls back to the plain box.
 */
#include "app/ShowMessage.h"

#include "shellstate/ShellState.h"
#include "core/FileNames.h"
#include "core/ProgramLog.h"
#include "core/Settings.h"
#include "dialogs/MessageDialogs.h"
#include "platform/ui/MessageBox.h"

int ShowMessage(std::wstring caption, std::wstring text, int kind, bool)
{
    // Must come first: kind indexes the three-entry array below.
    if (kind < 0 || kind > 2)
        return 0;
    if (DefineSwitches.MSGBOX_CORVANE && MainWindow && MainWindow->Owner())
        return RunMessageDialog(ui::MessageOwner() ? ui::MessageOwner() : MainWindow->Owner(), caption, text, kind);
    const ui::BoxKind kinds[] = {ui::BoxKind::Error, ui::BoxKind::Information, ui::BoxKind::Question};
    return ui::ShowMessageBox(caption, text, kinds[kind]);
}

void ShowFileNotWritten(const std::filesystem::path& file)
{
    ProgramLog::Line("File not written: " + PathToText(file));
    ShowMessage(L"Corvane", L"The file cannot be written:\n" + PathToWide(file), 0);
}

void KeepOnScreen(int& x, int& y, int width, int height, int screenWidth, int screenHeight)
{
    // An 800 wide window asked to stand at x = 1500 on a 1920 wide screen goes to 1120.
    if (x + width > screenWidth)
        x = screenWidth - width;
    if (y + height > screenHeight)
        y = screenHeight - height;
}

void MoveWindowOnScreen(int x, int y)
{
    if (!MainWindow)
        return;
    int width = 0, height = 0, screenWidth = 0, screenHeight = 0;
    MainWindow->OuterSize(width, height);
    MainWindow->ScreenSize(screenWidth, screenHeight);
    KeepOnScreen(x, y, width, height, screenWidth, screenHeight);
    MainWindow->Move(x, y);
}

void MoveResizeWindowOnScreen(int x, int y, int width, int height)
{
    if (!MainWindow)
        return;
    int screenWidth = 0, screenHeight = 0;
    MainWindow->ScreenSize(screenWidth, screenHeight);
    // The new size counts here, not the present one, because Place sets both together.
    KeepOnScreen(x, y, width, height, screenWidth, screenHeight);
    MainWindow->Place(x, y, width, height);
}
