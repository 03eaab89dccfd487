/*
 * Keeps a date, its text and a drop-down calendar in step. Typed text goes through Parse, and a
 * clicked day comes straight from the calendar; both end in Choose, which checks the range, stores
 * the day and sends the change event. SetDate is the program's way in: it checks no range and
 * sends no date event. The writing_ flag keeps text written by SetDate from being taken for
 * typing.
 */
#include "platform/ui/DateField.h"

#include <wx/calctrl.h>
#include <wx/dateevt.h>
#include <wx/textctrl.h>

#include <cstdio>

namespace ui {

// The calendar half of the field. It holds only a reference to the field and reads the date and
// range from it at each opening.
class CalendarPopup : public wxCalendarCtrl, public wxComboPopup {
public:
    explicit CalendarPopup(DateField& field) : field_(field) {}

    bool Create(wxWindow* parent) override
    {
        if (!wxCalendarCtrl::Create(parent, wxID_ANY, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                    wxCAL_MONDAY_FIRST | wxCAL_SHOW_HOLIDAYS | wxBORDER_SIMPLE))
            return false;
        // A chosen day is taken at once; a double click also closes the calendar.
        Bind(wxEVT_CALENDAR_SEL_CHANGED, [this](wxCalendarEvent& e) { field_.Choose(e.GetDate()); });
        Bind(wxEVT_CALENDAR_DOUBLECLICKED, [this](wxCalendarEvent&) { Dismiss(); });
        return true;
    }
    wxWindow* GetControl() override { return this; }
    void SetStringValue(const wxString& text) override
    {
        const wxDateTime d = DateField::Parse(text);
        if (d.IsValid())
            SetDate(d);
    }
    wxString GetStringValue() const override { return DateField::Text(field_.Date()); }
    void OnPopup() override
    {
        if (field_.Date().IsValid())
            SetDate(field_.Date());
        // SetRange only stores its bounds, so the calendar learns of them here.
        SetDateRange(field_.first_, field_.last_);
    }
    wxSize GetAdjustedSize(int, int, int) override { return GetBestSize(); }

private:
    DateField& field_;
};

DateField::DateField(wxWindow* parent, wxWindowID id, const wxDateTime& date, const wxPoint& pos, const wxSize& size)
    : wxComboCtrl(parent, id, wxEmptyString, pos, size, 0)
{
    // The combo control takes ownership of the popup and destroys it.
    popup_ = new CalendarPopup(*this);
    SetPopupControl(popup_);
    SetDate(date.IsValid() ? date : wxDateTime::Today());
    // Never so narrow that the year is cut.
    if (wxTextCtrl* text = GetTextCtrl()) {
        // The width comes from a sample text as long as a full date, plus the drop-down button.
        const int whole = text->GetSizeFromTextSize(text->GetTextExtent("00/00/0000").x).x + GetButtonSize().x;
        if (GetSize().x < whole) {
            SetMinSize(wxSize(whole, -1));
            SetSize(wxSize(whole, -1));
        }
    }
    Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
        e.Skip();
        if (writing_)
            return;
        const wxDateTime d = Parse(GetTextCtrl() ? GetTextCtrl()->GetValue() : wxString());
        // Half-typed text does not get this far: "27/12/20" reads as year 20, which Parse refuses,
        // so the stored date stays until the year is complete.
        if (d.IsValid())
            Choose(d);
    });
    if (wxTextCtrl* text = GetTextCtrl())
        text->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
            e.Skip();
            SetDate(date_);  // a half-typed text shows the date again
        });
}

wxString DateField::Text(const wxDateTime& date)
{
    return date.IsValid() ? date.Format("%d/%m/%Y") : wxString();
}

wxDateTime DateField::Parse(const wxString& text)
{
    int day = 0, month = 0, year = 0;
    char extra = 0;
    // The trailing %c catches leftover characters: "1/2/2026x" converts four items, not three, and
    // is refused. The month is checked before it is used to look up the length of the month, which
    // refuses 29/02/2026 but takes 29/02/2028.
    if (std::sscanf(text.utf8_str(), "%d/%d/%d%c", &day, &month, &year, &extra) != 3 || year < 1900 || year > 9999 ||
        month < 1 || month > 12 || day < 1 || day > wxDateTime::GetNumberOfDays(wxDateTime::Month(month - 1), year))
        return wxDateTime();
    return wxDateTime(wxDateTime::wxDateTime_t(day), wxDateTime::Month(month - 1), year);
}

void DateField::SetDate(const wxDateTime& date)
{
    date_ = date.IsValid() ? date.GetDateOnly() : date;
    writing_ = true;
    SetText(Text(date));
    writing_ = false;
}

void DateField::SetRange(const wxDateTime& first, const wxDateTime& last)
{
    first_ = first.IsValid() ? first.GetDateOnly() : wxDateTime();
    last_ = last.IsValid() ? last.GetDateOnly() : wxDateTime();
}

bool DateField::InRange(const wxDateTime& date) const
{
    const wxDateTime day = date.GetDateOnly();
    // Both bounds are inclusive, and an invalid one leaves its side open.
    return (!first_.IsValid() || day >= first_) && (!last_.IsValid() || day <= last_);
}

void DateField::Choose(const wxDateTime& date)
{
    if (!date.IsValid() || !InRange(date))
        return;
    // Compared before date_ is overwritten, or no change would ever be seen.
    const bool changed = !date_.IsValid() || !date_.IsSameDate(date);
    date_ = date.GetDateOnly();
    // Brings the text to the two-digit form, so a typed 1/2/2026 becomes 01/02/2026, even when the
    // date itself is unchanged.
    if (GetTextCtrl() && GetTextCtrl()->GetValue() != Text(date_))
        SetDate(date_);
    if (!changed)
        return;
    // Sent last, so a handler that asks the field for its date gets the new one.
    wxDateEvent event(this, date_, wxEVT_DATE_CHANGED);
    ProcessWindowEvent(event);
}

} // namespace ui
