#pragma once
#include <filesystem>
#include <string>

// Every message box of the program: kind 0 error (OK), 1 information (OK),
// 2 question (Yes, No); any other kind shows nothing and returns 0. With
// the debug switch MSGBOX_CORVANE the program's own dialog is shown. The
// result is the button: 1 OK, 6 Yes, 7 No (2 for the own dialog's second
// button). The flag is the own dialog's only.
int ShowMessage(std::wstring caption, std::wstring text, int kind, bool flag = false);

// A user file that could not be written (the old one is kept): an error
// box naming it, and a log line.
void ShowFileNotWritten(const std::filesystem::path& file);

// The place (x, y) keeping a width x height window on a screen of the given
// size: x = screen width - width when the window would pass the right
// edge, likewise y; negative places are kept.
void KeepOnScreen(int& x, int& y, int width, int height, int screenWidth, int screenHeight);
// Moves the main window keeping its size and keeping it on the screen.
void MoveWindowOnScreen(int x, int y);
void MoveResizeWindowOnScreen(int x, int y, int width, int height);
