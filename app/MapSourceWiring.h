#pragma once

// What the map layers read besides the libraries: the own boat's true wind
// and fix quality, the machine's power status, and the weather entries a
// track point was computed with. Fills those members of MapSources.
void InstallMapSourceWiring();
