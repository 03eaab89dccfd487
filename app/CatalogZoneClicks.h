#pragma once

// The label boxes of the catalogue zones on the map (the square loads that
// file, the cross toggles its selection) and the current files stepped by
// the wheel over the currents button: fills those hooks of Hooks.
void InstallCatalogZoneHooks();
