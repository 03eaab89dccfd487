#pragma once

// The options dialog's services from the shell, ReopenOptionsHook and the
// openers' hook (Hooks.OpenOptionsDialog); while no key handler is
// installed, Tab on the map opens the dialog on its remembered page (the
// keyboard handler takes that over).
void InstallOptionsServices();
