#pragma once
#include "dialogs/PositionEdits.h"
#include "dialogs/PositionFieldRows.h"

#include <wx/dialog.h>

class UserMarks;
class wxTextCtrl;

// The mark window (616): the selected mark's name and position. OK renames
// and moves it and writes its file; a position that does not parse is
// refused with a message and the window stays open.
class MarkDialog : public wxDialog {
public:
    MarkDialog(wxWindow* owner, UserMarks& marks, int formatLatLon);
    // What OK does, without the message.
    PositionEdit Accept();

    wxTextCtrl* name = nullptr;
    PositionFieldRows position;

private:
    UserMarks& marks_;
};

// Modal over the owner; true when the mark was changed.
bool RunMarkDialog(wxWindow* owner, UserMarks& marks, int formatLatLon);
