/*
 * Reads the mouse's live state, which needs an application object.
 */
#include "platform/ui/KeyModifiers.h"

#include <wx/app.h>
#include <wx/utils.h>

namespace ui {

bool LeftButtonHeldNow() { return wxTheApp && wxGetMouseState().LeftIsDown(); }

} // namespace ui
