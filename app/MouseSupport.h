#pragma once
// What the three mouse handlers share (inside the shell only).
#include "core/LonLat.h"

namespace ui {
struct MenuModel;
}

namespace mouse {

// The wind animation stopped, when it ran: the event does nothing else.
bool StopAnimation();
bool NmeaInputReceived();
void Hand();
// The program's sound number n (Data/Sounds/Wave<n>.wav), with [Toolbars]
// Sounds: 500 the toolbar click, 503 the wheel's.
void PlaySound(int wave);
// The click of the wheel over the toolbar.
void PlayClickSound();
// Shows the menu at a client point (device pixels) and sends the chosen
// command to the main window.
void ShowMenuAndSend(const ui::MenuModel& menu, int x, int y);
LonLat Pointer();  // MouseGeoPosition's position
// The view shifted by 20 DIPs (times DpiScale) when the pointer is that
// near an edge; once per axis.
void EdgeScroll();
// The first live AIS target in the view within the pick distance of the
// pointer, 0 when none.
unsigned AisTargetAtPointer();
// The DIP point within the pick distance of a position, strictly on both axes.
bool NearPointer(LonLat p);

} // namespace mouse
