#include "platform/ui/ProgressGauge.h"

#include <wx/gauge.h>

#include <gtk/gtk.h>

#include <cstdio>

namespace ui {

namespace {

void Hex(char (&out)[8], std::uint32_t colour)
{
    std::snprintf(out, sizeof out, "#%02x%02x%02x", unsigned(colour & 0xFF), unsigned((colour >> 8) & 0xFF),
                  unsigned((colour >> 16) & 0xFF));
}

// The theme's look of the bar replaced by two flat colours filling the
// whole widget: the trough and the progress node of a GtkProgressBar.
void ApplyFlatColours(wxGauge& gauge, std::uint32_t background, std::uint32_t bar, int height)
{
    GtkWidget* widget = static_cast<GtkWidget*>(gauge.GetHandle());
    if (!widget)
        return;
    char trough[8], fill[8];
    Hex(trough, background);
    Hex(fill, bar);
    char css[512];
    std::snprintf(css, sizeof css,
                  "progressbar, progressbar trough, progressbar progress { border: none; border-radius: 0;"
                  " box-shadow: none; background-image: none; margin: 0; padding: 0; min-height: %dpx; }"
                  " progressbar trough { background-color: %s; }"
                  " progressbar progress { background-color: %s; }",
                  height, trough, fill);
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css, -1, nullptr);
    // The provider reaches the widget's own nodes only, above the theme's.
    GtkStyleContext* context = gtk_widget_get_style_context(widget);
    gtk_style_context_add_provider(context, GTK_STYLE_PROVIDER(provider), GTK_STYLE_PROVIDER_PRIORITY_USER);
    g_object_unref(provider);
}

} // namespace

wxGauge* CreateProgressGauge(wxWindow* parent, int id, int x, int y, int width, int height, int range,
                             bool smooth, std::uint32_t background, std::uint32_t bar)
{
    if (!parent || width <= 0 || height <= 0)
        return nullptr;
    const double s = parent->GetContentScaleFactor() > 0 ? parent->GetContentScaleFactor() : 1.0;
    const wxPoint at(int(x / s), int(y / s));
    const wxSize size(int(width / s), int(height / s));
    auto* gauge = new wxGauge(parent, id, range > 0 ? range : 1, at, size,
                              wxGA_HORIZONTAL | (smooth ? wxGA_SMOOTH : 0));
    ApplyFlatColours(*gauge, background, bar, size.y);
    gauge->SetSize(at.x, at.y, size.x, size.y);
    gauge->SetValue(0);
    gauge->Show();
    gauge->Raise();
    gauge->Update();
    return gauge;
}

void SetGaugePosition(wxGauge& gauge, int position)
{
    const int range = gauge.GetRange();
    gauge.SetValue(position < 0 ? 0 : position > range ? range : position);
    gauge.Update();
}

} // namespace ui
