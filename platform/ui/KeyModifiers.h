#pragma once
#include "platform/ui/UiMessage.h"

// The modifier keys and buttons a message record says were held.
namespace ui {

struct Modifiers {
    bool shift = false;    // either Shift key
    bool control = false;  // either Control key
    bool leftButton = false;
};

inline Modifiers ModifiersFromKeys(unsigned keys)
{
    return {(keys & KeyShift) != 0, (keys & KeyControl) != 0, (keys & KeyLeftButton) != 0};
}

// The left button's state now (false without a display).
bool LeftButtonHeldNow();

} // namespace ui
