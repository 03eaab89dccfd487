#pragma once

// The IAC FLEET bulletins in the shell: what the decoder holds for the map
// menu's checks, its clear, the two downloads (a message when one fails)
// and its layer of the map.
void InstallBulletinHooks();
// Cancels a bulletin download still running and waits for its thread (at
// shut-down).
void StopBulletinDownload();
