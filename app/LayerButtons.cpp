/*
 * Sets a layer's flag and mirrors it in its toolbar button, if that index exists.
 */
#include "app/LayerButtons.h"

#include "render/Toolbar.h"
#include "render/ToolbarSetup.h"

void SetLayerShown(bool& flag, int button, bool on)
{
    flag = on;
    if (button >= 0 && MainToolbar.Buttons.size() > std::size_t(button))
        MainToolbar.Buttons[std::size_t(button)].Checked = on;
}
