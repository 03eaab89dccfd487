/*
 * Runs a layout function at each mapping of a window, through a handler on GTK's "map" signal.
 */
#include "platform/ui/MappedLayout.h"

#include <wx/window.h>

#include <gtk/gtk.h>

namespace ui {
namespace {

struct Mapped {
    wxWindow* window;
    std::function<void()> layout;
    bool measured = false;
};

void ForgetSizes(wxWindow& w)
{
    w.InvalidateBestSize();
    // A child that is a top-level window has a layout of its own and keeps its sizes.
    for (wxWindow* child : w.GetChildren())
        if (!child->IsTopLevel())
            ForgetSizes(*child);
}

void OnMap(GtkWidget*, gpointer data)
{
    auto* mapped = static_cast<Mapped*>(data);
    // Once: a text field measured again on screen grows by its margins.
    if (!mapped->measured)
        ForgetSizes(*mapped->window);
    mapped->measured = true;
    mapped->layout();
}

void Release(gpointer data, GClosure*) { delete static_cast<Mapped*>(data); }

} // namespace

void LayOutWhenMapped(wxWindow& window, std::function<void()> layout)
{
    // The signal connection owns the record and Release frees it on disconnection; the window must
    // already have its widget, or the layout is dropped.
    if (GtkWidget* widget = window.GetHandle())
        g_signal_connect_data(widget, "map", G_CALLBACK(OnMap), new Mapped{&window, std::move(layout)}, Release,
                              G_CONNECT_AFTER);
}

} // namespace ui
