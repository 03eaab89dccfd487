#pragma once
#include <wx/combo.h>
#include <wx/datetime.h>

namespace ui {

// A date field with a calendar drop-down that reads and writes its date day
// first ("27/12/2026"), as every other date of the program, whatever the
// locale says. Its date (the day only), range and wxEVT_DATE_CHANGED (on
// the user's change) are those of the toolkit's date picker.
class DateField : public wxComboCtrl {
public:
    DateField(wxWindow* parent, wxWindowID id, const wxDateTime& date = wxDefaultDateTime,
              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    void SetDate(const wxDateTime& date);
    wxDateTime Date() const { return date_; }
    // Dates outside [first, last] (their days) are not taken; an invalid
    // bound leaves that side open.
    void SetRange(const wxDateTime& first, const wxDateTime& last);

    // "27/12/2026"; empty for an invalid date.
    static wxString Text(const wxDateTime& date);
    // The date of a day-first text, invalid when it is none.
    static wxDateTime Parse(const wxString& text);

private:
    friend class CalendarPopup;
    bool InRange(const wxDateTime& date) const;
    // The user chose or typed `date`: taken and announced when it differs.
    void Choose(const wxDateTime& date);

    wxDateTime date_, first_, last_;
    class CalendarPopup* popup_ = nullptr;
    bool writing_ = false;
};

} // namespace ui
