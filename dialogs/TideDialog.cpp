/*
 * Shows one station's tide day as a curve above a text table. The constructor computes the day
 * once and gives the bitmap window a paint callback; each paint then draws that stored day through
 * the caller's render context. The context is only borrowed, so its device resources are made on
 * drawing and given back when the target is lost or the dialog ends. Place and size come from the
 * settings and go back there on either way out.
 */
#include "dialogs/TideDialog.h"

#include "core/DateTime.h"
#include "core/LanguageTable.h"
#include "core/Settings.h"
#include "core/TextConversions.h"
#include "platform/ui/BitmapWindow.h"
#include "render/DialogRenderContext.h"
#include "tides/TideStationList.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cstdio>

TideDialog::TideDialog(wxWindow* owner, const TideStationList& list, std::int32_t station, double time,
                       double offset, DialogRenderContext& context, const LanguageStrings& language)
    : wxDialog(owner, 631, wxString::FromUTF8(list.Stations[std::size_t(station)].Name), wxDefaultPosition,
               wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      day(ComputeTideDay(list, station, time, offset)), context_(context)
{
    // Half a day past local midnight is local noon, so a small rounding error in the sum cannot
    // tip the printed date into a neighbouring day.
    const DateTime local = DateTime::FromDayCount(day.start + offset + 0.5);
    char date[32];
    std::snprintf(date, sizeof date, "%02d/%02d/%04d", local.day, local.month, local.year);
    std::wstring text = Utf8ToWide(list.Stations[std::size_t(station)].Name) + L" - " + Utf8ToWide(date) + L"\n";
    FormatTideExtremes(list, station, day.extremes, offset, language, text);

    curve = new ui::BitmapWindow(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(400, 220)));
    curve->Paint = [this] { return Draw(); };
    // The context takes the new size before the repaint is asked for, so the next Draw fills the
    // whole curve. Skip lets the window's own size handling go on.
    curve->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        context_.Resize(*curve);
        curve->Refresh(false);
        e.Skip();
    });
    table = new wxStaticText(this, wxID_ANY, wxString(text));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(curve, 1, wxEXPAND | wxALL, FromDIP(6));
    column->Add(table, 0, wxLEFT | wxRIGHT, FromDIP(10));
    column->Add(CreateStdDialogButtonSizer(wxOK), 0, wxALL | wxEXPAND, FromDIP(6));
    SetSizer(column);

    const auto& w = Settings.Windows;
    const wxSize least = column->GetMinSize();
    SetMinSize(least);
    // A stored size below the layout's minimum is raised to it, so a TideW of 0 opens at least.x.
    const int width = std::max(w.TideW, least.x), height = std::max(w.TideH, least.y);
    if (w.TideX == 0 && w.TideY == 0) {
        SetSize(width, height);
        CentreOnParent();
    } else {
        SetSize(w.TideX, w.TideY, width, height);
    }
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
        KeepPlace();
        e.Skip();
    });
    // EndModal raises no close event, so this path has to store the place itself.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        KeepPlace();
        EndModal(wxID_OK);
    }, wxID_OK);
}

// The context outlives the dialog, while its resources were made for the curve window. That child
// still exists here, as the base destructor deletes it later.
TideDialog::~TideDialog() { context_.ReleaseDeviceResources(); }

const gfx::Bitmap& TideDialog::Picture() const { return context_.Target.TargetBitmap(); }

gfx::Bitmap TideDialog::Draw()
{
    if (!gfx::Succeeded(context_.CreateDeviceResources(*curve)))
        return {};
    context_.Target.BeginDraw();
    DrawTideDay(context_, day);
    // The target is lost: this paint yields an empty bitmap, and releasing the resources lets the
    // next Draw create them afresh.
    if (context_.Target.EndDraw() == gfx::Status::RecreateTarget) {
        context_.ReleaseDeviceResources();
        return {};
    }
    return context_.Target.TargetBitmap();
}

void TideDialog::KeepPlace() const
{
    auto& w = Settings.Windows;
    const wxRect r = GetRect();
    w.TideX = r.x;
    w.TideY = r.y;
    w.TideW = r.width;
    w.TideH = r.height;
}

void RunTideDialog(wxWindow* owner, const TideStationList& list, std::int32_t station, double time, double offset,
                   DialogRenderContext& context, const LanguageStrings& language)
{
    // Must come before the constructor, which indexes the station list without a check of its own.
    if (!TideStationExists(list, station))
        return;
    TideDialog dialog(owner, list, station, time, offset, context, language);
    dialog.ShowModal();
}
