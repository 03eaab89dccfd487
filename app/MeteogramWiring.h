#pragma once

// Fills the meteogram's hooks of Hooks: the meteogram computed at the last
// right click, which curve buttons the active wind file serves, the clicks
// on the curve buttons and on the previous and next file buttons, and the
// read-out's time for a click on the plot.
void InstallMeteogramHooks();

// From the active wind file one step on (+1) or back (-1) through the
// catalogue, wrapping, to the first other entry whose grid holds
// MeteogramPoint and that loads; nothing with fewer than two entries.
void StepMeteogramFile(int step);
