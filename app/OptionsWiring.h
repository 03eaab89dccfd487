#pragma once

// The options dialog's services from the shell (the colour picker, the
// routing command), ReopenOptionsHook and the openers' hook
// (Hooks.OpenOptionsDialog), through which Tab on the map opens it.
void InstallOptionsServices();
