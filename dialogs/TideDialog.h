#pragma once
#include "dialogs/TideCurve.h"
#include "platform/gfx/Bitmap.h"

#include <cstdint>
#include <string>

#include <wx/dialog.h>

class DialogRenderContext;
class LanguageStrings;
class TideStationList;
class wxStaticText;
namespace ui {
class BitmapWindow;
}

// The tide window (631): one station's name, the curve of the local day
// holding the displayed time with its high and low waters, and their table.
// Resizable; its place and size are the TideX, TideY, TideW and TideH
// settings.
class TideDialog : public wxDialog {
public:
    TideDialog(wxWindow* owner, const TideStationList& list, std::int32_t station, double time, double offset,
               DialogRenderContext& context, const LanguageStrings& language);
    ~TideDialog() override;

    // The picture as last drawn; empty before the first paint.
    const gfx::Bitmap& Picture() const;
    // Draws the curve now, as a paint does.
    gfx::Bitmap Draw();
    // Keeps the place and size in the settings.
    void KeepPlace() const;

    TideDay day;
    ui::BitmapWindow* curve = nullptr;
    wxStaticText* table = nullptr;

private:
    DialogRenderContext& context_;
};

// Modal over the owner; nothing for a station outside the list.
void RunTideDialog(wxWindow* owner, const TideStationList& list, std::int32_t station, double time, double offset,
                   DialogRenderContext& context, const LanguageStrings& language);
