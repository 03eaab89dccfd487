#include "platform/ui/SessionEnd.h"

#include <glib-unix.h>

#include <csignal>

namespace ui {
namespace {

std::function<void()> onEnd;
guint source = 0;

// GLib turns the signal into an event of the default main context, which
// every loop of the toolkit runs.
gboolean SessionEnded(gpointer)
{
    if (onEnd)
        onEnd();
    return G_SOURCE_CONTINUE;
}

} // namespace

void WatchSessionEnd(std::function<void()> ended)
{
    onEnd = std::move(ended);
    if (onEnd && source == 0)
        source = g_unix_signal_add(SIGTERM, SessionEnded, nullptr);
    else if (!onEnd && source != 0) {
        g_source_remove(source);
        source = 0;
        std::signal(SIGTERM, SIG_DFL);
    }
}

} // namespace ui
