#pragma once

// The IAC FLEET bulletins in the shell: what the decoder holds for the map
// menu's checks, its clear, the two downloads (a message when one fails)
// and its layer of the map.
void InstallBulletinHooks();
