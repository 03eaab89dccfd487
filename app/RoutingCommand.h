#pragma once
// The routing command of the main window: the run with its Escape watcher,
// the rerun from a hovered point, and the main window's side of the routing
// driver (progress, redraws, messages, the weather and coastline data).

// Starts a run when none is in progress and no earlier watcher lives; its
// result is that of ExecuteRouting (false when no run was made).
bool ToggleRouting();
// Whether a run started by ToggleRouting is in progress.
bool RoutingSessionActive();
// The watcher of the last run, joined (at shut-down).
void JoinEscapeWatcher();

// The routing driver's shell, the routing hooks of the main window and the
// map's track and stored-routing sources.
void InstallRoutingCommand();
