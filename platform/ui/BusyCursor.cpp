/*
 * Turns the first frame of an animated cursor file into one cursor kept for the whole process, and
 * shows it or the stock wait cursor. Loading goes through opening, decoding and conversion, and a
 * failure in any of these returns false.
 */
#include "platform/ui/BusyCursor.h"

#include <wx/anidecod.h>
#include <wx/app.h>
#include <wx/cursor.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/wfstream.h>

#include <memory>

namespace ui {

namespace {

std::unique_ptr<wxCursor>& Loaded()
{
    static std::unique_ptr<wxCursor> cursor;
    return cursor;
}

} // namespace

bool LoadBusyCursor(const std::filesystem::path& file)
{
    if (!wxTheApp)
        return false;
    wxFileInputStream in(wxString(file.wstring()));
    if (!in.IsOk())
        return false;
    wxANIDecoder decoder;
    wxLogNull quiet;  // a broken file is answered by false, not by a log window
    if (!decoder.CanRead(in) || !decoder.Load(in) || decoder.GetFrameCount() == 0)
        return false;
    wxImage frame;
    if (!decoder.ConvertToImage(0, &frame) || !frame.IsOk())
        return false;
    auto cursor = std::make_unique<wxCursor>(frame);
    if (!cursor->IsOk())
        return false;
    // Replaced only after the checks above have passed, so a failed load leaves the earlier cursor
    // in place.
    Loaded() = std::move(cursor);
    return true;
}

void ClearBusyCursor() { Loaded().reset(); }

bool HasBusyCursor() { return Loaded() != nullptr; }

void ShowBusyCursor()
{
    if (!wxTheApp)
        return;
    if (Loaded())
        wxSetCursor(*Loaded());
    else
        wxSetCursor(wxCursor(wxCURSOR_WAIT));
}

} // namespace ui
