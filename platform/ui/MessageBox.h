#pragma once
#include <functional>
#include <string>

class wxWindow;

// The system message box, over the main window when there is one. Results
// are the button codes the program compares with.
namespace ui {

// The window a box opens over: the message box or modal dialog open on
// top, else the main window (null without one).
wxWindow* MessageOwner();

enum class BoxKind { Error, Information, Question, Warning };  // Question: Yes and No
enum BoxResult { BoxOk = 1, BoxCancel = 2, BoxYes = 6, BoxNo = 7 };

int ShowMessageBox(const std::wstring& caption, const std::wstring& text, BoxKind kind);

// Answers every box in place of the user (tests, and a program without a
// display); empty: the real box is shown.
void SetMessageBoxHandler(std::function<int(const std::wstring& caption, const std::wstring& text, BoxKind kind)> handler);

// Answers the open box as its close button would (Cancel), and every later
// box at once: the session is ending. True when a box was open.
bool EndMessageBoxes();

// The main window's cursor: the busy cursor (BusyCursor.h) or the arrow.
void SetWaitCursor();
void SetArrowCursor();

} // namespace ui
